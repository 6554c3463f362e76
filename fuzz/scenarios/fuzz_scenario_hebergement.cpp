// The hosting simulator's scenario (LireScenario), which its control port reads from any client.
// Property: a text either reads or is refused with EScenarioInvalide, and what reads stays within
// the bounds of body sizes and delays.
#include "fuzz/EnvironnementFuzz.h"
#include "tools/hebergement/ScenarioHebergement.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  using namespace simhebergement;
  const QByteArray octets(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
  try {
    const TScenario s = LireScenario(octets);
    for (const auto &[nom, a] : s.Operations)
      fuzz::Verifier(a.CorpsEnorme <= CorpsEnormeMax && a.DelaiMs <= DelaiMaxMs &&
                         !a.TypeContenu.contains('\n'),
                     "une anomalie lue reste bornée", nom);
  } catch (const EScenarioInvalide &) {
  }
  return 0;
}
