/*
 * Forwards calls to one communication service that is built and replaced here, so callers keep the
 * same connector while the service behind it changes or is absent. Giving an end point builds a
 * service and registers it with the application services for idle time; a null end point leaves no
 * service, and the forwarding calls then do nothing without raising. A new service starts
 * inactive, so SetActif(true) has to follow a change of end point.
 */
#include "serialisation/communication/ConnecteurServiceCommunication.h"

TConnecteurServiceCommunication::TConnecteurServiceCommunication(
    const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache,
    const ComPtr<IAttente> &AAttente, const ComPtr<IInterface> &AObjet, int32_t ANombre)
    : TObjetInterfacable(true), FAttente(AAttente), FObjet(AObjet), FNombre(ANombre) {
  // Runs with FService still null, so only the creating half of the setter applies; it hands over
  // FAttente, which must be set by then.
  SetPointDAttache(APointDAttache);
}

TConnecteurServiceCommunication::~TConnecteurServiceCommunication() {
  // A destructor must not turn the main loop, which an orderly deactivation does: the service
  // leaves the application services here, and its own destructor closes its channels by force
  // once its last reference goes.
  if (!FService) return;
  try {
    TServicesApplication::Enlever(ComPtr<IServiceVelmo>(FService.get()));
  } catch (...) {
    // Nothing more can be done in a destructor; the reference below still goes.
  }
  FService = nullptr;
}

void TConnecteurServiceCommunication::SetActif(bool AActif) {
  if (FService) FService->SetActif(AActif);
}

void TConnecteurServiceCommunication::SetPointDAttache(
    const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache) {
  FPointDAttache = APointDAttache;
  // Deactivated while still registered, because deactivation waits, and removed only afterwards.
  if (FService) {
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
  // Cleared first, so the caller never keeps the invoker of a former service.
  AInvocateur = nullptr;
  if (FService) FService->GetInvocateurAbonnes(AInvocateur);
}

void TConnecteurServiceCommunication::Demarrer() {
  if (FService) FService->Demarrer();
}

void TConnecteurServiceCommunication::EnvoyerDonnees(TCanal ACanal, TBytes &ADonnees,
                                                     int32_t AIdEchange) {
  // Without a service the message is dropped and the caller's array still comes back empty.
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
  AFabrique = Supports<IFabriqueInvocateursInterlocuteurs>(FObjet);
}
