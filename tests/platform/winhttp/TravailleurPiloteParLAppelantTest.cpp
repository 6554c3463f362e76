// A caller waiting for its asynchronous request's notifications drives the worker's transfers on
// its own thread while the worker is idle: the same notifications in the same order, the closing
// last; what still runs when it stops waiting goes back to the worker, and a worker that is
// driving is never taken over.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/winhttp/WinHttp.h"
#include "tests/platform/winhttp/JournalFils.h"
#include "tests/platform/winhttp/PiloteWinHttp.h"
#include "tests/support/http/ServeursTest.h"

using testwinhttp::THandleAuto;

namespace {
using TJournal = testwinhttp::TJournalFils;
using testwinhttp::DelaiMaxPilotage;
using testwinhttp::EchangerGet;

HINTERNET OuvrirRequete(HINTERNET connexion, const QString &chemin, TJournal &j) {
  return testwinhttp::OuvrirRequeteJournalisee(connexion, chemin, j);
}
}  // namespace

// The same exchanges, on a new connection and on a kept-alive one, give the same notifications in
// the same order whether the worker drives them or the waiting caller does; driven by the caller,
// every one of them comes on its thread, the closing last.
TEST(PilotageAttente, LAppelantQuiPiloteRecoitLesMemesNotificationsSurSonFil) {
  testhttp::TServeurTest serveur;
  serveur.Demarrer();
  std::vector<std::vector<DWORD>> listes[2];
  for (const bool piloter : {false, true}) {
    SCOPED_TRACE(piloter ? "driven by the caller" : "driven by the worker");
    THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                    {}, WINHTTP_FLAG_ASYNC));
    THandleAuto connexion(
        WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      TJournal j;
      HINTERNET requete = OuvrirRequete(connexion, QStringLiteral("/texte"), j);
      ASSERT_NE(requete, nullptr);
      bool toutPilote = false;
      EXPECT_EQ(EchangerGet(requete, j, piloter, toutPilote), QByteArray("Bonjour"));
      ASSERT_TRUE(WinHttpCloseHandle(requete));
      ASSERT_TRUE(j.Attendre(WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING));
      const std::vector<DWORD> liste = j.Liste();
      EXPECT_EQ(liste.back(), WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING);
      listes[piloter].push_back(liste);
      if (piloter) {
        EXPECT_TRUE(toutPilote) << "an idle worker's engine was not taken by the waiting caller";
        EXPECT_EQ(j.SurCeFilEtAilleurs().second, 0) << "a notification came on another thread";
      }
    }
  }
  EXPECT_EQ(listes[1], listes[0]);
}

// A caller that stops waiting while its request still runs (sent, the answer not there yet)
// leaves it to the worker, which brings the answer to a caller asleep; one that announced it
// would drive and never did hands its sending over the same way.
TEST(PilotageAttente, CeQuiTourneEncoreQuandLAppelantCesseDAttendreVaAuTravailleur) {
  testhttp::TServeurTest serveur;
  serveur.Demarrer();
  THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                  {}, WINHTTP_FLAG_ASYNC));
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
  struct TCas {
    const char *Nom;
    bool Piloter;
  };
  for (const TCas &c : {TCas{"stopped driving once the request was sent", true},
                        TCas{"announced, never drove", false}}) {
    SCOPED_TRACE(c.Nom);
    TJournal j;
    // The server answers long after the request is sent: what brings the answer is the worker.
    HINTERNET requete = OuvrirRequete(connexion, QStringLiteral("/lent?ms=1500"), j);
    ASSERT_NE(requete, nullptr);
    {
      TPilotageAttente annonce;
      ASSERT_TRUE(WinHttpSendRequest(requete, {}, 0, nullptr, 0, 0, 0));
      if (c.Piloter) {
        EXPECT_TRUE(
            WinHttpPiloterAttente(requete, j.Fin(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE)));
      }
    }
    ASSERT_TRUE(j.Attendre(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE));
    ASSERT_TRUE(WinHttpReceiveResponse(requete, nullptr));
    ASSERT_TRUE(j.Attendre(WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE));
    ASSERT_TRUE(WinHttpQueryDataAvailable(requete, nullptr));
    ASSERT_TRUE(j.Attendre(WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE));
    char tampon[16] = {};
    ASSERT_TRUE(WinHttpReadData(requete, tampon, sizeof tampon - 1, nullptr));
    ASSERT_TRUE(j.Attendre(WINHTTP_CALLBACK_STATUS_READ_COMPLETE));
    EXPECT_EQ(QByteArray(tampon), QByteArray("fin"));
    ASSERT_TRUE(WinHttpCloseHandle(requete));
    ASSERT_TRUE(j.Attendre(WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING));
    EXPECT_EQ(j.Liste().back(), WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING);
    EXPECT_GT(j.SurCeFilEtAilleurs().second, 0) << "the worker brought nothing";
  }
}

// While the worker drives (here held in a callback of another request of the same session), a
// waiting caller does not take its engine over: it waits, and the worker serves its request
// once free, on the worker's thread.
TEST(PilotageAttente, UnTravailleurQuiPiloteNEstPasPrisParLAppelant) {
  // The first answer comes only once its receiving was asked for: the worker then brings it,
  // whatever the time the caller took to ask.
  std::promise<void> reception;
  const std::shared_future<void> receptionDemandee = reception.get_future().share();
  testhttp::TServeurTest serveur;
  serveur.Http().Get("/apres-reception",
                     [receptionDemandee](const httplib::Request &, httplib::Response &res) {
                       (void)receptionDemandee.wait_for(DelaiMaxPilotage);
                       res.set_content("fin", "text/plain");
                     });
  serveur.Demarrer();
  THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                  {}, WINHTTP_FLAG_ASYNC));
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
  TJournal a;
  a.Retenir = WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE;
  HINTERNET requeteA = OuvrirRequete(connexion, QStringLiteral("/apres-reception"), a);
  ASSERT_NE(requeteA, nullptr);
  ASSERT_TRUE(WinHttpSendRequest(requeteA, {}, 0, nullptr, 0, 0, 0));
  ASSERT_TRUE(a.Attendre(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE));
  ASSERT_TRUE(WinHttpReceiveResponse(requeteA, nullptr));
  reception.set_value();
  {
    // The answer comes later: the worker brings it, and stays in the callback.
    std::unique_lock<std::mutex> l(a.M);
    ASSERT_TRUE(a.Cv.wait_for(l, DelaiMaxPilotage, [&] { return a.Retenu; }));
  }

  TJournal b;
  HINTERNET requeteB = OuvrirRequete(connexion, QStringLiteral("/texte"), b);
  ASSERT_NE(requeteB, nullptr);
  {
    TPilotageAttente annonce;
    ASSERT_TRUE(WinHttpSendRequest(requeteB, {}, 0, nullptr, 0, 0, 0));
    EXPECT_FALSE(
        WinHttpPiloterAttente(requeteB, b.Fin(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE)))
        << "the caller took the engine from its driving worker";
  }
  {
    std::lock_guard<std::mutex> l(a.M);
    a.Relacher = true;
    a.Cv.notify_all();
  }
  ASSERT_TRUE(b.Attendre(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE));
  EXPECT_EQ(b.SurCeFilEtAilleurs().first, 0);
  ASSERT_TRUE(WinHttpCloseHandle(requeteB));
  ASSERT_TRUE(WinHttpCloseHandle(requeteA));
  EXPECT_TRUE(a.Attendre(WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING));
  EXPECT_TRUE(b.Attendre(WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING));
}
