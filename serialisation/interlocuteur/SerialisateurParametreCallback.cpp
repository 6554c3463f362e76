/*
 * Carries a callback interface through a call as a plain integer. Writing registers the object,
 * behind a proxy, with the interlocutor's response manager and sends the number obtained; reading
 * builds a proxy that sends its calls under that number back to the source of the current call.
 * Calls that come back reach the registered proxy through the response subscriber. Initialiser
 * sets the description, the factory, the converter and the interface id that both directions rely
 * on, so it must run first. A derived serialiser adds a converter between a local progress factory
 * and its asynchronous form.
 */
#include "serialisation/interlocuteur/SerialisateurParametreCallback.h"

#include <utility>

#include "serialisation/interlocuteur/Interlocuteur.h"
#include "serialisation/services/ProgressionAsync.h"

namespace {
// AValeur is the address of an interface pointer. This form returns a reference so that Lire can
// replace the pointer in place.
IInterface *&PointeurCallback(void *AValeur) {
  return *static_cast<IInterface **>(AValeur);
}
IInterface *PointeurCallback(const void *AValeur) {
  return *static_cast<IInterface *const *>(AValeur);
}
}  // namespace

TSerialisateurParametreCallback::TSerialisateurParametreCallback(bool ALibererAuDernierRelachement)
    : TSerialisateurParametreInterface(ALibererAuDernierRelachement) {}

// The converter is created before guid_ is chosen because it takes precedence over the
// description. With neither, guid_ is left as it was.
void TSerialisateurParametreCallback::Initialiser(
    const ComPtr<IInfoServiceInvocable> &AInfoService,
    const ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique) {
  info_ = AInfoService;
  fabrique_ = AFabrique;
  convertisseur_ = CreerConvertisseur();
  // The parameter's declared interface: the converter's local one, or the callback's own.
  if (convertisseur_)
    convertisseur_->GetGuidLocal(guid_);
  else if (info_)
    info_->GetGuid(guid_);
}

ComPtr<ISerialisateurParametre> TSerialisateurParametreCallback::Creer(
    const ComPtr<IInfoServiceInvocable> &AInfoService,
    const ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique) {
  // The leading :: is needed because the static member Creer hides the global template of that
  // name.
  auto *s = ::Creer<TSerialisateurParametreCallback>(true);
  ComPtr<ISerialisateurParametre> r(s);
  s->Initialiser(AInfoService, AFabrique);
  return r;
}

// Serves both directions: Ecrire gives the proxy a service to call, Lire gives it an invoker that
// sends calls out.
ComPtr<IProxyServiceInvocable> TSerialisateurParametreCallback::CreerProxy() const {
  return TProxyGeneriqueServiceInvocable::Creer(info_, TypeClientCallback, true, nullptr);
}

// A null callback is written as 0, and Lire turns 0 back into null without touching the
// interlocutor.
void TSerialisateurParametreCallback::Ecrire(const void *AValeur,
                                             const ComPtr<IFormatter> &AFormateur, bool,
                                             TypeClasseFormatSerialisation) {
  ComPtr<IInterface> valeur(PointeurCallback(AValeur));
  if (!valeur) {
    AFormateur->WriteLongInt(0);
    return;
  }
  const ComPtr<IInterlocuteur> interlocuteur = InterlocuteurDuContexte(AFormateur->GetContexte());
  ComPtr<IProxyServiceInvocable> proxy = CreerProxy();
  ComPtr<IInterface> publie = valeur;
  // The peer calls the interface that info_ describes, so a local object is converted before it is
  // published.
  if (convertisseur_) convertisseur_->VersAsync(valeur, publie);
  proxy->SetService(publie);
  ComPtr<IGestionnaireReponsesServicesInvocables> reponses;
  interlocuteur->GetGestionnaireReponses(reponses);
  const int32_t id = reponses->Enregistrer(
      ComPtr<IAbonneReponseServiceInvocable>(::Creer<TAbonneReponseCallback>(proxy)));
  AFormateur->WriteLongInt(id);
}

// Must run while a call is being received, since the callbacks go to the source of that call. For
// a number such as 7, calls on the resulting proxy go to that source under 7. The slot must hold
// null or a valid reference on entry, because its old content is released.
void TSerialisateurParametreCallback::Lire(void *AValeur, TConteneurParametre *,
                                           const ComPtr<IFormatter> &AFormateur, bool,
                                           TypeClasseFormatSerialisation) {
  const int32_t id = AFormateur->ReadLongInt();
  ComPtr<IInterface> valeur;
  if (id != 0) {
    const ComPtr<IInterlocuteur> interlocuteur = InterlocuteurDuContexte(AFormateur->GetContexte());
    ComPtr<IProxyServiceInvocable> proxy = CreerProxy();
    ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique = fabrique_;
    // A serialiser read from a stream has no factory of its own and uses the interlocutor's.
    if (!fabrique) interlocuteur->GetFabriqueInvocateurs(fabrique);
    if (!fabrique) throw Exception(QStringLiteral("Elément introuvable"));
    TGUID source;
    interlocuteur->GetIdSourceAppel(source);
    ComPtr<IInvocateurService> invocateur;
    fabrique->CreerInvocateur(interlocuteur, source, id,
                              info_->GetAutorisationsSpeciales() | AutCallback, invocateur);
    proxy->SetInvocateur(invocateur);
    if (convertisseur_) {
      convertisseur_->VersLocal(ComPtr<IInterface>(proxy), valeur);
    } else {
      void *pose = nullptr;
      // Attach takes over the reference that QueryInterface returned, without adding another.
      if (proxy->QueryInterface(guid_, &pose) == S_OK && pose)
        valeur = ComPtr<IInterface>::Attach(static_cast<IInterface *>(pose));
    }
  }
  // The slot holds the declared interface's pointer (converted values are queried for it).
  void *declaree = nullptr;
  // The reference obtained here passes to the slot. If the interface is not supported, the slot
  // becomes null.
  if (valeur && valeur->QueryInterface(guid_, &declaree) != S_OK) declaree = nullptr;
  // The new pointer is in place before the old one is released, so code run by that release does
  // not find a dead pointer in the slot.
  if (IInterface *ancien =
          std::exchange(PointeurCallback(AValeur), static_cast<IInterface *>(declaree)))
    ancien->_Release();
}

// Deserialiser reads in the same order, base part and then description. The converter and the
// factory are not written; Initialiser sets them again after reading.
void TSerialisateurParametreCallback::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                                 TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreInterface::Serialiser(AFormateur, AFormat);
  AFormat->Serialiser(ComPtr<IInterface>(info_), AFormateur);
}

void TSerialisateurParametreCallback::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                   TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreInterface::Deserialiser(AFormateur, AFormat);
  auto *info = ::Creer<TInfoServiceInvocable>();
  ComPtr<IInfoServiceInvocable> ref(info);
  AFormat->Deserialiser(ComPtr<IInterface>(ref), AFormateur);
  // A description read from a peer lays out calls only when it agrees with the local one; the
  // local layout with the peer's bits: its callbacks come with them.
  Initialiser(InfoServiceLocaleConforme(ref, false), nullptr);
}

// Two serialisers without a description match, and one with and one without do not. When both have
// one, only the interface ids are compared here.
bool TSerialisateurParametreCallback::AMemeForme(ISerialisateurParametre *ARecu) {
  auto *recu = dynamic_cast<TSerialisateurParametreCallback *>(ARecu);
  if (!recu || !TSerialisateurParametreInterface::AMemeForme(ARecu)) return false;
  if (!info_ || !recu->info_) return !info_ && !recu->info_;
  TGUID le, lr;
  info_->GetGuid(le);
  recu->info_->GetGuid(lr);
  return le == lr;
}

void TSerialisateurParametreCallback::TracerPropre(const ComPtr<IFormatter> &AFormateur,
                                                   TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreInterface::TracerPropre(AFormateur, AFormat);
  // The element is written even without a description, and is then empty.
  AFormateur->BeginWriteElement(QStringLiteral("InfoService"));
  if (info_) AFormat->Serialiser(ComPtr<IInterface>(info_), AFormateur);
  AFormateur->EndWriteElement();
}

void TAbonneReponseCallback::SurReponse(int32_t AIndiceMethode,
                                        const ComPtr<IContexteSerialisation> &AContexte,
                                        const TBytes &ADonnees, int32_t AAutorisations) {
  // -1 is the end of the call, told by SurFin.
  if (AIndiceMethode == -1 || !proxy_) return;
  // The local reference keeps the proxy alive if the call leads to proxy_ being cleared. Whatever
  // the call puts in resultat is not sent on from here.
  const ComPtr<IProxyServiceInvocable> proxy = proxy_;
  TBytes resultat;
  proxy->Invoquer(AIndiceMethode, AContexte, ADonnees, AAutorisations, resultat);
}

ComPtr<ISerialisateurParametre> TSerialisateurFabriqueProgression::Creer(
    const ComPtr<IInfoServiceInvocable> &AInfoAsync,
    const ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique) {
  auto *s = ::Creer<TSerialisateurFabriqueProgression>(true);
  ComPtr<ISerialisateurParametre> r(s);
  s->Initialiser(AInfoAsync, AFabrique);
  return r;
}

ComPtr<IConvertisseurInterfaceAsync> TSerialisateurFabriqueProgression::CreerConvertisseur() {
  return CreerInterface<IConvertisseurInterfaceAsync, TConvertisseurFabriqueProgression>();
}

// This id becomes guid_, so the parameter is exposed as the local factory although the calls
// follow the asynchronous description.
void TConvertisseurFabriqueProgression::GetGuidLocal(TGUID &AGuid) {
  AGuid = IFabriqueProgression::IID;
}

// The output is null when the object does not support the local factory interface.
void TConvertisseurFabriqueProgression::VersAsync(const ComPtr<IInterface> &ALocal,
                                                  ComPtr<IInterface> &AAsync) {
  AAsync = nullptr;
  if (auto fabrique = Supports<IFabriqueProgression>(ALocal)) {
    ComPtr<IFabriqueProgressionAsync> async;
    fabrique->GetFabriqueAsync(async);
    AAsync = ComPtr<IInterface>(async);
  }
}

// The opposite of VersAsync: wraps the asynchronous factory, here the proxy made by Lire, in a
// local one. The output is null if the interface is not supported.
void TConvertisseurFabriqueProgression::VersLocal(const ComPtr<IInterface> &AAsync,
                                                  ComPtr<IInterface> &ALocal) {
  ALocal = nullptr;
  if (auto async = Supports<IFabriqueProgressionAsync>(AAsync)) {
    ComPtr<IFabriqueProgression> fabrique;
    CreerFabriqueProgression(async, fabrique);
    ALocal = ComPtr<IInterface>(fabrique);
  }
}

void EnregistrerSerialisateursCallback() {
  // A local static is initialised once, even with several threads, so repeated calls register
  // nothing more.
  static const bool fait = [] {
    // Braced initialisers are evaluated in order, so the parent class is registered before the one
    // derived from it.
    const TClass classes[] = {
        EnregistrerClasseSerialisable<TSerialisateurParametreCallback,
                                      TSerialisateurParametreInterface>(
            "TSerialisateurParametreCallback"),
        EnregistrerClasseSerialisable<TSerialisateurFabriqueProgression,
                                      TSerialisateurParametreCallback>(
            "TSerialisateurFabriqueProgression"),
    };
    ComPtr<IMetaInfoClasse> meta;
    for (const TClass &c : classes) TObjetSerialisable::ObtenirMetaInfoClasse(c, meta);
    return true;
  }();
  (void)fait;
}
