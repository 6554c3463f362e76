/*
 * Exercises a Winsock-style interface on a POSIX host: counted start-ups, address texts, port
 * access, name resolution and protocol enumeration. Two helpers turn literals into socket
 * addresses, which the tests hand to the functions under test before comparing the results with
 * Windows error numbers and French messages. The start-up count belongs to the whole process, so
 * tests read it first and check differences, not absolute values. Tests that call the raw WSA
 * functions themselves start Winsock beforehand, since a call made while the count is zero can
 * fail with WSANOTINITIALISED.
 */
#include <arpa/inet.h>

#include <cstring>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "network/winsock/UtilitairesWinsock.h"
#include "platform/base/ErreursSysteme.h"
#include "tests/support/Leve.h"

namespace {

// The storage is zeroed first, so the bytes behind the address have a known value when whole slots
// are compared. A bad literal is reported with EXPECT because ASSERT needs a function returning
// void.
SOCKADDR_STORAGE AdresseIPv4(const char *texte, Word port) {
  SOCKADDR_STORAGE s{};
  auto *a = reinterpret_cast<SOCKADDR_IN *>(&s);
  a->sin_family = AF_INET;
  a->sin_port = htons(port);
  EXPECT_EQ(inet_pton(AF_INET, texte, &a->sin_addr), 1);
  return s;
}

// Flow information and scope identifier stay zero from the initialisation; only family, port and
// address are filled in.
SOCKADDR_STORAGE AdresseIPv6(const char *texte, Word port) {
  SOCKADDR_STORAGE s{};
  auto *a = reinterpret_cast<SOCKADDR_IN6 *>(&s);
  a->sin6_family = AF_INET6;
  a->sin6_port = htons(port);
  EXPECT_EQ(inet_pton(AF_INET6, texte, &a->sin6_addr), 1);
  return s;
}

}  // namespace

TEST(Winsock, LesDemarragesEtLesNettoyagesSontComptes) {
  const int avant = NombreDemarragesWinsock();
  WSADATA d;
  // Asking for 255.255 must succeed and negotiate down to 2.2, which reads 0x0202 with one byte
  // for each half of the version.
  ASSERT_EQ(WSAStartup(0xFFFF, &d), 0);
  EXPECT_EQ(d.wVersion, 0x0202);
  ASSERT_EQ(WSAStartup(0x0202, &d), 0);
  EXPECT_EQ(NombreDemarragesWinsock(), avant + 2);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(NombreDemarragesWinsock(), avant);
  // Only when nobody else holds a start does one more clean-up have nothing to release; otherwise
  // it would take away a start made elsewhere in the process.
  if (avant == 0) {
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), static_cast<int>(WSANOTINITIALISED));
    ADDRINFOW *liste = nullptr;
    // The resolver hands back its error code as the return value, unlike WSACleanup, which returns
    // SOCKET_ERROR and leaves the code to WSAGetLastError.
    EXPECT_EQ(GetAddrInfoW(QStringLiteral("127.0.0.1"), {}, nullptr, &liste),
              static_cast<int>(WSANOTINITIALISED));
    EXPECT_EQ(liste, nullptr);
  }
}

TEST(Winsock, LeSingletonDemarreUneFoisEtNettoieALaFinalisation) {
  // Drops any start the singleton still holds from an earlier test, so that avant does not include
  // it.
  TSingletonInitialisationWinsock::Finaliser();
  const int avant = NombreDemarragesWinsock();
  InitialiserWinsock();
  InitialiserWinsock();
  EXPECT_TRUE(TSingletonInitialisationWinsock::EstDemarre());
  EXPECT_EQ(NombreDemarragesWinsock(), avant + 1);
  TSingletonInitialisationWinsock::Finaliser();
  EXPECT_FALSE(TSingletonInitialisationWinsock::EstDemarre());
  EXPECT_EQ(NombreDemarragesWinsock(), avant);
  // A later use starts it again.
  EXPECT_EQ(AdresseSocketEnChaine(AdresseIPv4("1.2.3.4", 80)), u"1.2.3.4:80");
  EXPECT_EQ(NombreDemarragesWinsock(), avant + 1);
}

TEST(WinsockMort, LeDemarrageHorsDuThreadPrincipalArreteLeProcessus) {
#ifdef NDEBUG
  GTEST_SKIP() << "the thread check costs nothing, and checks nothing, in release builds";
#else
  // The threadsafe style runs the test program again for the child process instead of continuing
  // from a plain fork, which matters because the statement creates a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Finalising first leaves the singleton stopped, so the call made from the new thread has a real
  // start to perform. The pattern is matched against what the dying process writes to stderr.
  EXPECT_DEATH(
      {
        TSingletonInitialisationWinsock::Finaliser();
        std::thread([] { InitialiserWinsock(); }).join();
      },
      "UtilitairesWinsock.cpp:[0-9]+: VELMO_VERIFIER_THREAD: called on thread");
#endif
}

// A zero port is left out of the text, and the brackets around an IPv6 address appear only when a
// port follows them.
TEST(Winsock, LesAdressesSontEcritesCommeWindowsLesEcrit) {
  const struct {
    SOCKADDR_STORAGE Adresse;
    const char16_t *Texte;
  } cas[] = {
      {AdresseIPv4("1.2.3.4", 80), u"1.2.3.4:80"},
      {AdresseIPv4("0.0.0.0", 0), u"0.0.0.0"},
      {AdresseIPv6("::1", 443), u"[::1]:443"},
      {AdresseIPv6("fe80::1:2", 0), u"fe80::1:2"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.Texte).toStdString());
    EXPECT_EQ(AdresseSocketEnChaine(c.Adresse), QString::fromUtf16(c.Texte));
  }
  // The exact length of each family is enough; one byte less is not.
  SOCKADDR_STORAGE v6 = AdresseIPv6("::1", 443);
  // 28 is the size of an IPv6 socket address: family 2, port 2, flow information 4, address 16 and
  // scope 4. With 27 the call must fail with 10022, WSAEINVAL.
  EXPECT_EQ(AdresseEnChaine(reinterpret_cast<SOCKADDR *>(&v6), 28), u"[::1]:443");
  EXPECT_EQ(testenv::MessageLeve([&] { AdresseEnChaine(reinterpret_cast<SOCKADDR *>(&v6), 27); }),
            u"Adresse invalide (WSAAddressToString, 10022) : Un argument non valide a été fourni.");
}

TEST(Winsock, UnTamponTropPetitDonneLaLongueurNecessaire) {
  InitialiserWinsock();
  SOCKADDR_STORAGE a = AdresseIPv4("10.20.30.40", 8080);
  char16_t tampon[4];
  // The length goes in as the buffer's capacity and comes out as the length needed, both in
  // characters: 11 for the address, 5 for the colon and port, 1 for the zero, so 17.
  DWORD longueur = 4;
  EXPECT_EQ(WSAAddressToStringW(reinterpret_cast<SOCKADDR *>(&a), sizeof(SOCKADDR_IN), nullptr,
                                tampon, &longueur),
            SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), static_cast<int>(WSAEFAULT));
  EXPECT_EQ(longueur, 17u);  // "10.20.30.40:8080" and its terminating zero
}

TEST(Winsock, LesFamillesEtLesPortsSontVerifies) {
  SOCKADDR_STORAGE v4 = AdresseIPv4("127.0.0.1", 8443);
  SOCKADDR_STORAGE v6 = AdresseIPv6("::1", 443);
  EXPECT_EQ(PortIPv4(v4), 8443);
  EXPECT_EQ(PortIPv6(v6), 443);
  AffecterPortIPv4(v4, 1);
  // Reads the raw field, since checking with PortIPv4 alone would not notice a setter and getter
  // that both forgot the network byte order.
  EXPECT_EQ(reinterpret_cast<SOCKADDR_IN *>(&v4)->sin_port, htons(1));
  AffecterPortIPv6(v6, 65535);
  EXPECT_EQ(PortIPv6(v6), 65535);
  const QString mauvais =
      QStringLiteral("L'adresse n'est pas une adresse valide pour ce protocole.");
  EXPECT_EQ(testenv::MessageLeve([&] { PortIPv4(v6); }), mauvais);
  EXPECT_EQ(testenv::MessageLeve([&] { PortIPv6(v4); }), mauvais);
  EXPECT_EQ(testenv::MessageLeve([&] { AffecterPortIPv4(v6, 1); }), mauvais);
  // The family is the system's AF_INET6, which Windows numbers 23.
  SOCKADDR_STORAGE famille23{};
  famille23.ss_family = 23;
  EXPECT_EQ(testenv::MessageLeve([&] { VerifierAdresseIPv6(famille23); }), mauvais);
}

TEST(Winsock, LaResolutionGardeChaqueAdresseEntiere) {
  TypeTableauAdressesWinsock adresses;
  // AF_INET keeps the first answer IPv4 even where localhost also resolves to ::1.
  ResoudreNom(QStringLiteral("localhost"), QStringLiteral("80"), 0, adresses, IPPROTO_TCP,
              SOCK_STREAM, AF_INET);
  ASSERT_FALSE(adresses.empty());
  EXPECT_EQ(AdresseSocketEnChaine(adresses[0]), u"127.0.0.1:80");

  // Numeric addresses of both families, as one mixed array: each slot keeps its whole address.
  InitialiserWinsock();
  for (const auto &[nom, longueur] :
       {std::pair{"::1", sizeof(SOCKADDR_IN6)}, std::pair{"127.0.0.1", sizeof(SOCKADDR_IN)}}) {
    // The zeroed hints leave the family unspecified, so the literal alone decides between a
    // 28-byte and a 16-byte address.
    ADDRINFOW indications{};
    indications.ai_flags = AI_NUMERICHOST;
    indications.ai_socktype = SOCK_STREAM;
    ADDRINFOW *liste = nullptr;
    ASSERT_EQ(GetAddrInfoW(QString::fromLatin1(nom), QStringLiteral("443"), &indications, &liste),
              0);
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(liste->ai_addrlen, longueur);
    FreeAddrInfoW(liste);
  }
  TypeTableauAdressesWinsock mixte;
  TypeTableauAdressesWinsock un;
  ResoudreNom(QStringLiteral("::1"), QStringLiteral("443"), AI_NUMERICHOST, un, IPPROTO_TCP,
              SOCK_STREAM, AF_UNSPEC);
  mixte.insert(mixte.end(), un.begin(), un.end());
  // The array un is used again and must be replaced, not extended: if ::1 stayed in it, mixte
  // would end up with three entries instead of two.
  ResoudreNom(QStringLiteral("127.0.0.1"), QStringLiteral("443"), AI_NUMERICHOST, un, IPPROTO_TCP,
              SOCK_STREAM, AF_UNSPEC);
  mixte.insert(mixte.end(), un.begin(), un.end());
  ASSERT_EQ(mixte.size(), 2u);
  EXPECT_EQ(AdresseSocketEnChaine(mixte[0]), u"[::1]:443");
  EXPECT_EQ(AdresseSocketEnChaine(mixte[1]), u"127.0.0.1:443");
  SOCKADDR_STORAGE choisie{};
  // The IPv4 entry is second, so taking the first slot would fail here. The comparison covers the
  // whole storage, including the bytes after the address.
  ChoisirAdresseIPv4(mixte, choisie);
  EXPECT_EQ(std::memcmp(&choisie, &mixte[1], sizeof choisie), 0);
  // Without any IPv4 address, the first one.
  ChoisirAdresseIPv4({mixte[0]}, choisie);
  EXPECT_EQ(AdresseSocketEnChaine(choisie), u"[::1]:443");
}

TEST(Winsock, UnNomInconnuDonneLeMessageDnsQuiLeCiteDeuxFois) {
  // The numeric-host flag makes the resolver fail without asking any server.
  TypeTableauAdressesWinsock adresses;
  EXPECT_EQ(testenv::MessageLeve([&] {
              ResoudreNom(QStringLiteral("serveur.invalid"), {}, AI_NUMERICHOST, adresses,
                          IPPROTO_TCP, SOCK_STREAM, AF_UNSPEC);
            }),
            u"Échec de la résolution DNS du nom \"serveur.invalid\" (GetAddrInfoW, 11001) : Hôte "
            u"inconnu..\r\nVeuillez vérifier que l'adresse saisie \"serveur.invalid\" est "
            u"correcte.");
}

TEST(Winsock, LesTextesDesErreursDeResolutionSontCeuxDeWindows) {
  // A code without a text of its own would show up as the generic unknown-error wording; the trace
  // names the code that failed.
  for (DWORD code : {WSAHOST_NOT_FOUND, WSATRY_AGAIN, WSANO_RECOVERY, WSANO_DATA}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(SysErrorMessage(code).startsWith(u"Erreur système inconnue"));
  }
  EXPECT_EQ(SysErrorMessage(WSANO_DATA),
            u"Le nom demandé est valide, mais aucune donnée du type requise n'a été trouvée.");
}

TEST(Winsock, LesProtocolesInstallesDonnentLesFamillesOuvertes) {
  InitialiserWinsock();
  DWORD taille = 0;
  // A null buffer of size zero is the sizing call: it fails with WSAENOBUFS and leaves in taille
  // the number of bytes the second call needs.
  ASSERT_EQ(WSAEnumProtocolsW(nullptr, nullptr, &taille), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), static_cast<int>(WSAENOBUFS));
  std::vector<WSAPROTOCOL_INFOW> infos(taille / sizeof(WSAPROTOCOL_INFOW));
  const int n = WSAEnumProtocolsW(nullptr, infos.data(), &taille);
  ASSERT_GT(n, 0);
  bool ipv4 = false;
  for (int i = 0; i < n; ++i)
    ipv4 = ipv4 || infos[static_cast<size_t>(i)].iAddressFamily == AF_INET;
  // Only IPv4 is required, so a host without IPv6 still passes.
  EXPECT_TRUE(ipv4);
}
