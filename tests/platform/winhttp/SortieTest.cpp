// A program that used the layer ends clean under LeakSanitizer: the worker threads end, with
// their connections and what OpenSSL keeps for each thread, before OpenSSL's own clean-up at
// exit. Run in a process of its own, where the layer is the first to set OpenSSL up, as in a
// program that uses nothing else of it.
// And libcurl is no needed library of such a program: opening a session and a connection, as a
// program does before its first window shows, loads nothing; the first request loads it.
// A Qt program ends clean too: the workers make no Qt object of their own, and a worker that a
// caller's callback made touch Qt ends before the application object does.

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include "platform/winhttp/WinHttp.h"
#include "tests/platform/winhttp/JournalFils.h"
#include "tests/platform/winhttp/PiloteWinHttp.h"
#include "tests/support/ProcessusFils.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

using namespace testwinhttp;

namespace {
bool LibcurlChargee() {
  void *h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

int Obtenir(HINTERNET session, int port, bool https) {
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(port)));
  TPilote p(WinHttpOpenRequest(connexion, QStringLiteral("GET"), QStringLiteral("/texte"),
                               QStringLiteral("HTTP/1.1"), {}, nullptr,
                               https ? WINHTTP_FLAG_SECURE : 0));
  return p.Executer().Statut;
}
}  // namespace

// The program the test below runs: one request in clear, then two over TLS.
TEST(WinHttpSortie, DISABLED_ProgrammeClient) {
  testhttp::TServeurTest clair;
  clair.Demarrer();
  THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                  {}, WINHTTP_FLAG_ASYNC));
  EXPECT_EQ(Obtenir(session, clair.Port(), false), 200);
  const testpki::TAutorite autorite =
      testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Test CA Sortie"));
  testhttp::FaireConfianceMachine(autorite.Certificat());
  auto tls = testhttp::DemarrerServeurTls(autorite.EmettreServeur(), autorite.Certificat());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Obtenir(session, tls->Port(), true), 200);
}

TEST(WinHttpSortie, UnProgrammeQuiAUtiliseLaCoucheSeTermineSansFuite) {
  test2p::ExecuterTestDesactiveSansFuite(QStringLiteral("WinHttpSortie.DISABLED_ProgrammeClient"));
}

// The program the test below runs.
TEST(WinHttpSortie, DISABLED_ProgrammeSessionSansRequete) {
  ASSERT_FALSE(LibcurlChargee());
  testhttp::TServeurTest clair;
  clair.Demarrer();
  THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                  {}, WINHTTP_FLAG_ASYNC));
  ASSERT_TRUE(session);
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(clair.Port())));
  ASSERT_TRUE(connexion);
  EXPECT_FALSE(LibcurlChargee());
  EXPECT_EQ(Obtenir(session, clair.Port(), false), 200);
  EXPECT_TRUE(LibcurlChargee());
}

TEST(WinHttpSortie, UneSessionOuverteNeChargeLibcurlQuASaPremiereRequete) {
  test2p::ExecuterTestDesactiveSansFuite(
      QStringLiteral("WinHttpSortie.DISABLED_ProgrammeSessionSansRequete"));
}

// An HTTPS server whose authority, a new one, the machine's store trusts (the next connection
// reads the store again), and a connection of an asynchronous session to it.
struct TServeurTlsDeConfiance {
  static std::unique_ptr<testhttp::TServeurTest> Demarrer(const testpki::TAutorite &autorite) {
    testhttp::FaireConfianceMachine(autorite.Certificat());
    return testhttp::DemarrerServeurTls(autorite.EmettreServeur(), autorite.Certificat());
  }
  explicit TServeurTlsDeConfiance(const QString &nomAutorite)
      : Autorite(testpki::TAutorite::Creer(nomAutorite)),
        Serveur(Demarrer(Autorite)),
        Session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {},
                            WINHTTP_FLAG_ASYNC)),
        Connexion(WinHttpConnect(Session, QStringLiteral("127.0.0.1"), Word(Serveur->Port()))) {}
  const testpki::TAutorite Autorite;
  const std::unique_ptr<testhttp::TServeurTest> Serveur;
  const THandleAuto Session, Connexion;
};

constexpr char FinApresApplication[] = "a worker's Qt thread ended after the application object";

// Says, at the end of its thread, when that end came after the application object.
struct TTemoinFinFil {
  ~TTemoinFinFil() {
    if (!QCoreApplication::instance()) std::fprintf(stderr, "%s\n", FinApresApplication);
  }
};

// A request's journal whose callback, on any thread but the caller's (the worker, which brings
// what the caller waits for asleep), makes a Qt object first, as a client's callback may: Qt
// adopts the thread, and its Qt data goes at the thread's end.
struct TJournalQt {
  testwinhttp::TJournalFils Journal;
  const std::thread::id Appelant = std::this_thread::get_id();

  static void Rappel(HINTERNET h, DWORD_PTR ctx, DWORD statut, void *info, DWORD lg) {
    auto &j = *reinterpret_cast<TJournalQt *>(ctx);
    if (std::this_thread::get_id() != j.Appelant) {
      const QObject objet;
      static thread_local const TTemoinFinFil temoin;
    }
    testwinhttp::TJournalFils::Rappel(h, reinterpret_cast<DWORD_PTR>(&j.Journal), statut, info, lg);
  }
};

// The program the test below runs: a Qt application object, HTTPS requests whose callbacks make a
// Qt object on the worker, then the application object destroyed, then the exit.
TEST(WinHttpSortie, DISABLED_ProgrammeQtDontUnTravailleurAToucheQt) {
  int argc = 1;
  char nom[] = "velmo_sortie";
  char *argv[] = {nom, nullptr};
  auto application = std::make_unique<QCoreApplication>(argc, argv);
  const TServeurTlsDeConfiance tls(QStringLiteral("CN=Velmo Test CA Sortie Qt"));
  for (int i = 0; i < 2; ++i) {
    TJournalQt j;
    const HINTERNET requete = testwinhttp::OuvrirGetAvecRappel(
        tls.Connexion, QStringLiteral("/texte"), &TJournalQt::Rappel, &j, WINHTTP_FLAG_SECURE);
    ASSERT_NE(requete, nullptr);
    bool toutPilote = false;
    EXPECT_EQ(testwinhttp::EchangerGet(requete, j.Journal, false, toutPilote), "Bonjour");
    ASSERT_TRUE(WinHttpCloseHandle(requete));
    ASSERT_TRUE(j.Journal.Attendre(WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING));
    EXPECT_GT(j.Journal.SurCeFilEtAilleurs().second, 0) << "the worker brought nothing";
  }
  application.reset();
}

TEST(WinHttpSortie, UnProgrammeQtSeTermineSansErreurApresSonObjetApplication) {
  test2p::ExecuterTestDesactiveSansFuite(
      QStringLiteral("WinHttpSortie.DISABLED_ProgrammeQtDontUnTravailleurAToucheQt"),
      FinApresApplication);
}

// Qt's hooks for tools (qtHookData, of its private qhooks_p.h): the one called for each Qt object
// made, and the threads that made one while it is installed.
extern "C" Q_CORE_EXPORT quintptr qtHookData[];

namespace {
constexpr int TailleCrochets = 1;     // QHooks::HookDataSize
constexpr int CrochetAjoutObjet = 3;  // QHooks::AddQObject
std::mutex GMutexFilsObjets;
std::set<std::thread::id> GFilsObjets;

void NoterObjet(QObject *) {
  std::lock_guard<std::mutex> l(GMutexFilsObjets);
  GFilsObjets.insert(std::this_thread::get_id());
}

struct TCrochetObjets {
  TCrochetObjets() : avant(qtHookData[CrochetAjoutObjet]) {
    qtHookData[CrochetAjoutObjet] = reinterpret_cast<quintptr>(&NoterObjet);
  }
  ~TCrochetObjets() { qtHookData[CrochetAjoutObjet] = avant; }
  const quintptr avant;
};
}  // namespace

// The worker that sets a new connection up reads the trusted roots (the machine's store, its
// index, each certificate and its properties) with plain reads: it makes no Qt object, which
// would have Qt adopt its thread. A new authority in the store makes the connection read it
// again; the caller waits asleep, so the worker does it all.
TEST(WinHttpSortie, UnTravailleurQuiEtablitUneConnexionTlsNeCreeAucunObjetQt) {
  ASSERT_GT(qtHookData[TailleCrochets], quintptr(CrochetAjoutObjet));
  const TServeurTlsDeConfiance tls(QStringLiteral("CN=Velmo Test CA Objets Qt"));
  {
    const TCrochetObjets crochet;
    TPilote p(WinHttpOpenRequest(tls.Connexion, QStringLiteral("GET"), QStringLiteral("/texte"),
                                 QStringLiteral("HTTP/1.1"), {}, nullptr, WINHTTP_FLAG_SECURE));
    EXPECT_EQ(p.Executer().Statut, 200);
  }
  std::lock_guard<std::mutex> l(GMutexFilsObjets);
  GFilsObjets.erase(std::this_thread::get_id());
  EXPECT_TRUE(GFilsObjets.empty()) << GFilsObjets.size() << " other thread(s) made Qt objects";
}
