// The update-service simulator's scenario, a JSON text a test or a user writes.
// Property: the text gives a scenario or is refused with EScenarioInvalide; nothing else escapes,
// and every error a scenario names can be made.
#include "fuzz/EnvironnementFuzz.h"
#include "tools/svcmaj/ScenarioSvcMaj.h"
#include "updateclient/evenements/ErreursSvcMaj.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  EnregistrerErreursEtEvenementsSvcMaj();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  simsvcmaj::TScenario s;
  try {
    s = simsvcmaj::LireScenario(fuzz::Octets(donnees, taille));
  } catch (const simsvcmaj::EScenarioInvalide &) {
    return 0;
  }
  for (const auto &[operation, erreur] : s.Erreurs) {
    const ComPtr<IResultat> r = simsvcmaj::CreerErreur(erreur);
    fuzz::Verifier(r && r->EstErreur(), "l'erreur d'un scénario se crée", operation);
    QString message;
    r->GetMessage(message);
  }
  return 0;
}
