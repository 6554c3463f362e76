#include "core/donnees/FichierTexte.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "core/texte/Chaine.h"
#include "core/texte/Encodage.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(FichierTexte_RS_OuvertureImpossible_SS,
               u"Impossible d'ouvrir le fichier \"%s\". %s");
RESOURCESTRING(FichierTexte_RS_LectureImpossible_SS, u"Erreur de lecture du fichier \"%s\". %s");
RESOURCESTRING(FichierTexte_RS_EcritureImpossible_SS, u"Erreur d'écriture du fichier \"%s\". %s");
RESOURCESTRING(FichierTexte_RS_RessourceIntrouvable_S, u"Ressource %s introuvable");

int64_t DecoderContenu(const QByteArray &octets, QString &contenu, TEncoding *encodageParDefaut) {
  if (octets.isEmpty()) {
    contenu.clear();
    return 0;
  }
  TEncoding *encodage = nullptr;
  const int marque = DetecterEncodage(octets, encodage, encodageParDefaut);
  if (!encodage) encodage = TEncoding::UTF8();
  try {
    contenu = encodage->GetString(marque ? octets.mid(marque) : octets);
  } catch (...) {
    if (encodage != encodageParDefaut) LibererEncodage(encodage);
    throw;
  }
  if (encodage != encodageParDefaut) LibererEncodage(encodage);
  return octets.size();
}

namespace {
QByteArray Encoder(const QString &contenu, TEncoding *encodage) {
  if (!encodage) encodage = TEncoding::UTF8();
  return encodage->GetPreamble() + encodage->GetBytes(contenu);
}
}  // namespace

TFichierTexte::TFichierTexte(const QString &fichier, TMode mode) : fichier_(fichier) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case TMode::Lecture:
      flags |= O_RDONLY;
      break;
    case TMode::Ecriture:
      flags |= O_RDWR;
      break;
    case TMode::Creation:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  const QByteArray chemin = QFile::encodeName(fichier);
  do {
    fd_ = ::open(chemin.constData(), flags, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    const int e = errno;
    throw EFOpenError(Format(FichierTexte_RS_OuvertureImpossible_SS, fichier,
                             SysErrorMessage(ErreurDepuisErrno(e))));
  }
}

TFichierTexte::~TFichierTexte() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TFichierTexte::LireContenu(QString &contenu, TEncoding *encodageParDefaut) {
  QByteArray octets;
  if (::lseek(fd_, 0, SEEK_SET) < 0)
    throw EReadError(Format(FichierTexte_RS_LectureImpossible_SS, fichier_,
                            SysErrorMessage(ErreurDepuisErrno(errno))));
  char tampon[65536];
  while (true) {
    const ssize_t n = ::read(fd_, tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw EReadError(Format(FichierTexte_RS_LectureImpossible_SS, fichier_,
                              SysErrorMessage(ErreurDepuisErrno(errno))));
    if (n == 0) break;
    octets.append(tampon, n);
  }
  return DecoderContenu(octets, contenu, encodageParDefaut);
}

int64_t TFichierTexte::EcrireContenu(const QString &contenu, TEncoding *encodage) {
  if (contenu.isEmpty()) return EcrireOctets({});
  if (!encodage) encodage = TEncoding::UTF8();
  return EcrireOctets({encodage->GetPreamble(), encodage->GetBytes(contenu)});
}

int64_t TFichierTexte::EcrireOctets(std::initializer_list<QByteArrayView> morceaux) {
  if (::ftruncate(fd_, 0) < 0 || ::lseek(fd_, 0, SEEK_SET) < 0)
    throw EWriteError(Format(FichierTexte_RS_EcritureImpossible_SS, fichier_,
                             SysErrorMessage(ErreurDepuisErrno(errno))));
  int64_t total = 0;
  for (QByteArrayView m : morceaux) {
    EcrireSuite(m);
    total += m.size();
  }
  return total;
}

void TFichierTexte::EcrireSuite(QByteArrayView octets) {
  const char *p = octets.data();
  qsizetype reste = octets.size();
  while (reste > 0) {
    const ssize_t n = ::write(fd_, p, static_cast<size_t>(reste));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : ENOSPC;
      throw EWriteError(Format(FichierTexte_RS_EcritureImpossible_SS, fichier_,
                               SysErrorMessage(ErreurDepuisErrno(e))));
    }
    p += n;
    reste -= n;
  }
}

void TFichierTexte::Synchroniser() {
  if (::fsync(fd_) < 0)
    throw EWriteError(Format(FichierTexte_RS_EcritureImpossible_SS, fichier_,
                             SysErrorMessage(ErreurDepuisErrno(errno))));
}

int64_t TFluxMemoireTexte::LireContenu(QString &contenu, TEncoding *encodageParDefaut) const {
  return DecoderContenu(octets_, contenu, encodageParDefaut);
}

int64_t TFluxMemoireTexte::EcrireContenu(const QString &contenu, TEncoding *encodage) {
  octets_.clear();
  if (contenu.isEmpty()) return 0;
  octets_ = Encoder(contenu, encodage);
  return octets_.size();
}

TRessourceTexte::TRessourceTexte(const QString &nom) {
  QFile f(nom.startsWith(u":/") ? nom : QStringLiteral(":/") + nom);
  if (!f.open(QIODevice::ReadOnly))
    throw EResNotFound(Format(FichierTexte_RS_RessourceIntrouvable_S, nom));
  octets_ = f.readAll();
}

int64_t TRessourceTexte::LireContenu(QString &contenu, TEncoding *encodageParDefaut) const {
  return DecoderContenu(octets_, contenu, encodageParDefaut);
}
