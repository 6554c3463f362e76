// The communication service and its connector over real named pipes of this process: activation
// and its failures, exchanges both ways reaching the subscribers on the controlling thread, the
// service back to inactive when the peer goes, and a deactivation that closes by force a peer
// that never reads once 3 s of the (manual) clock have passed.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "core/application/AttenteApplicationVcl.h"
#include "core/application/BouclePrincipale.h"
#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/TubesNommes.h"
#include "serialisation/communication/ConnecteurServiceCommunication.h"
#include "serialisation/communication/ServiceCommunication.h"

using namespace Qt::StringLiterals;

namespace {

// The main loop of these tests: runs the idle services until they have nothing left, then
// blocks until woken (or until the interval of the wait has passed on the process clock).
class TAttenteServices final : public TInterfacedObject, public IAttente {
  INTERFACES_OBJET(TAttenteServices, TInterfacedObject, IAttente);

 public:
  void Reveiller() override { FEvenement.Signaler(); }
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64 ADelaiMs) override {
    // A count rather than a flag: a service run by the loop may start a wait of its own, and when
    // that inner wait returns the outer one must still show in EstEnAttente.
    ++FEnAttente;
    for (;;) {
      while (!TServicesApplication::Invoquer(dsiIdle)) {
      }
      // Tested after the idle services have run, because their work is what makes the awaited
      // facts come true. Each wake or elapsed interval leads back through the services to this
      // test, so the interval bounds one blocking step and not the whole wait.
      if (ACondition->EstAtteinte(false, false)) break;
      if (ADelaiMs > 0) {
        // The deadline is taken afresh on each turn and before the hook is called, so time that
        // the hook adds to a manual clock counts against this very step.
        const uint64_t echeance = Horloge().Echeance(static_cast<uint64_t>(ADelaiMs));
        if (AvantBlocageBorne) AvantBlocageBorne();
        (void)FEvenement.AttendreJusqua(echeance);
      } else {
        (void)FEvenement.Attendre(INFINITE);
      }
    }
    --FEnAttente;
  }
  bool EstEnAttente() override { return FEnAttente > 0; }
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(std::unique_ptr<TListeFenetres>) override {}

  // Told before each blocking step that has an interval.
  std::function<void()> AvantBlocageBorne;

 private:
  TEvenement FEvenement{false, false};
  int FEnAttente = 0;
};

// Lets a lambda decide when a wait ends. Both flags of the question are ignored, so the answer
// depends on the lambda alone.
class TCondition final : public TInterfacedObject, public IConditionFinDAttente {
  INTERFACES_OBJET(TCondition, TInterfacedObject, IConditionFinDAttente);

 public:
  explicit TCondition(std::function<bool()> ATest) : FTest(std::move(ATest)) {}
  bool EstAtteinte(bool, bool) override { return FTest(); }

 private:
  std::function<bool()> FTest;
};

// One flat record serves all the callbacks, and a field that a kind does not use keeps its
// default. `texte` holds the channel name of an "ouverture" or the message of an "erreur";
// `nombre` holds the exchange id of an "envoi" or the level of a "fin".
struct TNotification {
  QString genre;
  TCanal canal = CanalAucun;
  QByteArray donnees;
  QString texte;
  int32_t nombre = 0;
};

class TAbonneService final : public TInterfacedObject, public IAbonneServiceCommunication {
  INTERFACES_OBJET(TAbonneService, TInterfacedObject, IAbonneServiceCommunication);

 public:
  void TraiterFinInitialisation() override { Noter(u"init"_s); }
  void TraiterOuvertureCanal(TCanal ACanal, const QString &ANom) override {
    Noter(u"ouverture"_s, ACanal, {}, ANom);
  }
  void TraiterFermetureCanal(TCanal ACanal) override { Noter(u"fermeture"_s, ACanal); }
  void TraiterReceptionDonnees(TCanal ACanal, TBytes &ADonnees) override {
    Noter(u"reception"_s, ACanal, ADonnees);
  }
  void TraiterEnvoiDonnees(TCanal ACanal, int32_t AIdEchange) override {
    Noter(u"envoi"_s, ACanal, {}, {}, AIdEchange);
  }
  void TraiterDiffusionParametre(TCanal ACanal, const ComPtr<IInterface> &) override {
    Noter(u"diffusion"_s, ACanal);
  }
  // Traces stay out of the record, so the tests that count notifications or look at the last one
  // do not depend on how much is traced.
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(TCanal ACanal, const QString &AErreur) override {
    Noter(u"erreur"_s, ACanal, {}, AErreur);
  }
  void TraiterFinService(int32_t ANiveau) override { Noter(u"fin"_s, CanalAucun, {}, {}, ANiveau); }

  std::vector<TNotification> notifications;
  // Told of each notification once it is recorded (on the controlling thread).
  std::function<void(const TNotification &)> surNotification;
  bool A(const QString &AGenre) const {
    for (const auto &n : notifications)
      if (n.genre == AGenre) return true;
    return false;
  }
  // Without a match the answer is a default record whose channel is CanalAucun, so a caller can
  // read a field without testing first. A match is a reference into the vector, which the next
  // notification may move: take the needed field at once.
  const TNotification &Premiere(const QString &AGenre) const {
    for (const auto &n : notifications)
      if (n.genre == AGenre) return n;
    static const TNotification aucune;
    return aucune;
  }

 private:
  void Noter(const QString &AGenre, TCanal ACanal = CanalAucun, const QByteArray &ADonnees = {},
             const QString &ATexte = {}, int32_t ANombre = 0) {
    // Recorded before the hook runs, so that the hook can already question the whole record
    // through A().
    notifications.push_back({AGenre, ACanal, ADonnees, ATexte, ANombre});
    if (surNotification) surNotification(notifications.back());
  }
};

// The process id and a counter make the name: process 4242 gets ServiceCommunication4242_1, then
// ServiceCommunication4242_2. Test runs side by side do not meet, and the test that needs an
// absent pipe gets a name nobody else here has used.
QString NomTube() {
  static int compteur = 0;
  return QStringLiteral("\\\\.\\pipe\\Velmo\\ServiceCommunication%1_%2")
      .arg(::getpid())
      .arg(++compteur);
}

ComPtr<IPointDAttacheCanauxCommunication> Client(const QString &ANom, DWORD AMode) {
  return CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
      ANom, GENERIC_READ | GENERIC_WRITE, AMode);
}

class ServiceCommunicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    attente_ = ComPtr<TAttenteServices>(Creer<TAttenteServices>());
    abonne_ = ComPtr<TAbonneService>(Creer<TAbonneService>());
  }
  // Services are registered through static calls, not in the fixture. googletest calls this even
  // when a fatal assertion has left the test body early, so the stop is not skipped.
  void TearDown() override { TServicesApplication::Arreter(); }

  // The interval of 0 makes each blocking step last until a wake, with no time limit: a condition
  // that never comes true hangs the test instead of failing it. It also keeps AvantBlocageBorne
  // from being called.
  void AttendreQue(std::function<bool()> ATest) {
    attente_->Attendre(ComPtr<IConditionFinDAttente>(Creer<TCondition>(std::move(ATest))), 0);
  }
  // Subscribes before handing back the connector, which is still inactive, so that the
  // notifications of the activation itself, a failed one included, are recorded.
  ComPtr<IConnecteurServiceCommunication> Connecteur(const QString &ANom, DWORD AMode) {
    auto connecteur =
        CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
            Client(ANom, AMode), ComPtr<IAttente>(attente_.get()), nullptr, 3);
    ComPtr<IInvocateurAbonnesServiceCommunication> invocateur;
    connecteur->GetInvocateurAbonnes(invocateur);
    invocateur->Abonner(ComPtr<IAbonneServiceCommunication>(abonne_.get()), false);
    return connecteur;
  }

  ComPtr<TAttenteServices> attente_;
  ComPtr<TAbonneService> abonne_;
};

}  // namespace

TEST_F(ServiceCommunicationTest, ActivationSurTubeAbsentLeveAvecLErreurDeConnexionEtLEchec) {
  auto connecteur = Connecteur(NomTube(), PIPE_READMODE_MESSAGE);
  try {
    connecteur->SetActif(true);
    FAIL() << "activation sans tube";
  } catch (const Exception &e) {
    // 0x00000002 is the system's "file not found": no server ever created this name. Start and end
    // are checked apart, which leaves the system's own wording between them free.
    EXPECT_TRUE(e.Message().startsWith(u"Erreur de connexion (0x00000002) : "_s))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().endsWith(u"\r\nÉchec de l'ouverture du canal de communication."_s))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(connecteur->GetActif());
  // Fatal, since back() on an empty vector is undefined. A failed activation still closes with a
  // "fin", although no "init" came before it.
  ASSERT_FALSE(abonne_->notifications.empty());
  EXPECT_EQ(abonne_->notifications.back().genre, u"fin"_s);
  EXPECT_FALSE(abonne_->A(u"init"_s));
}

// Activation through the wait the application registers for its main loop, whose idle step asks
// the condition with its second flag before it blocks: that is no stop.
TEST_F(ServiceCommunicationTest, ActivationParLAttenteDeLaBouclePrincipale) {
  TApplication app;
  BrancherServicesApplication(app);
  const auto attente = CreerInterface<IAttente, TAttenteApplicationVcl>();
  const QString nom = NomTube();
  auto serveur = CreerServiceCommunication(
      CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheServeurTubeNomme>(
          nom, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE),
      attente, true);
  // The activation of the connector waits inside the main loop on this same thread, so the server
  // is made an idle service to get its turn during that wait.
  TServicesApplication::Ajouter(ComPtr<IServiceVelmo>(serveur.get()), dsiIdle, psiIndifferent,
                                false);
  serveur->SetActif(true);
  auto connecteur =
      CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
          Client(nom, PIPE_READMODE_MESSAGE), attente, nullptr, 3);
  connecteur->SetActif(true);
  EXPECT_TRUE(connecteur->GetActif());
  connecteur->SetActif(false);
  EXPECT_FALSE(connecteur->GetActif());
  serveur->SetActif(false);
}

TEST_F(ServiceCommunicationTest, ServiceInactifVideLesDonneesEtDiffuseSurLeChamp) {
  auto service = CreerServiceCommunication(Client(NomTube(), PIPE_READMODE_MESSAGE),
                                           ComPtr<IAttente>(attente_.get()), false);
  ComPtr<IInvocateurAbonnesServiceCommunication> invocateur;
  service->GetInvocateurAbonnes(invocateur);
  invocateur->Abonner(ComPtr<IAbonneServiceCommunication>(abonne_.get()), false);
  TBytes donnees("perdu");
  // The caller's buffer is emptied even though nothing can be sent, and the send is dropped
  // without an "envoi" or an "erreur".
  service->EnvoyerDonnees(4, donnees, 1);
  EXPECT_TRUE(donnees.isEmpty());
  service->FermerCanal(4, u"raison"_s);
  EXPECT_TRUE(abonne_->notifications.empty());
  // No wait follows: on an inactive service the subscriber is called before DiffuserParametre
  // returns.
  service->DiffuserParametre(4, nullptr);
  ASSERT_EQ(abonne_->notifications.size(), 1u);
  EXPECT_EQ(abonne_->notifications[0].genre, u"diffusion"_s);
  // The numbering starts at 1, and the id 1 passed by hand to EnvoyerDonnees above has not used up
  // a number.
  EXPECT_EQ(service->NouvelIdEchange(), 1);
  EXPECT_EQ(service->NouvelIdEchange(), 2);
}

namespace {

struct TCasEchangeServices {
  const char *nom;
  DWORD modeServeur;
  DWORD modeClient;
};

void PrintTo(const TCasEchangeServices &ACas, std::ostream *AFlux) {
  *AFlux << ACas.nom;
}

class ServiceCommunicationEchange : public ServiceCommunicationTest,
                                    public ::testing::WithParamInterface<TCasEchangeServices> {};

// Bytes that differ from one message to the next and along each message, so that a piece lost,
// doubled or swapped shows.
TBytes MessageEchange(int ANumero, qsizetype ATaille) {
  TBytes m(ATaille, Qt::Uninitialized);
  // 131 is odd, so `i * 131` alone would repeat every 256 bytes and hide a shift by that much. The
  // slow term `i / 251` breaks the repetition: in message 0, byte 0 is 0 and byte 256 is 1.
  for (qsizetype i = 0; i < ATaille; ++i)
    m[i] = static_cast<char>((i * 131 + ANumero * 17 + i / 251) & 0xFF);
  return m;
}

std::vector<QByteArray> Recus(const TAbonneService &AAbonne) {
  std::vector<QByteArray> recus;
  for (const auto &n : AAbonne.notifications)
    if (n.genre == u"reception"_s) recus.push_back(n.donnees);
  return recus;
}

std::vector<int32_t> Accuses(const TAbonneService &AAbonne) {
  std::vector<int32_t> ids;
  for (const auto &n : AAbonne.notifications)
    if (n.genre == u"envoi"_s) ids.push_back(n.nombre);
  return ids;
}

}  // namespace

TEST_P(ServiceCommunicationEchange, DeuxServicesEchangentDansLesDeuxSensEntiersEtDansLOrdre) {
  const QString nom = NomTube();
  auto serveur = CreerServiceCommunication(
      CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheServeurTubeNomme>(
          nom, GetParam().modeServeur),
      ComPtr<IAttente>(attente_.get()), true);
  // The loop runs the idle services before each test of its condition, and this registration is
  // what gives the server its turn there.
  TServicesApplication::Ajouter(ComPtr<IServiceVelmo>(serveur.get()), dsiIdle, psiIndifferent,
                                false);
  auto abonneServeur = ComPtr<TAbonneService>(Creer<TAbonneService>());
  ComPtr<IInvocateurAbonnesServiceCommunication> invocateur;
  serveur->GetInvocateurAbonnes(invocateur);
  invocateur->Abonner(ComPtr<IAbonneServiceCommunication>(abonneServeur.get()), false);
  serveur->SetActif(true);
  auto connecteur = Connecteur(nom, GetParam().modeClient);
  connecteur->SetActif(true);
  // Each side learns its own channel number from its own opening. The two are kept apart below, as
  // nothing says that they are equal.
  AttendreQue([&] { return abonne_->A(u"ouverture"_s) && abonneServeur->A(u"ouverture"_s); });
  const TCanal canalClient = abonne_->Premiere(u"ouverture"_s).canal;
  const TCanal canalServeur = abonneServeur->Premiere(u"ouverture"_s).canal;

  // The smallest message, the two sides of the 16384 boundary, and one far larger than the others.
  const qsizetype tailles[] = {1, 16384, 16385, 4 * 1024 * 1024};
  std::vector<QByteArray> versServeur, versClient;
  std::vector<int32_t> idsClient, idsServeur;
  for (int i = 0; i < 4; ++i) {
    versServeur.push_back(MessageEchange(i, tailles[i]));
    // The other direction takes the sizes in reverse, so a 1-byte message crosses one of 4 MiB in
    // the first and last rounds. Numbers 10 to 13 keep these contents apart from messages 0 to 3.
    versClient.push_back(MessageEchange(10 + i, tailles[3 - i]));
    // Sending empties its argument, so copies are sent and the originals stay for the comparison.
    TBytes a = versServeur.back();
    TBytes b = versClient.back();
    idsClient.push_back(i + 1);
    idsServeur.push_back(serveur->NouvelIdEchange());
    connecteur->EnvoyerDonnees(canalClient, a, idsClient.back());
    serveur->EnvoyerDonnees(canalServeur, b, idsServeur.back());
    EXPECT_TRUE(a.isEmpty());
  }
  // Acknowledgements are awaited as well as data, since either may come last. With >= rather than
  // ==, a surplus message ends the wait and then fails the comparisons below instead of hanging
  // here.
  AttendreQue([&] {
    return Recus(*abonne_).size() >= 4 && Recus(*abonneServeur).size() >= 4 &&
           Accuses(*abonne_).size() >= 4 && Accuses(*abonneServeur).size() >= 4;
  });
  EXPECT_EQ(Recus(*abonneServeur), versServeur);
  EXPECT_EQ(Recus(*abonne_), versClient);
  EXPECT_EQ(Accuses(*abonne_), idsClient);
  EXPECT_EQ(Accuses(*abonneServeur), idsServeur);
  EXPECT_FALSE(abonne_->A(u"erreur"_s)) << abonne_->Premiere(u"erreur"_s).texte.toStdString();
  EXPECT_FALSE(abonneServeur->A(u"erreur"_s))
      << abonneServeur->Premiere(u"erreur"_s).texte.toStdString();

  // The client leaving ends its thread and closes the server's channel; the server goes on.
  connecteur->SetActif(false);
  EXPECT_FALSE(connecteur->GetActif());
  EXPECT_EQ(abonne_->notifications.back().genre, u"fin"_s);
  // The server learns of the departure through its own channel, so its "fermeture" can come after
  // the client's SetActif has returned and has to be awaited.
  AttendreQue([&] { return abonneServeur->A(u"fermeture"_s); });
  EXPECT_EQ(abonneServeur->Premiere(u"fermeture"_s).canal, canalServeur);
  EXPECT_TRUE(serveur->GetActif());
  serveur->SetActif(false);
  EXPECT_FALSE(serveur->GetActif());
  EXPECT_EQ(abonneServeur->notifications.back().genre, u"fin"_s);
  TServicesApplication::Enlever(ComPtr<IServiceVelmo>(serveur.get()));
}

// A byte pipe keeps no message boundaries of its own, so the second case shows that messages still
// arrive whole there. The lambda's result becomes part of the test name, for which googletest
// accepts letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, ServiceCommunicationEchange,
    ::testing::Values(TCasEchangeServices{"Messages", PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                          PIPE_READMODE_MESSAGE},
                      TCasEchangeServices{"OctetsEncapsules", PIPE_TYPE_BYTE, PIPE_READMODE_BYTE}),
    [](const auto &AInfo) { return std::string(AInfo.param.nom); });

namespace {

struct TCasArretEnEcriture {
  const char *nom;
  bool pairLit;
};

void PrintTo(const TCasArretEnEcriture &ACas, std::ostream *AFlux) {
  *AFlux << ACas.nom;
}

class ServiceCommunicationArret : public ServiceCommunicationTest,
                                  public ::testing::WithParamInterface<TCasArretEnEcriture> {};

}  // namespace

// A deactivation first asks for an orderly stop, which a pending write holds off: a peer that
// reads gets the whole message and its acknowledgement comes through before the end, without
// the clock moving; a peer that never reads is closed by force once 3 s have passed, and the
// write it held is dropped unacknowledged.
TEST_P(ServiceCommunicationArret, UneEcritureEnCoursRetientLArretAuPlusTroisSecondes) {
  THorlogeManuelle horloge;
  // Installed before the connector exists, so that its deadlines are read from the manual clock.
  // Declared after `horloge`, it is destroyed before the clock it refers to.
  TRemplacementHorloge remplacement(horloge);
  const QString nom = NomTube();
  // The peer is a bare pipe end with no service behind it, so the test alone decides if and when
  // anything is read.
  const THandle pair = CreateNamedPipe(nom, PIPE_ACCESS_DUPLEX,
                                       PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 0, 0, 0);
  ASSERT_NE(pair, INVALID_HANDLE_VALUE);
  auto connecteur = Connecteur(nom, PIPE_READMODE_MESSAGE);
  connecteur->SetActif(true);
  ASSERT_TRUE(ConnectNamedPipe(pair, nullptr));
  AttendreQue([&] { return abonne_->A(u"ouverture"_s); });
  const TCanal canal = abonne_->Premiere(u"ouverture"_s).canal;

  // Far more than the pipe holds: the write stays pending until the peer reads.
  const TBytes message = MessageEchange(1, 4 * 1024 * 1024);
  // `lire` tells the reader to read (true) or to leave without touching the pipe (false); `fermer`
  // lets it close its end.
  std::promise<bool> lire;
  std::promise<void> fermer;
  QByteArray lu;
  std::thread lecteur([&, lecture = lire.get_future(), fermeture = fermer.get_future()]() mutable {
    if (!lecture.get()) return;
    // One byte more than expected, so that a longer message would show in the comparison instead
    // of being cut to the right size.
    QByteArray tampon(message.size() + 1, Qt::Uninitialized);
    DWORD n = 0;
    if (ReadFile(pair, tampon.data(), static_cast<DWORD>(tampon.size()), &n, nullptr))
      lu = tampon.left(n);
    // The end stays open until the acknowledgement has been noted; closing right after the read
    // could end the channel first.
    fermeture.wait();
    (void)CloseHandle(pair);
  });
  const uint64_t debut = horloge.TickCount();
  bool ouvertALArret = false;
  bool fermeSignale = false;
  abonne_->surNotification = [&](const TNotification &ANotification) {
    // This runs inside SetActif(false), from the loop's idle step. The reading case releases the
    // reader; the other jumps 3001 ms, just past the 3000 ms limit, so no real time is spent.
    if (ANotification.genre == u"diffusion"_s) {
      // Broadcast after the orderly stop: that stop has run, and left the channel open.
      ouvertALArret = !abonne_->A(u"fermeture"_s);
      if (GetParam().pairLit)
        lire.set_value(true);
      else
        horloge.Avancer(3001);
    } else if (ANotification.genre == u"envoi"_s && GetParam().pairLit && !fermeSignale) {
      // A promise takes one value, and a second set_value would throw. The flag also tells the end
      // of the test whether the signal was given.
      fermeSignale = true;
      fermer.set_value();
    }
  };
  bool diffusee = false;
  // The earlier waits had no interval, so the first call comes from the deactivation, once its
  // stop has been asked. The broadcast then queues behind that stop and shows that it was handled.
  // Sent once, however many turns the loop makes.
  attente_->AvantBlocageBorne = [&] {
    if (!diffusee) connecteur->DiffuserParametre(canal, nullptr);
    diffusee = true;
  };
  TBytes donnees = message;
  connecteur->EnvoyerDonnees(canal, donnees, 9);
  connecteur->SetActif(false);

  EXPECT_FALSE(connecteur->GetActif());
  // It starts false, so a broadcast that never arrived fails here too.
  EXPECT_TRUE(ouvertALArret);
  EXPECT_TRUE(abonne_->A(u"fermeture"_s));
  EXPECT_EQ(abonne_->notifications.back().genre, u"fin"_s);
  EXPECT_FALSE(abonne_->A(u"erreur"_s)) << abonne_->Premiere(u"erreur"_s).texte.toStdString();
  if (GetParam().pairLit) {
    EXPECT_EQ(abonne_->Premiere(u"envoi"_s).nombre, 9);
    EXPECT_EQ(horloge.TickCount(), debut);
    // Without an acknowledgement nothing has released the reader, and the join below would never
    // return.
    if (!fermeSignale) fermer.set_value();
    // The channel may close as soon as the write is acknowledged, before the reader has kept
    // what it read: only its end makes `lu` safe to look at.
    lecteur.join();
    EXPECT_EQ(lu, message);
  } else {
    EXPECT_FALSE(abonne_->A(u"envoi"_s));
    // The reader is still blocked on `lire`. The value false makes it return before its
    // CloseHandle, so the test closes the pipe itself, and the join is needed because destroying a
    // joinable std::thread ends the program.
    lire.set_value(false);
    EXPECT_TRUE(CloseHandle(pair));
    lecteur.join();
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, ServiceCommunicationArret,
                         ::testing::Values(TCasArretEnEcriture{"QuiLit", true},
                                           TCasArretEnEcriture{"QuiNeLitJamais", false}),
                         [](const auto &AInfo) { return std::string(AInfo.param.nom); });

// The largest int32_t goes to 1, not to an overflow, and a negative id also restarts at 1. The
// result is never 0 in these cases, which matters because the communication thread gives no answer
// to a cancelled send whose id is 0.
TEST(ServiceCommunicationIds, LIdDEchangeSuivantRevientAUnApresLeMaximum) {
  const struct {
    int32_t dernier, suivant;
  } cas[] = {{0, 1}, {1, 2}, {2147483646, 2147483647}, {2147483647, 1}, {-5, 1}};
  for (const auto &c : cas) EXPECT_EQ(IdEchangeSuivant(c.dernier), c.suivant) << c.dernier;
}
