#include "serialisation/services/GestionnaireReponsesServicesInvocables.h"

#include <limits>
#include <utility>

int32_t TGestionnaireReponsesServicesInvocables::Enregistrer(
    const ComPtr<IAbonneReponseServiceInvocable> &AAbonne) {
  // After the wrap, an identifier still pending (a call that never got its answer) is skipped:
  // reusing it would hand that call's answer to the new subscriber.
  do {
    dernier_ = dernier_ == std::numeric_limits<int32_t>::max() ? 1 : dernier_ + 1;
  } while (abonnes_.count(dernier_) != 0);
  abonnes_[dernier_] = AAbonne;
  lot_.push_back(dernier_);
  return dernier_;
}

void TGestionnaireReponsesServicesInvocables::AbandonnerLot(const QString &AMessage) {
  const std::vector<int32_t> lot = std::exchange(lot_, {});
  for (int32_t id : lot) Interrompre(id, true, AMessage);
}

ComPtr<IAbonneReponseServiceInvocable> TGestionnaireReponsesServicesInvocables::Retirer(
    int32_t AIdEchange) {
  auto it = abonnes_.find(AIdEchange);
  if (it == abonnes_.end()) return {};
  ComPtr<IAbonneReponseServiceInvocable> abonne = std::move(it->second);
  abonnes_.erase(it);
  return abonne;
}

void TGestionnaireReponsesServicesInvocables::RecevoirReponse(
    int32_t AIdEchange, int32_t AIndiceMethode, const ComPtr<IContexteSerialisation> &AContexte,
    const TBytes &ADonnees, int32_t AAutorisations) {
  if (AIndiceMethode != -1) {
    auto it = abonnes_.find(AIdEchange);
    if (it == abonnes_.end()) return;
    // Held while called: the subscriber may interrupt itself from its callback.
    ComPtr<IAbonneReponseServiceInvocable> abonne = it->second;
    abonne->SurReponse(AIndiceMethode, AContexte, ADonnees, AAutorisations);
    return;
  }
  ComPtr<IAbonneReponseServiceInvocable> abonne = Retirer(AIdEchange);
  if (!abonne) return;
  abonne->SurReponse(-1, AContexte, ADonnees, AAutorisations);
  abonne->SurFin(false, QString());
}

void TGestionnaireReponsesServicesInvocables::RecevoirErreur(int32_t AIdEchange,
                                                             std::exception_ptr E) {
  ComPtr<IAbonneReponseServiceInvocable> abonne = Retirer(AIdEchange);
  if (!abonne) return;  // the failure goes with E
  abonne->SurErreur(std::move(E));
  abonne->SurFin(false, QString());
}

void TGestionnaireReponsesServicesInvocables::Interrompre(int32_t AIdEchange, bool AInterrompu,
                                                          const QString &AMessage) {
  if (AIdEchange != 0) {
    if (ComPtr<IAbonneReponseServiceInvocable> abonne = Retirer(AIdEchange))
      abonne->SurFin(AInterrompu, AMessage);
    return;
  }
  // Taken out before they are told: a call registered from a SurFin stays pending.
  auto abonnes = std::exchange(abonnes_, {});
  for (auto &[id, abonne] : abonnes) abonne->SurFin(AInterrompu, AMessage);
}
