/*
 * Checks which registered Finaliser functions run, and in what order. The test classes, apart from
 * TSansFin which counts its calls, append a mark to a shared journal that is compared with the
 * expected sequence. Registrations outlive a test, so the fixture drains the lists after each one.
 */
#include "core/objets/ClasseFinalisable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> journal;

// Each N makes a distinct type with its own Finaliser, which leaves its number in the journal.
template <int N>
struct TSingletonTest : TClasseFinalisable {
  static void Finaliser() { journal.push_back(std::to_string(N)); }
};

// Registers another class while the list is being run.
struct TQuiEnregistre : TClasseFinalisable {
  static void Finaliser() {
    journal.push_back("enregistre");
    EnregistrerFinalisation<TSingletonTest<9>>(cfFinalisationPrecoce);
  }
};

struct TQuiEchoue : TClasseFinalisable {
  static void Finaliser() {
    journal.push_back("echoue");
    throw std::runtime_error("échec");
  }
};

// Puts itself back at each call while actif is true, so its list never empties by itself.
struct TSansFin : TClasseFinalisable {
  static inline bool actif = true;
  static inline int appels = 0;
  static void Finaliser() {
    ++appels;
    if (actif) EnregistrerFinalisation<TSansFin>(cfFinalisationPrecoce);
  }
};

class ClasseFinalisable : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  void TearDown() override {
    // The early kind also runs the calling thread's list, hence the two zero counts expected
    // below.
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
    EXPECT_EQ(TClasseFinalisable::NombreEnAttente(cfFinalisationPrecoce), 0);
    EXPECT_EQ(TClasseFinalisable::NombreEnAttente(cfFinalisationThread), 0);
  }
};

TEST_F(ClasseFinalisable, PlusRecentDAbordEnregistrementsEnCoursEtExceptionsAvalees) {
  TClasseFinalisable::EnregistrerFinalisation<TSingletonTest<1>>(cfFinalisationPrecoce);
  TClasseFinalisable::EnregistrerFinalisation<TQuiEnregistre>(cfFinalisationPrecoce);
  TClasseFinalisable::EnregistrerFinalisation<TQuiEchoue>(cfFinalisationPrecoce);
  TClasseFinalisable::EnregistrerFinalisation<TSingletonTest<2>>(cfFinalisationPrecoce);
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  // The last registered runs first. "9", added during the run, comes before the older "1", and the
  // exception after "echoue" stops nothing.
  EXPECT_EQ(journal, (std::vector<std::string>{"2", "echoue", "enregistre", "9", "1"}));
}

TEST_F(ClasseFinalisable, ListeQuiGranditSansFinEstAbandonnee) {
  TSansFin::actif = true;
  TSansFin::appels = 0;
  TClasseFinalisable::EnregistrerFinalisation<TSansFin>(cfFinalisationPrecoce);
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_EQ(TSansFin::appels, TClasseFinalisable::MaxToursCroissants + 1);
  // The last call registered the class once more before the run gave up, so one entry remains.
  EXPECT_EQ(TClasseFinalisable::NombreEnAttente(cfFinalisationPrecoce), 1);
  // Lets TearDown empty the list: the next call no longer registers again.
  TSansFin::actif = false;
}

TEST_F(ClasseFinalisable, OrdreDesListesSelonLeGenre) {
  struct Cas {
    TypeGenreClasseFinalisable genre;
    std::vector<std::string> attendu;
  };
  // Each kind includes the ones before it: early runs its own list, then the thread's; late runs
  // early, thread, then late.
  const Cas cas[] = {
      {cfFinalisationThread, {"2"}},
      {cfFinalisationPrecoce, {"1", "2"}},
      {cfFinalisationTardive, {"1", "2", "3"}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.genre);
    journal.clear();
    TClasseFinalisable::EnregistrerFinalisation<TSingletonTest<1>>(cfFinalisationPrecoce);
    TClasseFinalisable::EnregistrerFinalisation<TSingletonTest<2>>(cfFinalisationThread);
    TClasseFinalisable::EnregistrerFinalisation<TSingletonTest<3>>(cfFinalisationTardive);
    TClasseFinalisable::FinaliserTout(c.genre);
    EXPECT_EQ(journal, c.attendu);
    // Whatever the case left behind, so that the next starts empty.
    TClasseFinalisable::FinaliserTout(cfFinalisationTardive);
  }
}

TEST_F(ClasseFinalisable, ChaqueThreadNeVoitQueSaListe) {
  std::vector<std::string> vuParLeThread;
  std::thread t([&] {
    TClasseFinalisable::FinaliserTout(cfFinalisationThread);  // nothing registered: nothing runs
    vuParLeThread = journal;
    TClasseFinalisable::EnregistrerFinalisation<TSingletonTest<5>>(cfFinalisationThread);
    TClasseFinalisable::FinaliserTout(cfFinalisationThread);
  });
  // The journal has no lock; joining first keeps the two threads from using it together.
  t.join();
  TClasseFinalisable::EnregistrerFinalisation<TSingletonTest<6>>(cfFinalisationThread);
  EXPECT_TRUE(vuParLeThread.empty());
  // "6" is registered but not yet run; "5" ran in its own thread.
  EXPECT_EQ(journal, (std::vector<std::string>{"5"}));
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);  // the main thread's own list too
  EXPECT_EQ(journal, (std::vector<std::string>{"5", "6"}));
}

}  // namespace
