/*
 * Connects one overlapped TCP socket to a fixed address and hands it to the sequencer. OuvrirCanal
 * creates the socket, ties it to the completion port and starts the connection; once that has
 * completed, ValiderOuverture finishes the socket's setup and describes both ends as JSON.
 * Initialiser must come first: it reports a failed Winsock start and allows one opening attempt.
 */
#include "core/communication/PointDAttacheClientSocket.h"

#include "platform/base/ErreursSysteme.h"
#include "platform/systeme/PortsCompletion.h"

namespace {

int LongueurAdresse(const SOCKADDR_STORAGE &AAdresse) {
  return AAdresse.ss_family == AF_INET6 ? static_cast<int>(sizeof(SOCKADDR_IN6))
                                        : static_cast<int>(sizeof(SOCKADDR_IN));
}

QString TexteAdresse(const SOCKADDR_STORAGE &AAdresse) {
  char16_t texte[64] = {};
  DWORD longueur = 64;
  if (WSAAddressToStringW(reinterpret_cast<const SOCKADDR *>(&AAdresse),
                          static_cast<DWORD>(LongueurAdresse(AAdresse)), nullptr, texte,
                          &longueur) != 0)
    return {};
  return QString::fromUtf16(texte);
}

// Backslashes are doubled before quotes are escaped; in the other order, the backslash added
// before each quote would itself be doubled.
QString EchapperJson(QString ATexte) {
  return ATexte.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
}

}  // namespace

TPointDAttacheClientSocket::TPointDAttacheClientSocket(const SOCKADDR_STORAGE &AAdresse)
    : FAdresse(AAdresse) {
  WSADATA donnees;
  FWinsockDemarre = WSAStartup(0x0202, &donnees) == 0;
  FAdresseLocale.ss_family = AAdresse.ss_family;
}

TPointDAttacheClientSocket::~TPointDAttacheClientSocket() {
  if (FWinsockDemarre) WSACleanup();
}

DWORD TPointDAttacheClientSocket::Initialiser(THandle) {
  FCanalOuvert = false;
  return FWinsockDemarre ? 0 : WSANOTINITIALISED;
}

DWORD TPointDAttacheClientSocket::OuvrirCanal(THandle APortTerminaison, OVERLAPPED *APtrOverlapped,
                                              TCanal &ACanal, TBytes &) {
  // The sequencer asks for another opening after each successful one. Returning 0 with ACanal
  // untouched tells it there is nothing more to open.
  if (FCanalOuvert) return 0;
  FCanalOuvert = true;
  const SOCKET s =
      WSASocketW(FAdresse.ss_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  if (s == INVALID_SOCKET) return static_cast<DWORD>(WSAGetLastError());
  // Handed over before the remaining steps, so that when one of them fails the sequencer knows the
  // socket and closes it.
  ACanal = s;
  if (CreateIoCompletionPort(s, APortTerminaison, 0, 0) == 0) return GetLastError();
  // ConnectEx requires a socket that is already bound, unlike a plain connect.
  if (winsock::bind(s, reinterpret_cast<const SOCKADDR *>(&FAdresseLocale),
                    LongueurAdresse(FAdresseLocale)) != 0)
    return static_cast<DWORD>(WSAGetLastError());
  DWORD envoyes = 0;
  if (ConnectEx(s, reinterpret_cast<const SOCKADDR *>(&FAdresse), LongueurAdresse(FAdresse),
                nullptr, 0, &envoyes, APtrOverlapped))
    return 0;
  return GetLastError();
}

bool TPointDAttacheClientSocket::ValiderOuverture(TCanal ACanal, QString &ADescription) {
  // A socket connected by ConnectEx lacks its connected state until this option is set;
  // getsockname below depends on it.
  if (winsock::setsockopt(ACanal, SOL_SOCKET, SO_UPDATE_CONNECT_CONTEXT, nullptr, 0) != 0)
    return false;
  SOCKADDR_STORAGE locale{};
  int longueur = sizeof locale;
  if (winsock::getsockname(ACanal, reinterpret_cast<SOCKADDR *>(&locale), &longueur) != 0)
    return false;
  ADescription =
      QStringLiteral(
          R"({"type":"tcp","role":"client","localaddress":"%1","remoteaddress":"%2","handle":"0x%3"})")
          .arg(EchapperJson(TexteAdresse(locale)), EchapperJson(TexteAdresse(FAdresse)),
               QString::number(static_cast<qulonglong>(ACanal), 16));
  return true;
}

DWORD TPointDAttacheClientSocket::FermerCanal(TCanal ACanal) {
  if (ACanal == INVALID_SOCKET) return 0;
  return closesocket(ACanal) == 0 ? 0 : static_cast<DWORD>(WSAGetLastError());
}
