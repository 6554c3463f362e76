// The OAuth token endpoint simulator's scenario (LireScenario), which its control port reads from
// any client. Property: a text either reads or is refused with EScenarioOAuth, and what reads
// stays within the bounds of lifetimes and delays.
#include "fuzz/EnvironnementFuzz.h"
#include "tools/oauth/ScenarioOAuth.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  using namespace simoauth;
  try {
    const TScenario s = LireScenario(fuzz::Octets(donnees, taille));
    fuzz::Verifier(s.DelaiMs >= 0 && s.DelaiMs <= DelaiMaxMs && s.DureeVieSecondes >= 0,
                   "un scénario lu reste borné");
  } catch (const EScenarioOAuth &) {
  }
  return 0;
}
