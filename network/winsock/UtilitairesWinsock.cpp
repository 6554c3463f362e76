/*
 * Starts Winsock on first need, ends it at finalization, and builds the socket address helpers on
 * that start. Text conversion, family checks, port access and name resolution pass through
 * InitialiserWinsock first, so their callers need no explicit start. The shared state is an atomic
 * flag and the WSADATA that WSAStartup fills. A failed Winsock call becomes an exception carrying
 * its code and the system's text for it, while an address of the wrong family raises a message of
 * its own.
 */
#include "network/winsock/UtilitairesWinsock.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/base/VerificateurThread.h"

RESOURCESTRING(UtilitairesWinsock_RS_EchecWSAStartup_DS,
               u"Erreur au chargement du module de communication (WSAStartup, %0:d) : %1:s");
RESOURCESTRING(UtilitairesWinsock_RS_EchecWSACleanup_DS,
               u"Erreur au déchargement du module de communication (WSACleanup, %0:d) : %1:s");
RESOURCESTRING(UtilitairesWinsock_RS_EchecWSAAddressToString_DS,
               u"Adresse invalide (WSAAddressToString, %0:d) : %1:s");
RESOURCESTRING(UtilitairesWinsock_RS_MauvaisProtocole,
               u"L'adresse n'est pas une adresse valide pour ce protocole.");
// The name goes in twice through the indexed %0:s, so Format takes three arguments here: name,
// code, system text.
RESOURCESTRING(UtilitairesWinsock_RS_EchecGetAddrInfo_SDS,
               u"Échec de la résolution DNS du nom \"%0:s\" (GetAddrInfoW, %1:d) : "
               u"%2:s.\r\nVeuillez vérifier que l'adresse saisie \"%0:s\" est correcte.");

namespace {
// Started and ended by the main thread (the first use happens there, before the communication
// threads start), checked in debug builds; any thread may read that it is started. Made during the
// static initialisation, which runs on the main thread.
const TVerificateurThread GThreadPrincipal(std::this_thread::get_id());
// Stored with release after WSAStartup has filled GWSAData and read with acquire, so a thread that
// sees true also sees the filled data.
std::atomic<bool> GDemarre{false};
WSADATA GWSAData;

Exception ExceptionCode(const TResourceString &AFormat, int ACode) {
  return Exception(Format(AFormat, ACode, SysErrorMessage(static_cast<DWORD>(ACode))));
}

void VerifierFamille(const SOCKADDR_STORAGE &AAdresse, int AFamille) {
  if (AAdresse.ss_family != AFamille)
    throw Exception(LoadResString(UtilitairesWinsock_RS_MauvaisProtocole));
}
}  // namespace

void TSingletonInitialisationWinsock::Initialiser() {
  // Once started, any thread leaves here; the thread check below concerns only a call that has to
  // start Winsock itself.
  if (GDemarre.load(std::memory_order_acquire)) return;
  VELMO_VERIFIER_THREAD(GThreadPrincipal);
  // 0xFFFF asks for the highest version, which WSAStartup lowers to the newest it supports. Its
  // error code is the return value: WSAGetLastError is not usable before a successful start.
  const int r = WSAStartup(0xFFFF, &GWSAData);
  if (r != 0) throw ExceptionCode(UtilitairesWinsock_RS_EchecWSAStartup_DS, r);
  // Set only after success, so a failed start leaves the flag false and the next call tries again.
  GDemarre.store(true, std::memory_order_release);
  EnregistrerFinalisation<TSingletonInitialisationWinsock>(cfFinalisationPrecoce);
}

void TSingletonInitialisationWinsock::Finaliser() {
  if (!GDemarre.load()) return;
  VELMO_VERIFIER_THREAD(GThreadPrincipal);
  // Cleared before the cleanup: if WSACleanup fails, the exception is raised once and a second
  // call returns at once.
  GDemarre.store(false);
  if (WSACleanup() != 0)
    throw ExceptionCode(UtilitairesWinsock_RS_EchecWSACleanup_DS, WSAGetLastError());
}

bool TSingletonInitialisationWinsock::EstDemarre() {
  return GDemarre.load(std::memory_order_acquire);
}

const WSADATA &TSingletonInitialisationWinsock::GetWSAData() {
  return GWSAData;
}

void InitialiserWinsock() {
  TSingletonInitialisationWinsock::Initialiser();
}

QString AdresseEnChaine(const SOCKADDR *AAdresse, int ALongueur) {
  InitialiserWinsock();
  char16_t tampon[256];
  DWORD longueur = 256;
  if (WSAAddressToStringW(AAdresse, static_cast<DWORD>(ALongueur), nullptr, tampon, &longueur) != 0)
    throw ExceptionCode(UtilitairesWinsock_RS_EchecWSAAddressToString_DS, WSAGetLastError());
  return QString::fromUtf16(tampon, longueur > 0 ? longueur - 1 : 0);
}

QString AdresseSocketEnChaine(const SOCKADDR_STORAGE &AAdresse) {
  return AdresseEnChaine(reinterpret_cast<const SOCKADDR *>(&AAdresse), 128);
}

void VerifierAdresseIPv4(const SOCKADDR_STORAGE &AAdresse) {
  InitialiserWinsock();
  VerifierFamille(AAdresse, AF_INET);
}

void VerifierAdresseIPv6(const SOCKADDR_STORAGE &AAdresse) {
  InitialiserWinsock();
  VerifierFamille(AAdresse, AF_INET6);
}

Word PortIPv4(const SOCKADDR_STORAGE &AAdresse) {
  VerifierAdresseIPv4(AAdresse);
  // The family check comes first because the cast is meaningful only for an IPv4 address. The port
  // is stored in network byte order, high byte first: 8080 is held as the bytes 1F 90.
  return ntohs(reinterpret_cast<const SOCKADDR_IN *>(&AAdresse)->sin_port);
}

Word PortIPv6(const SOCKADDR_STORAGE &AAdresse) {
  VerifierAdresseIPv6(AAdresse);
  return ntohs(reinterpret_cast<const SOCKADDR_IN6 *>(&AAdresse)->sin6_port);
}

void AffecterPortIPv4(SOCKADDR_STORAGE &AAdresse, Word APort) {
  VerifierAdresseIPv4(AAdresse);
  reinterpret_cast<SOCKADDR_IN *>(&AAdresse)->sin_port = htons(APort);
}

void AffecterPortIPv6(SOCKADDR_STORAGE &AAdresse, Word APort) {
  VerifierAdresseIPv6(AAdresse);
  reinterpret_cast<SOCKADDR_IN6 *>(&AAdresse)->sin6_port = htons(APort);
}

void ResoudreNom(const QString &ANom, const QString &AService, int AFlags,
                 TypeTableauAdressesWinsock &AAdresses, int AProtocole, int ATypeSocket,
                 int AFamille) {
  InitialiserWinsock();
  ADDRINFOW indications{};
  indications.ai_flags = AFlags;
  indications.ai_family = AFamille;
  indications.ai_socktype = ATypeSocket;
  indications.ai_protocol = AProtocole;
  ADDRINFOW *liste = nullptr;
  if (GetAddrInfoW(ANom, AService, &indications, &liste) != 0) {
    // Read at once, before another call can replace the last error.
    const int code = WSAGetLastError();
    throw Exception(Format(UtilitairesWinsock_RS_EchecGetAddrInfo_SDS, ANom, code,
                           SysErrorMessage(static_cast<DWORD>(code))));
  }
  std::unique_ptr<ADDRINFOW, decltype(&FreeAddrInfoW)> garde(liste, &FreeAddrInfoW);
  // Emptied only once the resolution has succeeded, so a failure leaves the caller's array as it
  // was.
  AAdresses.clear();
  for (const ADDRINFOW *i = liste; i; i = i->ai_next) {
    SOCKADDR_STORAGE a{};
    // The copy is bounded by both sizes and the rest of the slot stays zero. A result without an
    // address still takes a slot, with family 0.
    if (i->ai_addr) std::memcpy(&a, i->ai_addr, std::min(i->ai_addrlen, sizeof a));
    AAdresses.push_back(a);
  }
}

void ChoisirAdresseIPv4(const TypeTableauAdressesWinsock &AAdresses, SOCKADDR_STORAGE &AAdresse) {
  for (const SOCKADDR_STORAGE &a : AAdresses)
    if (a.ss_family == AF_INET) {
      AAdresse = a;
      return;
    }
  // An empty array leaves AAdresse untouched, so the caller must give it a value beforehand or
  // check the array.
  if (!AAdresses.empty()) AAdresse = AAdresses.front();
}

Exception ExceptionWinsock(const QString &AFormat, const QString &AContexte) {
  // Call this right after the failing Winsock call, since it reads the thread's last error at this
  // point.
  return Exception(MessageErreurSysteme(AFormat, static_cast<DWORD>(WSAGetLastError()), AContexte));
}
