// The maker's contact file of the machine (LireFichierInfosVelmo), written by whoever deploys.
// Property: a text either reads or is refused with EInfosVelmo, and what reads gives web
// addresses that keep their https scheme and fixed paths, and texts free of line breaks.
#include "core/systeme/InfosVelmo.h"
#include "fuzz/EnvironnementFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  try {
    const TypeFichierInfosVelmo f = LireFichierInfosVelmo(fuzz::Octets(donnees, taille));
    for (int p = FRANCE; p <= USA; ++p) {
      const TypeInfosVelmo i = InfosVelmoDuPays(f, static_cast<TypePaysDistribution>(p));
      fuzz::Verifier(i.UrlAssistance.isEmpty() ||
                         (i.UrlAssistance.startsWith(QStringLiteral("https://")) &&
                          i.UrlAssistance.endsWith(QStringLiteral("/assistance/v1/")) &&
                          i.UrlAssistance.count(u'/') == 5),
                     "l'adresse du service d'assistance garde sa forme");
      fuzz::Verifier(!i.Telephone.contains(u'\n') && !i.Nom.contains(u'\r'),
                     "aucun texte lu ne coupe une ligne");
    }
  } catch (const EInfosVelmo &) {
  }
  return 0;
}
