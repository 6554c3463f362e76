// The Winsock calls the system makes outside its completion ports: start and clean-up, address
// text, name resolution and the list of installed protocols. Socket addresses are the native ones
// (sockaddr_in of 16 bytes, sockaddr_in6 of 28, sockaddr_storage of 128), so families are
// compared with AF_INET and AF_INET6 as this system defines them (AF_INET6 is not 23 here).
// Resolution flags, socket types and protocols are the native ones too; AI_NUMERICHOST has the
// same value as on Windows.
//
// Starts and clean-ups are counted as Winsock counts them: every call below but WSAStartup
// answers WSANOTINITIALISED (10093) while the count is 0. Errors are the WSA numbers, read with
// WSAGetLastError (the thread's last error); resolution failures are 11001 (no such host),
// 11002 (try again), 11003 (unrecoverable) and 11004 (no address of the kind asked for).
#pragma once
#include <cstddef>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QString>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Types.h"
#include "platform/systeme/Handles.h"

using SOCKADDR = sockaddr;
using SOCKADDR_IN = sockaddr_in;
using SOCKADDR_IN6 = sockaddr_in6;
using SOCKADDR_STORAGE = sockaddr_storage;

constexpr int SOCKET_ERROR = -1;

constexpr DWORD WSAEFAULT = 10014;
constexpr DWORD WSAENOTSOCK = 10038;
constexpr DWORD WSAEINVAL = 10022;
constexpr DWORD WSAESOCKTNOSUPPORT = 10044;
constexpr DWORD WSAEAFNOSUPPORT = 10047;
constexpr DWORD WSAEADDRNOTAVAIL = 10049;
constexpr DWORD WSAENETUNREACH = 10051;
constexpr DWORD WSAENOBUFS = 10055;
constexpr DWORD WSAEISCONN = 10056;
constexpr DWORD WSAEHOSTUNREACH = 10065;
constexpr DWORD WSANOTINITIALISED = 10093;
constexpr DWORD WSATYPE_NOT_FOUND = 10109;
constexpr DWORD WSAHOST_NOT_FOUND = 11001;
constexpr DWORD WSATRY_AGAIN = 11002;
constexpr DWORD WSANO_RECOVERY = 11003;
constexpr DWORD WSANO_DATA = 11004;

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;

struct WSADATA {
  Word wVersion = 0;
  Word wHighVersion = 0;
  char szDescription[WSADESCRIPTION_LEN + 1] = {};
  char szSystemStatus[WSASYS_STATUS_LEN + 1] = {};
};

// Version 2.2 for any request of 2.0 or more (0xFFFF: the highest there is); an older request
// answers WSAVERNOTSUPPORTED (10092) without counting a start.
constexpr DWORD WSAVERNOTSUPPORTED = 10092;
int WSAStartup(Word wVersionRequested, WSADATA *lpWSAData);
// SOCKET_ERROR with WSANOTINITIALISED when there was no start left to end.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int iError);
// How many starts are not cleaned up yet (for tests and traces).
int NombreDemarragesWinsock();

// "1.2.3.4:80", "[::1]:443" ("1.2.3.4" and "::1" without a port, "%<scope>" after an IPv6
// address with a scope). *lpdwAddressStringLength is in characters, terminating zero included;
// a buffer too small answers WSAEFAULT with the length needed; a length that does not fit the
// family, or another family, WSAEINVAL.
int WSAAddressToStringW(const SOCKADDR *lpsaAddress, DWORD dwAddressLength, void *lpProtocolInfo,
                        char16_t *lpszAddressString, DWORD *lpdwAddressStringLength);

struct ADDRINFOW {
  int ai_flags;
  int ai_family;
  int ai_socktype;
  int ai_protocol;
  size_t ai_addrlen;
  char16_t *ai_canonname;
  SOCKADDR *ai_addr;
  ADDRINFOW *ai_next;
};

// 0 or the WSA error (also the last error). The list is released with FreeAddrInfoW.
int GetAddrInfoW(const QString &pNodeName, const QString &pServiceName, const ADDRINFOW *pHints,
                 ADDRINFOW **ppResult);
void FreeAddrInfoW(ADDRINFOW *pAddrInfo);

// The protocols that can be used now, one per family and socket type that opens.
struct WSAPROTOCOL_INFOW {
  int iAddressFamily;
  int iSocketType;
  int iProtocol;
  char16_t szProtocol[256];
};
// The count of entries, or SOCKET_ERROR: WSAENOBUFS with the size needed in bytes when the
// buffer is too small. lpiProtocols, when given, is a zero-terminated list of protocols to keep.
int WSAEnumProtocolsW(const int *lpiProtocols, WSAPROTOCOL_INFOW *lpProtocolBuffer,
                      DWORD *lpdwBufferLength);

// ---- TCP client sockets --------------------------------------------------------------------
// A socket is a handle (a descriptor) that the completion ports of PortsCompletion.h take once
// it is associated with one; ConnectEx (there) connects it, and the overlapped ReadFile and
// WriteFile of stream channels read and write it. closesocket and CloseHandle both end it.

using SOCKET = THandle;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr DWORD WSA_FLAG_OVERLAPPED = 0x01;
// Accepted after ConnectEx, as Windows needs it before getsockname answers: nothing to do here.
constexpr int SO_UPDATE_CONNECT_CONTEXT = 0x7010;

// A socket of the family (AF_INET or AF_INET6), type and protocol, non-blocking; INVALID_SOCKET
// with the WSA error (WSAEAFNOSUPPORT for another family).
SOCKET WSASocketW(int af, int type, int protocol, void *lpProtocolInfo, DWORD g, DWORD dwFlags);
// 0, or SOCKET_ERROR with WSAENOTSOCK for a handle that is no socket.
int closesocket(SOCKET s);

// The calls whose C names the system's own headers already take.
namespace winsock {
// 0 or SOCKET_ERROR with the WSA error.
int bind(SOCKET s, const SOCKADDR *name, int namelen);
// *namelen in bytes, as given and as answered (WSAEFAULT when too small).
int getsockname(SOCKET s, SOCKADDR *name, int *namelen);
// SO_UPDATE_CONNECT_CONTEXT at SOL_SOCKET is accepted; other options go to the system.
int setsockopt(SOCKET s, int level, int optname, const void *optval, int optlen);
}  // namespace winsock

// The WSA number of a connection's errno (refused 10061, timed out 10060, network 10051, host
// 10065, reset 10054, ...); the system's number otherwise.
DWORD ErreurWinsockDepuisErrno(int AErrno);
