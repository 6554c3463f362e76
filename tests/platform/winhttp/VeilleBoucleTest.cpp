// A caller whose wait turns its thread's Qt event loop has that loop watch its request's answer:
// every notification then comes on its thread, the worker never brings one; a watch whose engine
// another thread drives stands down, and the worker brings what is left.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/winhttp/VeilleBoucleWinHttp.h"
#include "platform/winhttp/WinHttp.h"
#include "tests/platform/winhttp/JournalFils.h"
#include "tests/platform/winhttp/PiloteWinHttp.h"
#include "tests/support/http/ServeursTest.h"

using testwinhttp::THandleAuto;

namespace veilleboucle {

constexpr int GardeMs = 30000;

QCoreApplication &Application() {
  static int argc = 1;
  static char nom[] = "velmo_test";
  static char *argv[] = {nom, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

using TJournal = testwinhttp::TJournalFils;

HINTERNET OuvrirRequete(HINTERNET connexion, const QString &chemin, TJournal &j) {
  return testwinhttp::OuvrirRequeteJournalisee(connexion, chemin, j);
}

// A whole GET, each of its waits asleep: the worker brings everything. The body read.
QByteArray EchangerEndormi(HINTERNET connexion, const QString &chemin) {
  TJournal j;
  HINTERNET r = OuvrirRequete(connexion, chemin, j);
  bool toutPilote = false;
  const QByteArray corps = r ? testwinhttp::EchangerGet(r, j, false, toutPilote) : QByteArray();
  if (r && WinHttpCloseHandle(r)) (void)j.Attendre(WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING);
  return corps;
}

// The order given, then this thread's loop turned until the status comes, as the message-pumping
// wait of a client does: the exchange's announcement (`annonce`) lives from its first order to its
// end; the watch of the engine of requete begins after the order, under the announcement, which
// ends only while the loop turns and begins again before the watch ends. What a wait leaves
// running then stays for the next one's watch: the announcement never ends outside a watch in the
// middle of an exchange, which would hand the running transfer to the worker (and the worker,
// woken, would race the next wait's watch for the engine). Whether the loop watched.
bool DonnerEtAttendreSurLaBoucle(std::optional<TPilotageAttente> &annonce, HINTERNET requete,
                                 TJournal &j, DWORD statut, const std::function<bool()> &ordre) {
  if (!ordre()) return false;
  TVeilleBoucleWinHttp veille(requete);
  const bool active = veille.Active();
  annonce.reset();
  const QDeadlineTimer garde(GardeMs);
  while (!j.Fin(statut)() && !garde.hasExpired())
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::WaitForMoreEvents);
  annonce.emplace();
  return active;
}

// A GET's four waits (its sending, its headers, its data, their reading into tampon), each order
// given and awaited on this thread's loop. Whether the loop watched every one.
bool LireSurLaBoucle(std::optional<TPilotageAttente> &annonce, HINTERNET requete, TJournal &j,
                     char (&tampon)[32]) {
  bool veille = DonnerEtAttendreSurLaBoucle(
      annonce, requete, j, WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE,
      [&] { return WinHttpSendRequest(requete, {}, 0, nullptr, 0, 0, 0); });
  veille &=
      DonnerEtAttendreSurLaBoucle(annonce, requete, j, WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE,
                                  [&] { return WinHttpReceiveResponse(requete, nullptr); });
  veille &=
      DonnerEtAttendreSurLaBoucle(annonce, requete, j, WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE,
                                  [&] { return WinHttpQueryDataAvailable(requete, nullptr); });
  veille &= DonnerEtAttendreSurLaBoucle(
      annonce, requete, j, WINHTTP_CALLBACK_STATUS_READ_COMPLETE,
      [&] { return WinHttpReadData(requete, tampon, sizeof tampon - 1, nullptr); });
  return veille;
}

// The server answers only once the loop turns (the answer waits for one of its timers): the
// answer comes while the thread waits in its loop, and every notification of an exchange whose
// waits the loop watched, its closing included, comes on that thread. (A watch stands down when
// it finds the worker still ending the turn of the exchange before: the worker then brings the
// answer.)
TEST(VeilleBoucleWinHttp, LaReponseArriveSurLeFilDontLaBoucleAttend) {
  Application();
  std::promise<void> boucleTournee;
  std::shared_future<void> tournee = boucleTournee.get_future().share();
  testhttp::TServeurTest serveur;
  serveur.Http().Get("/apres-tour", [tournee](const httplib::Request &, httplib::Response &res) {
    const bool vu = tournee.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    res.set_content(vu ? "fin" : "la boucle n'a pas tourné", "text/plain");
  });
  serveur.Demarrer();
  THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                  {}, WINHTTP_FLAG_ASYNC));
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
  // The session's worker started: its first order is not one it can race the watch for.
  ASSERT_EQ(EchangerEndormi(connexion, QStringLiteral("/texte")), QByteArray("Bonjour"));
  // A request never sent, through which the closing of the others is watched (a closed handle
  // names no engine any more): closed under the watch, a request leaves the worker asleep, and the
  // next one finds the engine idle.
  THandleAuto temoin(WinHttpOpenRequest(connexion, QStringLiteral("GET"), QStringLiteral("/texte"),
                                        {}, {}, nullptr, 0));
  QTimer::singleShot(0, [&] { boucleTournee.set_value(); });
  int veillesEntieres = 0;
  // The first exchanges may find the worker still ending the warm-up's turn.
  for (int i = 0; i < 10 && veillesEntieres < 2; ++i) {
    SCOPED_TRACE(i);
    TJournal j;
    HINTERNET requete = OuvrirRequete(connexion, QStringLiteral("/apres-tour"), j);
    ASSERT_NE(requete, nullptr);
    char tampon[32] = {};
    std::optional<TPilotageAttente> annonce(std::in_place);
    bool veille = LireSurLaBoucle(annonce, requete, j, tampon);
    EXPECT_EQ(QByteArray(tampon), QByteArray("fin"));
    veille &=
        DonnerEtAttendreSurLaBoucle(annonce, temoin, j, WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING,
                                    [&] { return WinHttpCloseHandle(requete); });
    annonce.reset();
    ASSERT_TRUE(j.Attendre(WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING));
    if (veille) {
      ++veillesEntieres;
      EXPECT_EQ(j.SurCeFilEtAilleurs().second, 0)
          << "a notification came on another thread than the waiting one";
    }
  }
  EXPECT_GT(veillesEntieres, 0) << "no exchange was watched by the loop from end to end";
}

// The worker still runs a callback of a turn that leaves no transfer (the closing of a request
// it was driving) when this thread gives its next order and begins to watch: the watch waits for
// that turn's end, its loop turning, instead of handing the exchange to the worker, and brings
// every notification of the new exchange on this thread.
TEST(VeilleBoucleWinHttp, UnRappelDuTravailleurEnCoursNeLuiCedePasLEchangeSuivant) {
  Application();
  std::promise<void> finTest;
  std::shared_future<void> fin = finTest.get_future().share();
  testhttp::TServeurTest serveur;
  serveur.Http().Get("/jamais", [fin](const httplib::Request &, httplib::Response &res) {
    (void)fin.wait_for(std::chrono::seconds(60));
    res.set_content("fin", "text/plain");
  });
  serveur.Demarrer();
  struct TFin {
    std::promise<void> &P;
    ~TFin() { P.set_value(); }
  } finAuRetour{finTest};
  THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                  {}, WINHTTP_FLAG_ASYNC));
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
  // A request whose answer never comes, closed while the worker drives it: the worker takes it
  // out of its transfers and stays in its closing's callback.
  TJournal avant;
  avant.Retenir = WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING;
  HINTERNET precedente = OuvrirRequete(connexion, QStringLiteral("/jamais"), avant);
  ASSERT_NE(precedente, nullptr);
  ASSERT_TRUE(WinHttpSendRequest(precedente, {}, 0, nullptr, 0, 0, 0));
  ASSERT_TRUE(avant.Attendre(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE));
  ASSERT_TRUE(WinHttpReceiveResponse(precedente, nullptr));
  ASSERT_TRUE(WinHttpCloseHandle(precedente));
  {
    std::unique_lock<std::mutex> l(avant.M);
    ASSERT_TRUE(avant.Cv.wait_for(l, testwinhttp::DelaiMaxPilotage, [&] { return avant.Retenu; }));
  }
  const auto relacher = [&] {
    std::lock_guard<std::mutex> l(avant.M);
    avant.Relacher = true;
    avant.Cv.notify_all();
  };
  // Let go however the test ends: the worker then ends its turn.
  struct TRelacher {
    const std::function<void()> F;
    ~TRelacher() { F(); }
  } relacherAuRetour{relacher};
  ASSERT_EQ(avant.SurCeFilEtAilleurs().first, 0) << "the closing came on this thread";

  TJournal j;
  HINTERNET requete = OuvrirRequete(connexion, QStringLiteral("/texte"), j);
  ASSERT_NE(requete, nullptr);
  // The callback lets go once this thread's loop turns under the watch.
  QTimer::singleShot(0, relacher);
  char tampon[32] = {};
  std::optional<TPilotageAttente> annonce(std::in_place);
  const bool veille = LireSurLaBoucle(annonce, requete, j, tampon);
  annonce.reset();
  EXPECT_EQ(QByteArray(tampon), QByteArray("Bonjour"));
  EXPECT_TRUE(veille) << "the watch gave the exchange up to the worker's callback";
  EXPECT_EQ(j.SurCeFilEtAilleurs().second, 0)
      << "a notification came on another thread than the waiting one";
  ASSERT_TRUE(WinHttpCloseHandle(requete));
  ASSERT_TRUE(j.Attendre(WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING));
}

// While this thread's loop watches a request whose answer is late, another thread's request on
// the same session wakes the worker, which drives the engine: the watch stands down at its next
// turn, and both answers come whole.
TEST(VeilleBoucleWinHttp, UnMoteurPiloteAilleursFaitCederLaVeilleSansRienPerdre) {
  Application();
  std::promise<void> autreFini;
  std::shared_future<void> fini = autreFini.get_future().share();
  testhttp::TServeurTest serveur;
  serveur.Http().Get("/apres-autre", [fini](const httplib::Request &, httplib::Response &res) {
    (void)fini.wait_for(std::chrono::seconds(60));
    res.set_content("fin", "text/plain");
  });
  serveur.Demarrer();
  THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                  {}, WINHTTP_FLAG_ASYNC));
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
  TJournal j;
  HINTERNET requete = OuvrirRequete(connexion, QStringLiteral("/apres-autre"), j);
  ASSERT_NE(requete, nullptr);
  QByteArray corpsAutre;
  std::thread autre;
  // Once the watch is on, from the loop: the other thread's exchange, all its waits asleep.
  QTimer::singleShot(0, [&] {
    autre = std::thread([&] {
      corpsAutre = EchangerEndormi(connexion, QStringLiteral("/texte"));
      autreFini.set_value();
    });
  });
  char tampon[32] = {};
  std::optional<TPilotageAttente> annonce(std::in_place);
  (void)LireSurLaBoucle(annonce, requete, j, tampon);
  annonce.reset();
  ASSERT_TRUE(autre.joinable());
  autre.join();
  EXPECT_EQ(corpsAutre, QByteArray("Bonjour"));
  EXPECT_EQ(QByteArray(tampon), QByteArray("fin"));
  ASSERT_TRUE(WinHttpCloseHandle(requete));
  ASSERT_TRUE(j.Attendre(WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING));
}

}  // namespace veilleboucle
