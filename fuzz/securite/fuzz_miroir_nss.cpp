// The two files of the browsers' certificate mirror: Firefox's profiles.ini (first byte even)
// and the mirror's own record (odd).
// Properties: every profile folder read is absolute, clean and given once, at most 256 of
// them; a record that reads writes back to bytes that read to the same record.
#include <QDir>
#include <QSet>

#include "fuzz/EnvironnementFuzz.h"
#include "platform/certstore/FichiersMiroirNss.h"

using namespace certstore;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  const QByteArray octets = fuzz::Octets(donnees + 1, taille - 1);
  if (donnees[0] % 2 == 0) {
    const QStringList profils = LireProfilsFirefox(octets, QStringLiteral("/h/.mozilla/firefox"));
    fuzz::Verifier(profils.size() <= 256, "au plus 256 profils");
    QSet<QString> vus;
    for (const QString &p : profils) {
      fuzz::Verifier(QDir::isAbsolutePath(p) && QDir::cleanPath(p) == p && !vus.contains(p),
                     "un dossier de profil est absolu, propre et donné une fois", p);
      vus.insert(p);
    }
    return 0;
  }
  const std::optional<TEtatMiroirNss> etat = LireEtatMiroirNss(octets);
  if (!etat) return 0;
  const std::optional<TEtatMiroirNss> relu = LireEtatMiroirNss(EcrireEtatMiroirNss(*etat));
  fuzz::Verifier(relu && *relu == *etat, "un état lu se réécrit et se relit à l'identique",
                 QString::fromUtf8(octets));
  return 0;
}
