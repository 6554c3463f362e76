// System error codes. The framework branches on the Windows error numbers, so the Linux errno
// values are mapped onto them once, here, and the rest of the code only sees these numbers.
#pragma once
#include <QString>

#include "platform/base/Types.h"

class Exception;
class TResourceString;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_LOCK_VIOLATION = 33;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BROKEN_PIPE = 109;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
constexpr DWORD ERROR_SEM_TIMEOUT = 121;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_BUSY = 170;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_BAD_PIPE = 230;
constexpr DWORD ERROR_PIPE_BUSY = 231;
constexpr DWORD ERROR_NO_DATA = 232;
constexpr DWORD ERROR_PIPE_NOT_CONNECTED = 233;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_OPERATION_ABORTED = 995;
constexpr DWORD ERROR_IO_PENDING = 997;
constexpr DWORD ERROR_NOT_FOUND = 1168;
constexpr DWORD ERROR_CANCELLED = 1223;
constexpr DWORD ERROR_CONNECTION_REFUSED = 1225;
constexpr DWORD ERROR_NETWORK_UNREACHABLE = 1231;
constexpr DWORD ERROR_HOST_UNREACHABLE = 1232;
constexpr DWORD ERROR_CONNECTION_ABORTED = 1236;
constexpr DWORD ERROR_TIMEOUT = 1460;
constexpr DWORD WSAEWOULDBLOCK = 10035;
constexpr DWORD WSAEADDRINUSE = 10048;
constexpr DWORD WSAECONNABORTED = 10053;
constexpr DWORD WSAECONNRESET = 10054;
constexpr DWORD WSAENOTCONN = 10057;
constexpr DWORD WSAETIMEDOUT = 10060;
constexpr DWORD WSAECONNREFUSED = 10061;

// The calling thread's last error code, as the Windows calls leave it.
DWORD GetLastError();
void SetLastError(DWORD code);
// errno -> Windows error number.
DWORD ErreurDepuisErrno(int err);
// Records errno's Windows number as the last error; returns it.
DWORD SetLastErrorFromErrno(int err);

// The French system text of a code ("Accès refusé." for 5).
QString SysErrorMessage(DWORD code);

// Format(format, code, SysErrorMessage(code), context): the argument order of every system
// error message of the framework. The usual format is RS_ErreurInterne below.
QString MessageErreurSysteme(const QString &format, DWORD code, const QString &context);
QString MessageErreurSystemeRes(const TResourceString &format, DWORD code, const QString &context);
QString MessageDerniereErreur(const QString &format, const QString &context);
QString MessageDerniereErreurRes(const TResourceString &format, const QString &context);

// New exceptions carrying such a message; the caller raises them.
Exception ExceptionErreurSystemeRes(const TResourceString &format, DWORD code,
                                    const QString &context);
Exception ExceptionDerniereErreur(const QString &format, const QString &context);
Exception ExceptionDerniereErreurRes(const TResourceString &format, const QString &context);

DWORD DerniereErreurSysteme();
// 0 when the call succeeded, else the last error code.
DWORD ErreurSystemeSiEchec(bool succes);

// "Erreur interne (%2:s, 0x%0:.8x) : %1:s"
extern const TResourceString Chaine_RS_ErreurInterne;
