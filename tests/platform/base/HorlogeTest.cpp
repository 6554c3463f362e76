// The process clock and the event built on it: the manual clock of the tests ends the waits it
// owns, and a deadline far away never wraps round to one already passed.
#include "platform/base/Horloge.h"

#include <gtest/gtest.h>

#include <future>

#include "platform/base/Types.h"

namespace {

TEST(Evenement, AutoResetLibereUneSeuleAttente) {
  TEvenement e;
  e.Signaler();
  EXPECT_TRUE(e.Attendre(0));
  EXPECT_FALSE(e.Attendre(0));
  TEvenement manuel(true);
  manuel.Signaler();
  EXPECT_TRUE(manuel.Attendre(0));
  EXPECT_TRUE(manuel.Attendre(0));
}

TEST(Evenement, DelaiSuitLHorlogeManuelle) {
  THorlogeManuelle h;
  TRemplacementHorloge remplacement(h);
  TEvenement e;
  auto resultat = std::async(std::launch::async, [&] { return e.Attendre(1000); });
  ASSERT_TRUE(h.AttendreAttentes(1));
  h.Avancer(999);
  // Still waiting: the deadline is one millisecond of the clock away.
  ASSERT_TRUE(h.AttendreAttentes(1));
  h.Avancer(1);
  EXPECT_FALSE(resultat.get());
}

TEST(Evenement, SignalLibereUneAttenteSansFin) {
  THorlogeManuelle h;
  TRemplacementHorloge remplacement(h);
  TEvenement e;
  auto resultat = std::async(std::launch::async, [&] { return e.Attendre(INFINITE); });
  e.Signaler();
  EXPECT_TRUE(resultat.get());
}

TEST(Horloge, EcheanceSatureeEtRemplacementRetabli) {
  THorloge &reelle = Horloge();
  {
    THorlogeManuelle h(1000);
    TRemplacementHorloge remplacement(h);
    EXPECT_EQ(&Horloge(), &h);
    EXPECT_EQ(h.Echeance(500), 1500u);
    EXPECT_EQ(h.Echeance(UINT64_MAX - 10), EcheanceInfinie);
    h.Avancer(250);
    EXPECT_EQ(h.TickCount(), 1250u);
    EXPECT_EQ(h.HeureSystemeMs(), 13348540800250);
  }
  EXPECT_EQ(&Horloge(), &reelle);
}

}  // namespace
