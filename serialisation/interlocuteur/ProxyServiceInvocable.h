// Services callable between peers and their proxies. One generic proxy class serves both
// directions: on the publishing side it turns a received request (method number, serialised
// parameters) into a call of the implementing object and serialises what comes out; on the
// calling side, bound to an invoker, it poses as the service's interface (a concentrator over
// the interface's compile-time stub) and turns each call into serialised parameters sent to the
// peer. An interlocutor keeps the proxies of what it publishes in a
// TListeProxiesServicesInvocables.
//
// A proxy read from a peer carries the peer's description of the service; it is refused unless
// that description agrees with the local declaration of the GUID, and the calls it lays out
// use the local declaration (whose serialisers know this program's memory layout).
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "platform/base/Exceptions.h"
#include "serialisation/services/ConcentrateurDInterface.h"
#include "serialisation/services/I_Interlocuteur.h"
#include "serialisation/services/InfoServiceInvocable.h"

// The annex data of a frame. This system has no handler: the annex block of every frame stays
// empty.
struct IContexteDonneesAnnexes : IInterface {
  DECLARE_IID(IInterface, "{D8F1B6A2-47C3-4E95-A0B8-2C6E9F13D745}");
  virtual void TerminerAppel(bool ASucces) = 0;
};
struct IGestionDonneesAnnexes : IInterface {
  DECLARE_IID(IInterface, "{92CBCDB6-8F4A-44B7-BB23-2BEBB36FE65E}");
  virtual void EcrireDonneesAnnexes(const ComPtr<IFormatter> &AFormateur,
                                    int32_t AAutorisations) = 0;
  virtual void LireDonneesAnnexes(const ComPtr<IFormatter> &AFormateur, int32_t AAutorisations,
                                  ComPtr<IContexteDonneesAnnexes> &AContexte) = 0;
};

struct IProxyServiceInvocable : IInterface {
  DECLARE_IID(IInterface, "{B670E164-117C-42AD-A167-7BED7ED77EDA}");
  virtual void GetGuidService(TGUID &AGuid) = 0;
  virtual void GetService(ComPtr<IInterface> &AService) = 0;  // nil on the calling side
  virtual void SetService(const ComPtr<IInterface> &AService) = 0;
  virtual uint32_t GetTypeDeClient() = 0;
  virtual bool GetAsynchronePossible() = 0;
  virtual void GetInvocateur(ComPtr<IInvocateurService> &AInvocateur) = 0;
  virtual void SetInvocateur(const ComPtr<IInvocateurService> &AInvocateur) = 0;
  // Serves a request on the implementing object: the parameter bytes in, the output bytes out.
  virtual void Invoquer(int32_t AIndiceMethode, const ComPtr<IContexteSerialisation> &AContexte,
                        const TBytes &AParametres, int32_t AAutorisations, TBytes &AResultat) = 0;
};

using TypeTableauProxies = std::vector<ComPtr<IProxyServiceInvocable>>;

// "Service non recensé {GUID}".
DECLARE_EXCEPTION(EProxyNonRecense_GraveNePasIgnorer, Exception);

// The bits of a served call must equal the declared ones outside these (0x10, 0x80, 0x1000,
// 0x80000 and 0x100000 of the frame bits).
inline constexpr uint32_t MasqueAutorisationsVerifiees = 0xFFE7EF6F;

class TProxyServiceInvocable : public TObjetSerialisable,
                               public IProxyServiceInvocable,
                               public IFSPourTrace {
  INTERFACES_OBJET(TProxyServiceInvocable, TObjetSerialisable, IProxyServiceInvocable,
                   IFSPourTrace);

 public:
  explicit TProxyServiceInvocable(bool ALibererAuDernierRelachement = true)
      : TObjetSerialisable(ALibererAuDernierRelachement) {}

  void GetGuidService(TGUID &AGuid) override { AGuid = FGuidService; }
  void GetService(ComPtr<IInterface> &AService) override { AService = FService; }
  void SetService(const ComPtr<IInterface> &AService) override { FService = AService; }
  uint32_t GetTypeDeClient() override { return FTypeDeClient; }
  bool GetAsynchronePossible() override { return FAsynchronePossible; }
  void GetInvocateur(ComPtr<IInvocateurService> &AInvocateur) override {
    AInvocateur = FInvocateur;
  }
  void SetInvocateur(const ComPtr<IInvocateurService> &AInvocateur) override {
    FInvocateur = AInvocateur;
  }
  // True when no method of the service has an output parameter.
  virtual bool SansParametreSortie() = 0;

  // The GUID, then AsynchronePossible.
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                           TypeClasseFormatSerialisation AFormat) override;

 protected:
  TGUID FGuidService;
  ComPtr<IInterface> FService;
  uint32_t FTypeDeClient = 0xFFFFFFFF;
  bool FAsynchronePossible = false;
  ComPtr<IInvocateurService> FInvocateur;
};

class TConcentrateurServiceInvocable;

class TProxyGeneriqueServiceInvocable : public TProxyServiceInvocable,
                                        public IAvecInfoServiceInvocable {
 public:
  // INTERFACES_OBJET's counting, with a lookup of its own (below).
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    return TProxyServiceInvocable::QueryInterface(iid, obj);
  }
  int32_t _AddRef() override { return TProxyServiceInvocable::_AddRef(); }
  int32_t _Release() override { return TProxyServiceInvocable::_Release(); }

  // The form read from a stream.
  explicit TProxyGeneriqueServiceInvocable(bool ALibererAuDernierRelachement = true);
  ~TProxyGeneriqueServiceInvocable() override;
  // AClasseFormat nil: TFSTout.
  static ComPtr<IProxyServiceInvocable> Creer(const ComPtr<IInfoServiceInvocable> &AInfo,
                                              uint32_t ATypeDeClient, bool AAsynchronePossible,
                                              TypeClasseFormatSerialisation AClasseFormat);

  void GetInfoServiceInvocable(ComPtr<IInfoServiceInvocable> &AInfo) override { AInfo = info_; }
  bool SansParametreSortie() override;
  void Invoquer(int32_t AIndiceMethode, const ComPtr<IContexteSerialisation> &AContexte,
                const TBytes &AParametres, int32_t AAutorisations, TBytes &AResultat) override;

  // Adds the description; reading refuses one that disagrees with the local declaration.
  void Serialiser(const ComPtr<IFormatter> &AFormateur,
                  TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                    TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                           TypeClasseFormatSerialisation AFormat) override;

  // The calling side: a call made through the posed interface.
  int32_t Appeler(int32_t AIndiceMethode, void *const *ACadre);

 protected:
  // Its own interfaces; then the service GUID answers the posed interface.
  bool ObtenirInterface(const TGUID &iid, void **obj) override;

 private:
  void Initialiser(const ComPtr<IInfoServiceInvocable> &AInfo);
  ComPtr<IInfoServiceInvocable> info_;
  TConcentrateurServiceInvocable *concentrateur_ = nullptr;
  TypeClasseFormatSerialisation format_ = nullptr;
};

// The proxies of the services an interlocutor publishes (or received from its peer), by GUID.
class TListeProxiesServicesInvocables {
 public:
  TListeProxiesServicesInvocables() = default;
  TListeProxiesServicesInvocables(const TListeProxiesServicesInvocables &) = delete;
  TListeProxiesServicesInvocables &operator=(const TListeProxiesServicesInvocables &) = delete;

  bool ProxyRecense(const TGUID &AGuidService) const;
  ComPtr<IProxyServiceInvocable> GetProxy(const TGUID &AGuidService) const;
  // Nil removes the entry.
  void SetProxy(const TGUID &AGuidService, const ComPtr<IProxyServiceInvocable> &AProxy);
  // Under the proxy's own GUID, replacing any earlier one.
  void AjouterProxy(const ComPtr<IProxyServiceInvocable> &AProxy);
  // The implementing object (or the proxy itself) queried for the GUID.
  bool TryGetServiceDeGuid(const TGUID &AGuidService, ComPtr<IInterface> &AService) const;
  ComPtr<IInterface> GetServiceDeGuid(const TGUID &AGuidService) const;
  void Vider() { proxies_.clear(); }
  int32_t Nombre() const { return static_cast<int32_t>(proxies_.size()); }
  TypeTableauProxies Proxies() const;
  // Every proxy whose client kinds share a bit with ATypeDeClient.
  TypeTableauProxies TableauProxies(uint32_t ATypeDeClient) const;
  TBytes InvoquerService(const TGUID &AGuidService, int32_t AIndiceMethode,
                         const TBytes &AParametres, const TBytes &ADonneesAnnexes,
                         const ComPtr<IGestionDonneesAnnexes> &AGestionDonneesAnnexes,
                         const ComPtr<IContexteSerialisation> &AContexteSerialisation,
                         int32_t AAutorisations) const;

 private:
  std::map<TGUID, ComPtr<IProxyServiceInvocable>> proxies_;
};

// A published service object: after construction it publishes itself into its list.
class TServiceInvocable : public TObjetInterfacable {
 public:
  explicit TServiceInvocable(TListeProxiesServicesInvocables *AListe,
                             bool ALibererAuDernierRelachement = true)
      : TObjetInterfacable(ALibererAuDernierRelachement), FListe(AListe) {}
  void AfterConstruction() override;

 protected:
  // Builds the description and a proxy, and calls AjouterProxy.
  virtual void Publier() = 0;
  // The proxy serves this object.
  void AjouterProxy(const ComPtr<IProxyServiceInvocable> &AProxy);
  // This object as its IInterface.
  virtual ComPtr<IInterface> Identite() = 0;
  TListeProxiesServicesInvocables *FListe;
};

// Start-up: the proxy class (after EnregistrerSerialisateursParametres).
void EnregistrerProxiesServicesInvocables();
