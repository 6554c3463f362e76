// Delivery of the status notifications: a callback may call into any handle while another
// thread delivers that handle's notifications; a call made while the last callback runs is
// served on its own thread, and the closing waits for that callback.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/winhttp/WinHttp.h"
#include "tests/platform/winhttp/PiloteWinHttp.h"
#include "tests/support/http/ServeursTest.h"

using testwinhttp::THandleAuto;

namespace {

constexpr auto DelaiMax = std::chrono::seconds(20);

// What a request's callback does to the other request once both callbacks run at once.
enum class TAppelCroise { Lire, Fermer };

struct TCote;

// The meeting point of the two callbacks, and what they saw.
struct TCroisement {
  std::mutex M;
  std::condition_variable Cv;
  bool Arme = false;
  int Arrives = 0;
  TAppelCroise Appel = TAppelCroise::Lire;
};

struct TCote {
  TCroisement *Croisement = nullptr;
  HINTERNET Requete = nullptr;
  HINTERNET Autre = nullptr;
  std::vector<DWORD> Statuts;
  int LecturesCompletes = 0;
  bool Ferme = false;
  bool AppelAccepte = false;
  bool StatutAutreLu = false;
  char Tampon[4] = {};

  static void Rappel(HINTERNET, DWORD_PTR ctx, DWORD statut, void *, DWORD) {
    auto *c = reinterpret_cast<TCote *>(ctx);
    TCroisement &x = *c->Croisement;
    bool rencontre = false;
    {
      std::lock_guard<std::mutex> l(x.M);
      c->Statuts.push_back(statut);
      if (statut == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) c->Ferme = true;
      if (statut == WINHTTP_CALLBACK_STATUS_READ_COMPLETE && ++c->LecturesCompletes == 1 && x.Arme)
        rencontre = true;
      x.Cv.notify_all();
    }
    if (!rencontre) return;
    // Both callbacks are running, each on its own thread, before either touches the other
    // request.
    {
      std::unique_lock<std::mutex> l(x.M);
      ++x.Arrives;
      x.Cv.notify_all();
      if (!x.Cv.wait_for(l, DelaiMax, [&] { return x.Arrives == 2; })) return;
    }
    DWORD statutAutre = 0, lg = sizeof statutAutre;
    const bool statutLu =
        WinHttpQueryHeaders(c->Autre, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, {},
                            &statutAutre, &lg, nullptr) &&
        statutAutre == 200;
    const bool accepte = x.Appel == TAppelCroise::Lire
                             ? WinHttpReadData(c->Autre, c->Tampon, 1, nullptr)
                             : WinHttpCloseHandle(c->Autre);
    std::lock_guard<std::mutex> l(x.M);
    c->StatutAutreLu = statutLu;
    c->AppelAccepte = accepte;
    x.Cv.notify_all();
  }

  bool Attendre(std::unique_lock<std::mutex> &l, DWORD statut) {
    return Croisement->Cv.wait_for(l, DelaiMax, [&] {
      return std::find(Statuts.begin(), Statuts.end(), statut) != Statuts.end();
    });
  }
};

// Drives a request up to body data waiting to be read.
void AmenerAuxDonnees(TCote &c) {
  std::unique_lock<std::mutex> l(c.Croisement->M);
  l.unlock();
  ASSERT_TRUE(WinHttpSendRequest(c.Requete, {}, 0, nullptr, 0, 0, 0));
  l.lock();
  ASSERT_TRUE(c.Attendre(l, WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE));
  l.unlock();
  ASSERT_TRUE(WinHttpReceiveResponse(c.Requete, nullptr));
  l.lock();
  ASSERT_TRUE(c.Attendre(l, WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE));
  l.unlock();
  ASSERT_TRUE(WinHttpQueryDataAvailable(c.Requete, nullptr));
  l.lock();
  ASSERT_TRUE(c.Attendre(l, WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE));
}

}  // namespace

TEST(LivraisonWinHttp, DeuxRequetesDontLesRappelsAppellentLAutreNeSeBloquentPas) {
  testhttp::TServeurTest serveur;
  serveur.Demarrer();
  struct TCas {
    const char *Nom;
    TAppelCroise Appel;
  };
  const TCas cas[] = {{"each reads the other", TAppelCroise::Lire},
                      {"each closes the other", TAppelCroise::Fermer}};
  for (const TCas &cas1 : cas) {
    SCOPED_TRACE(cas1.Nom);
    THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                    {}, WINHTTP_FLAG_ASYNC));
    THandleAuto connexion(
        WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
    TCroisement x;
    x.Appel = cas1.Appel;
    TCote a, b;
    for (TCote *c : {&a, &b}) {
      c->Croisement = &x;
      c->Requete = WinHttpOpenRequest(connexion, QStringLiteral("GET"), QStringLiteral("/texte"),
                                      {}, {}, nullptr, 0);
      ASSERT_NE(c->Requete, nullptr);
      DWORD_PTR ctx = reinterpret_cast<DWORD_PTR>(c);
      ASSERT_TRUE(WinHttpSetOption(c->Requete, WINHTTP_OPTION_CONTEXT_VALUE, &ctx, sizeof ctx));
      ASSERT_NE(WinHttpSetStatusCallback(c->Requete, &TCote::Rappel,
                                         WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0),
                WINHTTP_INVALID_STATUS_CALLBACK);
    }
    a.Autre = b.Requete;
    b.Autre = a.Requete;
    AmenerAuxDonnees(a);
    AmenerAuxDonnees(b);
    ASSERT_FALSE(HasFatalFailure());
    {
      std::lock_guard<std::mutex> l(x.M);
      x.Arme = true;
    }

    // Each read completes at once, on the thread that asks, and its callback meets the other's.
    bool luA = false, luB = false;
    std::thread ta([&] { luA = WinHttpReadData(a.Requete, a.Tampon, 1, nullptr); });
    std::thread tb([&] { luB = WinHttpReadData(b.Requete, b.Tampon, 1, nullptr); });
    bool fini;
    {
      std::unique_lock<std::mutex> l(x.M);
      fini = x.Cv.wait_for(l, DelaiMax, [&] {
        return cas1.Appel == TAppelCroise::Lire
                   ? a.LecturesCompletes == 2 && b.LecturesCompletes == 2
                   : a.Ferme && b.Ferme;
      });
    }
    if (!fini) {
      // The two callbacks wait on each other: nothing can end this process cleanly.
      ADD_FAILURE() << "the two callbacks are blocked on each other";
      std::fflush(nullptr);
      std::_Exit(1);
    }
    ta.join();
    tb.join();
    EXPECT_TRUE(luA);
    EXPECT_TRUE(luB);
    if (cas1.Appel == TAppelCroise::Lire) {
      for (TCote *c : {&a, &b}) {
        EXPECT_TRUE(WinHttpCloseHandle(c->Requete));
      }
    }
    std::unique_lock<std::mutex> l(x.M);
    for (TCote *c : {&a, &b}) {
      EXPECT_TRUE(c->AppelAccepte);
      EXPECT_TRUE(c->StatutAutreLu);
      ASSERT_TRUE(c->Attendre(l, WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING));
      EXPECT_EQ(c->Statuts.back(), WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING);
    }
  }
}

namespace {

// A request's notifications with the thread of each, and a callback of data available that holds
// its thread until the test lets it go.
struct TRetenue {
  std::mutex M;
  std::condition_variable Cv;
  std::vector<std::pair<DWORD, std::thread::id>> Statuts;
  int EnCours = 0;               // callbacks of the request running now
  int EnCoursALaFermeture = -1;  // the same, when the closing notification came
  bool Retenir = false, Retenu = false, Relacher = false;

  static void Rappel(HINTERNET, DWORD_PTR ctx, DWORD statut, void *, DWORD) {
    auto &r = *reinterpret_cast<TRetenue *>(ctx);
    std::unique_lock<std::mutex> l(r.M);
    if (statut == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) r.EnCoursALaFermeture = r.EnCours;
    ++r.EnCours;
    r.Statuts.emplace_back(statut, std::this_thread::get_id());
    r.Cv.notify_all();
    if (statut == WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE && r.Retenir) {
      r.Retenu = true;
      r.Cv.notify_all();
      (void)r.Cv.wait_for(l, DelaiMax, [&] { return r.Relacher; });
    }
    --r.EnCours;
  }

  // The thread that got the notification, or none yet.
  std::thread::id Fil(DWORD statut) {
    for (const auto &[s, fil] : Statuts)
      if (s == statut) return fil;
    return {};
  }

  bool Attendre(std::unique_lock<std::mutex> &l, DWORD statut) {
    return Cv.wait_for(l, DelaiMax, [&] { return Fil(statut) != std::thread::id(); });
  }
};

}  // namespace

// The caller answers a callback at once, often before the thread that ran it gets the processor
// back: its call is served on its own thread then, not left to that thread. Only the closing
// notification waits for the callback still running, so that nothing runs on the caller's
// context after it.
TEST(LivraisonWinHttp, UnAppelPendantLeDernierRappelEstServiSurSonFilEtLaFermetureAttendCeRappel) {
  testhttp::TServeurTest serveur;
  serveur.Demarrer();
  THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                  {}, WINHTTP_FLAG_ASYNC));
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
  HINTERNET requete = WinHttpOpenRequest(connexion, QStringLiteral("GET"), QStringLiteral("/texte"),
                                         {}, {}, nullptr, 0);
  ASSERT_NE(requete, nullptr);
  TRetenue r;
  DWORD_PTR ctx = reinterpret_cast<DWORD_PTR>(&r);
  ASSERT_TRUE(WinHttpSetOption(requete, WINHTTP_OPTION_CONTEXT_VALUE, &ctx, sizeof ctx));
  ASSERT_NE(WinHttpSetStatusCallback(requete, &TRetenue::Rappel,
                                     WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0),
            WINHTTP_INVALID_STATUS_CALLBACK);
  std::unique_lock<std::mutex> l(r.M);
  l.unlock();
  ASSERT_TRUE(WinHttpSendRequest(requete, {}, 0, nullptr, 0, 0, 0));
  l.lock();
  ASSERT_TRUE(r.Attendre(l, WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE));
  r.Retenir = true;
  l.unlock();
  ASSERT_TRUE(WinHttpReceiveResponse(requete, nullptr));
  l.lock();
  ASSERT_TRUE(r.Attendre(l, WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE));
  l.unlock();
  // The data-available callback, the last one queued, holds its thread (this one's helper, or the
  // layer's own when the body was not there yet).
  std::thread aide([&] { EXPECT_TRUE(WinHttpQueryDataAvailable(requete, nullptr)); });
  l.lock();
  const bool retenu = r.Cv.wait_for(l, DelaiMax, [&] { return r.Retenu; });
  l.unlock();
  ASSERT_TRUE(retenu);

  char tampon[64] = {};
  EXPECT_TRUE(WinHttpReadData(requete, tampon, sizeof tampon, nullptr));
  l.lock();
  EXPECT_EQ(r.Fil(WINHTTP_CALLBACK_STATUS_READ_COMPLETE), std::this_thread::get_id())
      << "the read was left to the thread whose callback still runs";
  l.unlock();
  EXPECT_EQ(QByteArray(tampon), QByteArray("Bonjour"));

  EXPECT_TRUE(WinHttpCloseHandle(requete));
  l.lock();
  EXPECT_EQ(r.Fil(WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING), std::thread::id())
      << "the closing came while another callback of the request ran";
  r.Relacher = true;
  r.Cv.notify_all();
  const bool ferme = r.Attendre(l, WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING);
  l.unlock();
  aide.join();
  ASSERT_TRUE(ferme);
  l.lock();
  EXPECT_EQ(r.EnCoursALaFermeture, 0);
  EXPECT_EQ(r.Statuts.back().first, WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING);
}
