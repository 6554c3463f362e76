// The remote-interface object of the SOAP client runtime and the web node it sends through.
//
// TObjetDistantSoap answers every registered invokable interface with that interface's stub:
// each call on it becomes a request written by its envelope converter (owned), handed to its web
// node (IWebNode, counted), and the answer is read back into the call's result or raised as the
// fault it carries. The web node is whatever carries bytes to the server: the launcher gives its
// own, over the program's HTTP client.
#pragma once
#include <map>
#include <memory>

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "network/soap/ConvertisseurSoap.h"
#include "network/soap/RegistreSoap.h"
#include "platform/base/Interface.h"

enum TOptionWebNode { wnoSOAP12 };
DECLARER_BORNES_ENUM(TOptionWebNode, wnoSOAP12, wnoSOAP12);
using TOptionsWebNode = TSet<TOptionWebNode>;

struct IWebNode : IInterface {
  DECLARE_IID(IInterface, "{4B1E7C52-93D0-4F6A-8E27-15C9A3D60B84}");
  // Sends the text, encoded as UTF-8, and writes the answer's bytes to AReponse.
  virtual void Executer(const QString &ADonnees, QIODevice &AReponse) = 0;
  // Called before each call: computes the call's SOAP action.
  virtual void PreparerAppel(const TInfoInterfaceSoap &AInterface, const TInfoMethodeSoap &AMethode,
                             int AIndiceMethode) = 0;
  // Sends the request's bytes (read from the start) and replaces AReponse's content by the answer.
  virtual void ExecuterFlux(QIODevice &ARequete, QIODevice &AReponse) = 0;
  // Sends the request's bytes and answers a new stream holding the answer, positioned at 0.
  virtual std::unique_ptr<QIODevice> ExecuterVersFlux(QIODevice &ARequete) = 0;
  virtual QString GetLimiteMime() = 0;
  virtual void SetLimiteMime(const QString &ALimite) = 0;
  virtual TOptionsWebNode GetOptionsWebNode() = 0;
  virtual void SetOptionsWebNode(TOptionsWebNode AOptions) = 0;
};

class TObjetDistantSoap : public TObjetInterfacable {
 public:
  TObjetDistantSoap();
  ~TObjetDistantSoap() override;

  TConvertisseurSoapDom &Convertisseur() { return *FConvertisseur; }
  ComPtr<IWebNode> GetWebNode() const { return FWebNode; }
  void SetWebNode(const ComPtr<IWebNode> &AWebNode) { FWebNode = AWebNode; }

 protected:
  bool ObtenirInterface(const TGUID &iid, void **obj) override;

 private:
  class TRecepteur;
  void Appeler(const TInfoInterfaceSoap &AInterface, int AIndiceMethode, void *const *ACadre);

  std::unique_ptr<TConvertisseurSoapDom> FConvertisseur;
  ComPtr<IWebNode> FWebNode;
  // One stub per interface asked for, living as long as this object.
  std::map<TGUID, std::unique_ptr<TRecepteur>> FTalons;
};
