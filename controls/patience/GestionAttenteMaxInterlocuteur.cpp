/*
 * Keeps the list of exchanges being waited for and runs an idle service only while that list is
 * not empty. Debut adds an exchange and the first one switches the service on; Fin removes one and
 * the last switches it off. Interrompre ends all the waits at once, after which new exchanges are
 * refused until the list has emptied.
 */
#include "controls/patience/GestionAttenteMaxInterlocuteur.h"

#include <algorithm>

#include "platform/base/Exceptions.h"

RESOURCESTRING(GestionAttenteMaxInterlocuteur_RS_InterruptionEnCours, u"Interruption en cours.");

TInfoEchangeInterlocuteur::TInfoEchangeInterlocuteur(const ComPtr<IInterlocuteur> &AInterlocuteur,
                                                     const TGUID &AIdSource, const TGUID &AIdCible,
                                                     int32_t AAutorisations, int32_t ANumero)
    : TObjetInterfacable(true),
      FInterlocuteur(AInterlocuteur),
      FIdSource(AIdSource),
      FIdCible(AIdCible),
      FAutorisations(AAutorisations),
      FNumero(ANumero) {}

void TInfoEchangeInterlocuteur::Interrompre(const QString &ATexte) {
  // The failure travels as the target's answer to the caller.
  FInterlocuteur->InterrompreAttente(FIdCible, FIdSource, FNumero, FAutorisations, ATexte);
}

bool TServiceAttenteMaxInterlocuteur::Traiter() {
  if (FGestion) FGestion->Surveiller();
  return true;
}

TGestionAttenteMaxInterlocuteur::TGestionAttenteMaxInterlocuteur()
    : TObjetInterfacable(true), FService(Creer<TServiceAttenteMaxInterlocuteur>(this)) {
  FRefService = ComPtr<IServiceVelmo>(FService);
  TServicesApplication::Ajouter(FRefService, dsiIdle, psiIndifferent, false);
}

TGestionAttenteMaxInterlocuteur::~TGestionAttenteMaxInterlocuteur() {
  FService->Oublier();
  FService->SetActif(false);
  // The service lists may already be gone when the application closes, so they are tested first.
  if (TServicesApplication::ListesExistent()) TServicesApplication::Enlever(FRefService);
}

void TGestionAttenteMaxInterlocuteur::Debut(const ComPtr<IInterlocuteur> &AInterlocuteur,
                                            const TGUID &AIdSource, const TGUID &AIdCible,
                                            int32_t AIdEchange, int32_t AAutorisations) {
  if (FInterruption)
    throw Exception(LoadResString(GestionAttenteMaxInterlocuteur_RS_InterruptionEnCours));
  FEchanges.emplace_back(Creer<TInfoEchangeInterlocuteur>(AInterlocuteur, AIdSource, AIdCible,
                                                          AAutorisations, AIdEchange));
  // Only the passage from none to one starts the service; a nested exchange finds it running.
  if (FEchanges.size() == 1) DebutAttente();
}

void TGestionAttenteMaxInterlocuteur::Fin(const ComPtr<IInterlocuteur> &AInterlocuteur,
                                          int32_t AIdEchange) {
  const auto it = std::find_if(FEchanges.begin(), FEchanges.end(), [&](const auto &e) {
    // Both must match, since two interlocutors may each have an exchange numbered 7.
    return e->GetInterlocuteur().get() == AInterlocuteur.get() && e->GetNumero() == AIdEchange;
  });
  // An unknown exchange is ignored; erasing the end iterator would be undefined.
  if (it == FEchanges.end()) return;
  FEchanges.erase(it);
  if (FEchanges.empty()) FinAttente();
}

void TGestionAttenteMaxInterlocuteur::DebutAttente() {
  FService->SetActif(true);
}

void TGestionAttenteMaxInterlocuteur::FinAttente() {
  FInterruption = false;
  FService->SetActif(false);
}

void TGestionAttenteMaxInterlocuteur::Interrompre(const QString &ATexte) {
  if (FInterruption) return;
  // Raised before the loop, so a call coming back in during the interruptions returns at once.
  FInterruption = true;
  // The loop runs on a copy because an interrupted exchange may end through Fin, which erases from
  // FEchanges and would invalidate the iteration.
  const auto copie = FEchanges;
  for (const auto &e : copie) e->Interrompre(ATexte);
}
