// The update service's interfaces over a real pipe of this process, in the legacy protocol with
// system frames (as the service speaks it): the service's operations with their sets, byte
// versions, open arrays and out arguments; the client's identity record asked back by the
// service; and the service's errors reaching the caller with their message.
#include "updateclient/protocole/IntfSvcMaj.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/systeme/TubesNommes.h"
#include "serialisation/communication/IntermediaireServiceCommunication.h"
#include "serialisation/interlocuteur/InvocateursInterlocuteur.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "tests/peers/ServicePair.h"
#include "tests/serialisation/ClassesInvocation.h"
#include "tests/serialisation/ErreurLevee.h"
#include "updateclient/evenements/ErreursSvcMaj.h"

namespace intf_svcmaj_tube {

constexpr int32_t Bits = 256;  // system frames, which the legacy protocol needs

// Publishing a service and making a proxy for it both come through here, so the two ends describe
// an interface with the same special authorisations.
template <class I>
ComPtr<IInfoServiceInvocable> Info() {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<I>());
  info->SetAutorisationsSpeciales(Bits);
  return info;
}

// The service's side: remembers what it was given and raises the error it is told to.
class TServiceEssai : public TServiceInvocable, public IServiceSvcMaj {
  INTERFACES_OBJET(TServiceEssai, TServiceInvocable, IServiceSvcMaj);

 public:
  using TServiceInvocable::TServiceInvocable;
  // Keeps the arguments as they arrived, so the test can compare them on the service's side of the
  // pipe.
  void ChangerOptionsMaj(uint32_t AIdProcessus, const TypeOptionsSvcMaj &AOptionsMaj,
                         int32_t AHeureMaj) override {
    options = AOptionsMaj;
    heure = AHeureMaj;
    processus = AIdProcessus;
  }
  // S_FALSE is a success code other than S_OK, so the test can tell a return value that crossed
  // the pipe from a default one.
  HRESULT ChercherDerniereVersion(uint32_t, bool, TypeVersionV1 &AVersion) override {
    AVersion = VersionV1(TypeVersion{7, 1});
    return S_FALSE;
  }
  // 300 doesn't fit in one byte, so the answer is true only if the larger number arrives whole.
  bool VersionDisponible(uint32_t, const TypeVersionV1 &AVersion) override {
    return VersionDepuisV1(AVersion) == TypeVersion{300, 2};
  }
  // The one operation that raises, and only once a test has set erreur; until then it returns
  // normally.
  void TelechargerVersion(uint32_t, const TypeVersionV1 &) override { Lever(); }
  int32_t NombreAutresClientsDeMemeExecutable(uint32_t AIdProcessus) override {
    // Makes the result depend on the argument: 123456 gives 456.
    return static_cast<int32_t>(AIdProcessus % 1000);
  }
  void InstallerVersion(uint32_t, const TypeVersionV1 &) override {}
  void ValiderParametresWinhttp() override {}
  bool ServiceTelechargementAccessible() override { return true; }
  bool DroitDEcrireDans(const QString &ACheminUnc) override {
    return ACheminUnc.startsWith(u"/ecrivable");
  }
  // Puts all the arguments into one string, in order: "maj" and "téléchargement" with index 2 give
  // "maj|téléchargement#2".
  QString GetJournal(std::span<const QString> ACategories, int32_t AIndiceJournal) override {
    QStringList l(ACategories.begin(), ACategories.end());
    return l.join(u'|') + u'#' + QString::number(AIndiceJournal);
  }
  bool InstallerVersionAEchoue(uint32_t, const TypeVersionV1 &, int32_t AIntervalle) override {
    return AIntervalle > 0;
  }
  // The flag picks between a version of four numbers and an empty one, so one operation covers
  // both the long form and the empty form of the out argument.
  void ChercherDerniereVersionEx(uint32_t, bool AForcer, TypeVersionV1 &AVersion) override {
    AVersion = VersionV1(AForcer ? TypeVersion{1, 2, 3, 4000} : TypeVersion{});
  }
  // Turns the stored result into an exception at the time of the call, so fields changed after
  // erreur was set still count.
  void Lever() {
    if (erreur) erreur->CreerException()->Lever();
  }

  TypeOptionsSvcMaj options;
  int32_t heure = -1;
  uint32_t processus = 0;
  ComPtr<IResultat> erreur;

 protected:
  // The serialisation class has to be the one that TBout gives its interlocutor and its proxies,
  // or the two ends would not write calls in the same form.
  void Publier() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Creer(Info<IServiceSvcMaj>(), 0xFFFFFFFF, false,
                                                        TFSSerialisationGeneriqueV1::Classe()));
  }
  // The cast states which base the interface is taken from, as the class has two.
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceSvcMaj *>(this));
  }
};

// The client's side: its identity.
class TClientEssai : public TServiceInvocable, public IServiceClientSvcMaj {
  INTERFACES_OBJET(TClientEssai, TServiceInvocable, IServiceClientSvcMaj);

 public:
  using TServiceInvocable::TServiceInvocable;
  TypeInfoMajSvcMaj GetInfoMaj() override { return info; }
  // Refuses and gives a reason, so that the return value and the out argument are both checked in
  // one call.
  bool ArretPossiblePourMaj(QString &ARaisonRefus) override {
    ARaisonRefus = QStringLiteral("Une saisie est en cours.");
    return false;
  }
  void ArretPourMaj(bool &ARelancer) override { ARelancer = true; }
  TypeInfoMajSvcMaj info;

 protected:
  void Publier() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Creer(Info<IServiceClientSvcMaj>(), 64, false,
                                                        TFSSerialisationGeneriqueV1::Classe()));
  }
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceClientSvcMaj *>(this));
  }
};

// One end of the pipe, used for the server and the client alike; only the attachment point
// differs. The parts are built in the order they need each other: the connector takes the invoker
// factory, and the interlocutor takes the connector. interlocuteur holds the reference, while
// objet is a plain pointer to the same object.
struct TBout {
  TBout(const ComPtr<IPointDAttacheCanauxCommunication> &APoint, const ComPtr<IAttente> &AAttente) {
    fabrique = ComPtr<IFabriqueInvocateursInterlocuteurs>(
        Creer<TFabriqueInvocateursInterlocuteurs>(32, AAttente, nullptr));
    connecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
        APoint, AAttente, ComPtr<IInterface>(fabrique), 3);
    objet = Creer<TInterlocuteurServiceCommunication>(0, connecteur, nullptr, false, TGUID(),
                                                      TFSSerialisationGeneriqueV1::Classe());
    interlocuteur = ComPtr<IInterlocuteur>(static_cast<IInterlocuteur *>(objet));
  }
  // The connector is switched off first, so the link is down before the interlocutor is.
  ~TBout() {
    connecteur->SetActif(false);
    interlocuteur->SetActif(false);
  }
  // Looks among the connected interlocutors for the first one that is an image and returns the
  // identifier of its original. An empty identifier means that no peer is connected yet, which is
  // what SetUp waits on.
  TGUID Pair() const {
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
  // Builds a typed proxy for a service at the other end. The invoker, aimed at ACible, carries the
  // calls, so it is set before the proxy is handed out as I.
  template <class I>
  ComPtr<I> Proxy(const TGUID &ACible) {
    ComPtr<IInvocateurService> invocateur;
    fabrique->CreerInvocateur(interlocuteur, ACible, 0, 0, invocateur);
    auto proxy = TProxyGeneriqueServiceInvocable::Creer(Info<I>(), 64, false,
                                                        TFSSerialisationGeneriqueV1::Classe());
    proxy->SetInvocateur(invocateur);
    return Supports<I>(proxy);
  }
  ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique;
  ComPtr<IConnecteurServiceCommunication> connecteur;
  TInterlocuteurServiceCommunication *objet;
  ComPtr<IInterlocuteur> interlocuteur;
};

class IntfSvcMajTube : public ::testing::Test {
 protected:
  // Registration is global, so it is done once for the suite, before any pipe is opened.
  static void SetUpTestSuite() {
    DeclarerClassesInterlocuteur();
    EnregistrerErreursEtEvenementsSvcMaj();
    EnregistrerInterfacesSvcMaj();
  }
  void SetUp() override {
    // The process number keeps test programs running side by side off each other's pipe. Tests
    // within one process share the name, so each must close its server before the next one starts.
    nom_ = QStringLiteral("\\\\.\\pipe\\Velmo\\EssaiSvcMaj%1").arg(::getpid());
    serveur_ = std::make_unique<TBout>(
        CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheServeurTubeNomme>(
            nom_, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 255u),
        attente_);
    // The service joins the list of proxies before the connector is switched on, so a client can't
    // connect to an end that has none.
    service_ = Creer<TServiceEssai>(serveur_->interlocuteur->GetListeProxies());
    serveur_->connecteur->SetActif(true);
    // The client comes after the server is active, since it opens a pipe that has to exist
    // already.
    client_ = std::make_unique<TBout>(
        CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
            nom_, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE),
        attente_);
    clientService_ = Creer<TClientEssai>(client_->interlocuteur->GetListeProxies());
    client_->connecteur->SetActif(true);
    // The two ends find each other in their own time. The tests call Pair() straight away, so both
    // sides must know their peer before SetUp returns.
    attenteObjet_->AttendreQue(
        [&] { return !client_->Pair().IsEmpty() && !serveur_->Pair().IsEmpty(); });
  }
  void TearDown() override {
    // Takes the ends down in the reverse order of SetUp, client first, and stops the application
    // services only when neither end is left.
    client_.reset();
    serveur_.reset();
    TServicesApplication::Arreter();
  }
  // Must stay declared before attente_, which is initialised from it. The plain pointer gives
  // access to AttendreQue, while attente_ holds the reference.
  TAttentePair *attenteObjet_ = Creer<TAttentePair>();
  ComPtr<IAttente> attente_{static_cast<IAttente *>(attenteObjet_)};
  QString nom_;
  std::unique_ptr<TBout> serveur_, client_;
  // Plain pointers that let a test set or inspect the state behind the pipe directly; the fixture
  // doesn't delete them.
  TServiceEssai *service_ = nullptr;
  TClientEssai *clientService_ = nullptr;
};

TEST_F(IntfSvcMajTube, LesOperationsDuServiceTraversentLeTubeAvecLeursArguments) {
  auto svc = client_->Proxy<IServiceSvcMaj>(client_->Pair());
  svc->ChangerOptionsMaj(4242, {osmMajAutomatique, osmMajHeureFixe}, 545);
  EXPECT_EQ(service_->options, (TypeOptionsSvcMaj{osmMajAutomatique, osmMajHeureFixe}));
  EXPECT_EQ(service_->heure, 545);
  EXPECT_EQ(service_->processus, 4242u);
  TypeVersionV1 v;
  EXPECT_EQ(svc->ChercherDerniereVersion(1, false, v), S_FALSE);
  EXPECT_EQ(VersionDepuisV1(v), (TypeVersion{7, 1}));
  svc->ChercherDerniereVersionEx(1, true, v);
  EXPECT_EQ(VersionDepuisV1(v), (TypeVersion{1, 2, 3, 4000}));  // the long byte form
  // v still holds 1.2.3.4000 from the call above, so an empty result proves that the out argument
  // is overwritten.
  svc->ChercherDerniereVersionEx(1, false, v);
  EXPECT_TRUE(v.isEmpty());
  EXPECT_TRUE(svc->VersionDisponible(1, VersionV1(TypeVersion{300, 2})));
  EXPECT_EQ(svc->NombreAutresClientsDeMemeExecutable(123456), 456);
  EXPECT_TRUE(svc->DroitDEcrireDans(QStringLiteral("/ecrivable/é")));
  EXPECT_FALSE(svc->DroitDEcrireDans(QStringLiteral("/ailleurs")));
  // Passed as an open array; the accented word also checks that text beyond ASCII crosses
  // unchanged.
  const QString categories[] = {QStringLiteral("maj"), QStringLiteral("téléchargement")};
  EXPECT_EQ(svc->GetJournal(categories, 2), QStringLiteral("maj|téléchargement#2"));
  // An empty version is a valid argument here, and 60 gives true because the service only tests
  // for a value above 0.
  EXPECT_TRUE(svc->InstallerVersionAEchoue(1, {}, 60));
  EXPECT_TRUE(svc->ServiceTelechargementAccessible());
}

TEST_F(IntfSvcMajTube, LeServiceObtientLIdentiteEtLesReponsesDuClient) {
  TypeInfoMajSvcMaj info;
  // Above the signed 32-bit range, so a field read back as signed would not compare equal.
  info.IdProcessus = 0xFFFFFFF0u;
  info.NomProduit = QStringLiteral("dozorevizaqo_win64");
  info.NomComposant = QStringLiteral("client");
  info.PaysDistrib = QStringLiteral("BE");
  info.NomCommercial = QStringLiteral("Dozorev Izaqo 2026");
  info.NomExecutable = QStringLiteral("/opt/velmo/velmo");
  info.LigneDeCommande = QStringLiteral("/opt/velmo/velmo maj");
  info.CheminDemarrage = QStringLiteral("/home/essai");
  info.Version = VersionV1(TypeVersion{26, 1, 0, 300});
  info.OptionsMaj = {osmMajAutomatique, osmDerniereVersion};
  // 1439 is 23 * 60 + 59, the last minute of a day counted from midnight.
  info.HeureMaj = 1439;
  clientService_->info = info;
  // The roles are turned round: the server's end makes the proxy and the client's end answers
  // through the same pipe.
  auto client = serveur_->Proxy<IServiceClientSvcMaj>(serveur_->Pair());
  EXPECT_EQ(client->GetInfoMaj(), info);
  QString raison;
  EXPECT_FALSE(client->ArretPossiblePourMaj(raison));
  EXPECT_EQ(raison, QStringLiteral("Une saisie est en cours."));
  // Starts false, so the true checked below can only come from the client.
  bool relancer = false;
  client->ArretPourMaj(relancer);
  EXPECT_TRUE(relancer);
}

TEST_F(IntfSvcMajTube, UneErreurDuServiceArriveCommeResultatAvecSonMessage) {
  auto svc = client_->Proxy<IServiceSvcMaj>(client_->Pair());
  auto *place = Creer<TSvcMajErreurPlaceDisqueInsuffisante>(true);
  // The service keeps the reference, and place stays usable to fill the fields afterwards, since
  // the exception is made only when TelechargerVersion is called.
  service_->erreur = ComPtr<IResultat>(static_cast<IResultat *>(static_cast<TResultat *>(place)));
  place->MoRestants = 12;
  place->Lecteur = QStringLiteral("D:");
  // The service raises on its side, and the caller must get an EResultat with the full text, 12
  // and "D:" included.
  EXPECT_EQ(ErreurDe([&] { svc->TelechargerVersion(1, VersionV1(TypeVersion{2})); }),
            (Erreur{QStringLiteral("EResultat"),
                    QStringLiteral("Le téléchargement a été annulé. La place disponible sur le "
                                   "lecteur D: est insuffisante (12 Mo restants).")}));
}

}  // namespace intf_svcmaj_tube
