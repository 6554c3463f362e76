// The meeting point between notification proxies and local subscribers: a manager of multiple
// invokers that also keeps notification proxies, each associated with the invoker of its
// service. A notification a peer sends reaches the proxy, which serves it on the invoker's
// broadcaster, so every local subscriber hears it (apiProxyDelencheInvocateur); a broadcast of
// the invoker reaches the peer through a proxy subscribed to it (apiInvocateurDelencheProxy).
#pragma once
#include <cstdint>

#include "serialisation/interlocuteur/ProxyServiceInvocable.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"

enum TypeAssocProxyInvocateurMultiple : uint8_t {
  apiProxyDelencheInvocateur,
  apiInvocateurDelencheProxy
};

class TGestionnaireInvocateursMultiplesCS : public TGestionnaireInvocateursMultiples {
 public:
  TGestionnaireInvocateursMultiplesCS();  // geiAbandonner
  // Dissociates every proxy first.
  ~TGestionnaireInvocateursMultiplesCS() override;

  // The invoker of a described interface (generated at compile time), by its GUID.
  void GetInvocateurParInfo(const ComPtr<IInfoServiceInvocable> &AInfo,
                            ComPtr<IInterface> &AInvocateur);

  bool ProxyRecense(const TGUID &AGuidService) const {
    return FListeProxies.ProxyRecense(AGuidService);
  }
  void AjouterProxy(const ComPtr<IProxyServiceInvocable> &AProxy,
                    TypeAssocProxyInvocateurMultiple AAssoc);
  TypeTableauProxies TableauProxies(uint32_t ATypeDeClient) const {
    return FListeProxies.TableauProxies(ATypeDeClient);
  }
  TBytes InvoquerService(const TGUID &AGuidService, int32_t AIndiceMethode,
                         const TBytes &AParametres, const TBytes &ADonneesAnnexes,
                         const ComPtr<IGestionDonneesAnnexes> &AGestionDonneesAnnexes,
                         const ComPtr<IContexteSerialisation> &AContexteSerialisation,
                         int32_t AAutorisations) const {
    return FListeProxies.InvoquerService(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes,
                                         AGestionDonneesAnnexes, AContexteSerialisation,
                                         AAutorisations);
  }
  void ViderListeProxies();
  // Associates every proxy of the other manager with this manager's invokers, and back.
  void AbonnerProxies(TGestionnaireInvocateursMultiplesCS &AGestInvocateursCS,
                      TypeAssocProxyInvocateurMultiple AAssoc);
  void DesabonnerProxies(TGestionnaireInvocateursMultiplesCS &AGestInvocateursCS);

 private:
  void Associer(const ComPtr<IProxyServiceInvocable> &AProxy,
                TypeAssocProxyInvocateurMultiple AAssoc);
  void Dissocier(const ComPtr<IProxyServiceInvocable> &AProxy);
  TListeProxiesServicesInvocables FListeProxies;
};
