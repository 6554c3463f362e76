/*
 * Runs a thread class through its life as seen by its creator: start, the handshake that ends
 * initialisation, the exception left at exit, and the waking of the controlling thread. Each test
 * gives the work as a lambda to TThreadEssai, and most turn what a wait raises into a "Class:
 * message" text. Locals captured by reference are declared before the thread object, because its
 * destructor waits for the work to finish.
 */
#include "core/objets/QvThread.h"

#include <gtest/gtest.h>

#include "tests/support/Leve.h"

#include <atomic>
#include <functional>

#include "core/objets/AttenteBloquante.h"
#include "platform/base/Exceptions.h"

namespace {

// A thread whose initialisation and work are given by the test.
class TThreadEssai : public TQvThread {
 public:
  TThreadEssai(std::function<void(TThreadEssai &)> corps, bool avecInitialisation = true,
               const ComPtr<IReveilThread> &reveil = nullptr)
      : TQvThread(reveil, avecInitialisation), corps_(std::move(corps)) {}
  // The wait belongs in this destructor: corps_ and the Execute override are gone by the time the
  // base destructor runs, so a thread still working would call a destroyed function.
  ~TThreadEssai() override {
    Terminate();
    WaitFor();
  }

 protected:
  void Execute() override { corps_(*this); }

 private:
  std::function<void(TThreadEssai &)> corps_;
};

TEST(QvThread, PoigneeDeMainDeDemarrage) {
  struct Cas {
    const char *nom;
    std::function<void(TThreadEssai &)> corps;
    const char *attendu;  // what AttendreFinInitialisation gives the creator
  };
  // An empty expected text means that the wait returned without raising. A thread that ends
  // without signalling must still release its creator, with its own exception or a substitute one.
  const Cas cas[] = {
      {"prêt", [](TThreadEssai &t) { t.SignalerFinInitialisation(); }, ""},
      {"échec à l'initialisation",
       [](TThreadEssai &) { throw EConvertError(QStringLiteral("mauvaise valeur")); },
       "EConvertError: mauvaise valeur"},
      {"fin sans exception", [](TThreadEssai &) {}, "Exception: Aucun message"},
      {"exception étrangère", [](TThreadEssai &) { throw std::runtime_error("hors cadre"); },
       "Exception: hors cadre"},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TThreadEssai t(c.corps);
    t.Start();
    EXPECT_EQ(testenv::ClasseEtMessageLeve([&] { t.AttendreFinInitialisation(); }),
              QString::fromUtf8(c.attendu));
  }
}

TEST(QvThread, SansPoigneeDeMainRienAAttendre) {
  TThreadEssai t([](TThreadEssai &) {}, false);
  EXPECT_TRUE(testenv::ClasseEtMessageLeve([&] { t.AttendreFinInitialisation(); })
                  .startsWith(QStringLiteral(
                      "Exception: Erreur interne (WaitForMultipleObjects, 0x00000006)")));
}

TEST(Thread, ExceptionNonGereeEtAttendreArret) {
  TEvenement continuer;
  TThreadEssai t([&](TThreadEssai &) {
    EXPECT_TRUE(continuer.Attendre(INFINITE));
    throw EAbort(QStringLiteral("arrêt demandé"));
  });
  t.Start();
  // The work is held on the event, so this runs before the exception exists. Even with true as
  // second argument, a running thread gives null.
  EXPECT_EQ(t.GetExceptionNonGeree(false, true), nullptr);  // still running
  continuer.Signaler();
  t.WaitFor();
  EXPECT_NE(t.GetExceptionNonGeree(false, false), nullptr);
  EXPECT_EQ(testenv::ClasseEtMessageLeve([&] { t.AttendreArret(); }),
            QStringLiteral("EAbort: arrêt demandé"));
  // The waiter took ownership: the thread no longer holds it.
  EXPECT_EQ(t.GetExceptionNonGeree(false, false), nullptr);
  // Once the thread has ended, true yields a substitute exception where false yields null;
  // std::rethrow_exception must not be given null.
  EXPECT_EQ(testenv::ClasseEtMessageLeve(
                [&] { std::rethrow_exception(t.GetExceptionNonGeree(false, true)); }),
            QStringLiteral("Exception: Aucun message"));
  EXPECT_EQ(testenv::ClasseEtMessageLeve([&] { t.AttendreArret(); }), QString());
}

TEST(QvThread, ReveilDuThreadDeControle) {
  std::atomic<int> reveilsPrincipal{0};
  SetWakeMainThread([&] { ++reveilsPrincipal; });
  {
    TThreadEssai sansReveil([](TThreadEssai &t) { t.ReveillerThreadControle(); });
    sansReveil.Start();
    sansReveil.AttendreArret();
  }
  EXPECT_EQ(reveilsPrincipal.load(), 1);

  // With the controller's own waker, the controller is woken from its blocking wait.
  ComPtr<IAttente> attente = NouvelleAttenteBloquante();
  std::atomic<bool> fait{false};
  struct TFait : TInterfacedObject, IConditionFinDAttente {
    INTERFACES_OBJET(TFait, TInterfacedObject, IConditionFinDAttente);

   public:
    explicit TFait(std::atomic<bool> &f) : f_(f) {}
    bool EstAtteinte(bool, bool) override { return f_.load(); }
    std::atomic<bool> &f_;
  };
  TThreadEssai avecReveil(
      [&](TThreadEssai &t) {
        // Set before the wake, so that a waiter rereading the condition finds it true and does not
        // go back to waiting.
        fait = true;
        t.ReveillerThreadControle();
      },
      true, attente);
  avecReveil.Start();
  attente->Attendre(CreerInterface<IConditionFinDAttente, TFait>(fait), 0);
  avecReveil.AttendreArret();
  EXPECT_EQ(reveilsPrincipal.load(), 1);
  // The callback refers to the local counter, so it is removed before that counter goes out of
  // scope.
  SetWakeMainThread(nullptr);
}

TEST(Thread, IdentifiantsDeThread) {
  EXPECT_EQ(GetCurrentThreadId(), MainThreadID());
  DWORD vu = 0;
  TThreadEssai t([&](TThreadEssai &) { vu = GetCurrentThreadId(); });
  t.Start();
  t.WaitFor();
  EXPECT_EQ(vu, t.GetThreadID());
  EXPECT_NE(vu, MainThreadID());
}

}  // namespace
