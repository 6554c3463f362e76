/*
 * Ties a communication service to an attachment point and forwards calls to it. SetPointDAttache
 * creates, registers and retires the service; the constructor and destructor both go through it.
 * Without an attachment point there is no service, and the forwarding methods do nothing or give
 * an empty result.
 */
#include "serialisation/ConnecteurServiceCommunication.h"

TConnecteurServiceCommunication::TConnecteurServiceCommunication(
    const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache,
    const ComPtr<IAttente> &AAttente, const ComPtr<IInterface> &AObjet, int32_t ANombre)
    : TObjetInterfacable(true), FAttente(AAttente), FObjet(AObjet), FNombre(ANombre) {
  // Must come after the member initialisers, since creating the service uses FAttente.
  SetPointDAttache(APointDAttache);
}

TConnecteurServiceCommunication::~TConnecteurServiceCommunication() {
  try {
    SetPointDAttache(nullptr);
  } catch (...) {
    // The service still goes with its last reference, which closes its channels by force.
    if (FService) TServicesApplication::Enlever(ComPtr<IServiceVelmo>(FService.get()));
  }
}

// The state is not remembered here: a call made without a service is lost, and a replacement
// service is not given it.
void TConnecteurServiceCommunication::SetActif(bool AActif) {
  if (FService) FService->SetActif(AActif);
}

void TConnecteurServiceCommunication::SetPointDAttache(
    const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache) {
  FPointDAttache = APointDAttache;
  if (FService) {
    // The old service is deactivated and unregistered before its reference is dropped and before a
    // successor is created, so the two are not registered together. Passing the same attachment
    // point again also replaces the service.
    FService->SetActif(false);
    TServicesApplication::Enlever(ComPtr<IServiceVelmo>(FService.get()));
    FService = nullptr;
  }
  if (APointDAttache) {
    FService = CreerServiceCommunication(APointDAttache, FAttente, true);
    TServicesApplication::Ajouter(ComPtr<IServiceVelmo>(FService.get()), dsiIdle, psiIndifferent,
                                  false);
  }
}

void TConnecteurServiceCommunication::GetInvocateurAbonnes(
    ComPtr<IInvocateurAbonnesServiceCommunication> &AInvocateur) {
  // Cleared first, so the caller gets null rather than a stale invoker when there is no service.
  AInvocateur = nullptr;
  if (FService) FService->GetInvocateurAbonnes(AInvocateur);
}

void TConnecteurServiceCommunication::Demarrer() {
  if (FService) FService->Demarrer();
}

void TConnecteurServiceCommunication::EnvoyerDonnees(TCanal ACanal, TBytes &ADonnees,
                                                     int32_t AIdEchange) {
  // Without a service the data are discarded and the caller's buffer is emptied, so the caller
  // must not count on its contents afterwards.
  if (FService)
    FService->EnvoyerDonnees(ACanal, ADonnees, AIdEchange);
  else
    ADonnees.clear();
}

void TConnecteurServiceCommunication::DiffuserParametre(TCanal ACanal,
                                                        const ComPtr<IInterface> &AParametre) {
  if (FService) FService->DiffuserParametre(ACanal, AParametre);
}

void TConnecteurServiceCommunication::FermerCanal(TCanal ACanal, const QString &ARaison) {
  if (FService) FService->FermerCanal(ACanal, ARaison);
}

void TConnecteurServiceCommunication::GetFabriqueInvocateurs(
    ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique) {
  // The factory comes from the object given at construction, not from the service, so it does not
  // depend on an attachment point.
  AFabrique = Supports<IFabriqueInvocateursInterlocuteurs>(FObjet);
}
