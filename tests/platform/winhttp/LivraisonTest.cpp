// Delivery of the status notifications: a callback may call into any handle while another
// thread delivers that handle's notifications.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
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
