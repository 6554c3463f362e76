#include "platform/base/Fichiers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>

#include <QFile>
#include <QFileInfo>

#include "platform/base/Posix.h"

namespace {

std::atomic<unsigned> GCompteur{0};

// "<target>.<16 hex digits>.tmp": the process id and a per-process count, so two writers never
// share a temporary file; O_EXCL refuses a name left behind by an earlier process of the same id,
// and the next one is tried. The form is the one that readers of saved files (parameter files)
// recognise and remove as a save cut short.
int CreerTemporaire(const QByteArray &cible, mode_t mode, QByteArray &nom) {
  for (int essai = 0; essai < 100; ++essai) {
    const quint64 marque =
        (static_cast<quint64>(static_cast<quint32>(::getpid())) << 32) | GCompteur.fetch_add(1);
    nom = cible + '.' + QByteArray::number(marque, 16).rightJustified(16, '0') + ".tmp";
    const int fd = Posix::Ouvrir(nom.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

TRemplacementFichier::TRemplacementFichier(const QString &chemin, std::optional<uint32_t> mode)
    : chemin_(chemin) {
  const QByteArray cible = QFile::encodeName(chemin);
  std::optional<mode_t> exact;
  if (mode) {
    exact = static_cast<mode_t>(*mode & 07777);
  } else {
    struct stat st {};
    if (::stat(cible.constData(), &st) == 0) exact = st.st_mode & 07777;
  }
  // Created owner-only when a mode is to be set, so that the bytes are never more readable than
  // asked, even for the instant before the mode is set.
  fd_ = CreerTemporaire(cible, exact ? S_IRUSR | S_IWUSR : 0666, temporaire_);
  if (fd_ < 0) {
    Echec(errno, false);
    return;
  }
  if (exact && ::fchmod(fd_, *exact) != 0) Echec(errno, false);
}

TRemplacementFichier::~TRemplacementFichier() {
  Abandonner();
}

void TRemplacementFichier::Echec(int e, bool pendantEcriture) {
  if (erreur_ != 0) return;
  erreur_ = e != 0 ? e : EIO;
  pendantEcriture_ = pendantEcriture;
  Abandonner();
}

bool TRemplacementFichier::Ecrire(QByteArrayView octets) {
  if (erreur_ != 0 || fd_ < 0) return false;
  if (const int e = Posix::EcrireTout(fd_, octets.data(), static_cast<size_t>(octets.size()));
      e != 0) {
    Echec(e, true);
    return false;
  }
  return true;
}

int TRemplacementFichier::Valider() {
  if (erreur_ != 0) return erreur_;
  if (fd_ < 0) return ECANCELED;  // abandoned, or validated already
  if (Posix::Synchroniser(fd_) != 0) {
    Echec(errno, true);
    return erreur_;
  }
  const int fd = fd_;
  fd_ = -1;
  // A network file system may report a failed write only when the file is closed.
  if (Posix::Fermer(fd) != 0) {
    Echec(errno, true);
    return erreur_;
  }
  if (::rename(temporaire_.constData(), QFile::encodeName(chemin_).constData()) != 0) {
    Echec(errno, false);
    return erreur_;
  }
  temporaire_.clear();
  // The rename is durable once the folder is; a file system that cannot flush a folder has
  // nothing more to do.
  const int dfd = Posix::Ouvrir(QFile::encodeName(QFileInfo(chemin_).absolutePath()).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    [[maybe_unused]] const int r = Posix::Synchroniser(dfd);
    Posix::Fermer(dfd);
  }
  return 0;
}

void TRemplacementFichier::Abandonner() {
  if (fd_ >= 0) {
    Posix::Fermer(fd_);
    fd_ = -1;
  }
  if (!temporaire_.isEmpty()) {
    ::unlink(temporaire_.constData());
    temporaire_.clear();
  }
}

int RemplacerFichier(const QString &chemin, const QByteArray &contenu, uint32_t mode,
                     bool *pendantEcriture) {
  TRemplacementFichier f(chemin, mode);
  f.Ecrire(contenu);
  const int e = f.Valider();
  if (pendantEcriture) *pendantEcriture = f.PendantEcriture();
  return e;
}

TFichierDescripteur::~TFichierDescripteur() {
  if (fd_ >= 0) Posix::Fermer(fd_);
}

int TFichierDescripteur::Ouvrir(const QString &chemin, TOuverture ouverture) {
  if (fd_ >= 0) Posix::Fermer(fd_);
  int options = O_CLOEXEC;
  switch (ouverture) {
    case TOuverture::Lecture:
      options |= O_RDONLY;
      break;
    case TOuverture::Ecriture:
      options |= O_RDWR;
      break;
    case TOuverture::Creation:
      options |= O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  fd_ = Posix::Ouvrir(QFile::encodeName(chemin).constData(), options, 0666);
  return fd_ < 0 ? errno : 0;
}

int TFichierDescripteur::LireTout(QByteArray &octets) {
  octets.clear();
  if (fd_ < 0) return EBADF;
  if (::lseek(fd_, 0, SEEK_SET) < 0) return errno;
  return Posix::LireTout(fd_, octets);
}

int TFichierDescripteur::Vider() {
  if (fd_ < 0) return EBADF;
  if (Posix::Tronquer(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) < 0) return errno;
  return 0;
}

int TFichierDescripteur::Ecrire(QByteArrayView octets) {
  if (fd_ < 0) return EBADF;
  return Posix::EcrireTout(fd_, octets.data(), static_cast<size_t>(octets.size()));
}

int TFichierDescripteur::Synchroniser() {
  if (fd_ < 0) return EBADF;
  return Posix::Synchroniser(fd_) != 0 ? errno : 0;
}

int CreerDossierEtParents(const QString &chemin) {
  if (chemin.isEmpty()) return ENOENT;
  const QByteArray local = QFile::encodeName(chemin);
  // Each level in turn from the root: the first that cannot be made says why.
  for (qsizetype fin = local.indexOf('/', 1);; fin = local.indexOf('/', fin + 1)) {
    const QByteArray niveau = fin < 0 ? local : local.left(fin);
    if (!niveau.isEmpty() && ::mkdir(niveau.constData(), 0777) != 0) {
      const int e = errno;
      struct stat etat {};
      if (e != EEXIST) return e;
      if (::stat(niveau.constData(), &etat) != 0) return errno;
      if (!S_ISDIR(etat.st_mode)) return ENOTDIR;
    }
    if (fin < 0) return 0;
  }
}
