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

#include "platform/base/Types.h"

using SOCKADDR = sockaddr;
using SOCKADDR_IN = sockaddr_in;
using SOCKADDR_IN6 = sockaddr_in6;
using SOCKADDR_STORAGE = sockaddr_storage;

constexpr int SOCKET_ERROR = -1;

constexpr DWORD WSAEFAULT = 10014;
constexpr DWORD WSAEINVAL = 10022;
constexpr DWORD WSAESOCKTNOSUPPORT = 10044;
constexpr DWORD WSAEAFNOSUPPORT = 10047;
constexpr DWORD WSAENOBUFS = 10055;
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
