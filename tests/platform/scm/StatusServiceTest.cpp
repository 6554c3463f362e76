/*
 * Checks that SetServiceStatus turns a Windows-style service status into the notification text
 * systemd expects on the socket named by NOTIFY_SOCKET. A TSocketNotification plays the service
 * manager: while it lives the variable points to it, and Lire returns what was sent. The refusal
 * tests set the last error to 0 first, so that the code they read afterwards comes from the call
 * under test.
 */
#include <gtest/gtest.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/scm/StatusService.h"
#include "tests/support/SocketNotification.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace {

int GHandle;
// The address merely has to be non-null; the value behind it is never set or read here.
SERVICE_STATUS_HANDLE Handle() {
  return &GHandle;
}

SERVICE_STATUS Status(DWORD AEtat, DWORD ACheckPoint = 0, DWORD AAttente = 0, DWORD AWin32 = 0,
                      DWORD ASpecifique = 0) {
  SERVICE_STATUS s;
  s.dwCurrentState = AEtat;
  s.dwCheckPoint = ACheckPoint;
  s.dwWaitHint = AAttente;
  s.dwWin32ExitCode = AWin32;
  s.dwServiceSpecificExitCode = ASpecifique;
  return s;
}

}  // namespace

TEST(StatusService, ChaqueEtatArriveAuGestionnaireSousSaFormeDeNotification) {
  TSocketNotification socket;
  ASSERT_TRUE(socket.Pret());
  struct Cas {
    SERVICE_STATUS status;
    QByteArray attendu;
  };
  // Wait hints are milliseconds and systemd wants microseconds: 30000 becomes 30000000. The
  // largest hint, 4294967295, becomes 4294967295000, which needs more than 32 bits.
  const Cas cas[] = {
      {Status(SERVICE_START_PENDING, 3, 30000),
       "EXTEND_TIMEOUT_USEC=30000000\nSTATUS=START_PENDING 3"},
      {Status(SERVICE_STOP_PENDING, 1, 0xFFFFFFFF),
       "EXTEND_TIMEOUT_USEC=4294967295000\nSTATUS=STOP_PENDING 1"},
      {Status(SERVICE_RUNNING), "READY=1"},
      {Status(SERVICE_PAUSED), "STATUS=PAUSED"},
      {Status(SERVICE_STOPPED, 0, 0, 0, 1000), "STOPPING=1\nEXIT_STATUS=1000"},
      {Status(SERVICE_STOPPED, 0, 0, ERROR_SERVICE_SPECIFIC_ERROR, 1003),
       "STOPPING=1\nEXIT_STATUS=1003"},
      // A Windows error stands for itself: the service-specific code is then not meant.
      {Status(SERVICE_STOPPED, 0, 0, ERROR_ACCESS_DENIED, 1003), "STOPPING=1\nEXIT_STATUS=5"},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.attendu.toStdString());
    ASSERT_TRUE(SetServiceStatus(Handle(), c.status));
    EXPECT_EQ(socket.Lire(), c.attendu);
  }
}

TEST(StatusService, UnProcessusQueLeGestionnaireNAPasLanceEstRefuseCommeUnHandleInvalide) {
  {
    TSocketNotification socket;
    ASSERT_TRUE(socket.Pret());
    SetLastError(0);
    EXPECT_FALSE(SetServiceStatus(nullptr, Status(SERVICE_RUNNING)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // States run from 1 to 7, so 0 and 8 are the nearest values outside on either side.
    EXPECT_FALSE(SetServiceStatus(Handle(), Status(0)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(SetServiceStatus(Handle(), Status(8)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A refused call must also send nothing, not just return false.
    EXPECT_TRUE(socket.LireSansAttendre().isEmpty());
  }
  // The socket's object is gone, and $NOTIFY_SOCKET with it.
  SetLastError(0);
  EXPECT_FALSE(SetServiceStatus(Handle(), Status(SERVICE_RUNNING)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(StatusService, UnSocketSansLecteurEstUneErreurSignalee) {
  // The folder is new, so no socket exists at this path: the variable is set but the send has
  // nobody to reach. The exact error is left open; it just may not read as success.
  std::string chemin = (testenv::NouveauDossier() + QStringLiteral("/absent")).toStdString();
  const testenv::TVariableEnvironnement socket("NOTIFY_SOCKET", chemin.c_str());
  SetLastError(0);
  EXPECT_FALSE(SetServiceStatus(Handle(), Status(SERVICE_RUNNING)));
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
}
