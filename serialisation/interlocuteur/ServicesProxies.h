// The two services every non-image interlocutor publishes: proxy management, through which a
// peer fetches the proxies of everything published, and the check of application constraints;
// and the fetching of a peer's proxies through the first one.
#pragma once
#include <cstdint>
#include <functional>

#include "serialisation/interlocuteur/ProxyServiceInvocable.h"

struct IServiceGestionProxies : IInterface {
  DECLARE_IID(IInterface, "{0EC02013-FAA4-4916-BCD2-556B43D6F34E}");
  virtual void RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies &ATableauProxies,
                                ComPtr<IGestionDonneesAnnexes> &AGestion,
                                TypeTableauProxies &ATableauProxiesNotif) = 0;
};

struct IServiceVerificationContraintesApplicatives : IInterface {
  DECLARE_IID(IInterface, "{2B4A0BFE-B59B-4C21-BDD7-CF45DED5021E}");
  virtual void VerifierContraintesApplicatives() = 0;
};

RTTI_DECLARER_TYPE(IProxyServiceInvocable);
RTTI_DECLARER_TYPE(IGestionDonneesAnnexes);
RTTI_DECLARER_TYPE(IServiceGestionProxies);
RTTI_DECLARER_TYPE(IServiceVerificationContraintesApplicatives);

VELMO_INTERFACE_INVOCABLE(IServiceGestionProxies, TTalonServiceGestionProxies,
                          &IServiceGestionProxies::RecupererProxies);
class TTalonServiceGestionProxies final : public TTalonInterface<IServiceGestionProxies> {
 public:
  using TTalonInterface::TTalonInterface;
  void RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies &ATableauProxies,
                        ComPtr<IGestionDonneesAnnexes> &AGestion,
                        TypeTableauProxies &ATableauProxiesNotif) override {
    Transmettre<&IServiceGestionProxies::RecupererProxies>(ATypeDeClient, ATableauProxies, AGestion,
                                                           ATableauProxiesNotif);
  }
};
VELMO_INTERFACE_INVOCABLE(
    IServiceVerificationContraintesApplicatives, TTalonServiceVerificationContraintesApplicatives,
    &IServiceVerificationContraintesApplicatives::VerifierContraintesApplicatives);
class TTalonServiceVerificationContraintesApplicatives final
    : public TTalonInterface<IServiceVerificationContraintesApplicatives> {
 public:
  using TTalonInterface::TTalonInterface;
  void VerifierContraintesApplicatives() override {
    Transmettre<&IServiceVerificationContraintesApplicatives::VerifierContraintesApplicatives>();
  }
};

// The bits of the proxy-management service (system frame, no annex data) and its client kind.
inline constexpr int32_t AutorisationsGestionProxies = 0x8100;
inline constexpr uint32_t TypeClientGestionProxies = 0x80000000;

class TGestionnaireInvocateursMultiplesCS;

class TServiceGestionProxies : public TServiceInvocable, public IServiceGestionProxies {
  INTERFACES_OBJET(TServiceGestionProxies, TServiceInvocable, IServiceGestionProxies);

 public:
  // AGestionnaireCS: the notification-fed manager (may be nil); AInterlocuteur gives the annex
  // handler (nil: none).
  TServiceGestionProxies(TListeProxiesServicesInvocables *AListe,
                         TGestionnaireInvocateursMultiplesCS *AGestionnaireCS,
                         const ComPtr<IInterlocuteur> &AInterlocuteur,
                         TypeClasseFormatSerialisation AClasseFormat);
  void RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies &ATableauProxies,
                        ComPtr<IGestionDonneesAnnexes> &AGestion,
                        TypeTableauProxies &ATableauProxiesNotif) override;

  // The proxy of this service as both sides build it.
  static ComPtr<IProxyServiceInvocable> CreerProxy(TypeClasseFormatSerialisation AClasseFormat);

 protected:
  void Publier() override;
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceGestionProxies *>(this));
  }

 private:
  TGestionnaireInvocateursMultiplesCS *gestionnaireCS_;
  ComPtr<IInterlocuteur> interlocuteur_;
  TypeClasseFormatSerialisation format_;
};

class TServiceVerificationContraintesApplicatives
    : public TServiceInvocable,
      public IServiceVerificationContraintesApplicatives {
  INTERFACES_OBJET(TServiceVerificationContraintesApplicatives, TServiceInvocable,
                   IServiceVerificationContraintesApplicatives);

 public:
  // The check tells AInterlocuteur's subscribers (NotifierVerificationContraintes).
  TServiceVerificationContraintesApplicatives(TListeProxiesServicesInvocables *AListe,
                                              const ComPtr<IInterlocuteur> &AInterlocuteur);
  void VerifierContraintesApplicatives() override;

 protected:
  void Publier() override;
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceVerificationContraintesApplicatives *>(this));
  }

 private:
  ComPtr<IInterlocuteur> interlocuteur_;
};

// Fills AListe with the proxies the peer behind AInvocateur publishes for its client kind, each
// bound to the invoker; AAjouterNotification receives the notification proxies. Then the peer's
// constraints check is called when it publishes one.
void RecupererProxiesDistants(
    TListeProxiesServicesInvocables &AListe, const ComPtr<IInvocateurService> &AInvocateur,
    const std::function<void(const ComPtr<IProxyServiceInvocable> &)> &AAjouterNotification,
    ComPtr<IGestionDonneesAnnexes> &AGestion, TypeClasseFormatSerialisation AClasseFormat);

// Start-up: the generated interfaces of the two services (after
// EnregistrerProxiesServicesInvocables).
void EnregistrerServicesProxies();
