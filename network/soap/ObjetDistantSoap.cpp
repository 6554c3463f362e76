/*
 * Hands out one stub per registered SOAP interface and turns each call on a stub into an exchange
 * with the web node. ObtenirInterface finds or builds a TRecepteur, whose stub calls back
 * Invoquer, and that leads to Appeler. Appeler writes the request, sends it and reads the answer
 * into the same call frame the arguments came from. A web node must be set before the first call,
 * though not before asking for an interface.
 */
#include "network/soap/ObjetDistantSoap.h"

#include <QBuffer>

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(ObjetDistantSoap_RS_SansWebNode, u"Aucun transport n'est associé à l'objet SOAP.");
RESOURCESTRING(ObjetDistantSoap_RS_MethodeInconnue_D,
               u"La méthode d'indice %d n'existe pas dans l'interface SOAP.");

// The stub of one interface and the receiver of its calls.
class TObjetDistantSoap::TRecepteur final : public IRecepteurAppels {
 public:
  TRecepteur(TObjetDistantSoap *AObjet, const TInfoInterfaceSoap &AInterface,
             const TInterfaceGeneree &AGeneree)
      : objet_(AObjet), interface_(AInterface), talon_(AGeneree.CreerTalon(AObjet, this)) {}
  void Invoquer(int AIndiceMethode, void *const *ACadre) override {
    objet_->Appeler(interface_, AIndiceMethode, ACadre);
  }
  IInterface *Interface() const { return talon_->Interface(); }

 private:
  TObjetDistantSoap *objet_;
  const TInfoInterfaceSoap &interface_;
  std::unique_ptr<TTalonGenere> talon_;
};

TObjetDistantSoap::TObjetDistantSoap()
    : TObjetInterfacable(true), FConvertisseur(std::make_unique<TConvertisseurSoapDom>()) {}

TObjetDistantSoap::~TObjetDistantSoap() = default;

bool TObjetDistantSoap::ObtenirInterface(const TGUID &iid, void **obj) {
  if (TObjetInterfacable::ObtenirInterface(iid, obj)) return true;
  auto it = FTalons.find(iid);
  // A stub is built on the first request for its GUID, which must be known to both the SOAP
  // registry and the generated-interface registry.
  if (it == FTalons.end()) {
    const TInfoInterfaceSoap *info = InterfaceSoap(iid);
    const TInterfaceGeneree *generee = info ? InterfaceGeneree(iid) : nullptr;
    if (!generee || !generee->CreerTalon) return false;
    it = FTalons.emplace(iid, std::make_unique<TRecepteur>(this, *info, *generee)).first;
  }
  *obj = it->second->Interface();
  // The reference is counted on this object because it owns the stub: releasing it too early would
  // destroy the stub as well.
  _AddRef();
  return true;
}

void TObjetDistantSoap::Appeler(const TInfoInterfaceSoap &AInterface, int AIndiceMethode,
                                void *const *ACadre) {
  const TInfoMethodeSoap *methode = AInterface.Methode(AIndiceMethode);
  if (!methode) throw EExceptionSoap(Format(ObjetDistantSoap_RS_MethodeInconnue_D, AIndiceMethode));
  if (!FWebNode) throw EExceptionSoap(LoadResString(ObjetDistantSoap_RS_SansWebNode));
  // Held for the call: a call may be the last thing done with the proxy.
  const ComPtr<IWebNode> noeud = FWebNode;
  // Adding to the current set keeps the node's other options.
  if (AInterface.Options.Contains(ioSOAP12))
    noeud->SetOptionsWebNode(noeud->GetOptionsWebNode() + TOptionsWebNode{wnoSOAP12});
  noeud->PreparerAppel(AInterface, *methode, AIndiceMethode);
  QByteArray requete = FConvertisseur->EcrireRequete(AInterface, *methode, ACadre);
  // The buffer reads requete in place, so requete must outlive it.
  QBuffer flux(&requete);
  flux.open(QIODevice::ReadOnly);
  const std::unique_ptr<QIODevice> reponse = noeud->ExecuterVersFlux(flux);
  FConvertisseur->LireReponse(AInterface, *methode, reponse->readAll(), ACadre);
}
