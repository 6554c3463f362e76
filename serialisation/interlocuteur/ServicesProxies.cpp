/*
 * Lets one side learn what the other publishes. The fetching side builds the management proxy
 * through CreerProxy, binds it to its invoker and calls RecupererProxies, which the serving side
 * answers from its proxy list, its interlocutor and its multiple-invoker manager. The proxies
 * received are bound to the same invoker before being handed on. The constraints check comes last,
 * since its own proxy is looked up in the list just filled.
 */
#include "serialisation/interlocuteur/ServicesProxies.h"

#include "platform/rtti/Descriptions.h"
#include "serialisation/interlocuteur/GestionnaireInvocateursMultiplesCS.h"

RTTI_DECRIRE_TYPE(IProxyServiceInvocable, t) {
  DecrireInterface<IProxyServiceInvocable>(t, "IProxyServiceInvocable");
}
RTTI_DECRIRE_TYPE(IGestionDonneesAnnexes, t) {
  DecrireInterface<IGestionDonneesAnnexes>(t, "IGestionDonneesAnnexes");
}
// ATypeDeClient goes in and carries no flag, while the three pfOut references bring back what the
// serving side fills.
RTTI_DECRIRE_TYPE(IServiceGestionProxies, t) {
  DecrireInterface<IServiceGestionProxies>(t, "IServiceGestionProxies")
      .Methode("RecupererProxies", &IServiceGestionProxies::RecupererProxies,
               {{"ATypeDeClient", {}},
                {"ATableauProxies", {pfOut}},
                {"AGestion", {pfOut}},
                {"ATableauProxiesNotif", {pfOut}}});
}
RTTI_DECRIRE_TYPE(IServiceVerificationContraintesApplicatives, t) {
  DecrireInterface<IServiceVerificationContraintesApplicatives>(
      t, "IServiceVerificationContraintesApplicatives")
      .Methode("VerifierContraintesApplicatives",
               &IServiceVerificationContraintesApplicatives::VerifierContraintesApplicatives);
}

namespace {
constexpr int32_t AutorisationsVerificationContraintes = 0x100;
// The interface has a single method of its own, so the first index is its index; a method declared
// ahead of it would shift this.
constexpr int32_t IndiceVerifierContraintes = PremierIndiceMethode;
}  // namespace

// The manager is kept as a plain pointer and must outlive the service; the interlocutor is held by
// a counted one.
TServiceGestionProxies::TServiceGestionProxies(TListeProxiesServicesInvocables *AListe,
                                               TGestionnaireInvocateursMultiplesCS *AGestionnaireCS,
                                               const ComPtr<IInterlocuteur> &AInterlocuteur,
                                               TypeClasseFormatSerialisation AClasseFormat)
    : TServiceInvocable(AListe),
      gestionnaireCS_(AGestionnaireCS),
      interlocuteur_(AInterlocuteur),
      format_(AClasseFormat) {}

ComPtr<IProxyServiceInvocable> TServiceGestionProxies::CreerProxy(
    TypeClasseFormatSerialisation AClasseFormat) {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(
      TypeInfo<IServiceGestionProxies>());
  // Set on the whole description, whereas the constraints service sets its bits on its one method.
  info->SetAutorisationsSpeciales(AutorisationsGestionProxies);
  return TProxyGeneriqueServiceInvocable::Creer(info, TypeClientGestionProxies, false,
                                                AClasseFormat);
}

// Going through CreerProxy keeps the published proxy and the one a peer builds alike in
// description, bits and client kind.
void TServiceGestionProxies::Publier() {
  AjouterProxy(CreerProxy(format_));
}

void TServiceGestionProxies::RecupererProxies(uint32_t ATypeDeClient,
                                              TypeTableauProxies &ATableauProxies,
                                              ComPtr<IGestionDonneesAnnexes> &AGestion,
                                              TypeTableauProxies &ATableauProxiesNotif) {
  ATableauProxies = FListe->TableauProxies(ATypeDeClient);
  // Cleared first, so that without an interlocutor the caller gets nil and not whatever the
  // reference held.
  AGestion = nullptr;
  if (interlocuteur_) interlocuteur_->GetGestionDonneesAnnexes(AGestion);
  ATableauProxiesNotif =
      gestionnaireCS_ ? gestionnaireCS_->TableauProxies(ATypeDeClient) : TypeTableauProxies();
}

TServiceVerificationContraintesApplicatives::TServiceVerificationContraintesApplicatives(
    TListeProxiesServicesInvocables *AListe, const ComPtr<IInterlocuteur> &AInterlocuteur)
    : TServiceInvocable(AListe), interlocuteur_(AInterlocuteur) {}

void TServiceVerificationContraintesApplicatives::Publier() {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(
      TypeInfo<IServiceVerificationContraintesApplicatives>());
  info->GetMethode(IndiceVerifierContraintes)->AutorisationsSpeciales =
      AutorisationsVerificationContraintes;
  // All 32 client-kind bits are set here, where the management proxy has the top one alone.
  AjouterProxy(TProxyGeneriqueServiceInvocable::Creer(info, 0xFFFFFFFF, false, nullptr));
}

void TServiceVerificationContraintesApplicatives::VerifierContraintesApplicatives() {
  if (interlocuteur_) interlocuteur_->NotifierVerificationContraintes();
}

void RecupererProxiesDistants(
    TListeProxiesServicesInvocables &AListe, const ComPtr<IInvocateurService> &AInvocateur,
    const std::function<void(const ComPtr<IProxyServiceInvocable> &)> &AAjouterNotification,
    ComPtr<IGestionDonneesAnnexes> &AGestion, TypeClasseFormatSerialisation AClasseFormat) {
  // Built locally because it is the means of fetching the others, so it cannot itself be fetched.
  ComPtr<IProxyServiceInvocable> gestion = TServiceGestionProxies::CreerProxy(AClasseFormat);
  gestion->SetInvocateur(AInvocateur);
  auto service = Supports<IServiceGestionProxies>(gestion);
  TypeTableauProxies proxies, notifications;
  service->RecupererProxies(AInvocateur->GetTypeDeClient(), proxies, AGestion, notifications);
  for (const auto &proxy : proxies) {
    if (!proxy) continue;
    // Bound before being added, so that a fetched service found in the list already has its way to
    // the peer.
    proxy->SetInvocateur(AInvocateur);
    AListe.AjouterProxy(proxy);
  }
  for (const auto &proxy : notifications) {
    if (!proxy) continue;
    proxy->SetInvocateur(AInvocateur);
    // With an empty function the notification proxies are bound and then dropped.
    if (AAjouterNotification) AAjouterNotification(proxy);
  }
  ComPtr<IInterface> verification;
  if (AListe.TryGetServiceDeGuid(IServiceVerificationContraintesApplicatives::IID, verification))
    Supports<IServiceVerificationContraintesApplicatives>(verification)
        ->VerifierContraintesApplicatives();
}

void EnregistrerServicesProxies() {
  EnregistrerInterfaceGeneree<IServiceGestionProxies>();
  EnregistrerInterfaceGeneree<IServiceVerificationContraintesApplicatives>();
}
