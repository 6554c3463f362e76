// The machine's deployment file of the hosting services (LireDeploiementHebergement).
// Property: a text either reads or is refused with EDeploiementHebergement; what reads holds only
// https origins and a host name, and written again it reads back the same.
#include "fuzz/EnvironnementFuzz.h"
#include "launcher/soap/DeploiementHebergement.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QByteArray octets(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
  TDeploiementHebergement d;
  try {
    d = LireDeploiementHebergement(octets);
  } catch (const EDeploiementHebergement &) {
    return 0;
  }
  for (const auto *origines : {&d.OrigineInstallation, &d.OrigineUrlConsole})
    for (const QString &o : *origines)
      fuzz::Verifier(o.isEmpty() || o.startsWith(QStringLiteral("https://")),
                     "une origine lue est https", o);
  const TDeploiementHebergement relu = LireDeploiementHebergement(EcrireDeploiementHebergement(d));
  fuzz::Verifier(relu.HoteEspaceNoms == d.HoteEspaceNoms &&
                     relu.OrigineInstallation == d.OrigineInstallation &&
                     relu.OrigineUrlConsole == d.OrigineUrlConsole,
                 "le déploiement écrit se relit égal", d.HoteEspaceNoms);
  return 0;
}
