/*
 * Checks how the program knows it runs as a service and how it reports its state through the
 * notification socket. TThreadSignalementStatusEnCours sleeps on the replaced clock and sends a
 * rising checkpoint after each interval until its limit, a stop request or a failed send. The
 * tests wait until the thread sleeps, move the clock, then read the socket. Finalising the
 * singleton ends that thread before the final stop message is sent.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QStringList>

#include "core/objets/QvTickCount.h"
#include "core/texte/LigneDeCommande.h"
#include "platform/base/Horloge.h"
#include "tests/support/SocketNotification.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "updateclient/service/ServiceNTVelmo.h"

namespace {

// The tests use only its address, as the handle of the service status.
int GHandle;

SERVICE_STATUS StatusDemarrage() {
  SERVICE_STATUS s;
  s.dwCurrentState = SERVICE_START_PENDING;
  // The thread adds one before sending, so the first point seen is 8; the 3000 ms hint goes out as
  // 3000000 microseconds.
  s.dwCheckPoint = 7;
  s.dwWaitHint = 3000;
  return s;
}

class ServiceNTVelmo : public ::testing::Test {
 protected:
  void TearDown() override {
    // A service object left here would decide EstLance for the next test, whatever its command
    // line.
    TSingletonServiceNTVelmo::DefinirServiceNT(nullptr);
    TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("velmo")});
  }
};

}  // namespace

TEST_F(ServiceNTVelmo, SansObjetServiceLaLigneDeCommandeDitSiLeProcessusEstUnService) {
  struct Cas {
    QStringList arguments;
    bool attendu;
  };
  // One "/" or "-" is accepted, in any case, as a whole word and even after "--"; a doubled dash
  // or a longer word does not match.
  const Cas cas[] = {
      {{"/SVC"}, true},   {{"-svc"}, true},   {{"-Svc", "x"}, true},
      {{"svc"}, false},   {{}, false},        {{"a", "--", "/svc"}, true},
      {{"-svcx"}, false}, {{"--svc"}, false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("velmo")} + c.arguments);
    EXPECT_EQ(TSingletonServiceNTVelmo::EstLance(), c.attendu);
  }
  // The service object's flag wins over the command line.
  auto service = std::make_unique<TServiceNTVelmo>();
  service->FEstLanceCommeService = false;
  TSingletonServiceNTVelmo::DefinirServiceNT(std::move(service));
  EXPECT_FALSE(TSingletonServiceNTVelmo::EstLance());
}

TEST_F(ServiceNTVelmo, LeThreadEnvoieDesPointsDeControleCroissantsChaqueSecondeJusquALaLimite) {
  TSocketNotification socket;
  ASSERT_TRUE(socket.Pret());
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  // The limit is 2500 ms away: points 8 and 9 go out after the first two intervals, and the third
  // passes it.
  TThreadSignalementStatusEnCours thread(&GHandle, StatusDemarrage(),
                                         static_cast<int64_t>(TickCountActuel()) + 2500);
  thread.Start();
  for (int point = 8; point <= 9; ++point) {
    // The thread must be asleep before the clock moves; moved too early, the time would pass
    // before its wait began and the thread would sleep on.
    ASSERT_TRUE(horloge.AttendreAttentes(1));
    horloge.Avancer(TThreadSignalementStatusEnCours::IntervalleMs);
    EXPECT_EQ(socket.Lire(), QByteArray("EXTEND_TIMEOUT_USEC=3000000\nSTATUS=START_PENDING ") +
                                 QByteArray::number(point));
  }
  // Past the limit the thread ends by itself, sending nothing more.
  ASSERT_TRUE(horloge.AttendreAttentes(1));
  horloge.Avancer(TThreadSignalementStatusEnCours::IntervalleMs);
  thread.WaitFor();
  EXPECT_TRUE(socket.LireSansAttendre().isEmpty());
}

TEST_F(ServiceNTVelmo, ArreterFinitLeThreadSansAttendreLaSecondeSuivante) {
  TSocketNotification socket;
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  // With no reachable limit, only the stop request can end this thread.
  TThreadSignalementStatusEnCours thread(&GHandle, StatusDemarrage(), INT64_MAX);
  thread.Start();
  ASSERT_TRUE(horloge.AttendreAttentes(1));
  // The clock has not moved, so Arreter has to wake the thread from its wait and join it.
  thread.Arreter();
  EXPECT_TRUE(thread.GetFinished());
  EXPECT_TRUE(socket.LireSansAttendre().isEmpty());
}

TEST_F(ServiceNTVelmo, UnStatusQuiNePartPasFinitLeThread) {
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  // No $NOTIFY_SOCKET: the first status fails.
  const testenv::TVariableEnvironnement sansSocket("NOTIFY_SOCKET", std::nullopt);
  TThreadSignalementStatusEnCours thread(&GHandle, StatusDemarrage(), INT64_MAX);
  thread.Start();
  ASSERT_TRUE(horloge.AttendreAttentes(1));
  // One interval brings the first send. The limit is out of reach, so the failure alone makes the
  // thread finish and WaitFor return.
  horloge.Avancer(TThreadSignalementStatusEnCours::IntervalleMs);
  thread.WaitFor();
  EXPECT_TRUE(thread.GetFinished());
}

TEST_F(ServiceNTVelmo, LeRapportFinalArreteLeThreadEtEnvoieLArretAvecLeCodeDeLaRaison) {
  TSocketNotification socket;
  ASSERT_TRUE(socket.Pret());
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  auto service = std::make_unique<TServiceNTVelmo>();
  service->FEstLanceCommeService = true;
  service->FHServiceStatus = &GHandle;
  service->FServiceStatus = StatusDemarrage();
  service->FServiceStatus.dwCurrentState = SERVICE_STOP_PENDING;
  service->FRaisonArret = RA_MiseAJour;
  service->FThreadSignalement = std::make_unique<TThreadSignalementStatusEnCours>(
      &GHandle, service->FServiceStatus, INT64_MAX);
  service->FThreadSignalement->Start();
  service->FObjetFin = std::make_unique<TEvenement>(true, true);
  // The singleton owns the service from here on and the local pointer is null.
  TSingletonServiceNTVelmo::DefinirServiceNT(std::move(service));
  EXPECT_TRUE(TSingletonServiceNTVelmo::EstLance());
  ASSERT_TRUE(horloge.AttendreAttentes(1));

  // The thread is asleep and the clock has not moved, so no checkpoint precedes the stop message,
  // and none may follow it.
  TSingletonServiceNTVelmo::Finaliser();
  // 1000 is the exit code of RA_MiseAJour, set above as the reason for stopping.
  EXPECT_EQ(socket.Lire(), QByteArray("STOPPING=1\nEXIT_STATUS=1000"));
  EXPECT_EQ(TSingletonServiceNTVelmo::ServiceNT(), nullptr);
  EXPECT_TRUE(socket.LireSansAttendre().isEmpty());
}

// These numbers leave the process as its EXIT_STATUS, so whoever reads them depends on each value
// staying as it is.
TEST(CodeSortieRaisonArret, ChaqueRaisonASonCode) {
  EXPECT_EQ(CodeSortieRaisonArret(RA_NonSpecifiee), 0u);
  EXPECT_EQ(CodeSortieRaisonArret(RA_MiseAJour), 1000u);
  EXPECT_EQ(CodeSortieRaisonArret(RA_TropInstancesLancees), 1001u);
  EXPECT_EQ(CodeSortieRaisonArret(RA_ServeurMemeContexteExecution), 1002u);
  EXPECT_EQ(CodeSortieRaisonArret(RA_FichierControleIncorrect), 1003u);
}
