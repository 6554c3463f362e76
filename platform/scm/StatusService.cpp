/*
 * Translates a Windows-style service status into a systemd notify message and sends it.
 * MessageNotificationStatus only builds the text; SetServiceStatus checks the handle and socket,
 * sends that text and sets the last error on every return.
 */
#include "platform/scm/StatusService.h"

#include <systemd/sd-daemon.h>

#include <cstdlib>

#include "platform/base/ErreursSysteme.h"

namespace {

// Null means the state is not a pending one; it ends as an empty message, then as
// ERROR_INVALID_PARAMETER.
const char *NomEtatEnCours(DWORD AEtat) {
  switch (AEtat) {
    case SERVICE_START_PENDING:
      return "START_PENDING";
    case SERVICE_STOP_PENDING:
      return "STOP_PENDING";
    case SERVICE_CONTINUE_PENDING:
      return "CONTINUE_PENDING";
    case SERVICE_PAUSE_PENDING:
      return "PAUSE_PENDING";
    default:
      return nullptr;
  }
}

}  // namespace

QByteArray MessageNotificationStatus(const SERVICE_STATUS &AStatus) {
  switch (AStatus.dwCurrentState) {
    case SERVICE_RUNNING:
      return QByteArrayLiteral("READY=1");
    case SERVICE_STOPPED: {
      // With 1066 and a specific code of 3 the result is 3; with dwWin32ExitCode 5 it is 5.
      const DWORD code =
          AStatus.dwWin32ExitCode == 0 || AStatus.dwWin32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR
              ? AStatus.dwServiceSpecificExitCode
              : AStatus.dwWin32ExitCode;
      return QByteArrayLiteral("STOPPING=1\nEXIT_STATUS=") + QByteArray::number(code);
    }
    case SERVICE_PAUSED:
      return QByteArrayLiteral("STATUS=PAUSED");
    default:
      break;
  }
  // The hint goes from milliseconds to microseconds, 3000 giving 3000000, and is widened first
  // because a 32-bit product would overflow above 4294967 ms.
  const char *etat = NomEtatEnCours(AStatus.dwCurrentState);
  if (!etat) return QByteArray();
  // The wait hint is the time the manager should allow until the next status.
  return QByteArrayLiteral("EXTEND_TIMEOUT_USEC=") +
         QByteArray::number(static_cast<quint64>(AStatus.dwWaitHint) * 1000) +
         QByteArrayLiteral("\nSTATUS=") + etat + QByteArrayLiteral(" ") +
         QByteArray::number(AStatus.dwCheckPoint);
}

bool SetServiceStatus(SERVICE_STATUS_HANDLE hServiceStatus, const SERVICE_STATUS &AStatus) {
  const char *socket = std::getenv("NOTIFY_SOCKET");
  if (!hServiceStatus || !socket || !*socket) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  const QByteArray message = MessageNotificationStatus(AStatus);
  if (message.isEmpty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The 0 keeps NOTIFY_SOCKET in the environment, so later status calls still find it.
  const int r = sd_notify(0, message.constData());
  if (r < 0) {
    SetLastErrorFromErrno(-r);
    return false;
  }
  if (r == 0) {  // the variable went away meanwhile
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  SetLastError(ERROR_SUCCESS);
  return true;
}
