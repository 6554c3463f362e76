/*
 * Moves whole texts between QString and bytes held in a file, in memory or in a compiled-in
 * resource. All reads end in DecoderContenu, which picks the encoding from the byte-order mark or
 * the caller's default. File writes go from EcrireContenu to EcrireOctets, which empties the file,
 * then to EcrireSuite for each piece. The file calls return zero or an errno-style code, and a
 * non-zero code becomes an exception carrying the file name and the system's text.
 */
#include "core/donnees/FichierTexte.h"

#include <QFile>

#include "core/texte/Chaine.h"
#include "core/texte/Encodage.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Ressources.h"

RESOURCESTRING(FichierTexte_RS_OuvertureImpossible_SS,
               u"Impossible d'ouvrir le fichier \"%s\". %s");
RESOURCESTRING(FichierTexte_RS_LectureImpossible_SS, u"Erreur de lecture du fichier \"%s\". %s");
RESOURCESTRING(FichierTexte_RS_EcritureImpossible_SS, u"Erreur d'écriture du fichier \"%s\". %s");

// The result counts the mark as well: with a 3-byte mark before "abc", 3 bytes are decoded but 6
// is returned. An empty buffer clears contenu and skips detection altogether.
int64_t DecoderContenu(const QByteArray &octets, QString &contenu, TEncoding *encodageParDefaut) {
  if (octets.isEmpty()) {
    contenu.clear();
    return 0;
  }
  TEncoding *encodage = nullptr;
  const int marque = DetecterEncodage(octets, encodage, encodageParDefaut);
  if (!encodage) encodage = TEncoding::UTF8();
  // Released on leaving the scope because GetString still needs the encoding below. The caller's
  // default is left out: it stays the caller's to release.
  const auto liberer = ALaSortie([&] {
    if (encodage != encodageParDefaut) LibererEncodage(encodage);
  });
  contenu = encodage->GetString(marque ? octets.mid(marque) : octets);
  return octets.size();
}

namespace {
QByteArray Encoder(const QString &contenu, TEncoding *encodage) {
  if (!encodage) encodage = TEncoding::UTF8();
  return encodage->GetPreamble() + encodage->GetBytes(contenu);
}
}  // namespace

namespace {
// Creation leaves the switch and meets the final return, so a value outside the enumeration would
// also open in creating mode.
TFichierDescripteur::TOuverture Ouverture(TFichierTexte::TMode mode) {
  switch (mode) {
    case TFichierTexte::TMode::Lecture:
      return TFichierDescripteur::TOuverture::Lecture;
    case TFichierTexte::TMode::Ecriture:
      return TFichierDescripteur::TOuverture::Ecriture;
    case TFichierTexte::TMode::Creation:
      break;
  }
  return TFichierDescripteur::TOuverture::Creation;
}
}  // namespace

// Throwing here means that a constructed object has had its file opened, so the other methods do
// not test for it.
TFichierTexte::TFichierTexte(const QString &fichier, TMode mode) : fichier_(fichier) {
  if (const int e = fichierOuvert_.Ouvrir(fichier, Ouverture(mode)); e != 0)
    throw EFOpenError(Format(FichierTexte_RS_OuvertureImpossible_SS, fichier,
                             SysErrorMessage(ErreurDepuisErrno(e))));
}

TFichierTexte::~TFichierTexte() = default;

// The bytes are read in full before decoding starts, so a read error leaves contenu as it was.
int64_t TFichierTexte::LireContenu(QString &contenu, TEncoding *encodageParDefaut) {
  QByteArray octets;
  if (const int e = fichierOuvert_.LireTout(octets); e != 0)
    throw EReadError(Format(FichierTexte_RS_LectureImpossible_SS, fichier_,
                            SysErrorMessage(ErreurDepuisErrno(e))));
  return DecoderContenu(octets, contenu, encodageParDefaut);
}

int64_t TFichierTexte::EcrireContenu(const QString &contenu, TEncoding *encodage) {
  // The empty list still truncates the file, but writes no preamble and gives 0.
  if (contenu.isEmpty()) return EcrireOctets({});
  if (!encodage) encodage = TEncoding::UTF8();
  // The views point into arrays that live until the end of this full expression, hence through the
  // whole call.
  return EcrireOctets({encodage->GetPreamble(), encodage->GetBytes(contenu)});
}

// A failure on a later piece raises after the old content is gone and the earlier pieces are
// written. A 3-byte preamble and 5 bytes of text return 8.
int64_t TFichierTexte::EcrireOctets(std::initializer_list<QByteArrayView> morceaux) {
  if (const int e = fichierOuvert_.Vider(); e != 0)
    throw EWriteError(Format(FichierTexte_RS_EcritureImpossible_SS, fichier_,
                             SysErrorMessage(ErreurDepuisErrno(e))));
  int64_t total = 0;
  for (QByteArrayView m : morceaux) {
    EcrireSuite(m);
    total += m.size();
  }
  return total;
}

void TFichierTexte::EcrireSuite(QByteArrayView octets) {
  if (const int e = fichierOuvert_.Ecrire(octets); e != 0)
    throw EWriteError(Format(FichierTexte_RS_EcritureImpossible_SS, fichier_,
                             SysErrorMessage(ErreurDepuisErrno(e))));
}

void TFichierTexte::Synchroniser() {
  if (const int e = fichierOuvert_.Synchroniser(); e != 0)
    throw EWriteError(Format(FichierTexte_RS_EcritureImpossible_SS, fichier_,
                             SysErrorMessage(ErreurDepuisErrno(e))));
}

int64_t TFluxMemoireTexte::LireContenu(QString &contenu, TEncoding *encodageParDefaut) const {
  return DecoderContenu(octets_, contenu, encodageParDefaut);
}

// Replaces the buffer, whereas Ecrire appends to it.
int64_t TFluxMemoireTexte::EcrireContenu(const QString &contenu, TEncoding *encodage) {
  octets_.clear();
  if (contenu.isEmpty()) return 0;
  octets_ = Encoder(contenu, encodage);
  return octets_.size();
}

// The whole resource is loaded here, so LireContenu and Octets work from memory.
TRessourceTexte::TRessourceTexte(const QString &nom) {
  QFile f(nom.startsWith(u":/") ? nom : QStringLiteral(":/") + nom);
  if (!f.open(QIODevice::ReadOnly))
    throw EResNotFound(Format(Ressources_RS_RessourceNonTrouvee_S, nom));
  octets_ = f.readAll();
}

int64_t TRessourceTexte::LireContenu(QString &contenu, TEncoding *encodageParDefaut) const {
  return DecoderContenu(octets_, contenu, encodageParDefaut);
}
