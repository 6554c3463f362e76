/*
 * Links service proxies to this manager's multiple invokers, in either direction, and unlinks
 * them. The GUID in a proxy's description finds the generated entry, which gives the invoker's
 * type and the functions that broadcast, subscribe and unsubscribe. The direction is not recorded:
 * unlinking infers it from whether the proxy has a service set. AbonnerProxies links the proxies
 * of another manager without adding them to this one's list.
 */
#include "serialisation/interlocuteur/GestionnaireInvocateursMultiplesCS.h"

#include "platform/base/ResourceString.h"
#include "serialisation/invocateurs/InterfacesGenerees.h"

RESOURCESTRING(GestionnaireInvocateursMultiplesCS_RS_NonGeneree_S,
               u"Aucun invocateur multiple ne peut diffuser l'interface %1.");

namespace {
// Raises when no entry matches the GUID, so callers use the reference without a test.
const TInterfaceGeneree &Generee(const ComPtr<IInfoServiceInvocable> &AInfo) {
  TGUID guid;
  AInfo->GetGuid(guid);
  const TInterfaceGeneree *e = InterfaceGeneree(guid);
  if (!e)
    throw Exception(
        LoadResString(GestionnaireInvocateursMultiplesCS_RS_NonGeneree_S).arg(guid.ToString()));
  return *e;
}

// Null when the proxy does not describe its interface; Associer and Dissocier then leave it alone
// without raising.
ComPtr<IInfoServiceInvocable> InfoDe(const ComPtr<IProxyServiceInvocable> &AProxy) {
  ComPtr<IInfoServiceInvocable> info;
  if (auto avec = Supports<IAvecInfoServiceInvocable>(AProxy)) avec->GetInfoServiceInvocable(info);
  return info;
}

// The interface wanted is known only by a GUID read at run time, hence the raw QueryInterface
// where other code uses Supports.
ComPtr<IInterface> InterfacePosee(const ComPtr<IProxyServiceInvocable> &AProxy) {
  TGUID guid;
  AProxy->GetGuidService(guid);
  void *p = nullptr;
  if (AProxy->QueryInterface(guid, &p) != S_OK || !p) return {};
  // QueryInterface has already counted a reference for its caller. Attach takes that one over;
  // counting another would keep the proxy alive for good.
  return ComPtr<IInterface>::Attach(static_cast<IInterface *>(p));
}
}  // namespace

TGestionnaireInvocateursMultiplesCS::TGestionnaireInvocateursMultiplesCS()
    : TGestionnaireInvocateursMultiples(geiAbandonner) {}

TGestionnaireInvocateursMultiplesCS::~TGestionnaireInvocateursMultiplesCS() {
  // An exception leaving a destructor would end the program.
  try {
    ViderListeProxies();
  } catch (...) {
    // Dissociating only releases references; nothing is left to report to.
  }
}

void TGestionnaireInvocateursMultiplesCS::GetInvocateurParInfo(
    const ComPtr<IInfoServiceInvocable> &AInfo, ComPtr<IInterface> &AInvocateur) {
  GetInvocateur(Generee(AInfo).Type, AInvocateur);
}

void TGestionnaireInvocateursMultiplesCS::Associer(const ComPtr<IProxyServiceInvocable> &AProxy,
                                                   TypeAssocProxyInvocateurMultiple AAssoc) {
  ComPtr<IInfoServiceInvocable> info = InfoDe(AProxy);
  if (!info) return;
  const TInterfaceGeneree &generee = Generee(info);
  ComPtr<IInterface> invocateur;
  GetInvocateur(generee.Type, invocateur);
  // In this direction the proxy serves the invoker's broadcaster; in the other, the proxy's own
  // interface becomes a subscriber of the invoker.
  if (AAssoc == apiProxyDelencheInvocateur)
    AProxy->SetService(generee.Diffuseur(invocateur.get()));
  else if (ComPtr<IInterface> posee = InterfacePosee(AProxy))
    generee.Abonner(invocateur.get(), posee.get(), false);
}

void TGestionnaireInvocateursMultiplesCS::Dissocier(const ComPtr<IProxyServiceInvocable> &AProxy) {
  ComPtr<IInterface> service;
  AProxy->GetService(service);
  // A service that is set marks a proxy that triggers the invoker, and clearing it is the whole of
  // the unlinking. Without one, the proxy is treated as a subscriber.
  if (service) {
    AProxy->SetService(nullptr);
    return;
  }
  ComPtr<IInfoServiceInvocable> info = InfoDe(AProxy);
  if (!info) return;
  const TInterfaceGeneree &generee = Generee(info);
  ComPtr<IInterface> invocateur;
  GetInvocateur(generee.Type, invocateur);
  if (ComPtr<IInterface> posee = InterfacePosee(AProxy))
    generee.Desabonner(invocateur.get(), posee.get());
}

void TGestionnaireInvocateursMultiplesCS::AjouterProxy(const ComPtr<IProxyServiceInvocable> &AProxy,
                                                       TypeAssocProxyInvocateurMultiple AAssoc) {
  FListeProxies.AjouterProxy(AProxy);
  Associer(AProxy, AAssoc);
}

void TGestionnaireInvocateursMultiplesCS::ViderListeProxies() {
  // Unlinked while still listed: once the list is emptied, nothing here could find the proxies
  // again.
  for (const auto &proxy : FListeProxies.Proxies()) Dissocier(proxy);
  FListeProxies.Vider();
}

void TGestionnaireInvocateursMultiplesCS::AbonnerProxies(
    TGestionnaireInvocateursMultiplesCS &AGestInvocateursCS,
    TypeAssocProxyInvocateurMultiple AAssoc) {
  for (const auto &proxy : AGestInvocateursCS.FListeProxies.Proxies()) Associer(proxy, AAssoc);
}

void TGestionnaireInvocateursMultiplesCS::DesabonnerProxies(
    TGestionnaireInvocateursMultiplesCS &AGestInvocateursCS) {
  for (const auto &proxy : AGestInvocateursCS.FListeProxies.Proxies()) Dissocier(proxy);
}
