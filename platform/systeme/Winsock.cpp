/*
 * Offers the Winsock call shapes on top of native sockets and the system resolver. A process-wide
 * count of starts gates the address, resolution, protocol and socket calls: WSAStartup raises it,
 * WSACleanup lowers it, and at zero those calls fail before touching their arguments or the
 * system. Failures are translated from errno or resolver codes into WSA numbers and mostly left as
 * the last error beside a failing return value. Resolution builds a list of its own allocations,
 * which the caller must hand back to FreeAddrInfoW. Socket calls first check that the handle
 * really is a socket.
 */
#include "platform/systeme/Winsock.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "platform/base/ErreursSysteme.h"
#include "platform/systeme/Handles.h"

namespace {

// Shared by all threads, hence atomic; it never goes below zero because WSACleanup decrements only
// a positive value.
std::atomic<int> GDemarrages{0};

// Gate of the calls that need a start. It sets the last error itself, so a caller only has to
// return its own failure value.
bool Demarre() {
  if (GDemarrages.load() > 0) return true;
  SetLastError(WSANOTINITIALISED);
  return false;
}

// Lets a call record its error and return SOCKET_ERROR in one expression.
int EchecSocket(DWORD AErreur) {
  SetLastError(AErreur);
  return SOCKET_ERROR;
}

// The text of an address, or an empty text with the WSA error for a family or length that do
// not fit.
QString TexteAdresse(const SOCKADDR *AAdresse, DWORD ALongueur, DWORD &AErreur) {
  AErreur = 0;
  // The family field must lie within the given length before it can be read below.
  if (!AAdresse || ALongueur < sizeof(sa_family_t)) {
    AErreur = WSAEFAULT;
    return {};
  }
  char texte[INET6_ADDRSTRLEN] = {};
  // The cast is made only when the length covers the whole structure: AF_INET with 8 bytes instead
  // of 16 falls through to WSAEINVAL at the end.
  if (AAdresse->sa_family == AF_INET && ALongueur >= sizeof(SOCKADDR_IN)) {
    const auto *a = reinterpret_cast<const SOCKADDR_IN *>(AAdresse);
    if (!::inet_ntop(AF_INET, &a->sin_addr, texte, sizeof texte)) {
      AErreur = WSAEINVAL;
      return {};
    }
    QString r = QString::fromLatin1(texte);
    // The port is stored in network order, and 0 means none, so it is left out of the text.
    if (a->sin_port != 0) r += u':' + QString::number(ntohs(a->sin_port));
    return r;
  }
  if (AAdresse->sa_family == AF_INET6 && ALongueur >= sizeof(SOCKADDR_IN6)) {
    const auto *a = reinterpret_cast<const SOCKADDR_IN6 *>(AAdresse);
    if (!::inet_ntop(AF_INET6, &a->sin6_addr, texte, sizeof texte)) {
      AErreur = WSAEINVAL;
      return {};
    }
    QString r = QString::fromLatin1(texte);
    // The scope goes in before the brackets, so that it ends up inside them: fe80::1 with scope 2
    // and port 443 gives "[fe80::1%2]:443".
    if (a->sin6_scope_id != 0) r += u'%' + QString::number(a->sin6_scope_id);
    if (a->sin6_port != 0)
      r = u'[' + r + QStringLiteral("]:") + QString::number(ntohs(a->sin6_port));
    return r;
  }
  AErreur = WSAEINVAL;
  return {};
}

// AErrno counts only for EAI_SYSTEM, where the resolver leaves the cause in errno; unlisted codes
// become WSANO_RECOVERY.
DWORD ErreurResolution(int ACode, int AErrno) {
  switch (ACode) {
    case EAI_NONAME:
      return WSAHOST_NOT_FOUND;
    case EAI_AGAIN:
      return WSATRY_AGAIN;
    case EAI_FAIL:
      return WSANO_RECOVERY;
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
      return WSANO_DATA;
    case EAI_FAMILY:
      return WSAEAFNOSUPPORT;
    case EAI_SOCKTYPE:
      return WSAESOCKTNOSUPPORT;
    case EAI_SERVICE:
      return WSATYPE_NOT_FOUND;
    case EAI_BADFLAGS:
      return WSAEINVAL;
    case EAI_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EAI_SYSTEM:
      return ErreurDepuisErrno(AErrno);
    default:
      return WSANO_RECOVERY;
  }
}

// The caller owns the copy and must release it with delete[], as LibererEntree does; an empty text
// still gets its terminating zero.
char16_t *CopieTexte(const QString &ATexte) {
  auto *r = new char16_t[static_cast<size_t>(ATexte.size()) + 1];
  std::memcpy(r, ATexte.utf16(), static_cast<size_t>(ATexte.size()) * sizeof(char16_t));
  r[ATexte.size()] = 0;
  return r;
}

// The address was allocated as an array of unsigned char, so it is deleted as that type. Null
// members are fine, which lets an entry that was only partly filled be released too.
void LibererEntree(ADDRINFOW *AEntree) {
  delete[] AEntree->ai_canonname;
  delete[] reinterpret_cast<unsigned char *>(AEntree->ai_addr);
  delete AEntree;
}

}  // namespace

int WSAStartup(Word wVersionRequested, WSADATA *lpWSAData) {
  // WSAStartup reports failure through its return value alone; the last error is not changed.
  if (!lpWSAData) return static_cast<int>(WSAEFAULT);
  *lpWSAData = WSADATA{};
  lpWSAData->wHighVersion = 0x0202;
  // The major version is the low byte.
  if ((wVersionRequested & 0xFF) < 2) {
    lpWSAData->wVersion = 0x0202;
    return static_cast<int>(WSAVERNOTSUPPORTED);
  }
  lpWSAData->wVersion = 0x0202;
  std::strcpy(lpWSAData->szDescription, "WinSock 2.0");
  std::strcpy(lpWSAData->szSystemStatus, "Running");
  ++GDemarrages;
  return 0;
}

int WSACleanup() {
  int n = GDemarrages.load();
  // A failed exchange reloads n, so each retry tests the current count. Two threads ending the
  // last start at once cannot both succeed: one takes 1 to 0, the other sees 0 and fails.
  while (n > 0 && !GDemarrages.compare_exchange_weak(n, n - 1)) {
  }
  if (n <= 0) return EchecSocket(WSANOTINITIALISED);
  return 0;
}

int WSAGetLastError() {
  return static_cast<int>(GetLastError());
}

void WSASetLastError(int iError) {
  SetLastError(static_cast<DWORD>(iError));
}

int NombreDemarragesWinsock() {
  return GDemarrages.load();
}

int WSAAddressToStringW(const SOCKADDR *lpsaAddress, DWORD dwAddressLength, void *,
                        char16_t *lpszAddressString, DWORD *lpdwAddressStringLength) {
  if (!Demarre()) return SOCKET_ERROR;
  if (!lpdwAddressStringLength) return EchecSocket(WSAEFAULT);
  DWORD erreur = 0;
  const QString texte = TexteAdresse(lpsaAddress, dwAddressLength, erreur);
  if (erreur) return EchecSocket(erreur);
  const DWORD necessaire = static_cast<DWORD>(texte.size()) + 1;
  // A null buffer serves as a size query: the needed length is stored, and a second call with that
  // much room succeeds.
  if (!lpszAddressString || *lpdwAddressStringLength < necessaire) {
    *lpdwAddressStringLength = necessaire;
    return EchecSocket(WSAEFAULT);
  }
  std::memcpy(lpszAddressString, texte.utf16(), static_cast<size_t>(texte.size()) * 2);
  lpszAddressString[texte.size()] = 0;
  *lpdwAddressStringLength = necessaire;
  return 0;
}

int GetAddrInfoW(const QString &pNodeName, const QString &pServiceName, const ADDRINFOW *pHints,
                 ADDRINFOW **ppResult) {
  if (!ppResult) return static_cast<int>(WSAEINVAL);
  *ppResult = nullptr;
  if (!Demarre()) return static_cast<int>(WSANOTINITIALISED);
  // The resolver needs at least a host or a service, so two empty texts are refused here.
  if (pNodeName.isEmpty() && pServiceName.isEmpty()) {
    SetLastError(WSAHOST_NOT_FOUND);
    return static_cast<int>(WSAHOST_NOT_FOUND);
  }
  // Only the four selection fields are copied; the length, pointers and next link stay zero, as
  // getaddrinfo requires of hints.
  addrinfo indications{};
  if (pHints) {
    indications.ai_flags = pHints->ai_flags;
    indications.ai_family = pHints->ai_family;
    indications.ai_socktype = pHints->ai_socktype;
    indications.ai_protocol = pHints->ai_protocol;
  }
  // These byte arrays must outlive the getaddrinfo call, which receives pointers into them.
  const QByteArray nom = pNodeName.toUtf8();
  const QByteArray service = pServiceName.toUtf8();
  addrinfo *liste = nullptr;
  // Cleared so that an EAI_SYSTEM result is not read with an errno left by an earlier call.
  errno = 0;
  const int code = ::getaddrinfo(pNodeName.isEmpty() ? nullptr : nom.constData(),
                                 pServiceName.isEmpty() ? nullptr : service.constData(),
                                 pHints ? &indications : nullptr, &liste);
  if (code != 0) {
    const DWORD erreur = ErreurResolution(code, errno);
    SetLastError(erreur);
    return static_cast<int>(erreur);
  }
  // Frees the native list on every way out, the exception path included; the result shares no
  // memory with it.
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> garde(liste, &::freeaddrinfo);
  ADDRINFOW *tete = nullptr;
  // Points at the link to fill next, first the head and then the last entry's ai_next, which keeps
  // the resolver's order.
  ADDRINFOW **suite = &tete;
  try {
    for (const addrinfo *i = liste; i; i = i->ai_next) {
      auto *e = new ADDRINFOW{i->ai_flags,   i->ai_family, i->ai_socktype, i->ai_protocol,
                              i->ai_addrlen, nullptr,      nullptr,        nullptr};
      *suite = e;
      // The entry is linked before its name and address are allocated, so if one of those throws,
      // the catch block still reaches it through tete.
      suite = &e->ai_next;
      if (i->ai_canonname) e->ai_canonname = CopieTexte(QString::fromUtf8(i->ai_canonname));
      if (i->ai_addr && i->ai_addrlen > 0) {
        auto *octets = new unsigned char[i->ai_addrlen];
        std::memcpy(octets, i->ai_addr, i->ai_addrlen);
        e->ai_addr = reinterpret_cast<SOCKADDR *>(octets);
      }
    }
  } catch (const std::bad_alloc &) {
    FreeAddrInfoW(tete);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<int>(ERROR_NOT_ENOUGH_MEMORY);
  }
  *ppResult = tete;
  SetLastError(0);
  return 0;
}

void FreeAddrInfoW(ADDRINFOW *pAddrInfo) {
  while (pAddrInfo) {
    // The next link is read before the entry holding it is deleted. A null list does nothing.
    ADDRINFOW *suivant = pAddrInfo->ai_next;
    LibererEntree(pAddrInfo);
    pAddrInfo = suivant;
  }
}

int WSAEnumProtocolsW(const int *lpiProtocols, WSAPROTOCOL_INFOW *lpProtocolBuffer,
                      DWORD *lpdwBufferLength) {
  if (!Demarre()) return SOCKET_ERROR;
  if (!lpdwBufferLength) return EchecSocket(WSAEFAULT);
  struct TCandidat {
    int Famille, Type, Protocole;
    const char16_t *Nom;
  };
  static const TCandidat candidats[] = {
      {AF_INET, SOCK_STREAM, IPPROTO_TCP, u"MSAFD Tcpip [TCP/IP]"},
      {AF_INET, SOCK_DGRAM, IPPROTO_UDP, u"MSAFD Tcpip [UDP/IP]"},
      {AF_INET6, SOCK_STREAM, IPPROTO_TCP, u"MSAFD Tcpip [TCP/IPv6]"},
      {AF_INET6, SOCK_DGRAM, IPPROTO_UDP, u"MSAFD Tcpip [UDP/IPv6]"},
  };
  WSAPROTOCOL_INFOW trouves[std::size(candidats)];
  DWORD n = 0;
  for (const TCandidat &c : candidats) {
    if (lpiProtocols) {
      bool voulu = false;
      // For the list {6, 0} only the two TCP candidates are kept; a list starting with 0 keeps
      // none.
      for (const int *p = lpiProtocols; *p; ++p) voulu = voulu || *p == c.Protocole;
      if (!voulu) continue;
    }
    // Opening a socket is the test of availability: on a system without IPv6 the AF_INET6
    // candidates fail here and are skipped.
    const int s = ::socket(c.Famille, c.Type | SOCK_CLOEXEC, c.Protocole);
    if (s < 0) continue;
    ::close(s);
    WSAPROTOCOL_INFOW &info = trouves[n++];
    // The empty initialiser zeroes szProtocol, which terminates the name copied next without its
    // own zero.
    info = WSAPROTOCOL_INFOW{c.Famille, c.Type, c.Protocole, {}};
    std::char_traits<char16_t>::copy(info.szProtocol, c.Nom,
                                     std::char_traits<char16_t>::length(c.Nom));
  }
  // In bytes, not entries: with 524 bytes per entry, four protocols need 2096.
  const DWORD taille = n * static_cast<DWORD>(sizeof(WSAPROTOCOL_INFOW));
  if (!lpProtocolBuffer || *lpdwBufferLength < taille) {
    *lpdwBufferLength = taille;
    return EchecSocket(WSAENOBUFS);
  }
  std::memcpy(lpProtocolBuffer, trouves, taille);
  return static_cast<int>(n);
}

// Several errno values share one WSA number, so the distinction is lost: EPIPE, for instance,
// reads as a reset connection.
DWORD ErreurWinsockDepuisErrno(int AErrno) {
  switch (AErrno) {
    case ECONNREFUSED:
      return WSAECONNREFUSED;
    case ETIMEDOUT:
      return WSAETIMEDOUT;
    case ENETUNREACH:
    case ENETDOWN:
      return WSAENETUNREACH;
    case EHOSTUNREACH:
    case EHOSTDOWN:
      return WSAEHOSTUNREACH;
    case ECONNRESET:
    case EPIPE:
      return WSAECONNRESET;
    case EADDRINUSE:
      return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
      return WSAEADDRNOTAVAIL;
    case EAFNOSUPPORT:
      return WSAEAFNOSUPPORT;
    case ENOTSOCK:
    case EBADF:
      return WSAENOTSOCK;
    case EISCONN:
      return WSAEISCONN;
    case ENOTCONN:
      return WSAENOTCONN;
    case EINVAL:
      return WSAEINVAL;
    case EFAULT:
      return WSAEFAULT;
    case ENOBUFS:
    case ENOMEM:
      return WSAENOBUFS;
    default:
      return ErreurDepuisErrno(AErrno);
  }
}

namespace {

bool EstSocket(SOCKET s) {
  // The range is checked before the cast to int, which could otherwise turn a large handle into
  // some other descriptor's number.
  if (s < 0 || s > INT_MAX) return false;
  int type = 0;
  socklen_t l = sizeof type;
  // Asking for the socket type changes nothing and fails on a descriptor that is not a socket.
  return ::getsockopt(static_cast<int>(s), SOL_SOCKET, SO_TYPE, &type, &l) == 0;
}

int EchecErrno(int AErrno) {
  return EchecSocket(ErreurWinsockDepuisErrno(AErrno));
}

}  // namespace

SOCKET WSASocketW(int af, int type, int protocol, void *, DWORD, DWORD) {
  if (!Demarre()) return INVALID_SOCKET;
  // The comma drops EchecSocket's result and returns INVALID_SOCKET. The family is tested before
  // the type, so when both are wrong the family's error is reported.
  if (af != AF_INET && af != AF_INET6) return EchecSocket(WSAEAFNOSUPPORT), INVALID_SOCKET;
  if (type != SOCK_STREAM) return EchecSocket(WSAESOCKTNOSUPPORT), INVALID_SOCKET;
  // Setting both flags at creation leaves no moment when a program started by another thread could
  // inherit the descriptor.
  const int fd = ::socket(af, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
  if (fd < 0) return EchecErrno(errno), INVALID_SOCKET;
  return fd;
}

int closesocket(SOCKET s) {
  if (!Demarre()) return SOCKET_ERROR;
  if (!EstSocket(s)) return EchecSocket(WSAENOTSOCK);
  return CloseHandle(s) ? 0 : SOCKET_ERROR;
}

namespace winsock {

int bind(SOCKET s, const SOCKADDR *name, int namelen) {
  if (!Demarre()) return SOCKET_ERROR;
  if (!EstSocket(s)) return EchecSocket(WSAENOTSOCK);
  // The size is cast to int so that a negative namelen compares as too small instead of as a huge
  // unsigned value.
  if (!name || namelen < static_cast<int>(sizeof(sa_family_t))) return EchecSocket(WSAEFAULT);
  if (::bind(static_cast<int>(s), name, static_cast<socklen_t>(namelen)) != 0)
    return EchecErrno(errno);
  return 0;
}

int getsockname(SOCKET s, SOCKADDR *name, int *namelen) {
  if (!Demarre()) return SOCKET_ERROR;
  if (!EstSocket(s)) return EchecSocket(WSAENOTSOCK);
  if (!name || !namelen || *namelen <= 0) return EchecSocket(WSAEFAULT);
  // The address is read into local storage first, so a caller's buffer that is too short is left
  // untouched rather than partly filled.
  sockaddr_storage a{};
  socklen_t l = sizeof a;
  if (::getsockname(static_cast<int>(s), reinterpret_cast<sockaddr *>(&a), &l) != 0)
    return EchecErrno(errno);
  if (static_cast<socklen_t>(*namelen) < l) return EchecSocket(WSAEFAULT);
  std::memcpy(name, &a, l);
  *namelen = static_cast<int>(l);
  return 0;
}

int setsockopt(SOCKET s, int level, int optname, const void *optval, int optlen) {
  if (!Demarre()) return SOCKET_ERROR;
  if (!EstSocket(s)) return EchecSocket(WSAENOTSOCK);
  // Answered after the socket check, so a bad handle is still refused, but before optval is
  // examined, so a null value is accepted for this option.
  if (level == SOL_SOCKET && optname == SO_UPDATE_CONNECT_CONTEXT) return 0;
  if (optlen < 0 || (optlen > 0 && !optval)) return EchecSocket(WSAEFAULT);
  if (::setsockopt(static_cast<int>(s), level, optname, optval, static_cast<socklen_t>(optlen)) !=
      0)
    return EchecErrno(errno);
  return 0;
}

}  // namespace winsock
