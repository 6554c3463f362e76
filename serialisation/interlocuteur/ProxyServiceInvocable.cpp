/*
 * Turns method calls into bytes and back, at both ends of a connection. On the calling side the
 * concentrator catches a call on the posed interface and passes its frame to Appeler, which writes
 * the inputs, goes through the invoker and copies the outputs back into the caller's variables. On
 * the serving side InvoquerService finds the proxy by GUID, and its Invoquer rebuilds a frame,
 * calls the implementing object and writes the outputs. Both ends must walk the parameters in the
 * same order, with the same format and the same description. A proxy needs a description before it
 * can do either, and an invoker or an implementing object according to its side.
 */
#include "serialisation/interlocuteur/ProxyServiceInvocable.h"

#include <memory>

#include <QBuffer>

#include "platform/base/ALaSortie.h"
#include "platform/base/ResourceString.h"
#include "serialisation/formateurs/BinaryFormatter.h"

RESOURCESTRING(ProxyServiceInvocable_RS_NonRecense_S, u"Service non recensé %1");
RESOURCESTRING(ProxyServiceInvocable_RS_AccesRefuse,
               u"Accès refusé, les options de sécurité de communication n'ont pas les valeurs "
               u"attendues.");
RESOURCESTRING(ProxyServiceInvocable_RS_SansService_S,
               u"Le service %1 n'est pas implémenté par l'objet publié.");
RESOURCESTRING(ProxyServiceInvocable_RS_SansInvocateur_S,
               u"Le service %1 n'est relié à aucun invocateur.");

namespace {
[[noreturn]] void NonRecense(const TGUID &guid) {
  throw EProxyNonRecense_GraveNePasIgnorer(
      LoadResString(ProxyServiceInvocable_RS_NonRecense_S).arg(guid.ToString()));
}

// A binary formatter (UTF-8 texts) over a buffer, carrying the call's context.
struct TFluxAppel {
  explicit TFluxAppel(const ComPtr<IContexteSerialisation> &contexte, const TBytes &octets = {}) {
    // The data goes in before opening, because QBuffer ignores setData once open. Reading then
    // starts at the first byte; with no bytes given, the same object serves for writing.
    tampon.setData(octets);
    tampon.open(QIODevice::ReadWrite);
    binaire = Creer<TBinaryFormatter>(&tampon);
    formateur = ComPtr<IFormatter>(binaire);
    formateur->SetContexte(contexte);
  }
  ~TFluxAppel() {
    // The interface reference is dropped before the object is freed; left to the member's own
    // destructor, it would release a formatter already destroyed. The buffer is still there at
    // this point, since members go after this body.
    formateur = nullptr;
    binaire->Free();
  }
  TFluxAppel(const TFluxAppel &) = delete;
  TFluxAppel &operator=(const TFluxAppel &) = delete;
  QBuffer tampon;
  TBinaryFormatter *binaire;
  ComPtr<IFormatter> formateur;
};

// One container per parameter of a method, destroyed with their values released.
class TConteneursAppel {
 public:
  // Container i belongs to parameter i. Coupler receives them once all exist, so it can relate one
  // parameter's container to another's. The description is held by plain pointer and must outlive
  // this object.
  explicit TConteneursAppel(TInfoMethodeServiceInvocable *m) : m_(m) {
    for (auto *p : m->Parametres) conteneurs_.push_back(p->CreerConteneur());
    m->Coupler(conteneurs_);
  }
  ~TConteneursAppel() {
    // Last to first, the reverse of creation. The index is lowered inside the body because it is
    // unsigned and could not go below zero to end the loop.
    for (std::size_t i = conteneurs_.size(); i > 0; --i)
      m_->Parametres[static_cast<int32_t>(i - 1)]->DetruireConteneur(conteneurs_[i - 1], true);
  }
  TConteneursAppel(const TConteneursAppel &) = delete;
  TConteneursAppel &operator=(const TConteneursAppel &) = delete;
  TConteneurParametre *operator[](int32_t i) const {
    return conteneurs_[static_cast<std::size_t>(i)];
  }

 private:
  TInfoMethodeServiceInvocable *m_;
  std::vector<TConteneurParametre *> conteneurs_;
};
}  // namespace

// -- Base proxy --

void TProxyServiceInvocable::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                        TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur->WriteGuid(FGuidService);
  AFormateur->WriteBoolean(FAsynchronePossible);
}

void TProxyServiceInvocable::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                          TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  // Same order as Serialiser: the stream holds no names here to find a value by.
  AFormateur->ReadGuid(FGuidService);
  FAsynchronePossible = AFormateur->ReadBoolean();
}

void TProxyServiceInvocable::SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                                                 TypeClasseFormatSerialisation) {
  // Unlike Serialiser, wraps each value in a named element and adds the class name, for a reader
  // of the trace.
  AFormateur->BeginWriteElement(QStringLiteral("Classe"));
  AFormateur->WriteString(ClassName());
  AFormateur->EndWriteElement();
  AFormateur->BeginWriteElement(QStringLiteral("Service"));
  AFormateur->WriteGuid(FGuidService);
  AFormateur->EndWriteElement();
  AFormateur->BeginWriteElement(QStringLiteral("AsynchronePossible"));
  AFormateur->WriteBoolean(FAsynchronePossible);
  AFormateur->EndWriteElement();
}

// -- Concentrator of the calling side --

class TConcentrateurServiceInvocable final : public TConcentrateurDInterface {
 public:
  // The proxy deletes this concentrator in its destructor, so the plain pointer back to it stays
  // valid for the concentrator's whole life.
  explicit TConcentrateurServiceInvocable(TProxyGeneriqueServiceInvocable *AProxy)
      : TConcentrateurDInterface(false), proxy_(AProxy) {}
  int32_t Invoquer(int32_t AIndiceMethode, void *const *ACadre) override {
    // Numbers below PremierIndiceMethode stay with the base class; the service's own methods go to
    // the peer through the proxy.
    if (AIndiceMethode < PremierIndiceMethode)
      return TConcentrateurDInterface::Invoquer(AIndiceMethode, ACadre);
    return proxy_->Appeler(AIndiceMethode, ACadre);
  }
  using TConcentrateurDInterface::AppelerMethodeReelle;

 private:
  TProxyGeneriqueServiceInvocable *proxy_;
};

// -- Generic proxy --

TProxyGeneriqueServiceInvocable::TProxyGeneriqueServiceInvocable(bool ALibererAuDernierRelachement)
    : TProxyServiceInvocable(ALibererAuDernierRelachement) {}

TProxyGeneriqueServiceInvocable::~TProxyGeneriqueServiceInvocable() {
  if (concentrateur_) delete concentrateur_;
}

ComPtr<IProxyServiceInvocable> TProxyGeneriqueServiceInvocable::Creer(
    const ComPtr<IInfoServiceInvocable> &AInfo, uint32_t ATypeDeClient, bool AAsynchronePossible,
    TypeClasseFormatSerialisation AClasseFormat) {
  auto *p = ::Creer<TProxyGeneriqueServiceInvocable>(true);
  // Referenced before Initialiser, which makes a temporary counted reference to the proxy: with a
  // count still at zero, releasing that one would destroy the object under construction.
  ComPtr<IProxyServiceInvocable> r(p);
  p->FTypeDeClient = ATypeDeClient;
  p->FAsynchronePossible = AAsynchronePossible;
  p->format_ = AClasseFormat ? AClasseFormat : TFSTout::Classe();
  p->Initialiser(AInfo);
  return r;
}

void TProxyGeneriqueServiceInvocable::Initialiser(const ComPtr<IInfoServiceInvocable> &AInfo) {
  // The GUID is taken from the description, so the two cannot differ. A second call keeps the
  // existing concentrator and gives it the new description.
  AInfo->GetGuid(FGuidService);
  info_ = AInfo;
  if (!concentrateur_) {
    concentrateur_ = ::Creer<TConcentrateurServiceInvocable>(this);
    // Counted as this proxy, and asked for interfaces through it.
    concentrateur_->AffecterConteneur(
        ComPtr<IInterface>(static_cast<IProxyServiceInvocable *>(this)), true);
  }
  concentrateur_->Initialiser(AInfo);
}

bool TProxyGeneriqueServiceInvocable::ObtenirInterface(const TGUID &iid, void **obj) {
  // IInterface is left to the base class, so that a query for the object's identity gets a single
  // answer whichever interface it starts from.
  if (!(iid == IInterface::IID) &&
      QueryInterfaceTable<TProxyGeneriqueServiceInvocable, IAvecInfoServiceInvocable>(this, iid,
                                                                                      obj) == S_OK)
    return true;
  if (TProxyServiceInvocable::ObtenirInterface(iid, obj)) return true;
  // Reached only for an interface the proxy does not have itself. Before Initialiser there is
  // nothing to pose, so the query fails.
  if (!concentrateur_ || !info_ || !(iid == FGuidService)) return false;
  ComPtr<IInterface> genere;
  // The reference obtained here is passed on to the caller by Detach, without being counted again.
  concentrateur_->GetInterfaceGeneree(genere);
  if (!genere) return false;
  *obj = genere.Detach();
  return true;
}

// Without a description the answer is false, the cautious one: outputs cannot be ruled out.
bool TProxyGeneriqueServiceInvocable::SansParametreSortie() {
  return info_ && info_->SansParametreSortant(false);
}

void TProxyGeneriqueServiceInvocable::Invoquer(int32_t AIndiceMethode,
                                               const ComPtr<IContexteSerialisation> &AContexte,
                                               const TBytes &AParametres, int32_t AAutorisations,
                                               TBytes &AResultat) {
  ComPtr<IInterface> service;
  void *p = nullptr;
  // QueryInterface has already counted the reference, hence Attach, which takes it over. A proxy
  // with no object and an object lacking the interface end in the same exception.
  if (FService && FService->QueryInterface(FGuidService, &p) == S_OK)
    service = ComPtr<IInterface>::Attach(static_cast<IInterface *>(p));
  if (!service)
    throw Exception(
        LoadResString(ProxyServiceInvocable_RS_SansService_S).arg(FGuidService.ToString()));
  // A method number outside the description is refused here, before any frame exists.
  TInfoMethodeServiceInvocable *m = info_->GetMethode(AIndiceMethode);
  const uint32_t attendues =
      static_cast<uint32_t>(info_->GetAutorisationsSpeciales() | m->AutorisationsSpeciales);
  // Equality is required in both directions: a missing bit is refused like an extra one. The mask
  // drops 0x80000 and 0x1000, for example, so the callback invoker's 0x81000 does not cause a
  // refusal, while a difference in 0x20 does. This comes before any parameter is read.
  if ((static_cast<uint32_t>(AAutorisations) & MasqueAutorisationsVerifiees) !=
      (attendues & MasqueAutorisationsVerifiees))
    throw Exception(LoadResString(ProxyServiceInvocable_RS_AccesRefuse));

  TFluxAppel lecture(AContexte, AParametres);
  TConteneursAppel conteneurs(m);
  // One slot more than there are parameters: two parameters give three slots, all null at first.
  // Each parameter description puts its address in the right place itself.
  std::vector<void *> cadre(static_cast<std::size_t>(m->Parametres.Nombre()) + 1, nullptr);
  for (int32_t i = 0; i < m->Parametres.Nombre(); ++i) {
    TInfoParametreServiceInvocable *param = m->Parametres[i];
    // Output-only parameters have nothing in the request, but still get an address so that the
    // method can write to them.
    if (param->Modes.Contains(mpEntrant))
      param->DeserialiserValeur(conteneurs[i], lecture.formateur, false, format_);
    param->AffecterAdresseValeur(cadre.data(), conteneurs[i]->FAdresseValeur);
  }
  concentrateur_->AppelerMethodeReelle(service, AIndiceMethode, cadre.data());

  // Outputs are written last to first, and Appeler reads them back in that order. With parameter 0
  // in, 1 out and 2 in and out, the request carries 0 then 2, and the answer 2 then 1. Changing
  // one loop alone would misread the stream.
  TFluxAppel ecriture(AContexte);
  for (int32_t i = m->Parametres.Nombre(); i > 0; --i) {
    TInfoParametreServiceInvocable *param = m->Parametres[i - 1];
    if (param->Modes.Contains(mpSortant))
      param->SerialiserValeur(conteneurs[i - 1], ecriture.formateur,
                              param->EstEntrantSortantSansReference(), format_);
  }
  // Assigned at the very end: if the method or a serialiser raises, AResultat is left as it was.
  AResultat = ecriture.tampon.data();
}

int32_t TProxyGeneriqueServiceInvocable::Appeler(int32_t AIndiceMethode, void *const *ACadre) {
  // Alive for the whole call, even when the caller drops its reference meanwhile.
  ComPtr<IInterface> garde(static_cast<IProxyServiceInvocable *>(this));
  // A proxy read from a stream has no invoker until SetInvocateur is called.
  if (!FInvocateur)
    throw Exception(
        LoadResString(ProxyServiceInvocable_RS_SansInvocateur_S).arg(FGuidService.ToString()));
  TInfoMethodeServiceInvocable *m = info_->GetMethode(AIndiceMethode);
  ComPtr<IContexteSerialisation> contexte;
  FInvocateur->GetContexteSerialisation(contexte);

  TConteneursAppel conteneurs(m);
  TFluxAppel ecriture(contexte);
  for (int32_t i = 0; i < m->Parametres.Nombre(); ++i) {
    TInfoParametreServiceInvocable *param = m->Parametres[i];
    if (!param->Modes.Contains(mpEntrant)) continue;
    // The caller's value is copied into the container and serialised from there, first to last, as
    // Invoquer reads it. Output-only parameters are skipped: their incoming content does not
    // travel.
    param->CopierValeur(param->AdresseValeur(ACadre), conteneurs[i]->FAdresseValeur, false);
    param->SerialiserValeur(conteneurs[i], ecriture.formateur, false, format_);
  }
  // The same combination Invoquer expects at the other end, so two agreeing descriptions pass its
  // check.
  const int32_t autorisations = info_->GetAutorisationsSpeciales() | m->AutorisationsSpeciales;
  TBytes resultat;
  // May run the main loop for a long time when synchronous. When asynchronous, the invoker returns
  // an empty result, so an output parameter would find no bytes to read below.
  FInvocateur->Invoquer(FGuidService, AIndiceMethode, ecriture.tampon.data(), autorisations,
                        FAsynchronePossible, resultat);

  TFluxAppel lecture(contexte, resultat);
  for (int32_t i = m->Parametres.Nombre(); i > 0; --i) {
    TInfoParametreServiceInvocable *param = m->Parametres[i - 1];
    if (!param->Modes.Contains(mpSortant)) continue;
    // Computed as on the serving side, where it is given to SerialiserValeur: both must treat the
    // parameter alike for the bytes to match.
    const bool enPlace = param->EstEntrantSortantSansReference();
    if (enPlace)  // the caller's object is filled where it is
      param->CopierValeur(param->AdresseValeur(ACadre), conteneurs[i - 1]->FAdresseValeur, false);
    param->DeserialiserValeur(conteneurs[i - 1], lecture.formateur, enPlace, format_);
    // Caller variables are written one by one, as each is read. A failure midway leaves the later
    // parameters updated and the earlier ones untouched.
    param->CopierValeur(conteneurs[i - 1]->FAdresseValeur, param->AdresseValeur(ACadre), true);
  }
  return m->TaillePile;
}

void TProxyGeneriqueServiceInvocable::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                                 TypeClasseFormatSerialisation AFormat) {
  TProxyServiceInvocable::Serialiser(AFormateur, AFormat);
  // The description follows the base fields, in the format the reader must also be given.
  AFormat->Serialiser(ComPtr<IInterface>(info_), AFormateur);
}

void TProxyGeneriqueServiceInvocable::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                   TypeClasseFormatSerialisation AFormat) {
  TProxyServiceInvocable::Deserialiser(AFormateur, AFormat);
  auto recue = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocable>();
  AFormat->Deserialiser(ComPtr<IInterface>(recue), AFormateur);
  TGUID guid;
  recue->GetGuid(guid);
  // The GUID read by the base class and the one inside the description must name the same service.
  if (!(guid == FGuidService)) ErreurLectureFlux();
  // A description that disagrees with the local declaration would lay calls out wrongly. The
  // local declaration lays the calls out; the peer's bits are kept, also those of the callbacks
  // it will make (its callback serialisers, checked with the rest, carry them).
  ComPtr<IInfoServiceInvocable> info = InfoServiceLocaleConforme(recue, true);
  // Calls will use the format the proxy was read with. The client kinds are not in the stream, so
  // a fresh proxy keeps 0xFFFFFFFF and matches any non-zero kind in TableauProxies.
  format_ = AFormat;
  Initialiser(info);
}

void TProxyGeneriqueServiceInvocable::SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                                                          TypeClasseFormatSerialisation AFormat) {
  TProxyServiceInvocable::SerialiserPourTrace(AFormateur, AFormat);
  // The element is written even without a description, and is then empty.
  AFormateur->BeginWriteElement(QStringLiteral("InfoService"));
  if (info_) AFormat->Serialiser(ComPtr<IInterface>(info_), AFormateur);
  AFormateur->EndWriteElement();
}

// -- List --

bool TListeProxiesServicesInvocables::ProxyRecense(const TGUID &AGuidService) const {
  return proxies_.count(AGuidService) != 0;
}

ComPtr<IProxyServiceInvocable> TListeProxiesServicesInvocables::GetProxy(
    const TGUID &AGuidService) const {
  auto it = proxies_.find(AGuidService);
  // NonRecense does not return, so the iterator below is valid.
  if (it == proxies_.end()) NonRecense(AGuidService);
  return it->second;
}

void TListeProxiesServicesInvocables::SetProxy(const TGUID &AGuidService,
                                               const ComPtr<IProxyServiceInvocable> &AProxy) {
  if (!AProxy)
    proxies_.erase(AGuidService);
  else
    proxies_[AGuidService] = AProxy;
}

void TListeProxiesServicesInvocables::AjouterProxy(const ComPtr<IProxyServiceInvocable> &AProxy) {
  TGUID guid;
  AProxy->GetGuidService(guid);
  SetProxy(guid, AProxy);
}

bool TListeProxiesServicesInvocables::TryGetServiceDeGuid(const TGUID &AGuidService,
                                                          ComPtr<IInterface> &AService) const {
  // Cleared first, so a false return leaves no earlier service in the variable.
  AService = nullptr;
  auto it = proxies_.find(AGuidService);
  if (it == proxies_.end()) return false;
  ComPtr<IInterface> objet;
  it->second->GetService(objet);
  // A published proxy answers with its implementing object. A calling-side one has none, so the
  // proxy itself is queried and answers with the posed interface.
  if (!objet) objet = ComPtr<IInterface>(it->second);
  void *p = nullptr;
  if (objet->QueryInterface(AGuidService, &p) != S_OK || !p) return false;
  AService = ComPtr<IInterface>::Attach(static_cast<IInterface *>(p));
  return true;
}

ComPtr<IInterface> TListeProxiesServicesInvocables::GetServiceDeGuid(
    const TGUID &AGuidService) const {
  ComPtr<IInterface> service;
  // The same exception covers a GUID absent from the list and an entry whose object does not
  // answer to it.
  if (!TryGetServiceDeGuid(AGuidService, service)) NonRecense(AGuidService);
  return service;
}

TypeTableauProxies TListeProxiesServicesInvocables::Proxies() const {
  // A copy with counted references, in the map's GUID order: the list may change while the caller
  // walks it.
  TypeTableauProxies tableau;
  for (const auto &[guid, proxy] : proxies_) tableau.push_back(proxy);
  return tableau;
}

TypeTableauProxies TListeProxiesServicesInvocables::TableauProxies(uint32_t ATypeDeClient) const {
  TypeTableauProxies tableau;
  // One common bit is enough: a proxy of kinds 0x5 is taken for 0x4 but not for 0x2. A request for
  // 0 selects nothing.
  for (const auto &[guid, proxy] : proxies_)
    if (proxy->GetTypeDeClient() & ATypeDeClient) tableau.push_back(proxy);
  return tableau;
}

TBytes TListeProxiesServicesInvocables::InvoquerService(
    const TGUID &AGuidService, int32_t AIndiceMethode, const TBytes &AParametres,
    const TBytes &ADonneesAnnexes, const ComPtr<IGestionDonneesAnnexes> &AGestionDonneesAnnexes,
    const ComPtr<IContexteSerialisation> &AContexteSerialisation, int32_t AAutorisations) const {
  // The counted reference keeps the proxy alive even if its entry is replaced or removed while the
  // call runs. An unknown GUID raises here, before the annexes are read.
  ComPtr<IProxyServiceInvocable> proxy = GetProxy(AGuidService);
  ComPtr<IContexteDonneesAnnexes> annexes;
  // Bit 0x8000 skips the annexes even when there is a handler; annexes then stays null and the
  // guard below does nothing.
  if (AGestionDonneesAnnexes && !(AAutorisations & 0x8000)) {
    TFluxAppel lecture(AContexteSerialisation, ADonneesAnnexes);
    AGestionDonneesAnnexes->LireDonneesAnnexes(lecture.formateur, AAutorisations, annexes);
  }
  TBytes resultat;
  // Turns true only once Invoquer has returned, so an exception ends the annex context with false.
  bool reussi = false;
  const auto terminer = ALaSortie([&] {
    if (annexes) annexes->TerminerAppel(reussi);
  });
  proxy->Invoquer(AIndiceMethode, AContexteSerialisation, AParametres, AAutorisations, resultat);
  reussi = true;
  return resultat;
}

// -- Published services --

void TServiceInvocable::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  // Publier is pure virtual and needs the derived object complete, so it runs here and not in the
  // constructor.
  Publier();
}

void TServiceInvocable::AjouterProxy(const ComPtr<IProxyServiceInvocable> &AProxy) {
  // The object is attached before the proxy is listed, so a request that finds the proxy also
  // finds its service. The proxy holds a counted reference, so a listed service stays alive as
  // long as its proxy does.
  AProxy->SetService(Identite());
  FListe->AjouterProxy(AProxy);
}

void EnregistrerProxiesServicesInvocables() {
  // The parent class is registered before the generic proxy that names it as its base.
  EnregistrerClasse<TProxyServiceInvocable, TObjetSerialisable>("TProxyServiceInvocable");
  TClass c = EnregistrerClasseSerialisable<TProxyGeneriqueServiceInvocable, TProxyServiceInvocable>(
      "TProxyGeneriqueServiceInvocable");
  ComPtr<IMetaInfoClasse> meta;
  TObjetSerialisable::ObtenirMetaInfoClasse(c, meta);
}
