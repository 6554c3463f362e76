// The update client against a stand-in of the update service in this process, on the service's
// own pipe name under the test's runtime folder, with the manual clock: the connection and its
// wait, the identity the service sees, the options it is told, the installation with the
// service's nested calls back, the service's errors and the loss of the pipe.
#include "updateclient/client/ClientBasNiveauSvcMaj.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/communication/PointDAttacheTubesNommes.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/systeme/ImplInformationApplication.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "core/texte/LigneDeCommande.h"
#include "platform/base/DateTime.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/TubesNommes.h"
#include "serialisation/communication/IntermediaireServiceCommunication.h"
#include "serialisation/interlocuteur/InvocateursInterlocuteur.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "tests/peers/ServicePair.h"
#include "tests/serialisation/ClassesInvocation.h"
#include "tests/serialisation/ErreurLevee.h"
#include "updateclient/evenements/ErreursSvcMaj.h"
#include "updateclient/lancement/LancementADistance.h"
#include "updateclient/parametres/ParamClientSvcMajXml.h"

namespace client_svcmaj {

// Builds the service description that TServiceEssai::Publier hands to its proxy. The 256 set here
// is the same value that the direct InvoquerService call further down passes as its last argument.
template <class I>
ComPtr<IInfoServiceInvocable> Info() {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<I>());
  info->SetAutorisationsSpeciales(256);
  return info;
}

// The stand-in's service: answers from its fields, records the calls, raises the error it holds,
// and during an installation asks the client whether it may stop, then stops it.
class TServiceEssai : public TServiceInvocable, public IServiceSvcMaj {
  INTERFACES_OBJET(TServiceEssai, TServiceInvocable, IServiceSvcMaj);

 public:
  using TServiceInvocable::TServiceInvocable;
  void ChangerOptionsMaj(uint32_t, const TypeOptionsSvcMaj &AOptions, int32_t AHeure) override {
    // The options go into the record as the hexadecimal of their byte and the time as a plain
    // number, so a test compares the whole call as one string: automatic update plus fixed time at
    // 600 gives "ChangerOptionsMaj 03 600".
    appels << QStringLiteral("ChangerOptionsMaj %1 %2")
                  .arg(QString::fromLatin1(AOptions.ToBytes().toHex()))
                  .arg(AHeure);
  }
  // Gives the same version as ChercherDerniereVersionEx below, so the result of a search does not
  // depend on which of the two methods the client calls.
  HRESULT ChercherDerniereVersion(uint32_t, bool, TypeVersionV1 &AVersion) override {
    AVersion = VersionV1(derniere);
    return S_OK;
  }
  bool VersionDisponible(uint32_t, const TypeVersionV1 &) override { return true; }
  void TelechargerVersion(uint32_t, const TypeVersionV1 &) override {
    // The exception is created anew from the stored result at each call, so the field can be
    // filled in up to the moment of the request, and stays set for the next one.
    if (erreur) erreur->CreerException()->Lever();
  }
  int32_t NombreAutresClientsDeMemeExecutable(uint32_t AId) override {
    appels << QStringLiteral("Nombre %1").arg(AId);
    // std::exchange empties the field before the function runs, so a request made after the
    // reconnection, or from inside the function itself, does not run it again and simply answers
    // 2.
    if (pendantAppel) std::exchange(pendantAppel, nullptr)();
    return 2;
  }
  // Both calls go back to the client while its own InstallerVersion request is still waiting for
  // an answer, so the client has to serve them during that wait. The answer to
  // ArretPossiblePourMaj is only recorded: the stop follows whatever it is.
  void InstallerVersion(uint32_t, const TypeVersionV1 &) override {
    QString raison;
    const bool possible = client->ArretPossiblePourMaj(raison);
    appels << QStringLiteral("ArretPossiblePourMaj %1").arg(possible);
    bool relancer = false;
    client->ArretPourMaj(relancer);
    appels << QStringLiteral("ArretPourMaj %1").arg(relancer);
  }
  void ValiderParametresWinhttp() override { appels << QStringLiteral("ValiderParametresWinhttp"); }
  bool ServiceTelechargementAccessible() override { return true; }
  // Answering false here makes the client give up the installation before it sends
  // InstallerVersion, so neither of the nested calls is recorded.
  bool DroitDEcrireDans(const QString &AChemin) override {
    appels << QStringLiteral("DroitDEcrireDans ") + AChemin;
    return droitDEcrire;
  }
  QString GetJournal(std::span<const QString>, int32_t) override { return {}; }
  bool InstallerVersionAEchoue(uint32_t, const TypeVersionV1 &, int32_t) override { return false; }
  void ChercherDerniereVersionEx(uint32_t, bool, TypeVersionV1 &AVersion) override {
    AVersion = VersionV1(derniere);
  }

  // Grows over the life of the server, across connections; a test that compares the whole list
  // clears it just before the step it looks at.
  QStringList appels;
  // One minor version above the 26.1 that the fixture's client announces for itself.
  TypeVersion derniere{26, 2};
  bool droitDEcrire = true;
  ComPtr<IResultat> erreur;
  // Proxy of the connected client, replaced by TAbonneServeur at each connection and released
  // first in ~TServeur.
  ComPtr<IServiceClientSvcMaj> client;
  // Run once by the next request for the number of clients, before it answers.
  std::function<void()> pendantAppel;

 protected:
  // The serialisation class must agree with the one TServeur gives to its
  // TInterlocuteurServiceCommunication, since both ends of a call go through it.
  void Publier() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Creer(Info<IServiceSvcMaj>(), 0xFFFFFFFF, false,
                                                        TFSSerialisationGeneriqueV1::Classe()));
  }
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceSvcMaj *>(this));
  }
};

// On each connection: the client's services, its identity, then "ready".
class TAbonneServeur final : public TObjetInterfacable, public IAbonneInterlocuteur {
  INTERFACES_OBJET(TAbonneServeur, TObjetInterfacable, IAbonneInterlocuteur);

 public:
  explicit TAbonneServeur(TServiceEssai *AService) : TObjetInterfacable(true), service_(AService) {}
  // The proxies are activated before the list is asked for the client's interfaces. If either
  // interface is missing the method returns early: the client is not told that the service is
  // ready and the connection is not counted. GetInfoMaj is a call back to the client, made before
  // PretAServir, so a test that sees the client ready can read info at once.
  void SurConnexion(const ComPtr<IInterlocuteur> &AInterlocuteur) override {
    AInterlocuteur->ActiverProxies(nullptr);
    auto *liste = AInterlocuteur->GetListeProxies();
    service_->client = Supports<IServiceClientSvcMaj>(liste->GetProxy(IServiceClientSvcMaj::IID));
    auto notif = Supports<INotifClientSvcMaj>(liste->GetProxy(INotifClientSvcMaj::IID));
    if (!service_->client || !notif) return;
    info = service_->client->GetInfoMaj();
    if (pret) notif->PretAServir();
    ++connexions;
  }
  void SurDeconnexion(const ComPtr<IInterlocuteur> &) override {}
  void SurVerificationContraintesApplicatives(const TGUID &) override {}
  void SurAjoutIdentifiantImage(const TGUID &) override {}
  void SurSuppressionIdentifiantImage(const TGUID &) override {}
  void SurTrace(const QString &) override {}
  void SurErreur(const ComPtr<IInterlocuteur> &, const QString &) override {}
  void SurEnvoiNotification(const ComPtr<IInterlocuteur> &, const TGUID &, int32_t,
                            bool &) override {}
  TypeInfoMajSvcMaj info;
  // When false, the connection is made and the identity read, but PretAServir is not sent.
  bool pret = true;
  int connexions = 0;

 private:
  // Plain pointer without ownership: TServeur creates the service and this subscriber together.
  TServiceEssai *service_;
};

// The pipe instances the stand-in's connector has open, so a test can close them under a call.
class TCanauxServeur final : public TObjetInterfacable, public IAbonneServiceCommunication {
  INTERFACES_OBJET(TCanauxServeur, TObjetInterfacable, IAbonneServiceCommunication);

 public:
  TCanauxServeur() : TObjetInterfacable(true) {}
  void TraiterFinInitialisation() override {}
  // The list follows the connector's events, one entry added per opening and removed at the
  // closing, so it holds the channels open at this moment.
  void TraiterOuvertureCanal(TCanal ACanal, const QString &) override { canaux.push_back(ACanal); }
  void TraiterFermetureCanal(TCanal ACanal) override { std::erase(canaux, ACanal); }
  void TraiterReceptionDonnees(TCanal, TBytes &) override {}
  void TraiterEnvoiDonnees(TCanal, int32_t) override {}
  void TraiterDiffusionParametre(TCanal, const ComPtr<IInterface> &) override {}
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(TCanal, const QString &) override {}
  void TraiterFinService(int32_t) override {}
  std::vector<TCanal> canaux;
};

// The stand-in: the service's pipe, served in the service's protocol.
struct TServeur {
  // Builds from the inside out: invoker factory, connector on the named pipe, interlocutor on the
  // connector, then the service and the two subscribers. SetActif(true) comes last because a
  // client may connect as soon as the pipe is served; activated earlier, a connection or a channel
  // opening could pass before anyone had subscribed to it.
  explicit TServeur(const ComPtr<IAttente> &AAttente) {
    fabrique = ComPtr<IFabriqueInvocateursInterlocuteurs>(
        Creer<TFabriqueInvocateursInterlocuteurs>(64, AAttente, nullptr));
    connecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
        CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheServeurTubeNomme>(
            NomTubeSvcMaj, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 255u),
        AAttente, ComPtr<IInterface>(fabrique), 3);
    auto *objet = Creer<TInterlocuteurServiceCommunication>(0, connecteur, nullptr, false, TGUID(),
                                                            TFSSerialisationGeneriqueV1::Classe());
    interlocuteur = ComPtr<IInterlocuteur>(static_cast<IInterlocuteur *>(objet));
    service = Creer<TServiceEssai>(interlocuteur->GetListeProxies());
    abonneObjet = Creer<TAbonneServeur>(service);
    // The raw pointer gives the tests access to the fields, while the ComPtr beside it holds a
    // reference for as long as the server lives. The same pairing serves canauxObjet and canaux.
    abonne = ComPtr<IAbonneInterlocuteur>(abonneObjet);
    ComPtr<IInvocateurAbonnesInterlocuteur> inv;
    interlocuteur->GetInvocateurAbonnes(inv);
    inv->Abonner(abonne, false);
    canauxObjet = Creer<TCanauxServeur>();
    canaux = ComPtr<IAbonneServiceCommunication>(canauxObjet);
    ComPtr<IInvocateurAbonnesServiceCommunication> invCanaux;
    connecteur->GetInvocateurAbonnes(invCanaux);
    invCanaux->Abonner(canaux, false);
    connecteur->SetActif(true);
  }
  // The service's end of every open pipe instance closed, as a service that goes away does.
  void FermerCanaux() {
    // Iterates over a copy: closing a channel leads to TraiterFermetureCanal, which erases it from
    // canaux and would invalidate the iterators of a loop over the original.
    for (TCanal c : std::vector<TCanal>(canauxObjet->canaux))
      connecteur->FermerCanal(c, QStringLiteral("service arrêté"));
  }
  // The client's proxy is let go before the connection it came through is shut down; then the
  // connector stops, and after it the interlocutor built on top of it.
  ~TServeur() {
    service->client = nullptr;
    connecteur->SetActif(false);
    interlocuteur->SetActif(false);
  }
  // Members are destroyed in the reverse of this order, so the subscribers and the interlocutor
  // release their references before the connector, and the connector before the factory.
  ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique;
  ComPtr<IConnecteurServiceCommunication> connecteur;
  ComPtr<IInterlocuteur> interlocuteur;
  TServiceEssai *service;
  TAbonneServeur *abonneObjet;
  ComPtr<IAbonneInterlocuteur> abonne;
  TCanauxServeur *canauxObjet;
  ComPtr<IAbonneServiceCommunication> canaux;
};

// Client-side subscriber that counts the stop notifications and ignores the others. The count
// tells a refused installation (0) from one carried out (1), and would show a subscriber
// registered twice (2).
class TAbonneClient final : public TObjetInterfacable, public IAbonneClientSvcMaj {
  INTERFACES_OBJET(TAbonneClient, TObjetInterfacable, IAbonneClientSvcMaj);

 public:
  TAbonneClient() : TObjetInterfacable(true) {}
  void SurArretPourMaj() override { ++arrets; }
  void SurMajProgrammee(TypeProduitVelmo, TypeGenreApplicationVelmo, const TypeVersion &, int32_t,
                        TypeNatureDelaiAvantMaj) override {}
  void SurMajAnnulee() override {}
  int arrets = 0;
};

// Common ground of the tests: a temporary folder with the parameters file, the manual clock and
// one wait object. Client and server run in the same process and share that wait object, so
// waiting on one side lets the other make progress. Time moves by explicit calls to
// horloge_.Avancer, which is how a test reaches the next reconnection attempt.
class ClientBasNiveauSvcMaj : public ::testing::Test {
 protected:
  // Runs once per test suite, so also for the suite derived from this fixture further down, which
  // may run alone in its process.
  static void SetUpTestSuite() {
    DeclarerClassesInterlocuteur();
    EnregistrerClientBasNiveauSvcMaj();
  }
  void SetUp() override {
    ASSERT_TRUE(dossier_.isValid());
    // Only the path is fixed here; the file does not exist until a client or the test itself
    // writes it, so a client normally starts from absent parameters.
    fichier_ = dossier_.filePath(QStringLiteral("partages.xcfg"));
  }
  // Runs after the locals of the test body, client and server included, are destroyed, and before
  // the members of the fixture, so the clock and the wait object still exist.
  void TearDown() override { TServicesApplication::Arreter(); }
  // Each call makes a new persistence object on the same file. A test that reads through it
  // therefore checks what the client stored, not what the client holds in memory.
  ComPtr<IPersistanceParametresApplicatifPartages> Parametres() {
    return CreerInterface<IPersistanceParametresApplicatifPartages,
                          TPersistanceParametresApplicatif>(fichier_, QStringLiteral("1"), nullptr);
  }
  // Returns the owning interface pointer and leaves in client_ a raw pointer to the same object,
  // for methods the tests call on the class itself, such as Identite and
  // SurNouvelleVersionDisponible. client_ points to the last client made and is valid only while
  // the returned pointer is held. ADefauts counts only where the parameters file gives no usable
  // value.
  ComPtr<IClientBasNiveauSvcMaj> Client(const TypeParamClientSvcMajV1 &ADefauts = Defauts()) {
    auto *info = Creer<TInformationApplication>(QStringLiteral("DOZ"), 0, BELGIQUE, 1,
                                                TypeVersion{26, 1}, GAI_Client, PQV_DOZOREVIZAQO);
    client_ = Creer<TClientBasNiveauSvcMaj>(
        ComPtr<IInformationApplication>(static_cast<IInformationApplication *>(info)), true,
        nullptr, nullptr, ADefauts, nullptr, Parametres(), attente_);
    return ComPtr<IClientBasNiveauSvcMaj>(static_cast<IClientBasNiveauSvcMaj *>(client_));
  }
  static TypeParamClientSvcMajV1 Defauts() {
    return {{osmMajAutomatique, osmDerniereVersion}, 0, true};
  }
  void AttendreQue(std::function<bool()> ATest) { attenteObjet_->AttendreQue(std::move(ATest)); }

  // Declared before remplacement_, which refers to it: the replacement is then undone before the
  // clock is destroyed.
  THorlogeManuelle horloge_;
  TRemplacementHorloge remplacement_{horloge_};
  QTemporaryDir dossier_;
  QString fichier_;
  // Must stay above attente_, whose initialiser uses it; attente_ holds the reference, this
  // pointer only gives access to AttendreQue.
  TAttentePair *attenteObjet_ = Creer<TAttentePair>();
  ComPtr<IAttente> attente_{static_cast<IAttente *>(attenteObjet_)};
  TClientBasNiveauSvcMaj *client_ = nullptr;
};

// A socket left at the service's pipe by a service that ended: the pipe is there, nobody serves it.
void AbandonnerTubeSvcMaj() {
  // Binding creates the socket file and closing the descriptor does not remove it, so the path
  // remains with no listener. A connection attempt then fails by refusal, not for lack of a file,
  // which is the second case of the test below.
  const QString chemin = CheminSocketTube(NomTubeSvcMaj);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path()));
  const QByteArray octets = QFile::encodeName(chemin);
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // Strictly smaller, so that at least one zero byte of the cleared structure remains after the
  // path as its terminator.
  ASSERT_LT(static_cast<size_t>(octets.size()), sizeof a.sun_path);
  std::memcpy(a.sun_path, octets.constData(), static_cast<size_t>(octets.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ::close(fd);
}

// No pipe at all and a pipe nobody serves both leave the client not ready at once, through the
// reconnection attempts of idle time too, until a service comes.
TEST_F(ClientBasNiveauSvcMaj, SansServiceLeClientRendLaMainAussitotPuisSeReconnecteAuRepos) {
  // The second pass reuses the folder, so its client finds the parameters the first one wrote; the
  // expected values are the defaults in both.
  for (const bool abandonne : {false, true}) {
    SCOPED_TRACE(abandonne ? "tube abandonné" : "aucun tube");
    if (abandonne) AbandonnerTubeSvcMaj();
    // The clock moves only when told to, so equal tick counts around the construction show that
    // the client did not wait out a connection delay.
    const uint64_t debut = horloge_.TickCount();
    auto client = Client();
    EXPECT_EQ(horloge_.TickCount(), debut);
    EXPECT_FALSE(client->EstPretAServir());
    TypeVersion v;
    EXPECT_EQ(ErreurDe([&] { client->ChercherDerniereVersion(false, v); }),
              (Erreur{QStringLiteral("EAbort"),
                      QStringLiteral("La connexion avec le service de mise à jour n'est pas "
                                     "établie.")}));
    // Parameters absent: written with the defaults.
    TypeParamClientSvcMajV1 ecrits;
    ASSERT_TRUE(LireParamClientSvcMaj(Parametres()->GetRacine(), ecrits));
    EXPECT_EQ(ecrits, Defauts());
    // A reconnection attempt while still nobody serves the pipe.
    horloge_.Avancer(PeriodeReconnexionMs);
    // Reconnection belongs to idle time and is due only once the period has passed, hence the
    // clock first and the idle call after it.
    TServicesApplication::Invoquer(dsiIdle);
    EXPECT_FALSE(client->EstPretAServir());

    TServeur serveur(attente_);
    horloge_.Avancer(PeriodeReconnexionMs);
    // No explicit idle call this time: the wait itself must bring the due attempt about.
    AttendreQue([&] { return client->EstPretAServir(); });
    EXPECT_EQ(serveur.abonneObjet->connexions, 1);
    ASSERT_TRUE(client->NombreAutresClientsDeMemeExecutable() == 2);
  }
}

// The server exists before the client, so the connection is complete when the constructor returns
// and the test needs no wait.
TEST_F(ClientBasNiveauSvcMaj, LeServiceVoitLIdentiteEtLesOptionsEffectivesDuClient) {
  TServeur serveur(attente_);
  auto client = Client();
  ASSERT_TRUE(client->EstPretAServir());
  const TypeInfoMajSvcMaj &info = serveur.abonneObjet->info;
  EXPECT_EQ(info.NomProduit, QStringLiteral("dozorevizaqo_win64"));
  EXPECT_EQ(info.NomComposant, QStringLiteral("client"));
  EXPECT_EQ(info.PaysDistrib, QStringLiteral("BE"));
  EXPECT_EQ(VersionDepuisV1(info.Version), (TypeVersion{26, 1}));
  EXPECT_EQ(info.OptionsMaj, (TypeOptionsSvcMaj{osmMajAutomatique, osmDerniereVersion}));
  EXPECT_EQ(info.HeureMaj, 0);
  EXPECT_EQ(client_->MeilleurIdProduit(), QStringLiteral("dozorevizaqo"));

  // The service is told only when the effective options change.
  struct Cas {
    TypeParamClientSvcMajV1 parametres;
    const char *appel;
  };
  // The cases run on one client, each starting from the parameters of the one before, so their
  // order matters. Without automatic update the effective options are empty and the time is 0: the
  // first case turns {automatic, latest} into 00 0, and the second, still without it, changes
  // nothing for the service despite its 600. The third gives 03 600, the fourth changes only the
  // start-up check, which the service is not told, and the fifth changes the time alone.
  const Cas cas[] = {
      {{{osmDerniereVersion}, 0, true}, "ChangerOptionsMaj 00 0"},
      {{{osmDerniereVersion, osmMajHeureFixe}, 600, false}, nullptr},
      {{{osmMajAutomatique, osmMajHeureFixe}, 600, false}, "ChangerOptionsMaj 03 600"},
      {{{osmMajAutomatique, osmMajHeureFixe}, 600, true}, nullptr},
      {{{osmMajAutomatique, osmMajHeureFixe}, 601, true}, "ChangerOptionsMaj 03 601"},
  };
  for (const Cas &c : cas) {
    serveur.service->appels.clear();
    client->SetParametres(c.parametres);
    SCOPED_TRACE(c.appel ? c.appel : "rien");
    EXPECT_EQ(serveur.service->appels,
              c.appel ? QStringList{QString::fromLatin1(c.appel)} : QStringList{});
    // The parameters are stored exactly as given even when the service hears nothing, so the file
    // keeps the choices that are not in effect.
    TypeParamClientSvcMajV1 relus;
    ASSERT_TRUE(LireParamClientSvcMaj(Parametres()->GetRacine(), relus));
    EXPECT_EQ(relus, c.parametres);
  }
}

TEST_F(ClientBasNiveauSvcMaj, LInstallationPasseParLesRappelsDuServiceEtArreteLeProgramme) {
  TServeur serveur(attente_);
  auto client = Client();
  ASSERT_TRUE(client->EstPretAServir());
  auto *abonneObjet = Creer<TAbonneClient>();
  const ComPtr<IAbonneClientSvcMaj> abonne(abonneObjet);
  EXPECT_TRUE(client->Abonner(abonne));
  // A second subscription of the same object is refused, and the single stop counted at the end
  // confirms that it is notified once.
  EXPECT_FALSE(client->Abonner(abonne));

  serveur.service->droitDEcrire = false;
  const QString exe = client_->Identite().NomExecutable;
  // Cuts at the last slash and drops it: "/a/b/velmo" gives "/a/b", the form in which the client
  // asks for the right to write and names the folder in its message.
  const QString dossier = exe.left(exe.lastIndexOf(u'/'));
  EXPECT_EQ(ErreurDe([&] {
              client->InstallerVersion(TypeVersion{26, 2});
            }),
            (Erreur{QStringLiteral("Exception"),
                    QStringLiteral("Le service de mise à jour ne parvient pas à écrire dans le "
                                   "dossier %1.")
                        .arg(dossier)}));
  // The refusal comes before the service is asked to install, so no stop has been notified.
  EXPECT_EQ(abonneObjet->arrets, 0);

  serveur.service->droitDEcrire = true;
  serveur.service->appels.clear();
  client->InstallerVersion(TypeVersion{26, 2});
  // The exact list fixes the order: write permission first, then the question, then the stop. The
  // final 1 is the client's request to be started again.
  EXPECT_EQ(serveur.service->appels, (QStringList{QStringLiteral("DroitDEcrireDans ") + dossier,
                                                  QStringLiteral("ArretPossiblePourMaj 1"),
                                                  QStringLiteral("ArretPourMaj 1")}));
  EXPECT_EQ(abonneObjet->arrets, 1);
  EXPECT_TRUE(client->EstArretPourMajDemande());
  // The connection is still there, but a client asked to stop no longer counts as ready.
  EXPECT_FALSE(client->EstPretAServir());
  // No major-version service published: the major operations are refused.
  EXPECT_EQ(ErreurDe([&] { client->LaVersionEstInstallee(TypeVersion{27}); }).classe,
            QStringLiteral("EAbort"));
}

TEST_F(ClientBasNiveauSvcMaj, LesErreursDuServiceArriventAvecLeurMessage) {
  auto serveur = std::make_unique<TServeur>(attente_);
  auto client = Client();
  ASSERT_TRUE(client->EstPretAServir());
  auto *erreur = Creer<TSvcMajErreurVersionEnCours>(true);
  serveur->service->erreur =
      ComPtr<IResultat>(static_cast<IResultat *>(static_cast<TResultat *>(erreur)));
  // The service's field refers to this same object, so the number set now is the one that appears
  // in the message when the request raises the error.
  erreur->NumeroVersion = QStringLiteral("26.2");
  EXPECT_EQ(ErreurDe([&] {
              client->TelechargerVersion(TypeVersion{26, 2});
            }),
            (Erreur{QStringLiteral("EResultat"),
                    QStringLiteral("La version 26.2 est déjà en cours de téléchargement.")}));
  TypeVersion v;
  // A request answered with an error leaves the connection usable: the next one gets its normal
  // answer.
  client->ChercherDerniereVersion(true, v);
  EXPECT_EQ(v, (TypeVersion{26, 2}));
}

// The service's end of the pipe closed while it serves a request: the request ends with the
// channel's closing instead of waiting for an answer that cannot come, the client is no longer
// ready, and the next connection serves again.
TEST_F(ClientBasNiveauSvcMaj, LeTubeFermeParLeServicePendantUneRequeteTermineLaRequete) {
  TServeur serveur(attente_);
  auto client = Client();
  ASSERT_TRUE(client->EstPretAServir());
  // Runs inside the request, before the server answers, so the client is waiting for the reply at
  // the moment its channel closes.
  serveur.service->pendantAppel = [&serveur] { serveur.FermerCanaux(); };
  EXPECT_EQ(ErreurDe([&] { client->NombreAutresClientsDeMemeExecutable(); }),
            (Erreur{QStringLiteral("Exception"),
                    QStringLiteral("Le canal de communication a été fermé.")}));
  AttendreQue([&] { return !client->EstPretAServir(); });
  // The class differs from that of the interrupted request: with no connection the request is
  // refused at once with EAbort, without being sent.
  EXPECT_EQ(ErreurDe([&] { client->NombreAutresClientsDeMemeExecutable(); }).classe,
            QStringLiteral("EAbort"));

  horloge_.Avancer(PeriodeReconnexionMs);
  AttendreQue([&] { return client->EstPretAServir(); });
  EXPECT_EQ(client->NombreAutresClientsDeMemeExecutable(), 2);
}

// New options whose byte carries bits of no option, as a peer may send them: the service is
// given only the options that exist.
TEST_F(ClientBasNiveauSvcMaj, DesOptionsRecuesNeRestentQueLesOptionsQuiExistent) {
  // No pipe or client here: the service is published on a local list and called with hand-made
  // bytes, since a client could not be made to send such a set.
  TListeProxiesServicesInvocables liste;
  auto *service = Creer<TServiceEssai>(&liste);
  const auto entier = [](int32_t v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
  // ChangerOptionsMaj(42, options 0xCD, 545): bits 0 and 2 are options, 3, 6 and 7 none.
  liste.InvoquerService(IServiceSvcMaj::IID, PremierIndiceMethode,
                        entier(42) + QByteArray("\xCD", 1) + entier(545), {}, nullptr, nullptr,
                        256);
  EXPECT_EQ(service->appels, QStringList{QStringLiteral("ChangerOptionsMaj 05 545")});
  // Comes after the last use of service, which is reached through a plain pointer, and before the
  // list goes out of scope.
  liste.Vider();
}

TEST_F(ClientBasNiveauSvcMaj, UneNouvelleVersionNeDevientLaCibleQuAvecLOptionDeLaDerniereVersion) {
  struct Cas {
    const char *nom;
    TypeOptionsSvcMaj options;
    TypeVersion annoncee;
    TypeVersion cible;
  };
  // The target starts at 26.2 each time. An announced 27 replaces it only with osmDerniereVersion;
  // an announced 26.1 does not lower it even with that option.
  const Cas cas[] = {
      {"égale", {osmMajAutomatique}, {26, 2}, {26, 2}},
      {"supérieure, dernière version", {osmDerniereVersion}, {27}, {27}},
      {"supérieure, sans l'option", {osmMajAutomatique}, {27}, {26, 2}},
      {"inférieure", {osmDerniereVersion}, {26, 1}, {26, 2}},
  };
  TServeur serveur(attente_);
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Without this, the file written by the previous case would win over the defaults, and the
    // options of the new case would never apply.
    QFile::remove(fichier_);
    auto client = Client({c.options, 0, false});
    client->SetVersionCible(TypeVersion{26, 2});
    client_->SurNouvelleVersionDisponible(c.annoncee);
    TypeVersion cible;
    client->GetVersionCible(cible);
    EXPECT_EQ(cible, c.cible);
  }
}

// The start-up check runs before the first window: it reads the stored parameters from the
// file's bytes, and ciphers the pipe's frames by the processor, so that neither the XML library
// nor the crypto library is loaded for it (each would cost the start megabytes and milliseconds).
// Its own suite, so that nothing else in its process has used either library before.
class DemarrageSansBibliothequesClientSvcMaj : public ClientBasNiveauSvcMaj {
 protected:
  // RTLD_NOLOAD yields a handle only if the library is already in the process, so asking does not
  // load it. A handle obtained still adds a reference, which dlclose gives back.
  static bool Chargee(const char *ABibliotheque) {
    void *h = ::dlopen(ABibliotheque, RTLD_NOW | RTLD_NOLOAD);
    if (h) ::dlclose(h);
    return h != nullptr;
  }
};

TEST_F(DemarrageSansBibliothequesClientSvcMaj, LaVerificationDuDemarrageNeChargeNiXmlNiCrypto) {
  const char *bibliotheques[] = {"libxml2.so.2", "libcrypto.so.3"};
  // Checked before anything else: were a library already present at this point, its presence at
  // the end would say nothing about the client.
  for (const char *b : bibliotheques)
    ASSERT_FALSE(Chargee(b)) << b << " is loaded with the program";
  QFile f(fichier_);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Written as plain bytes so that the test itself needs no XML library. In these attributes -1 is
  // true and 0 false, and the time is in minutes since midnight: 1320 is 22:00.
  f.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT VERSION=\"1\">\n"
      "  <TypeParamClientSvcMajV1 MajAutomatique=\"-1\" MajHeureFixe=\"-1\" "
      "MajDerniereVersion=\"0\" HeureMaj=\"1320\" MajDemarrage=\"0\"/>\n</ROOT>\n");
  f.close();
  TServeur serveur(attente_);
  auto client = Client();
  ASSERT_TRUE(client->EstPretAServir());
  TypeVersion derniere;
  // A real request, so that frames have crossed the pipe in both directions before the libraries
  // are looked for again.
  client->ChercherDerniereVersion(false, derniere);
  EXPECT_EQ(derniere, (TypeVersion{26, 2}));
  TypeParamClientSvcMajV1 lus;
  client->GetParametres(lus);
  EXPECT_EQ(lus, (TypeParamClientSvcMajV1{{osmMajAutomatique, osmMajHeureFixe}, 1320, false}));
  // The service was told the options read.
  EXPECT_EQ(serveur.abonneObjet->info.OptionsMaj,
            (TypeOptionsSvcMaj{osmMajAutomatique, osmMajHeureFixe}));
  EXPECT_EQ(serveur.abonneObjet->info.HeureMaj, 1320);
  for (const char *b : bibliotheques) EXPECT_FALSE(Chargee(b)) << b;
}

// A damaged element never stops the client's construction (and with it the program): each
// attribute that cannot be read takes its default, the others keep their values, and the file is
// left as it is for whoever edited it.
TEST_F(ClientBasNiveauSvcMaj,
       UnElementDeParametresAbimePrendLesValeursParDefautSansRecrireLeFichier) {
  struct Cas {
    const char *attributs;
    TypeParamClientSvcMajV1 lus;
  };
  // Each expected value comes either from the attribute or from Defauts(). In the first case
  // MajAutomatique is missing and takes its default, true. In the second "midi" is no number, so
  // the time is 0. In the third 1500 lies beyond the 1440 minutes of a day and becomes 0,
  // "peut-être" gives the default false and "oui" the default true.
  const Cas cas[] = {
      {R"(MajHeureFixe="-1" MajDerniereVersion="0" HeureMaj="60" MajDemarrage="0")",
       {{osmMajAutomatique, osmMajHeureFixe}, 60, false}},
      {R"(MajAutomatique="0" MajHeureFixe="0" MajDerniereVersion="0" HeureMaj="midi" MajDemarrage="0")",
       {{}, 0, false}},
      {R"(MajAutomatique="0" MajHeureFixe="peut-être" MajDerniereVersion="-1" HeureMaj="1500" MajDemarrage="oui")",
       {{osmDerniereVersion}, 0, true}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.attributs);
    QFile f(fichier_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray contenu =
        QByteArray("<?xml version=\"1.0\"?><ROOT VERSION=\"1\"><TypeParamClientSvcMajV1 ") +
        c.attributs + "/></ROOT>";
    f.write(contenu);
    f.close();
    TypeParamClientSvcMajV1 lus;
    // "aucune" is what ErreurDe gives when nothing is raised. The client is a temporary, destroyed
    // before the file is read again, so the comparison of bytes also covers anything its
    // destruction might write.
    EXPECT_EQ(ErreurDe([&] { Client()->GetParametres(lus); }), (Erreur{"aucune", {}}));
    EXPECT_EQ(lus, c.lus);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), contenu);
    f.close();
  }
}

TEST_F(ClientBasNiveauSvcMaj, UnProgrammeLanceParLaMiseAJourNeDemandePasASeRelancer) {
  TServeur serveur(attente_);
  struct Cas {
    QStringList arguments;
    const char *relancer;
  };
  const Cas cas[] = {{{QStringLiteral("velmo"), QStringLiteral("/maj")}, "ArretPourMaj 0"},
                     {{QStringLiteral("velmo")}, "ArretPourMaj 1"}};
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.relancer);
    // The command line is shared by the whole process and must be in place before the client is
    // built; the last line of the test puts back a plain one for the tests that follow.
    TLigneDeCommande::DefinirArguments(c.arguments);
    auto client = Client();
    ASSERT_TRUE(client->EstPretAServir());
    serveur.service->appels.clear();
    client->InstallerVersion(TypeVersion{26, 2});
    EXPECT_TRUE(serveur.service->appels.contains(QString::fromLatin1(c.relancer)))
        << serveur.service->appels.join(u'|').toStdString();
    // Only the case with "/maj" has two arguments, so the size stands for "started by the update".
    EXPECT_EQ(client->EstLanceParMaj(), c.arguments.size() == 2);
  }
  TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("velmo")});
}

TEST_F(ClientBasNiveauSvcMaj, LaCopieLocaleDUnProgrammeDistantSansDroitDEcrireNeSeMetPasAJour) {
  struct Cas {
    const char *nom;
    QString exeOriginal;
    const char *majAutomatique, *majDerniereVersion, *majDemarrage;
  };
  // Where the original program's folder cannot be written to, the automatic update and the
  // start-up check are stored as off, while the latest-version option keeps its default. Where it
  // can, the three defaults remain.
  const Cas cas[] = {
      {"dossier distant où rien ne peut être créé", QStringLiteral("/dossier/absent/velmo"), "0",
       "-1", "0"},
      {"dossier distant où l'on peut écrire", dossier_.filePath(QStringLiteral("velmo")), "-1",
       "-1", "-1"},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    QFile::remove(fichier_);
    // Drops the launch information held by the singleton, so that it is formed again from the
    // command line set just after; otherwise the second case would keep the first one's original
    // program.
    TSingletonLancementADistance::Finaliser();
    TLigneDeCommande::DefinirArguments({QStringLiteral("velmo"), QStringLiteral("/CopieLocale"),
                                        QStringLiteral("/ExeOriginal"), c.exeOriginal});
    const auto client = Client();
    // The identity names the original program, not the local copy that is running, so the write
    // check bears on the folder the update would change.
    EXPECT_EQ(client_->Identite().NomExecutable, c.exeOriginal);
    const TDomNode e = Parametres()->GetRacine().FirstChild();
    EXPECT_EQ(e.GetAttribute(QStringLiteral("MajAutomatique")),
              QString::fromLatin1(c.majAutomatique));
    EXPECT_EQ(e.GetAttribute(QStringLiteral("MajDerniereVersion")),
              QString::fromLatin1(c.majDerniereVersion));
    EXPECT_EQ(e.GetAttribute(QStringLiteral("MajDemarrage")), QString::fromLatin1(c.majDemarrage));
  }
  TSingletonLancementADistance::Finaliser();
  TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("velmo")});
}

TEST_F(ClientBasNiveauSvcMaj, LaMiseAJourALHeureFixeNEstPlanifieeQueSurAutorisationEtVersionPrete) {
  // Ten o'clock, local time; the update at half past ten.
  horloge_.FixerHeureSystemeMs(QDateTime(QDate(2026, 3, 12), QTime(10, 0)).toMSecsSinceEpoch() +
                               Ms1601A1970);
  const TypeOptionsSvcMaj autoFixe{osmMajAutomatique, osmMajHeureFixe};
  struct Cas {
    const char *nom;
    TypeOptionsSvcMaj options;
    bool autorisee, simuler, versionAnnoncee, planifiee;
  };
  // A planned update needs the authorisation, both options, and a version that is ready, either
  // simulated or announced. The first three cases vary only the readiness; each of the last three
  // removes one other condition while the version stays ready.
  const Cas cas[] = {
      {"autorisée, disponibilité simulée", autoFixe, true, true, false, true},
      {"autorisée, version annoncée prête", autoFixe, true, false, true, true},
      {"autorisée, aucune version prête", autoFixe, true, false, false, false},
      {"non autorisée", autoFixe, false, true, true, false},
      {"sans l'heure fixe", {osmMajAutomatique}, true, true, true, false},
      {"sans la mise à jour automatique", {osmMajHeureFixe}, true, true, true, false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TypeOptionsCommunProduits options = OptionsCommunProduits();
    options.SimulerMajDisponible = c.simuler;
    // Puts the simulated availability in force for this pass only: the object goes out of scope at
    // the end of the loop body.
    TRemplacementOptionsCommunProduits remplacement(options);
    QFile::remove(fichier_);
    // The time is in minutes since midnight, 10 * 60 + 30 = 630, that is half past ten.
    auto client = Client({c.options, 10 * 60 + 30, false});
    client->SetVersionCible(TypeVersion{26, 2});
    if (c.versionAnnoncee) client_->SurNouvelleVersionDisponible(TypeVersion{26, 2});
    client->SetMajProgrammeeAutorisee(c.autorisee);
    TypeProduitVelmo produit;
    TypeGenreApplicationVelmo genre;
    TypeVersion version;
    int32_t secondes = 0;
    TypeNatureDelaiAvantMaj nature;
    EXPECT_EQ(client->MajProgrammee(produit, genre, version, secondes, nature), c.planifiee);
    if (c.planifiee) {
      // From ten o'clock to half past ten is 30 minutes, returned in seconds: 1800. The outputs
      // are looked at only when an update is planned.
      EXPECT_EQ(secondes, 30 * 60);
      EXPECT_EQ(version, (TypeVersion{26, 2}));
    }
  }
}

}  // namespace client_svcmaj
