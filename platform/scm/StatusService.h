// What a service process tells the service manager about itself (SetServiceStatus). Here the
// manager is systemd and the status travels as a notify datagram to the socket it names in
// $NOTIFY_SOCKET; a process that systemd did not start as a notify service has no such socket,
// and its status calls fail with ERROR_INVALID_HANDLE as Windows answers a process the Service
// Control Manager did not start.
#pragma once
#include <QByteArray>

#include "platform/base/Types.h"

constexpr DWORD SERVICE_WIN32_OWN_PROCESS = 0x10;

constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_START_PENDING = 2;
constexpr DWORD SERVICE_STOP_PENDING = 3;
constexpr DWORD SERVICE_RUNNING = 4;
constexpr DWORD SERVICE_CONTINUE_PENDING = 5;
constexpr DWORD SERVICE_PAUSE_PENDING = 6;
constexpr DWORD SERVICE_PAUSED = 7;

// dwWin32ExitCode telling that dwServiceSpecificExitCode holds the exit code.
constexpr DWORD ERROR_SERVICE_SPECIFIC_ERROR = 1066;

struct SERVICE_STATUS {
  DWORD dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  DWORD dwCurrentState = 0;
  DWORD dwControlsAccepted = 0;
  DWORD dwWin32ExitCode = 0;
  DWORD dwServiceSpecificExitCode = 0;
  DWORD dwCheckPoint = 0;
  DWORD dwWaitHint = 0;
};

// The handle a service's control handler registration gives; nullptr is never valid.
using SERVICE_STATUS_HANDLE = void *;

// Sends the status: a pending state as "EXTEND_TIMEOUT_USEC=" (the wait hint) and "STATUS=" with
// its check point, SERVICE_RUNNING as "READY=1", SERVICE_STOPPED as "STOPPING=1" and
// "EXIT_STATUS=" (the service-specific code when dwWin32ExitCode is 0 or
// ERROR_SERVICE_SPECIFIC_ERROR, dwWin32ExitCode otherwise), SERVICE_PAUSED as "STATUS=".
// False with GetLastError: ERROR_INVALID_HANDLE for a nil handle or without $NOTIFY_SOCKET,
// ERROR_INVALID_PARAMETER for an unknown state, the socket's error mapped otherwise. Any thread.
bool SetServiceStatus(SERVICE_STATUS_HANDLE hServiceStatus, const SERVICE_STATUS &AStatus);

// The notify datagram of a status (empty for an unknown state); what SetServiceStatus sends.
QByteArray MessageNotificationStatus(const SERVICE_STATUS &AStatus);
