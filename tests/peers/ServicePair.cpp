/*
 * Supplies both sides of the test service: the interface descriptions, the end that joins a
 * connector to an interlocutor, the proxies that call a peer and the services that answer. A call
 * leaves through Client, whose proxy is tied to an invoker for the target, and is answered by a
 * TServicePair published at the other end. DeclarerServicePair registers the interfaces and
 * serialisers and comes before any end is built. An end is created inactive: the caller publishes
 * a service on it, then activates its connector. TAttentePair provides the waiting loop that ends
 * and service methods share.
 */
#include "tests/peers/ServicePair.h"

#include "core/application/ServiceVelmo.h"
#include "platform/rtti/Descriptions.h"
#include "serialisation/interlocuteur/GestionnaireInvocateursMultiplesCS.h"
#include "serialisation/interlocuteur/InvocateursInterlocuteur.h"
#include "serialisation/interlocuteur/SerialisateurParametreCallback.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "serialisation/interlocuteur/TramesInterlocuteur.h"
#include "serialisation/invocateurs/InterfacesGenerees.h"
#include "serialisation/objets/MetaInfo.h"
#include "serialisation/objets/ObjetSerialisable.h"
#include "serialisation/resultats/ExceptionSerialisable.h"
#include "tests/serialisation/ClassesInvocation.h"

using namespace Qt::StringLiterals;

RTTI_DECRIRE_TYPE(IRappelPair, t) {
  DecrireInterface<IRappelPair>(t, "IRappelPair")
      .Methode("Rappeler", &IRappelPair::Rappeler, {{"A", {}}});
}
// The names are more than labels: InfoServicePair looks up AvecRappel, ARappel, AvecProgression
// and AFabrique by these strings, so a rename has to be made in both places.
RTTI_DECRIRE_TYPE(IServicePair, t) {
  using I = IServicePair;
  DecrireInterface<I>(t, "IServicePair")
      .Methode("Echo", &I::Echo, {{"ATexte", {pfConst}}})
      .Methode("EchoOctets", &I::EchoOctets, {{"AOctets", {pfConst}}})
      .Methode("Tripler", &I::Tripler, {{"A", {}}})
      .Methode("Lent", &I::Lent, {{"ADelaiMs", {}}})
      .Methode("Echouer", &I::Echouer, {{"AGenre", {}}})
      .Methode("Imbriquer", &I::Imbriquer, {{"A", {}}})
      .Methode("Echanges", &I::Echanges)
      .Methode("AvecRappel", &I::AvecRappel, {{"ARappel", {pfConst}}, {"N", {}}})
      .Methode("AvecProgression", &I::AvecProgression,
               {{"AFabrique", {pfConst}}, {"ATitre", {pfConst}}})
      .Methode("Signaler", &I::Signaler, {{"A", {}}})
      .Methode("Signaux", &I::Signaux)
      .Methode("Commander", &I::Commander, {{"ACommande", {}}});
}

// TNotificationsPair::Emettre sends Signaler's number as a constant, so adding or reordering
// methods here means checking that constant too.
RTTI_DECRIRE_TYPE(INotificationsPair, t) {
  DecrireInterface<INotificationsPair>(t, "INotificationsPair")
      .Methode("Emettre", &INotificationsPair::Emettre)
      .Methode("Signaler", &INotificationsPair::Signaler, {{"A", {}}});
}

void DeclarerServicePair() {
  // The initialiser of a local static runs once, even with several threads calling, so tests can
  // call this freely without registering anything twice.
  static const bool fait = [] {
    DeclarerClassesInterlocuteur();
    EnregistrerInterfacesProgression();
    EnregistrerSerialisateursCallback();
    EnregistrerInterfaceGeneree<IRappelPair>();
    EnregistrerInterfaceGeneree<IServicePair>();
    EnregistrerInterfaceGeneree<INotificationsPair>();
    // Its callback and progress parameters, as the peer publishes them.
    DeclarerInfoServiceLocale(IServicePair::IID, [] { return InfoServicePair(0); });
    return true;
  }();
  (void)fait;
}

namespace {
// Makes a new description at each call, so setting bits or serialisers on one does not touch
// another.
ComPtr<IInfoServiceInvocable> Info(const TTypeInfo *AType, int32_t ABits) {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(AType);
  info->SetAutorisationsSpeciales(ABits);
  return info;
}
}  // namespace

// Starts from the automatic description, then gives the two interface parameters serialisers that
// can carry a callback. The nested descriptions receive the same ABits as the service, so calls
// and callbacks have the same special authorisations.
ComPtr<IInfoServiceInvocable> InfoServicePair(int32_t ABits) {
  auto info = Info(TypeInfo<IServicePair>(), ABits);
  const struct {
    const char16_t *methode, *parametre;
    ComPtr<ISerialisateurParametre> serialisateur;
  } rappels[] = {
      {u"AvecRappel", u"ARappel",
       TSerialisateurParametreCallback::Creer(Info(TypeInfo<IRappelPair>(), ABits))},
      {u"AvecProgression", u"AFabrique",
       TSerialisateurFabriqueProgression::Creer(
           Info(TypeInfo<IFabriqueProgressionAsync>(), ABits))},
  };
  for (const auto &r : rappels) {
    // The method must exist under this name, as the result is used directly. A parameter name that
    // matches nothing changes nothing and gives no error.
    TInfoMethodeServiceInvocable *m = info->GetMethodeParNom(QString::fromUtf16(r.methode));
    for (int32_t i = 0; i < m->Parametres.Nombre(); ++i)
      if (m->Parametres[i]->Nom == QString::fromUtf16(r.parametre))
        m->Parametres[i]->SetSerialisateur(r.serialisateur);
  }
  return info;
}

// Each turn runs the pending work, tests the condition, then sleeps until the event or the delay.
// The test follows the work because that work may be what fulfils it. ADelaiMs limits one sleep,
// not the whole wait: with 50 the condition is tested again after at most about 50 ms asleep, and
// with zero or less only the event wakes the loop.
void TAttentePair::Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64 ADelaiMs) {
  ++profondeur_;
  for (;;) {
    while (!TServicesApplication::Invoquer(dsiIdle)) {
    }
    // Read once per turn, so the condition and the termination step below see the same value.
    const bool terminaison = Terminaison.load();
    if (ACondition->EstAtteinte(terminaison, terminaison)) break;
    // The exchange empties the function before it is called, so it runs once even if it enters a
    // wait of its own.
    if (terminaison && ApresTerminaison) std::exchange(ApresTerminaison, nullptr)();
    if (ADelaiMs > 0)
      (void)FEvenement.AttendreJusqua(Horloge().Echeance(static_cast<uint64_t>(ADelaiMs)));
    else
      (void)FEvenement.Attendre(INFINITE);
  }
  --profondeur_;
}

namespace {
// Ignores both termination flags: a wait on this condition ends only when the test returns true,
// so a test that returns false forever keeps its process serving until it is killed.
class TConditionPair final : public TInterfacedObject, public IConditionFinDAttente {
  INTERFACES_OBJET(TConditionPair, TInterfacedObject, IConditionFinDAttente);

 public:
  explicit TConditionPair(std::function<bool()> ATest) : FTest(std::move(ATest)) {}
  bool EstAtteinte(bool, bool) override { return FTest(); }

 private:
  std::function<bool()> FTest;
};
}  // namespace

// The 50 ms delay lets a test depend on a clock or a plain variable that signals no event when it
// changes.
void TAttentePair::AttendreQue(std::function<bool()> ATest) {
  Attendre(ComPtr<IConditionFinDAttente>(Creer<TConditionPair>(std::move(ATest))), 50);
}

namespace {
// Reaches its end only while the end lives (the end clears the pointer as it goes).
class TAbonnePair final : public TObjetInterfacable,
                          public IAbonneInterlocuteur,
                          public IAbonneServiceCommunication {
  INTERFACES_OBJET(TAbonnePair, TObjetInterfacable, IAbonneInterlocuteur,
                   IAbonneServiceCommunication);

 public:
  TAbonnePair(TBoutPair *ABout, const TBytes &ACle)
      : TObjetInterfacable(true), bout_(ABout), cle_(ACle) {}
  // After this call the callbacks find a null pointer and do nothing, whoever still holds a
  // reference to the subscriber.
  void Oublier() { bout_ = nullptr; }

  void SurConnexion(const ComPtr<IInterlocuteur> &) override {
    Noter(u"connexion"_s);
    InstallerCles();
  }
  void SurDeconnexion(const ComPtr<IInterlocuteur> &) override { Noter(u"déconnexion"_s); }
  void SurVerificationContraintesApplicatives(const TGUID &) override {}
  // An image can be added after the connection, bringing a route that had no key yet, so the
  // installation is repeated here.
  void SurAjoutIdentifiantImage(const TGUID &) override {
    Noter(u"ajout image"_s);
    InstallerCles();
  }
  void SurSuppressionIdentifiantImage(const TGUID &) override { Noter(u"suppression image"_s); }
  void SurTrace(const QString &) override {}
  void SurErreur(const ComPtr<IInterlocuteur> &, const QString &AMessage) override {
    Noter(u"erreur "_s + AMessage);
  }
  void SurEnvoiNotification(const ComPtr<IInterlocuteur> &, const TGUID &, int32_t,
                            bool &) override {}

  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(TCanal ACanal, const QString &) override {
    if (bout_) bout_->canaux.push_back(ACanal);
  }
  void TraiterFermetureCanal(TCanal ACanal) override {
    // Closing a channel can shorten this list while someone is walking through it; code that
    // closes every channel should loop over a copy.
    if (bout_) std::erase(bout_->canaux, ACanal);
  }
  void TraiterReceptionDonnees(TCanal, TBytes &) override {}
  void TraiterEnvoiDonnees(TCanal, int32_t) override {}
  void TraiterDiffusionParametre(TCanal, const ComPtr<IInterface> &) override {}
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(TCanal, const QString &) override {}
  void TraiterFinService(int32_t) override {}

 private:
  // The peers' key: frames that are not system frames need it on the channel of each route
  // towards an image (installing it again on a channel changes nothing).
  void InstallerCles() {
    // An empty key means the end works without session keys.
    if (!bout_ || cle_.isEmpty()) return;
    TypeInfoInterlocuteursConnectes routes;
    bout_->interlocuteur->ObtenirInfoConnectes(nullptr, false, routes);
    for (const auto &r : routes)
      if (r.Cible && r.Cible->EstImage())
        bout_->interlocuteur->TransmettreCleSession(bout_->Id(), r.Identifiant, bout_->Id(), cle_);
  }
  void Noter(const QString &ATexte) {
    if (bout_) bout_->journal << ATexte;
  }
  TBoutPair *bout_;
  TBytes cle_;
};
}  // namespace

// The order follows the dependencies: the connector takes the factory, and the interlocutor takes
// the connector. Activation is left to the caller, so both subscriptions are in place before the
// first channel opens and no connection is missed in the journal.
TBoutPair::TBoutPair(const ComPtr<IPointDAttacheCanauxCommunication> &APoint,
                     const ComPtr<IAttente> &AAttente, int32_t AVersion, const TBytes &ACle)
    : attente(AAttente) {
  fabrique = ComPtr<IFabriqueInvocateursInterlocuteurs>(
      Creer<TFabriqueInvocateursInterlocuteurs>(32, AAttente, nullptr));
  connecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
      APoint, AAttente, ComPtr<IInterface>(fabrique), AVersion);
  interlocuteur = ComPtr<IInterlocuteur>(
      static_cast<IInterlocuteur *>(Creer<TInterlocuteurServiceCommunication>(
          0, connecteur, nullptr, false, TGUID(), TFSSerialisationGeneriqueV1::Classe())));
  auto *abonne = Creer<TAbonnePair>(this, ACle);
  // Takes a counted reference before the raw pointer is handed out, and keeps it so the destructor
  // can reach the subscriber.
  abonne_ = ComPtr<IInterface>(static_cast<IAbonneInterlocuteur *>(abonne));
  ComPtr<IInvocateurAbonnesInterlocuteur> inv;
  interlocuteur->GetInvocateurAbonnes(inv);
  // The same object subscribes twice, here for connections and images and below for channels,
  // which lets one journal and one channel list describe the end.
  inv->Abonner(ComPtr<IAbonneInterlocuteur>(abonne), false);
  ComPtr<IInvocateurAbonnesServiceCommunication> invCanaux;
  connecteur->GetInvocateurAbonnes(invCanaux);
  invCanaux->Abonner(ComPtr<IAbonneServiceCommunication>(abonne), false);
}

// Both parts are stopped while the subscriber still knows the end, so closing events can still
// reach the journal and the channel list. Only then is the link cut, because the subscriber may
// outlive the end.
TBoutPair::~TBoutPair() {
  connecteur->SetActif(false);
  interlocuteur->SetActif(false);
  // The cast down is valid because the constructor puts nothing but a TAbonnePair in abonne_.
  static_cast<TAbonnePair *>(Supports<IAbonneInterlocuteur>(abonne_).get())->Oublier();
}

TGUID TBoutPair::Id() const {
  TGUID id;
  interlocuteur->GetIdentifiant(id);
  return id;
}

// Returns the identifier behind the first connected image, or an empty one when there is none;
// with several images the rest are ignored.
TGUID TBoutPair::Pair() const {
  TypeInterlocuteurs connectes;
  interlocuteur->GetInterlocuteursConnectes(connectes);
  for (const auto &c : connectes) {
    if (!c->EstImage()) continue;
    TGUID id;
    c->GetIdInterlocuteurOrig(id);
    return id;
  }
  return TGUID();
}

// Looks through the same list as the key installation, but without keeping only images.
bool TBoutPair::Route(const TGUID &AId) const {
  TypeInfoInterlocuteursConnectes infos;
  interlocuteur->ObtenirInfoConnectes(nullptr, false, infos);
  for (const auto &i : infos)
    if (i.Identifiant == AId) return true;
  return false;
}

// The proxy knows how to lay out a call and the invoker where to send it; SetInvocateur joins the
// two, so it must come before the first call.
ComPtr<IProxyServiceInvocable> TBoutPair::Proxy(const TGUID &ACible,
                                                const ComPtr<IInfoServiceInvocable> &AInfo,
                                                bool AAsynchrone) {
  ComPtr<IInvocateurService> invocateur;
  fabrique->CreerInvocateur(interlocuteur, ACible, 0, 0, invocateur);
  auto proxy = TProxyGeneriqueServiceInvocable::Creer(AInfo, 32, AAsynchrone,
                                                      TFSSerialisationGeneriqueV1::Classe());
  proxy->SetInvocateur(invocateur);
  return proxy;
}

ComPtr<IServicePair> TBoutPair::Client(const TGUID &ACible, int32_t ABits, bool AAsynchrone) {
  return Supports<IServicePair>(Proxy(ACible, InfoServicePair(ABits), AAsynchrone));
}

// Unlike Client, this offers no asynchronous form.
ComPtr<INotificationsPair> TBoutPair::ClientNotifications(const TGUID &ACible, int32_t ABits) {
  return Supports<INotificationsPair>(
      Proxy(ACible, Info(TypeInfo<INotificationsPair>(), ABits), false));
}

namespace {
class TServicePair : public TServiceInvocable, public IServicePair {
  INTERFACES_OBJET(TServicePair, TServiceInvocable, IServicePair);

 public:
  TServicePair(TBoutPair &ABout, int32_t ABits, const TActionsPair *AActions)
      : TServiceInvocable(ABout.interlocuteur->GetListeProxies()),
        bout_(ABout),
        bits_(ABits),
        actions_(AActions) {}

  QString Echo(const QString &ATexte) override { return ATexte; }
  TBytes EchoOctets(const TBytes &AOctets) override { return AOctets; }
  int32_t Tripler(int32_t A) override { return 3 * A; }
  // Waits through the shared loop rather than sleeping, so the peer goes on handling its work
  // during the delay. The clock is tested between sleeps of up to 50 ms, so the answer can come a
  // little after ADelaiMs.
  int32_t Lent(int32_t ADelaiMs) override {
    const uint64_t fin = Horloge().Echeance(static_cast<uint64_t>(ADelaiMs));
    // The cast to a reference throws std::bad_cast if the end was built with another kind of wait.
    dynamic_cast<TAttentePair &>(*bout_.attente).AttendreQue([fin] {
      return Horloge().TickCount() >= fin;
    });
    return ADelaiMs;
  }
  // Zero raises an exception made to be serialised, with a title; other values raise an ordinary
  // conversion error, so a caller can compare how each one arrives.
  void Echouer(int32_t AGenre) override {
    if (AGenre == 0) throw EExceptionSerialisableAvecTitre(u"échec sérialisable"_s, u"titre"_s);
    throw EConvertError(u"échec ordinaire"_s);
  }
  // Calls the caller back with A - 1, so both ends must publish this service. Imbriquer(3) here
  // calls 2 there, 1 here and 0 there, and the answers climb back as 0, 1, 2 and 3. Each end notes
  // the exchange numbers of its own calls only, two at each end in this case.
  int32_t Imbriquer(int32_t A) override {
    echanges_ << QString::number(bout_.interlocuteur->GetIdEchangeAppel());
    if (A <= 0) return 0;
    TGUID appelant;
    bout_.interlocuteur->GetIdSourceAppel(appelant);
    return bout_.Client(appelant, bits_)->Imbriquer(A - 1) + 1;
  }
  QString Echanges() override { return echanges_.join(u','); }
  int32_t AvecRappel(const ComPtr<IRappelPair> &ARappel, int32_t N) override {
    // A missing callback gives -1, which cannot be mistaken for a count of calls made.
    if (!ARappel) return -1;
    for (int32_t i = 1; i <= N; ++i) ARappel->Rappeler(i);
    return N;
  }
  int32_t AvecProgression(const ComPtr<IFabriqueProgression> &AFabrique,
                          const QString &ATitre) override {
    ComPtr<IProgression> progression;
    AFabrique->CreerProgression({}, ATitre, progression);
    // 31 and 32 fall within 250 ms of 30 unless this process stalled that long, which the
    // answer tells so the caller knows what to expect.
    const uint64_t debut = Horloge().TickCount();
    for (int32_t v : {30, 31, 32}) progression->SetValeur(v);
    // Measured before 100 is sent, so the time that last value takes does not count. With the 250
    // ms interval, 120 ms elapsed gives 1 and 300 ms gives 0.
    const bool dansLaFenetre =
        Horloge().TickCount() - debut < TProgressionFabriqueAsync::IntervalleEnvoiMs;
    progression->SetValeur(100);
    return dansLaFenetre ? 1 : 0;
  }
  void Signaler(int32_t A) override { signaux_ << QString::number(A); }
  QString Signaux() override { return signaux_.join(u','); }
  void Commander(int32_t ACommande) override {
    if (!actions_) throw Exception(u"commande refusée"_s);
    // Stays null for an unknown command; the check after the switch also catches a known command
    // whose function was left empty.
    const std::function<void()> *action = nullptr;
    switch (ACommande) {
      case CommandeMourirEnCoursDeMessage:
        action = &actions_->MourirEnCoursDeMessage;
        break;
      case CommandeFermerAussitot:
        action = &actions_->FermerAussitot;
        break;
      case CommandeNeJamaisRepondre:
        action = &actions_->NeJamaisRepondre;
        break;
      case CommandeTrameAbimee:
        action = &actions_->TrameAbimee;
        break;

      default:
        break;
    }
    if (!action || !*action) throw Exception(u"commande inconnue"_s);
    (*action)();
  }

 protected:
  void Publier() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Creer(InfoServicePair(bits_), 0xFFFFFFFF, false,
                                                        TFSSerialisationGeneriqueV1::Classe()));
  }
  ComPtr<IInterface> Identite() override {
    // Going through IServicePair gives the conversion to IInterface one definite path in a class
    // with several bases.
    return ComPtr<IInterface>(static_cast<IServicePair *>(this));
  }

 private:
  TBoutPair &bout_;
  int32_t bits_;
  // Not owned: the actions have to live as long as the service. Null is allowed and makes
  // Commander refuse each command.
  const TActionsPair *actions_;
  QStringList echanges_, signaux_;
};
}  // namespace

// The end is kept by reference, so it must outlive the service. The new object is tied to the end
// through the proxy list handed to its base class.
void PublierServicePair(TBoutPair &ABout, int32_t ABits, const TActionsPair *AActions) {
  Creer<TServicePair>(ABout, ABits, AActions);
}

namespace {
class TNotificationsPair : public TServiceInvocable, public INotificationsPair {
  INTERFACES_OBJET(TNotificationsPair, TServiceInvocable, INotificationsPair);

 public:
  TNotificationsPair(TBoutPair &ABout, int32_t ABits)
      : TServiceInvocable(ABout.interlocuteur->GetListeProxies()), bout_(ABout), bits_(ABits) {}
  // Sends the values 1, 2 and 3 to each image, in that order, so two connected images mean six
  // requests.
  void Emettre() override {
    // Signaler's method number and its one Integer, as a proxy lays them out; system frames,
    // as the proxies an image fetched from its peer expect (their descriptions come in the
    // compact form).
    constexpr int32_t IndiceSignaler = 4;
    TypeIdInterlocuteurs images;
    bout_.interlocuteur->GetIdentifiantsImages(images);
    for (const TGUID &image : images) {
      for (int32_t n = 1; n <= 3; ++n) {
        // A new buffer for each request, because AjouterEntier32 appends and the earlier values
        // would otherwise be sent again.
        TBytes parametres;
        AjouterEntier32(parametres, n);
        bout_.interlocuteur->TransmettreRequete(
            bout_.Id(), image, 0, bits_ | AutTrameSysteme | AutNotification,
            INotificationsPair::IID, IndiceSignaler, parametres, {});
      }
    }
  }
  // The emitting side has nothing to do here; the method exists so that receivers can be called
  // through the same interface.
  void Signaler(int32_t) override {}
  // Builds a separate proxy at each call: one goes to the service's own list through Publier,
  // another to the invoker manager in PublierNotificationsPair.
  ComPtr<IProxyServiceInvocable> ProxyNotifications() const {
    return TProxyGeneriqueServiceInvocable::Creer(Info(TypeInfo<INotificationsPair>(), bits_),
                                                  0xFFFFFFFF, false,
                                                  TFSSerialisationGeneriqueV1::Classe());
  }

 protected:
  void Publier() override { AjouterProxy(ProxyNotifications()); }
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<INotificationsPair *>(this));
  }

 private:
  TBoutPair &bout_;
  int32_t bits_;
};
}  // namespace

// Publishing the service is not the only step: the interlocutor's invoker manager also receives a
// proxy, registered with the option apiProxyDelencheInvocateur.
void PublierNotificationsPair(TBoutPair &ABout, int32_t ABits) {
  auto *service = Creer<TNotificationsPair>(ABout, ABits);
  ABout.interlocuteur->GetGestionnaireInvocateursCS()->AjouterProxy(service->ProxyNotifications(),
                                                                    apiProxyDelencheInvocateur);
}
