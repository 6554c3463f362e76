// Winsock for the program: started once on first use and cleaned up at the early finalization,
// socket addresses as text, name resolution into an array of addresses, and the family and port
// of an address. The SMTP client resolves its server here; the HTTP server configuration uses
// the text, family and port of its bindings' addresses.
#pragma once
#include <vector>

#include <QString>

#include "core/objets/ClasseFinalisable.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"
#include "platform/systeme/Winsock.h"

DECLARE_RESOURCESTRING(UtilitairesWinsock_RS_EchecWSAStartup_DS);
DECLARE_RESOURCESTRING(UtilitairesWinsock_RS_EchecWSACleanup_DS);
DECLARE_RESOURCESTRING(UtilitairesWinsock_RS_EchecWSAAddressToString_DS);
DECLARE_RESOURCESTRING(UtilitairesWinsock_RS_MauvaisProtocole);
DECLARE_RESOURCESTRING(UtilitairesWinsock_RS_EchecGetAddrInfo_SDS);

// Each address in a slot of 128 bytes.
using TypeTableauAdressesWinsock = std::vector<SOCKADDR_STORAGE>;

class TSingletonInitialisationWinsock : public TClasseFinalisable {
 public:
  // Starts Winsock unless this process already did; raises on failure.
  static void Initialiser();
  // Cleans up the start (the early finalization); raises when Winsock refuses.
  static void Finaliser();
  static bool EstDemarre();
  static const WSADATA &GetWSAData();
};

void InitialiserWinsock();

QString AdresseEnChaine(const SOCKADDR *AAdresse, int ALongueur);
QString AdresseSocketEnChaine(const SOCKADDR_STORAGE &AAdresse);

void VerifierAdresseIPv4(const SOCKADDR_STORAGE &AAdresse);
void VerifierAdresseIPv6(const SOCKADDR_STORAGE &AAdresse);
Word PortIPv4(const SOCKADDR_STORAGE &AAdresse);
Word PortIPv6(const SOCKADDR_STORAGE &AAdresse);
void AffecterPortIPv4(SOCKADDR_STORAGE &AAdresse, Word APort);
void AffecterPortIPv6(SOCKADDR_STORAGE &AAdresse, Word APort);

// One slot per result, in the order of the resolver; raises the DNS message on failure.
void ResoudreNom(const QString &ANom, const QString &AService, int AFlags,
                 TypeTableauAdressesWinsock &AAdresses, int AProtocole, int ATypeSocket,
                 int AFamille);
// The first IPv4 address, else the first address.
void ChoisirAdresseIPv4(const TypeTableauAdressesWinsock &AAdresses, SOCKADDR_STORAGE &AAdresse);

// An exception whose message formats AFormat with WSAGetLastError, its text and AContexte.
Exception ExceptionWinsock(const QString &AFormat, const QString &AContexte);
