// The support letter's registry string store (TRegistre) on a temporary hive.
// Input: a first byte choosing the case, then
//   - even: a path, a value name and a value (UTF-16 halves of the rest, cut at two 0xFFFF
//     units), of any length and content: the value written is read back equal up to its first
//     null character, or a value beyond the read buffer answers "not found" (value then path),
//     or the write says why it failed; the flag and the message always agree;
//   - odd: the rest is the hive file itself, damaged or not: a read and a write never crash, a
//     failure raises the flag with a message, and a write that succeeded reads back.
#include <QFile>
#include <QStringList>

#include "fuzz/EnvironnementFuzz.h"
#include "mail/assistance/ObjRegistre.h"
#include "platform/base/Fichiers.h"

namespace {
QString GDossier;

QString FichierRuche() {
  return GDossier + QStringLiteral("/HKEY_CURRENT_USER.json");
}

// Checks the round trip of one write, or the error that stopped it.
void AllerRetour(TRegistre &ARegistre, const QString &APath, const QString &AClef,
                 const QString &AValeur) {
  ARegistre.EcrireUserClef(APath, AClef, AValeur);
  fuzz::Verifier(!ARegistre.WasError() || !ARegistre.ErrorMessage().isEmpty(),
                 "un échec d'écriture a son message");
  if (ARegistre.WasError()) {
    fuzz::Verifier(ARegistre.ErrorMessage().startsWith(QStringLiteral("CreateKey failed")) ||
                       ARegistre.ErrorMessage().startsWith(QStringLiteral("RegSetValueEx failed")),
                   "un échec d'écriture dit lequel", ARegistre.ErrorMessage());
    return;
  }
  const QString relu = ARegistre.LireUserClef(APath, AClef);
  if (AValeur.size() * 2 > TRegistre::TailleMaxLecture) {
    fuzz::Verifier(ARegistre.WasError() && relu.isEmpty(),
                   "une valeur au-delà du tampon ne se relit pas");
    fuzz::Verifier(ARegistre.ErrorMessage() ==
                       QStringLiteral("Key \"%1\" not found in path \"%2\"").arg(AClef, APath),
                   "le message nomme la valeur puis le chemin", ARegistre.ErrorMessage());
    return;
  }
  const qsizetype nul = AValeur.indexOf(QChar(u'\0'));
  fuzz::Verifier(!ARegistre.WasError(), "une valeur écrite se relit", ARegistre.ErrorMessage());
  fuzz::Verifier(relu == (nul < 0 ? AValeur : AValeur.left(nul)),
                 "la valeur relue est celle écrite jusqu'à son premier nul", relu);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  GDossier = fuzz::NouveauDossier(QStringLiteral("registre_chaines"));
  qputenv("VELMO_REGISTRY_USER_DIR", GDossier.toLocal8Bit());
  qputenv("VELMO_REGISTRY_MACHINE_DIR", (GDossier + QStringLiteral("/machine")).toLocal8Bit());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  const bool ruche = (donnees[0] & 1) != 0;
  const QByteArray reste = fuzz::Octets(donnees + 1, taille - 1);
  TRegistre registre;
  if (ruche) {
    if (RemplacerFichier(FichierRuche(), reste, 0600) != 0)
      fuzz::Violation("écriture de la ruche d'essai");
    const QString lu =
        registre.LireUserClef(QStringLiteral("Software\\Velmo\\Essai"), QStringLiteral("Nom"));
    fuzz::Verifier(!registre.WasError() || (lu.isEmpty() && !registre.ErrorMessage().isEmpty()),
                   "un échec de lecture laisse un texte vide et un message");
    AllerRetour(registre, QStringLiteral("Software\\Velmo\\Essai"), QStringLiteral("Nom"),
                QStringLiteral("valeur"));
    return 0;
  }
  // A fresh hive for every input: the values of earlier inputs do not pile up.
  QFile::remove(FichierRuche());
  const QString texte(reinterpret_cast<const QChar *>(reste.constData()), reste.size() / 2);
  const QStringList parties = texte.split(QStringLiteral("\uFFFF\uFFFF"));
  AllerRetour(registre, parties.value(0), parties.value(1), parties.value(2));
  return 0;
}
