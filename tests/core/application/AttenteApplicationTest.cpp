/*
 * Checks the application's wait, which steps a message loop until a condition is reached and may
 * shorten the loop's timer interval meanwhile. The first tests use a simulated loop that notes the
 * interval seen by its steps, so nesting, exceptions and termination are checked without real
 * delays. The others run the toolkit's loop and wake it from another thread, by its timer or by
 * ending the application. The last one runs the main loop with two services and looks at when it
 * blocks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QWidget>

#include "core/application/AttenteApplicationVcl.h"
#include "core/application/BouclePrincipale.h"
#include "core/application/ServiceVelmo.h"
#include "platform/base/Exceptions.h"
#include "tests/support/qt/GuetteurBlocages.h"

namespace {
using namespace std::chrono_literals;

// A condition given by a function of (stop requested, asked from idle).
class TConditionFonction final : public TObjetInterfacable, public IConditionFinDAttente {
  INTERFACES_OBJET(TConditionFonction, TObjetInterfacable, IConditionFinDAttente);

 public:
  explicit TConditionFonction(std::function<bool(bool, bool)> f)
      : TObjetInterfacable(true), f_(std::move(f)) {}
  bool EstAtteinte(bool a, bool b) override { return f_(a, b); }

 private:
  std::function<bool(bool, bool)> f_;
};

// The function is kept for as long as the condition lives, so locals a test captures by reference
// must outlast the wait.
ComPtr<IConditionFinDAttente> Condition(std::function<bool(bool, bool)> f) {
  return CreerInterface<IConditionFinDAttente, TConditionFonction>(std::move(f));
}

// A loop without Qt: each step runs the test's action and records the timer interval it saw.
class TBoucleSimulee final : public IBoucleApplication {
 public:
  bool terminee = false;
  uint32_t intervalle = 0;
  // Gets one entry for each step, so its size also serves as the step count.
  std::vector<uint32_t> intervallesVus;
  // Starts as a function that does nothing, because calling an empty std::function would throw.
  std::function<void()> etape = [] {};

  bool EstTerminee() override { return terminee; }
  void TraiterMessage(IConditionFinDAttente *) override {
    // Noted before the action runs, so a step that throws or starts a nested wait is already
    // counted.
    intervallesVus.push_back(intervalle);
    etape();
  }
  void Reveiller() override {}
  uint32_t GetIntervalleMinuterie() override { return intervalle; }
  void SetIntervalleMinuterie(uint32_t i) override { intervalle = i; }
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(std::unique_ptr<TListeFenetres>) override {}
};

struct AttenteSimulee : ::testing::Test {
  void SetUp() override {
    auto b = std::make_unique<TBoucleSimulee>();
    // The wait takes ownership of the loop; this raw pointer is good only while the wait keeps it.
    boucle = b.get();
    attente = CreerInterface<IAttente, TAttenteApplicationVcl>(std::move(b));
  }
  // A condition reached after n loop steps.
  ComPtr<IConditionFinDAttente> ApresEtapes(size_t n) {
    // Counts from the last clearing of the list, not from this call: a test that waits again must
    // clear the list or add its current size to n.
    return Condition([this, n](bool, bool) { return boucle->intervallesVus.size() >= n; });
  }
  TBoucleSimulee *boucle = nullptr;
  ComPtr<IAttente> attente;
};

TEST_F(AttenteSimulee,
       LAttenteRaccourcitLaMinuterieSeulementPendantQuElleDureEtSeulementSiPlusCourte) {
  // The interval before the wait, the one asked of Attendre, and the one its steps should see.
  struct Cas {
    uint32_t avant;
    Int64 demande;
    uint32_t pendant;
  };
  // An interval of 0 means no timer, so a request of 250 over 0 gives 250, while 1000 over 100
  // leaves 100. A request of 0 or -5 asks for nothing, and 2^40 is cut to the largest signed
  // 32-bit value.
  for (const Cas &c : {Cas{0, 0, 0}, Cas{1000, 0, 1000}, Cas{1000, 100, 100}, Cas{100, 1000, 100},
                       Cas{0, 250, 250}, Cas{1000, -5, 1000}, Cas{0, Int64(1) << 40, 0x7FFFFFFF}}) {
    boucle->intervallesVus.clear();
    boucle->intervalle = c.avant;
    attente->Attendre(ApresEtapes(2), c.demande);
    EXPECT_EQ(boucle->intervallesVus, (std::vector<uint32_t>{c.pendant, c.pendant})) << c.demande;
    EXPECT_EQ(boucle->intervalle, c.avant) << c.demande;
  }
}

TEST_F(AttenteSimulee,
       LesAttentesImbriqueesPartagentLaMinuterieEtChacuneRetablitSonPropreChangement) {
  boucle->intervalle = 1000;
  std::vector<uint32_t> dansImbriquee;
  bool imbriquee = false;
  boucle->etape = [&] {
    // The nested wait steps the same loop and so comes back into this action; without the flag it
    // would nest without end.
    if (imbriquee) return;
    imbriquee = true;
    EXPECT_TRUE(attente->EstEnAttente());
    // The outer step has already added its entry, so one more entry ends the nested wait.
    const size_t debut = boucle->intervallesVus.size();
    attente->Attendre(ApresEtapes(debut + 1), 50);
    dansImbriquee.push_back(boucle->intervallesVus.back());
    // The nested wait must give back the outer wait's 100, not the 1000 from before both.
    dansImbriquee.push_back(boucle->intervalle);
  };
  // The three steps are an outer one, the nested one, and another outer one.
  attente->Attendre(ApresEtapes(3), 100);
  EXPECT_EQ(dansImbriquee, (std::vector<uint32_t>{50, 100}));
  EXPECT_EQ(boucle->intervalle, 1000u);
  EXPECT_FALSE(attente->EstEnAttente());
}

TEST_F(AttenteSimulee, UneExceptionDUneEtapeLaisseLAttenteRetablie) {
  boucle->intervalle = 1000;
  boucle->etape = [] { throw Exception(QStringLiteral("gestionnaire en panne")); };
  // The first step throws, so the condition of five steps isn't reached and the wait's state has
  // to be restored while the exception passes through.
  EXPECT_THROW(attente->Attendre(ApresEtapes(5), 10), Exception);
  EXPECT_FALSE(attente->EstEnAttente());
  EXPECT_EQ(boucle->intervalle, 1000u);
}

TEST_F(AttenteSimulee, UneApplicationTermineeArreteLaMinuterieEtDemandeALaConditionDeFinir) {
  boucle->intervalle = 1000;
  boucle->terminee = true;
  std::vector<bool> arrets;
  // The condition is asked once, with the stop flag set, and its agreement ends the wait before a
  // single step.
  attente->Attendre(Condition([&](bool arret, bool) {
                      arrets.push_back(arret);
                      return arret;
                    }),
                    100);
  EXPECT_EQ(arrets, std::vector<bool>{true});
  // Unlike an ordinary end, the former 1000 isn't put back: the timer stays stopped.
  EXPECT_EQ(boucle->intervalle, 0u);
  EXPECT_TRUE(boucle->intervallesVus.empty());
}

// The same wait over the real loop of the toolkit.
class AttenteQt : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<TApplication>();
    app->OnIdle = [](bool &) {};
    attente = CreerInterface<IAttente, TAttenteApplicationVcl>();
    // Gives the tests the concrete class and its GetBoucle; it holds no reference, so it's valid
    // only until attente is released.
    vcl = dynamic_cast<TAttenteApplicationVcl *>(attente.get());
  }
  void TearDown() override {
    // The guard thread uses app, so it must be joined before app is destroyed. Tests that didn't
    // call Garde have no thread to join.
    if (garde.joinable()) {
      {
        // Setting fin under the mutex keeps the guard from missing the signal between testing fin
        // and going to sleep.
        std::lock_guard<std::mutex> l(verrouFin);
        fin = true;
      }
      finSignalee.notify_all();
      garde.join();
    }
    attente = nullptr;
    app.reset();
  }
  // A safety net: ends the application after a generous delay so that a fault fails the test
  // instead of hanging it.
  void Garde() {
    garde = std::thread([this] {
      std::unique_lock<std::mutex> l(verrouFin);
      // False means that the 30 seconds passed with fin still unset.
      if (!finSignalee.wait_for(l, 30s, [this] { return fin; })) {
        gardeDeclenchee = true;
        app->Terminate();
      }
    });
  }
  std::unique_ptr<TApplication> app;
  ComPtr<IAttente> attente;
  TAttenteApplicationVcl *vcl = nullptr;
  std::thread garde;
  std::mutex verrouFin;
  std::condition_variable finSignalee;
  bool fin = false;
  // Atomic because tests read it while the guard thread may still be running.
  std::atomic<bool> gardeDeclenchee{false};
};

TEST_F(AttenteQt, UnOuvrierReveilleLAttenteParReveiller) {
  std::atomic<bool> pret{false};
  Garde();
  TGuetteurBlocages guetteur;
  // No timer and no message: only the worker's Reveiller can end the blocked step.
  std::thread travailleur([&] {
    guetteur.AttendreBlocage();
    // Must come before Reveiller: a wait woken first could find pret still false and block again,
    // with no timer to wake it.
    pret = true;
    attente->Reveiller();
  });
  // Accepting arret as well lets the guard's Terminate end the wait; the test then fails on
  // gardeDeclenchee.
  attente->Attendre(Condition([&](bool arret, bool) { return pret.load() || arret; }), 0);
  travailleur.join();
  EXPECT_TRUE(pret.load());
  EXPECT_EQ(guetteur.Blocages(), 1);
  EXPECT_FALSE(gardeDeclenchee.load());
  EXPECT_EQ(vcl->GetBoucle().GetIntervalleMinuterie(), 0u);
}

TEST_F(AttenteQt, UnDelugeDeReveilsNePerdJamaisLeDernier) {
  constexpr int N = 20000;
  std::atomic<int> etape{0};
  Garde();
  std::thread travailleur([&] {
    for (int i = 1; i <= N; ++i) {
      // Stored before the wake, so whoever handles the last wake sees N. If that wake were lost,
      // the loop would stay blocked until the guard ended it.
      etape = i;
      attente->Reveiller();
    }
  });
  attente->Attendre(Condition([&](bool arret, bool) { return etape.load() == N || arret; }), 0);
  travailleur.join();
  EXPECT_FALSE(gardeDeclenchee.load());
}

TEST_F(AttenteQt, LaMinuterieDIntervalleFinitChaqueEtapeBloquanteSeulementPendantLAttente) {
  // Longer than the guard's 30 seconds, so steps still using this interval would trip the guard.
  vcl->GetBoucle().SetIntervalleMinuterie(60000);
  Garde();
  int blocages = 0;
  std::vector<uint32_t> intervalles;
  // Reached after the idle step decided to block five times: only the timer can wake it.
  attente->Attendre(Condition([&](bool arret, bool inactivite) {
                      // The second argument is true when the condition is asked from idle, just
                      // before the loop would block. The sixth such call ends the wait, after five
                      // blocks of about 20 ms.
                      if (inactivite) {
                        ++blocages;
                        intervalles.push_back(vcl->GetBoucle().GetIntervalleMinuterie());
                      }
                      return blocages > 5 || arret;
                    }),
                    20);
  EXPECT_FALSE(gardeDeclenchee.load());
  EXPECT_EQ(intervalles.front(), 20u);
  EXPECT_EQ(vcl->GetBoucle().GetIntervalleMinuterie(), 60000u);
}

TEST_F(AttenteQt, TerminerLApplicationFinitLAttente) {
  vcl->GetBoucle().SetIntervalleMinuterie(500);
  TGuetteurBlocages guetteur;
  std::thread t([&] {
    guetteur.AttendreBlocage();  // the wait is under way
    app->Terminate();
  });
  // The delay of 60 seconds can't be what ends this wait: Terminate must cut it short.
  attente->Attendre(NouvelleConditionAttenteDelai(60000), 0);
  t.join();
  EXPECT_TRUE(app->GetTerminated());
  EXPECT_EQ(vcl->GetBoucle().GetIntervalleMinuterie(), 0u);
  // A wait started afterwards returns at once.
  attente->Attendre(NouvelleConditionAttenteDelai(60000), 1000);
  // The 1000 asked for isn't applied once the application has ended.
  EXPECT_EQ(vcl->GetBoucle().GetIntervalleMinuterie(), 0u);
}

TEST_F(AttenteQt, LesFenetresDesactiveesSontReactivees) {
  // The window that isn't shown must be passed over and stay enabled.
  QWidget w1, w2, cachee;
  w1.show();
  w2.show();
  auto liste = attente->DesactiverFenetres();
  EXPECT_FALSE(w1.isEnabled());
  EXPECT_FALSE(w2.isEnabled());
  EXPECT_TRUE(cachee.isEnabled());
  // The list is handed back by move, so it serves for one reactivation.
  attente->ReactiverFenetres(std::move(liste));
  EXPECT_TRUE(w1.isEnabled());
  EXPECT_TRUE(w2.isEnabled());
}

TEST_F(AttenteQt,
       LaBouclePrincipaleTourneTantQuUnServiceADuTravailEtBloqueQuandTousSontSatisfaits) {
  // The services are shared by the whole process, so the test empties them before and after its
  // own use.
  TServicesApplication::Finaliser();
  BrancherServicesApplication(*app);
  std::atomic<int> tours{0}, inactif{0};
  class TServiceCompteur final : public TServiceVelmoNonReentrant {
   public:
    explicit TServiceCompteur(std::function<bool()> f) : f_(std::move(f)) {}
    bool Traiter() override { return f_(); }

   private:
    std::function<bool()> f_;
  };
  // This service reports work left until its 200th turn, which keeps the loop turning without
  // messages; the idle one below is satisfied from the start.
  TServicesApplication::Ajouter(
      CreerInterface<IServiceVelmo, TServiceCompteur>([&] { return ++tours >= 200; }),
      dsiBouclePrincApp, psiIndifferent, true);
  TServicesApplication::Ajouter(CreerInterface<IServiceVelmo, TServiceCompteur>([&] {
                                  ++inactif;
                                  return true;
                                }),
                                dsiIdle, psiIndifferent, true);
  // The loop blocks only once every service is satisfied; the worker ends it then. A loop that
  // never blocked would be ended by the worker's bound, with the service run far too often.
  TGuetteurBlocages guetteur;
  int toursAuBlocage = -1;
  std::thread t([&] {
    // If the watcher gives up without seeing a block, the value stays -1 and the check for 200
    // fails. The variable needs no atomic, as it's read after the join.
    if (guetteur.AttendreBlocage()) toursAuBlocage = tours;  // the main thread is blocked
    app->Terminate();
  });
  ExecuterBoucleApplication(
      *app, CreerInterface<IConditionFinDAttente, TConditionAttenteBouclePrincipale>());
  t.join();
  // 200 turns without a single message, then blocked; the few extra turns are Qt's own events.
  EXPECT_GE(toursAuBlocage, 200);
  EXPECT_LT(tours.load(), 220);
  // The idle service must run exactly once for each turn of the other one.
  EXPECT_EQ(inactif.load(), tours.load());
  TServicesApplication::Finaliser();
  DefinirBoucleMessagesVclExiste(false);
}
}  // namespace
