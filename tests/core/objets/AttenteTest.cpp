#include "core/objets/AttenteBloquante.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "core/objets/I_Attente.h"
#include "core/objets/QvTickCount.h"
#include "platform/base/Horloge.h"

namespace {

// A condition set by another thread, which counts how often it is asked.
class TDrapeau : public TInterfacedObject, public IConditionFinDAttente {
  INTERFACES_OBJET(TDrapeau, TInterfacedObject, IConditionFinDAttente);

 public:
  bool EstAtteinte(bool AForcer, bool AArretApplication) override {
    ++questions;
    if (lever) throw std::runtime_error("condition en échec");
    return leve.load();
  }
  std::atomic<bool> leve{false};
  std::atomic<int> questions{0};
  bool lever = false;
};

TEST(ConditionAttenteDelai, EcheanceStricteEtRetenue) {
  THorlogeManuelle h;
  TRemplacementHorloge remplacement(h);
  ComPtr<IConditionFinDAttente> c = NouvelleConditionAttenteDelai(100);
  EXPECT_FALSE(c->EstAtteinte(false, false));
  h.Avancer(100);
  EXPECT_FALSE(c->EstAtteinte(false, false));  // reached only once strictly past
  h.Avancer(1);
  EXPECT_TRUE(c->EstAtteinte(false, false));

  ComPtr<IConditionFinDAttente> forcee = NouvelleConditionAttenteDelai(100);
  EXPECT_TRUE(forcee->EstAtteinte(true, false));
  EXPECT_TRUE(forcee->EstAtteinte(false, false));  // remembered
}

// Records what AttendreDelai asks of a wait.
class TAttenteEspion : public TInterfacedObject, public IAttente {
  INTERFACES_OBJET(TAttenteEspion, TInterfacedObject, IAttente);

 public:
  void Reveiller() override {}
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64 ADelaiMs) override {
    condition = ACondition;
    delai = ADelaiMs;
    ++appels;
  }
  bool EstEnAttente() override { return false; }
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(std::unique_ptr<TListeFenetres>) override {}
  ComPtr<IConditionFinDAttente> condition;
  Int64 delai = -1;
  int appels = 0;
};

TEST(AttendreDelai, ZeroNAttendPasEtSinonUneEcheanceDuMemeDelai) {
  THorlogeManuelle h;
  TRemplacementHorloge remplacement(h);
  TAttenteEspion *espion = Creer<TAttenteEspion>();
  ComPtr<IAttente> attente(espion);
  AttendreDelai(attente, 0);
  EXPECT_EQ(espion->appels, 0);
  AttendreDelai(attente, 250);
  ASSERT_EQ(espion->appels, 1);
  EXPECT_EQ(espion->delai, 250);
  auto *delai = dynamic_cast<TConditionAttenteDelai *>(espion->condition.get());
  ASSERT_NE(delai, nullptr);
  EXPECT_EQ(delai->GetEcheance(), h.TickCount() + 250);
}

// Without a time-out (delay 0 or less, or a delay too long for 32 bits), the wait blocks until
// another thread wakes it, asking its condition only around each wake-up. The manual clock shows
// the waiter blocked: it never reaches a deadline, so only the wake-up can end the wait.
TEST(AttenteBloquante, ReveilleeParUnAutreThread) {
  for (Int64 delai : {Int64{0}, Int64{-5}, Int64{0x100000000LL}}) {
    SCOPED_TRACE(delai);
    THorlogeManuelle h;
    TRemplacementHorloge remplacement(h);
    ComPtr<IAttente> attente = NouvelleAttenteBloquante();
    TDrapeau *drapeau = Creer<TDrapeau>();
    ComPtr<IConditionFinDAttente> condition(drapeau);
    std::atomic<int> questionsAvantReveil{-1};
    std::thread reveil([&] {
      if (h.AttendreAttentes(1)) questionsAvantReveil = drapeau->questions.load();
      drapeau->leve = true;
      attente->Reveiller();
    });
    attente->Attendre(condition, delai);
    reveil.join();
    EXPECT_EQ(questionsAvantReveil.load(), 1) << "asked once, then blocked";
    EXPECT_FALSE(attente->EstEnAttente());
    EXPECT_LE(drapeau->questions.load(), 3);
  }
}

// The manual clock, telling when a wait starts on it and at what time: a waiter that starts a
// new wait after the clock moved has looked at the new time and decided to stay.
class THorlogeObservee final : public THorloge {
 public:
  explicit THorlogeObservee(THorlogeManuelle &AHorloge) : h_(AHorloge) {}
  uint64_t TickCount() override { return h_.TickCount(); }
  int64_t HeureSystemeMs() override { return h_.HeureSystemeMs(); }
  void AttendreJusqua(std::unique_lock<std::mutex> &AVerrou, std::condition_variable &ACv,
                      uint64_t AEcheance) override {
    {
      std::lock_guard<std::mutex> l(m_);
      dernierTickVu_ = h_.TickCount();
    }
    cv_.notify_all();
    h_.AttendreJusqua(AVerrou, ACv, AEcheance);
  }
  // Until a wait starts with the clock at ATick or later, or AFin holds (asked at each start).
  template <class F>
  bool AttendreAttenteA(uint64_t ATick, F AFin) {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, std::chrono::seconds(30),
                        [&] { return dernierTickVu_ >= ATick || AFin(); });
  }
  // Has AttendreAttenteA look at its end condition again.
  void Signaler() {
    { std::lock_guard<std::mutex> l(m_); }
    cv_.notify_all();
  }

 private:
  THorlogeManuelle &h_;
  std::mutex m_;
  std::condition_variable cv_;
  uint64_t dernierTickVu_ = 0;
};

TEST(AttenteBloquante, TermineeParSonEcheance) {
  THorlogeManuelle h;
  THorlogeObservee observee(h);
  TRemplacementHorloge remplacement(observee);
  ComPtr<IAttente> attente = NouvelleAttenteBloquante();
  std::atomic<bool> fini{false};
  std::thread t([&] {
    AttendreDelai(attente, 1000);
    fini = true;
    observee.Signaler();
  });
  ASSERT_TRUE(h.AttendreAttentes(1));
  h.Avancer(1000);
  // Waits until the waiter has seen the clock on the deadline (it waits again) or has ended.
  EXPECT_TRUE(observee.AttendreAttenteA(h.TickCount(), [&] { return fini.load(); }));
  EXPECT_FALSE(fini);  // the deadline is not yet strictly passed
  h.Avancer(1);
  t.join();
  EXPECT_TRUE(fini);
}

TEST(AttenteBloquante, ExceptionDeLaConditionTraverseEtCompteurRetabli) {
  ComPtr<IAttente> attente = NouvelleAttenteBloquante();
  TDrapeau *drapeau = Creer<TDrapeau>();
  ComPtr<IConditionFinDAttente> condition(drapeau);
  drapeau->lever = true;
  EXPECT_THROW(attente->Attendre(condition, 10), std::runtime_error);
  EXPECT_FALSE(attente->EstEnAttente());
  // Nothing could end a wait without a condition: it returns at once.
  attente->Attendre(nullptr, 0);
  EXPECT_FALSE(attente->EstEnAttente());
}

TEST(AttenteBloquante, ArretApplication) {
  EAbort e = ExceptionArretApplication();
  EXPECT_EQ(e.Message(), QStringLiteral("Arrêt de l'application en cours..."));
}

}  // namespace
