#include "core/objets/AttenteBloquante.h"

#include <gtest/gtest.h>

#include <atomic>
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
// another thread wakes it, asking its condition only around each wake-up.
TEST(AttenteBloquante, ReveilleeParUnAutreThread) {
  for (Int64 delai : {Int64{0}, Int64{-5}, Int64{0x100000000LL}}) {
    SCOPED_TRACE(delai);
    ComPtr<IAttente> attente = NouvelleAttenteBloquante();
    TDrapeau *drapeau = Creer<TDrapeau>();
    ComPtr<IConditionFinDAttente> condition(drapeau);
    std::atomic<bool> vuEnAttente{false};
    std::thread reveil([&] {
      while (!attente->EstEnAttente()) std::this_thread::yield();
      vuEnAttente = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      drapeau->leve = true;
      attente->Reveiller();
    });
    attente->Attendre(condition, delai);
    reveil.join();
    EXPECT_TRUE(vuEnAttente);
    EXPECT_FALSE(attente->EstEnAttente());
    EXPECT_LE(drapeau->questions.load(), 3);
  }
}

TEST(AttenteBloquante, TermineeParSonEcheance) {
  THorlogeManuelle h;
  TRemplacementHorloge remplacement(h);
  ComPtr<IAttente> attente = NouvelleAttenteBloquante();
  std::atomic<bool> fini{false};
  std::thread t([&] {
    AttendreDelai(attente, 1000);
    fini = true;
  });
  ASSERT_TRUE(h.AttendreAttentes(1));
  h.Avancer(1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
