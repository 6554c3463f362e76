// The maker's services simulator's scenario (LireScenario), which its control port reads from any
// client. Property: a text either reads or is refused with EScenarioFabricantInvalide, and what
// reads stays within its bounds: delays, HTTP statuses, and the texts that go into header lines
// (the key, a page's content type, a kept name or identifier) on one line.
#include "fuzz/EnvironnementFuzz.h"
#include "tools/fabricant/ScenarioFabricant.h"

namespace {
bool UneLigne(const QString &ATexte) {
  for (QChar c : ATexte)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  using namespace simfabricant;
  try {
    const TScenario s = LireScenario(fuzz::Octets(donnees, taille));
    fuzz::Verifier(!s.CleApi.isEmpty() && UneLigne(s.CleApi), "la clé tient sur une ligne");
    for (const auto &[nom, p] : s.PiecesJointes)
      fuzz::Verifier(!nom.isEmpty() && UneLigne(p.NomFichier) && UneLigne(p.Identifiant),
                     "une pièce jointe lue a un nom et des valeurs d'une ligne", nom);
    if (s.Demande.Page)
      fuzz::Verifier(s.Demande.Page->StatutHttp >= 200 && s.Demande.Page->StatutHttp <= 599 &&
                         !s.Demande.Page->TypeContenu.contains('\n') &&
                         !s.Demande.Page->TypeContenu.contains('\r'),
                     "une page lue a un statut HTTP et un type d'une ligne");
    for (const auto &[nom, o] : s.Operations)
      fuzz::Verifier(EstOperationConnue(nom) && o.DelaiMs >= 0 && o.DelaiMs <= DelaiMaxMs,
                     "un délai lu reste borné", nom);
  } catch (const EScenarioFabricantInvalide &) {
  }
  return 0;
}
