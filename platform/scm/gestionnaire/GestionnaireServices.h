// The Service Control Manager's calls, over systemd: a service is the system unit
// "<name>.service" whose unit file this layer writes under the machine root, and every managing
// call goes to org.freedesktop.systemd1 on the system bus ($VELMO_SCM_BUS, a D-Bus address,
// replaces it). The Windows error numbers are kept: 5 for a right the process lacks (changes
// need an elevated process, see ProcessusEleve), 1722 when no manager can be reached, 1060 for
// an unknown service, 1073 for one that exists already, 1056, 1061 and 1062 for a state that
// refuses the call, 123 for a name that cannot make a unit name.
//
// How systemd's states read: inactive or failed 1, activating 2, deactivating 3, active 4,
// reloading 5. The start type comes from the unit file's enablement (enabled, or its companion
// timer enabled for a delayed start: 2; disabled 3; masked 4); the wait hint from
// TimeoutStartUSec or TimeoutStopUSec; the check point from the count of time-out extensions the
// service sent (a count systemd itself does not publish: 0 there); the service-specific exit code
// from ExecMainStatus.
//
// A handle belongs to one thread at a time; the calls block that thread while the manager
// answers. Errors are the calling thread's last error (GetLastError).
#pragma once
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/base/Types.h"
#include "platform/scm/StatusService.h"

struct TObjetScm;
using SC_HANDLE = TObjetScm *;

constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
constexpr DWORD SC_MANAGER_CREATE_SERVICE = 0x0002;
constexpr DWORD SC_MANAGER_ENUMERATE_SERVICE = 0x0004;
constexpr DWORD SC_MANAGER_LOCK = 0x0008;
constexpr DWORD SC_MANAGER_QUERY_LOCK_STATUS = 0x0010;
constexpr DWORD SC_MANAGER_MODIFY_BOOT_CONFIG = 0x0020;
constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;

constexpr DWORD SERVICE_QUERY_CONFIG = 0x0001;
constexpr DWORD SERVICE_CHANGE_CONFIG = 0x0002;
constexpr DWORD SERVICE_QUERY_STATUS = 0x0004;
constexpr DWORD SERVICE_ENUMERATE_DEPENDENTS = 0x0008;
constexpr DWORD SERVICE_START = 0x0010;
constexpr DWORD SERVICE_STOP = 0x0020;
constexpr DWORD SERVICE_PAUSE_CONTINUE = 0x0040;
constexpr DWORD SERVICE_INTERROGATE = 0x0080;
constexpr DWORD SERVICE_USER_DEFINED_CONTROL = 0x0100;
constexpr DWORD DELETE_ACCESS = 0x00010000;  // DELETE
constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;
constexpr DWORD GENERIC_READ_SCM = 0x80000000;  // GENERIC_READ

constexpr DWORD SERVICE_KERNEL_DRIVER = 0x01;
constexpr DWORD SERVICE_FILE_SYSTEM_DRIVER = 0x02;
constexpr DWORD SERVICE_WIN32_SHARE_PROCESS = 0x20;
constexpr DWORD SERVICE_WIN32 = 0x30;
constexpr DWORD SERVICE_DRIVER = 0x0B;

constexpr DWORD SERVICE_BOOT_START = 0;
constexpr DWORD SERVICE_SYSTEM_START = 1;
constexpr DWORD SERVICE_AUTO_START = 2;
constexpr DWORD SERVICE_DEMAND_START = 3;
constexpr DWORD SERVICE_DISABLED = 4;

constexpr DWORD SERVICE_ERROR_NORMAL = 1;

constexpr DWORD SERVICE_ACTIVE = 1;
constexpr DWORD SERVICE_INACTIVE = 2;
constexpr DWORD SERVICE_STATE_ALL = 3;

constexpr DWORD SERVICE_CONTROL_STOP = 1;
constexpr DWORD SERVICE_CONTROL_INTERROGATE = 4;
constexpr DWORD SERVICE_ACCEPT_STOP = 1;

constexpr DWORD SERVICE_CONFIG_DESCRIPTION = 1;
constexpr DWORD SERVICE_CONFIG_FAILURE_ACTIONS = 2;
constexpr DWORD SERVICE_CONFIG_DELAYED_AUTO_START_INFO = 3;

constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_SERVICE_REQUEST_TIMEOUT = 1053;
constexpr DWORD ERROR_INVALID_SERVICE_CONTROL = 1052;
constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING = 1056;
constexpr DWORD ERROR_SERVICE_DISABLED = 1058;
constexpr DWORD ERROR_SERVICE_DOES_NOT_EXIST = 1060;
constexpr DWORD ERROR_SERVICE_CANNOT_ACCEPT_CTRL = 1061;
constexpr DWORD ERROR_SERVICE_NOT_ACTIVE = 1062;
constexpr DWORD ERROR_SERVICE_MARKED_FOR_DELETE = 1072;
constexpr DWORD ERROR_SERVICE_EXISTS = 1073;
constexpr DWORD RPC_S_SERVER_UNAVAILABLE = 1722;

struct SERVICE_STATUS_PROCESS {
  DWORD dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  DWORD dwCurrentState = 0;
  DWORD dwControlsAccepted = 0;
  DWORD dwWin32ExitCode = 0;
  DWORD dwServiceSpecificExitCode = 0;
  DWORD dwCheckPoint = 0;
  DWORD dwWaitHint = 0;
  DWORD dwProcessId = 0;
  DWORD dwServiceFlags = 0;
};

// The configuration of a service; the texts are owned by the record rather than packed behind it
// in the caller's buffer, and the dependencies are a list rather than a NUL-separated text.
struct QUERY_SERVICE_CONFIG {
  DWORD dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  DWORD dwStartType = SERVICE_DEMAND_START;
  DWORD dwErrorControl = SERVICE_ERROR_NORMAL;
  QString lpBinaryPathName;
  QString lpLoadOrderGroup;
  DWORD dwTagId = 0;
  QStringList lpDependencies;
  QString lpServiceStartName;  // "LocalSystem" for the local system account
  QString lpDisplayName;
};

struct ENUM_SERVICE_STATUS_PROCESS {
  QString lpServiceName;
  QString lpDisplayName;
  SERVICE_STATUS_PROCESS ServiceStatusProcess;
};

enum SC_ACTION_TYPE : DWORD {
  SC_ACTION_NONE,
  SC_ACTION_RESTART,
  SC_ACTION_REBOOT,
  SC_ACTION_RUN_COMMAND
};
struct SC_ACTION {
  SC_ACTION_TYPE Type = SC_ACTION_NONE;
  DWORD Delay = 0;  // ms
};
struct SERVICE_FAILURE_ACTIONS {
  DWORD dwResetPeriod = 0;  // s
  QString lpRebootMsg;
  QString lpCommand;
  std::vector<SC_ACTION> lpsaActions;
};

// The information ChangeServiceConfig2 sets, one member per level.
struct SERVICE_CONFIG2 {
  QString lpDescription;                   // SERVICE_CONFIG_DESCRIPTION
  SERVICE_FAILURE_ACTIONS FailureActions;  // SERVICE_CONFIG_FAILURE_ACTIONS
  bool fDelayedAutostart = false;          // SERVICE_CONFIG_DELAYED_AUTO_START_INFO
};

// Only the local machine (empty name) and the active database (empty) exist. Rights beyond
// connecting, enumerating and reading need an elevated process (5 otherwise); 1722 when the
// manager does not answer on the bus.
SC_HANDLE OpenSCManager(const QString &lpMachineName, const QString &lpDatabaseName,
                        DWORD dwDesiredAccess);
// 1060 for a service that is neither registered nor still running; 5 for changing rights
// without an elevated process or through a manager opened without them.
SC_HANDLE OpenService(SC_HANDLE hSCManager, const QString &lpServiceName, DWORD dwDesiredAccess);
// Writes the unit file, reloads the manager and enables the unit. Only an own-process service
// with the normal error control and no load-order group is made; an empty account is the local
// system account, whose password is ignored, as is any other account's here.
SC_HANDLE CreateService(SC_HANDLE hSCManager, const QString &lpServiceName,
                        const QString &lpDisplayName, DWORD dwDesiredAccess, DWORD dwServiceType,
                        DWORD dwStartType, DWORD dwErrorControl, const QString &lpBinaryPathName,
                        const QString &lpLoadOrderGroup, const QStringList &lpDependencies,
                        const QString &lpServiceStartName, const QString &lpPassword);
// Disables the unit and its timer, removes their files and reloads: a running service stays
// until it stops, as a service marked for deletion does.
bool DeleteService(SC_HANDLE hService);
// The delayed start enables the companion timer instead of the service (false, with the
// manager's refusal, where timers cannot be enabled: the service stays enabled as it was).
bool ChangeServiceConfig2(SC_HANDLE hService, DWORD dwInfoLevel, const SERVICE_CONFIG2 &lpInfo);
bool QueryServiceConfig(SC_HANDLE hService, QUERY_SERVICE_CONFIG &lpServiceConfig);
// Reads what ChangeServiceConfig2 sets, at the same levels.
bool QueryServiceConfig2(SC_HANDLE hService, DWORD dwInfoLevel, SERVICE_CONFIG2 &lpInfo);
bool QueryServiceStatusEx(SC_HANDLE hService, SERVICE_STATUS_PROCESS &lpStatus);
// SERVICE_CONTROL_STOP and SERVICE_CONTROL_INTERROGATE; a service in a pending state refuses
// with 1061 and a stopped one with 1062, lpStatus holding its status either way.
bool ControlService(SC_HANDLE hService, DWORD dwControl, SERVICE_STATUS_PROCESS &lpStatus);
// The arguments are not passed on: systemd starts the command line of the unit.
bool StartService(SC_HANDLE hService, const QStringList &lpServiceArgVectors = {});
// The services (own-process units of the unit-file folders), in the manager's order.
bool EnumServicesStatusEx(SC_HANDLE hSCManager, DWORD dwServiceType, DWORD dwServiceState,
                          std::vector<ENUM_SERVICE_STATUS_PROCESS> &lpServices);
bool CloseServiceHandle(SC_HANDLE hSCObject);

// ---- Services listed with their configuration ----
// A service as EnumServicesConfigEx lists it.
struct ENUM_SERVICE_CONFIG_PROCESS {
  ENUM_SERVICE_STATUS_PROCESS Service;
  // False when the unit file does not read (QueryServiceConfig fails then): Config and
  // Description stay empty.
  bool ConfigLue = false;
  QUERY_SERVICE_CONFIG Config;
  QString Description;  // QueryServiceConfig2's SERVICE_CONFIG_DESCRIPTION
};
// EnumServicesStatusEx's services, each with what QueryServiceConfig and QueryServiceConfig2's
// description give for it, with the calls to the manager sent a few lots for the whole list
// rather than several waits per service. Needs SC_MANAGER_ENUMERATE_SERVICE only, as reading a
// service's configuration needs no more.
bool EnumServicesConfigEx(SC_HANDLE hSCManager, DWORD dwServiceType, DWORD dwServiceState,
                          std::vector<ENUM_SERVICE_CONFIG_PROCESS> &lpServices);
