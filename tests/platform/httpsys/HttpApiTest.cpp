/*
 * Drives the HTTP configuration calls (reserving URL prefixes, binding certificates to addresses,
 * listing, exact lookup and deletion) and compares the raw Windows status codes they return. The
 * fixture points VELMO_MACHINE_ROOT at a new folder before each test, so what one test writes is
 * not seen by the next. Its static helpers wrap one call each, and tests either build the
 * configuration through them or write the JSON file by hand and read it back through the API. One
 * test forks a child without rights and collects its answers through a pipe. Within a test the
 * order of calls matters, since each call acts on the state left by those before it.
 */
#include <arpa/inet.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/base/ErreursSysteme.h"
#include "platform/httpsys/HttpApi.h"
#include "tests/support/ProcessusFils.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace {

// The result points into the string's buffer. The helpers use it for strings that live until the
// API call has returned.
const char16_t *P(const QString &s) {
  return reinterpret_cast<const char16_t *>(s.utf16());
}

// Each test on a configuration of its own.
class HttpApi : public ::testing::Test {
 protected:
  void SetUp() override {
    racine_ = testenv::NouveauDossier(QStringLiteral("httpsys"));
    // The variable must be in place before the first configuration call of the test, since it
    // decides which machine folder that call works in.
    machine_.emplace("VELMO_MACHINE_ROOT", QFile::encodeName(racine_));
  }
  // Drops the variable object as soon as the test ends, without waiting for the fixture itself to
  // be destroyed.
  void TearDown() override { machine_.reset(); }

  // Hands back the API status untouched, so the tests can tell 183 (already exists) from 87
  // (invalid parameter) and 5 (access denied).
  static ULONG Reserver(const QString &prefixe, const QString &sddl) {
    HTTP_SERVICE_CONFIG_URLACL_SET set{};
    set.KeyDesc.pUrlPrefix = P(prefixe);
    set.ParamDesc.pStringSecurityDescriptor = P(sddl);
    return HttpSetServiceConfiguration(nullptr, HttpServiceConfigUrlAclInfo, &set, sizeof set,
                                       nullptr);
  }
  // The prefix alone identifies a reservation; the descriptor pointer stays null.
  static ULONG Supprimer(const QString &prefixe) {
    HTTP_SERVICE_CONFIG_URLACL_SET set{};
    set.KeyDesc.pUrlPrefix = P(prefixe);
    return HttpDeleteServiceConfiguration(nullptr, HttpServiceConfigUrlAclInfo, &set, sizeof set,
                                          nullptr);
  }
  // The prefix read back at that position of the list, or the status.
  static QString Lire(DWORD jeton, ULONG &statut) {
    // The token is a position counted from 0. Walking the list means raising it until the status
    // is ERROR_NO_MORE_ITEMS.
    HTTP_SERVICE_CONFIG_URLACL_QUERY q{};
    q.QueryDesc = HttpServiceConfigQueryNext;
    q.dwToken = jeton;
    std::vector<uint8_t> tampon(65536);
    ULONG retour = 0;
    statut = HttpQueryServiceConfiguration(nullptr, HttpServiceConfigUrlAclInfo, &q, sizeof q,
                                           tampon.data(), 65536, &retour, nullptr);
    // A failure returns an empty string, so the status is what tells the end of the list from an
    // entry.
    if (statut) return {};
    // The structure at the start of the buffer points to the prefix text. The text is copied into
    // a QString here because the buffer goes away on return.
    return QString::fromUtf16(
        reinterpret_cast<HTTP_SERVICE_CONFIG_URLACL_SET *>(tampon.data())->KeyDesc.pUrlPrefix);
  }
  // Binds a certificate fingerprint made of one repeated byte, so that a test can tell which
  // binding it reads back. The set points to local variables, which live until the call returns.
  static ULONG Lier(const char *ip, Word port, uint8_t octet) {
    SOCKADDR_IN a{};
    a.sin_family = AF_INET;
    // The port is given in host order and stored in network order, as socket addresses require.
    a.sin_port = htons(port);
    inet_pton(AF_INET, ip, &a.sin_addr);
    uint8_t empreinte[20];
    std::fill(std::begin(empreinte), std::end(empreinte), octet);
    const QString magasin = QStringLiteral("MY");
    HTTP_SERVICE_CONFIG_SSL_SET set{};
    set.KeyDesc.pIpPort = reinterpret_cast<SOCKADDR *>(&a);
    set.ParamDesc.SslHashLength = 20;
    set.ParamDesc.pSslHash = empreinte;
    set.ParamDesc.pSslCertStoreName = P(magasin);
    return HttpSetServiceConfiguration(nullptr, HttpServiceConfigSSLCertInfo, &set, sizeof set,
                                       nullptr);
  }

  QString racine_;
  std::optional<testenv::TVariableEnvironnement> machine_;
};

}  // namespace

TEST_F(HttpApi, LesReservationsSuiventLesCodesDeLApi) {
  const QString sddl = QStringLiteral("D:(A;;GX;;;WD)");
  // The rows share one configuration and must run in this order. The first creates the reservation
  // that the next three collide with, and the deletion near the end removes it so that the last
  // row finds nothing. Case, a missing final slash and the change from http to https do not make a
  // different prefix.
  struct Cas {
    const char *Quoi;
    std::function<ULONG()> Appel;
    ULONG Attendu;
  } cas[] = {
      {"new prefix", [&] { return Reserver(QStringLiteral("http://+:8080/velmo"), sddl); }, 0},
      {"same prefix with its final slash",
       [&] { return Reserver(QStringLiteral("http://+:8080/velmo/"), sddl); }, 183},
      {"same prefix in other case",
       [&] { return Reserver(QStringLiteral("HTTP://+:8080/Velmo/"), sddl); }, 183},
      {"its twin under https",
       [&] { return Reserver(QStringLiteral("https://+:8080/velmo/"), sddl); }, 183},
      {"no port", [&] { return Reserver(QStringLiteral("http://+/x/"), sddl); }, 87},
      {"another scheme", [&] { return Reserver(QStringLiteral("ftp://+:21/x/"), sddl); }, 87},
      {"malformed SDDL",
       [&] {
         return Reserver(QStringLiteral("http://+:8081/x/"), QStringLiteral("D:(A;;ZZ;;;WD)"));
       },
       87},
      {"delete an absent prefix", [&] { return Supprimer(QStringLiteral("http://+:9/absent/")); },
       2},
      {"delete without the final slash",
       [&] { return Supprimer(QStringLiteral("http://+:8080/velmo")); }, 0},
      {"delete again", [&] { return Supprimer(QStringLiteral("http://+:8080/velmo/")); }, 2},
  };
  for (const Cas &c : cas) EXPECT_EQ(c.Appel(), c.Attendu) << c.Quoi;
}

TEST_F(HttpApi, LaListeSeLitJetonParJetonJusquALaFin) {
  const QString sddl = QStringLiteral("D:(A;;GX;;;WD)");
  ASSERT_EQ(Reserver(QStringLiteral("https://*:443/a"), sddl), 0u);
  ASSERT_EQ(Reserver(QStringLiteral("http://localhost:80/b/"), sddl), 0u);
  ULONG s = 0;
  // The entry was reserved without its final slash and is listed with one. Entries come back in
  // the order they were created.
  EXPECT_EQ(Lire(0, s), u"https://*:443/a/");
  EXPECT_EQ(Lire(1, s), u"http://localhost:80/b/");
  Lire(2, s);
  EXPECT_EQ(s, ERROR_NO_MORE_ITEMS);

  // A buffer too small gives the size needed, and that size is enough.
  HTTP_SERVICE_CONFIG_URLACL_QUERY q{};
  q.QueryDesc = HttpServiceConfigQueryNext;
  ULONG retour = 0;
  // Two bytes beyond the structure leave room for a single UTF-16 unit, too little for the prefix
  // and the descriptor text that follow it.
  std::vector<uint8_t> petit(sizeof(HTTP_SERVICE_CONFIG_URLACL_SET) + 2);
  EXPECT_EQ(HttpQueryServiceConfiguration(nullptr, HttpServiceConfigUrlAclInfo, &q, sizeof q,
                                          petit.data(), static_cast<ULONG>(petit.size()), &retour,
                                          nullptr),
            ERROR_INSUFFICIENT_BUFFER);
  std::vector<uint8_t> juste(retour);
  // The size is passed by value and the same variable receives the result, so the exact size goes
  // in before anything is written to it.
  EXPECT_EQ(HttpQueryServiceConfiguration(nullptr, HttpServiceConfigUrlAclInfo, &q, sizeof q,
                                          juste.data(), retour, &retour, nullptr),
            0u);
  const auto *set = reinterpret_cast<HTTP_SERVICE_CONFIG_URLACL_SET *>(juste.data());
  EXPECT_EQ(QString::fromUtf16(set->ParamDesc.pStringSecurityDescriptor), sddl);
}

TEST_F(HttpApi, LesLiaisonsIpSeCreentUneFoisEtSeRelisentEntieres) {
  ASSERT_EQ(Lier("0.0.0.0", 443, 0xAB), 0u);
  // The address and port form the key. A second fingerprint for the same pair is refused and does
  // not replace the first.
  EXPECT_EQ(Lier("0.0.0.0", 443, 0xCD), ERROR_ALREADY_EXISTS);
  ASSERT_EQ(Lier("127.0.0.1", 443, 0xCD), 0u);
  HTTP_SERVICE_CONFIG_SSL_QUERY q{};
  q.QueryDesc = HttpServiceConfigQueryNext;
  q.dwToken = 1;
  std::vector<uint8_t> tampon(65536);
  ULONG retour = 0;
  ASSERT_EQ(HttpQueryServiceConfiguration(nullptr, HttpServiceConfigSSLCertInfo, &q, sizeof q,
                                          tampon.data(), 65536, &retour, nullptr),
            0u);
  const auto *set = reinterpret_cast<HTTP_SERVICE_CONFIG_SSL_SET *>(tampon.data());
  ASSERT_EQ(set->KeyDesc.pIpPort->sa_family, AF_INET);
  const auto *a = reinterpret_cast<const SOCKADDR_IN *>(set->KeyDesc.pIpPort);
  EXPECT_EQ(ntohs(a->sin_port), 443);
  // Both sides are in network order; the loopback constant is in host order and has to be
  // converted.
  EXPECT_EQ(a->sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  ASSERT_EQ(set->ParamDesc.SslHashLength, 20u);
  // The last of the 20 bytes shows that the fingerprint came back whole, and its value that it
  // belongs to the second binding.
  EXPECT_EQ(static_cast<const uint8_t *>(set->ParamDesc.pSslHash)[19], 0xCD);
  EXPECT_EQ(QString::fromUtf16(set->ParamDesc.pSslCertStoreName), u"MY");
  q.dwToken = 2;
  EXPECT_EQ(HttpQueryServiceConfiguration(nullptr, HttpServiceConfigSSLCertInfo, &q, sizeof q,
                                          tampon.data(), 65536, &retour, nullptr),
            ERROR_NO_MORE_ITEMS);
}

// A user without rights reads the configuration; every change answers "access denied". Root
// would pass any file mode, so the child gives up root first.
TEST_F(HttpApi, SansDroitsLaLectureMarcheEtLesEcrituresSontRefusees) {
  ASSERT_EQ(Reserver(QStringLiteral("http://+:8080/velmo/"), QStringLiteral("D:(A;;GX;;;WD)")), 0u);
  const QString dossier = QFileInfo(FichierConfigurationHttpSys()).absolutePath();
  // Climbs from the configuration folder to the root of the test folders and gives each level mode
  // 0711, so that another user can pass through without listing it. The loop stops once the path
  // leaves that root.
  for (QString d = dossier; d.startsWith(testenv::Racine()); d = QFileInfo(d).absolutePath())
    ::chmod(QFile::encodeName(d).constData(), 0711);
  ::chmod(QFile::encodeName(dossier).constData(), 0555);
  test2p::TTube tube;
  const pid_t pid = test2p::Lancer([&] {
    QByteArray out;
    // The group is changed first: once the user is no longer root, the process may not change its
    // group any more. If either call fails, the child reports that and does not test with root's
    // rights.
    if (::geteuid() == 0 &&
        (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)) {
      out = "setresuid";
    } else {
      ULONG s = 0;
      // The answers are gathered as text because a failed expectation in the child would be
      // recorded in the child's own memory, out of the parent's sight.
      out += "lu=" + Lire(0, s).toUtf8() + ";";
      out += "reserver=" +
             QByteArray::number(
                 Reserver(QStringLiteral("http://+:9090/x/"), QStringLiteral("D:(A;;GX;;;WD)"))) +
             ";";
      out += "supprimer=" + QByteArray::number(Supprimer(QStringLiteral("http://+:8080/velmo/"))) +
             ";";
      out += "lier=" + QByteArray::number(Lier("0.0.0.0", 8443, 1)) + ";";
    }
    tube.Ecrire(out);
    return 0;
  });
  // The parent gives up its own writing end before reading; otherwise the pipe would never reach
  // its end and the read would wait forever.
  tube.FermerEcriture();
  // Reading comes before waiting for the child, which could otherwise stay blocked on a full pipe
  // while the parent waits for it to end.
  const QByteArray vu = tube.LireTout();
  test2p::Attendre(pid);
  ::chmod(QFile::encodeName(dossier).constData(), 0755);
  EXPECT_EQ(vu.toStdString(), "lu=http://+:8080/velmo/;reserver=5;supprimer=5;lier=5;");
  ULONG s = 0;
  // Read again by the parent, the list still holds the one reservation: the refused changes left
  // nothing behind.
  EXPECT_EQ(Lire(0, s), u"http://+:8080/velmo/");
  Lire(1, s);
  EXPECT_EQ(s, ERROR_NO_MORE_ITEMS);
}

// A machine file written by hand: what the reader cannot name is left out, and every entry the
// list gives is found and deleted by the key the list gave.
TEST_F(HttpApi, ChaqueEntreeListeeSeDemandeEtSeSupprimeParLeNomDeLaListe) {
  const QString fichier = FichierConfigurationHttpSys();
  // No API call has written anything yet in this test, so the folder has to be made by hand before
  // the file can be opened.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(fichier).absolutePath()));
  QFile f(fichier);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const QByteArray appId = "\"{12345678-1234-1234-1234-123456789ABC}\"";
  auto liaison = [&](const char *famille, const char *adresse, int port, const char *hote = "") {
    return QByteArray("{\"famille\":\"") + famille + "\",\"adresse\":\"" + adresse +
           "\",\"port\":" + QByteArray::number(port) + ",\"hote\":\"" + hote +
           "\",\"empreinte\":\"abcd\",\"magasin\":\"MY\",\"appId\":" + appId + "}";
  };
  const auto joindre = [](const QList<QByteArray> &AEntrees) {
    return '[' + AEntrees.join(',') + ']';
  };
  // Two of these remain: the first, which gains its final slash, and the one on port 81. The https
  // prefix on port 80 is the twin of the first. A prefix with an embedded null would be cut there
  // when read as a C string, and could not be asked for again by its full name.
  QList<QByteArray> reservations;
  for (const char *prefixe : {"http://+:80/sans-barre", "", "pas une adresse", "HTTP://+:81/Casse/",
                              "https://+:80/sans-barre/", "http://+:82/nul\\u0000/"})
    reservations << QByteArray("{\"prefixe\":\"") + prefixe + "\",\"sddl\":\"D:(A;;GX;;;WD)\"}";
  const QList<QByteArray> ip = {liaison("ipv6", "::FFFF:127.0.0.1", 443),
                                liaison("ipv4", "pas une adresse", 443),
                                liaison("ipv4", "127.0.0.1", 70000),
                                liaison("ipv4", "10.0.0.1", 8443),
                                liaison("ipv6", "0:0::1", 443),
                                liaison("ipv6", "::1", 443),
                                liaison("ipv4", "::1", 444),
                                liaison("ipx", "10.0.0.2", 443)};
  // One of these remains, exemple.test. An empty host, a host with blanks around it, a malformed
  // address and a host with an embedded null are all left out.
  const QList<QByteArray> sni = {liaison("ipv4", "0.0.0.0", 443, "exemple.test"),
                                 liaison("ipv4", "0.0.0.0", 443, ""),
                                 liaison("ipv4", "0.0.0.0", 443, " autre.test "),
                                 liaison("ipv4", "0.0.0.1.2", 443, "trois.test"),
                                 liaison("ipv4", "0.0.0.0", 443, "nul\\u0000.test")};
  f.write("{\"reservations\":" + joindre(reservations) + ",\"liaisonsIp\":" + joindre(ip) +
          ",\"liaisonsSni\":" + joindre(sni) + "}");
  f.close();

  // Each list, read from its start until it is empty: the first entry is asked for by its key,
  // then deleted by the same key.
  struct TCas {
    const char *Liste;
    HTTP_SERVICE_CONFIG_ID Id;
    // The query structure differs from one list to the other, so its size travels with the
    // identifier and the loop can build the request as plain bytes.
    size_t TailleRequete;
    int Attendues;
  } cas[] = {
      {"réservations", HttpServiceConfigUrlAclInfo, sizeof(HTTP_SERVICE_CONFIG_URLACL_QUERY), 2},
      {"liaisons IP", HttpServiceConfigSSLCertInfo, sizeof(HTTP_SERVICE_CONFIG_SSL_QUERY), 3},
      {"liaisons SNI", HttpServiceConfigSslSniCertInfo, sizeof(HTTP_SERVICE_CONFIG_SSL_SNI_QUERY),
       1},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Liste);
    int listees = 0;
    for (;;) {
      // The first entry: a query of the "next" kind with token 0, the rest of it zero.
      std::vector<uint8_t> requete(c.TailleRequete, 0);
      HTTP_SERVICE_CONFIG_QUERY_TYPE genre = HttpServiceConfigQueryNext;
      // The query kind is the first member of all three query structures, so writing it at the
      // start of the zeroed bytes serves every list.
      std::memcpy(requete.data(), &genre, sizeof genre);
      std::vector<uint8_t> liste(65536);
      ULONG retour = 0;
      const ULONG s = HttpQueryServiceConfiguration(
          nullptr, c.Id, requete.data(), static_cast<ULONG>(requete.size()), liste.data(),
          static_cast<ULONG>(liste.size()), &retour, nullptr);
      if (s == ERROR_NO_MORE_ITEMS) break;
      ASSERT_EQ(s, 0u);
      // Stops a list that never empties: if a deletion reported success but left its entry, token
      // 0 would return it forever.
      ASSERT_LT(listees, 10);
      ++listees;
      std::vector<uint8_t> trouve(65536);
      ULONG statutExact = 0;
      if (c.Id == HttpServiceConfigUrlAclInfo) {
        HTTP_SERVICE_CONFIG_URLACL_QUERY q{};
        q.QueryDesc = HttpServiceConfigQueryExact;
        // The key copied here still points into the listing buffer, which therefore has to live
        // until the exact query has returned.
        q.KeyDesc = reinterpret_cast<HTTP_SERVICE_CONFIG_URLACL_SET *>(liste.data())->KeyDesc;
        statutExact = HttpQueryServiceConfiguration(nullptr, c.Id, &q, sizeof q, trouve.data(),
                                                    65536, &retour, nullptr);
        SCOPED_TRACE(QString::fromUtf16(q.KeyDesc.pUrlPrefix).toStdString());
      } else if (c.Id == HttpServiceConfigSSLCertInfo) {
        HTTP_SERVICE_CONFIG_SSL_QUERY q{};
        q.QueryDesc = HttpServiceConfigQueryExact;
        q.KeyDesc = reinterpret_cast<HTTP_SERVICE_CONFIG_SSL_SET *>(liste.data())->KeyDesc;
        statutExact = HttpQueryServiceConfiguration(nullptr, c.Id, &q, sizeof q, trouve.data(),
                                                    65536, &retour, nullptr);
      } else {
        HTTP_SERVICE_CONFIG_SSL_SNI_QUERY q{};
        q.QueryDesc = HttpServiceConfigQueryExact;
        // The same exchange as for the other lists: the key goes back to the API exactly as the
        // listing gave it, not rebuilt from the file.
        q.KeyDesc = reinterpret_cast<HTTP_SERVICE_CONFIG_SSL_SNI_SET *>(liste.data())->KeyDesc;
        statutExact = HttpQueryServiceConfiguration(nullptr, c.Id, &q, sizeof q, trouve.data(),
                                                    65536, &retour, nullptr);
      }
      EXPECT_EQ(statutExact, 0u) << "entrée " << listees;
      // The listing buffer is passed back whole, since it begins with the same structure that a
      // deletion takes.
      const ULONG statutSuppression = HttpDeleteServiceConfiguration(
          nullptr, c.Id, liste.data(), static_cast<ULONG>(liste.size()), nullptr);
      // An ASSERT, because after a failed deletion the next turn would read the same entry again.
      ASSERT_EQ(statutSuppression, 0u) << "entrée " << listees;
    }
    // The count also shows that the unusable entries were skipped without cutting the list short,
    // since some of them stand before valid ones.
    EXPECT_EQ(listees, c.Attendues);
  }
}

TEST_F(HttpApi, LesNomsDesEntreesLuesSontCeuxQueLesRequetesComparent) {
  const QString fichier = FichierConfigurationHttpSys();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(fichier).absolutePath()));
  QFile f(fichier);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Both names are written in a form the API does not give back: a prefix without its final slash
  // and a mapped address in capitals.
  f.write(
      "{\"reservations\":[{\"prefixe\":\"http://+:80/a\",\"sddl\":\"D:(A;;GX;;;WD)\"}],"
      "\"liaisonsIp\":[{\"famille\":\"ipv6\",\"adresse\":\"::FFFF:127.0.0.1\",\"port\":443,"
      "\"empreinte\":\"ab\",\"magasin\":\"MY\","
      "\"appId\":\"{12345678-1234-1234-1234-123456789ABC}\"}]}");
  f.close();
  ULONG s = 0;
  EXPECT_EQ(Lire(0, s), u"http://+:80/a/");
  HTTP_SERVICE_CONFIG_SSL_QUERY q{};
  q.QueryDesc = HttpServiceConfigQueryNext;
  std::vector<uint8_t> tampon(65536);
  ULONG retour = 0;
  ASSERT_EQ(HttpQueryServiceConfiguration(nullptr, HttpServiceConfigSSLCertInfo, &q, sizeof q,
                                          tampon.data(), 65536, &retour, nullptr),
            0u);
  const auto *set = reinterpret_cast<HTTP_SERVICE_CONFIG_SSL_SET *>(tampon.data());
  ASSERT_EQ(set->KeyDesc.pIpPort->sa_family, AF_INET6);
  char texte[INET6_ADDRSTRLEN] = {};
  inet_ntop(AF_INET6, &reinterpret_cast<const SOCKADDR_IN6 *>(set->KeyDesc.pIpPort)->sin6_addr,
            texte, sizeof texte);
  EXPECT_STREQ(texte, "::ffff:127.0.0.1");
}

TEST_F(HttpApi, UneListeRelitLeFichierQuandUnAutreProgrammeLeChange) {
  const QString sddl = QStringLiteral("D:(A;;GX;;;WD)");
  ASSERT_EQ(Reserver(QStringLiteral("http://+:80/a"), sddl), 0u);
  ULONG s = 0;
  // This first reading matters: it gives the layer a state that would be out of date if it were
  // kept after the file changes below.
  EXPECT_EQ(Lire(0, s), u"http://+:80/a/");
  // Another program replaces the file whole, as this layer writes it, then rewrites it in place.
  const QString fichier = FichierConfigurationHttpSys();
  // Writes a neighbouring file and renames it over the configuration, so a reader sees either the
  // old content or the new, never half of it. The file must be closed before the rename so that
  // its content has left the write buffer.
  const auto remplacer = [&](const QByteArray &AContenu) {
    QFile f(fichier + QStringLiteral(".autre"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AContenu);
    f.close();
    ASSERT_EQ(::rename(QFile::encodeName(f.fileName()).constData(),
                       QFile::encodeName(fichier).constData()),
              0);
  };
  remplacer(
      "{\"reservations\":[{\"prefixe\":\"http://+:80/b\",\"sddl\":\"D:(A;;GX;;;WD)\"},"
      "{\"prefixe\":\"http://+:80/c\",\"sddl\":\"D:(A;;GX;;;WD)\"}]}");
  EXPECT_EQ(Lire(0, s), u"http://+:80/b/");
  EXPECT_EQ(Lire(1, s), u"http://+:80/c/");
  QFile f(fichier);
  // Truncating keeps the same file under the same name, unlike the rename above. Going from two
  // entries to one also changes the length, so the change does not rest on the modification time
  // alone.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("{\"reservations\":[{\"prefixe\":\"http://+:80/dd\",\"sddl\":\"D:(A;;GX;;;WD)\"}]}");
  f.close();
  EXPECT_EQ(Lire(0, s), u"http://+:80/dd/");
  // The second entry of the previous content must be gone too, not just the first one replaced.
  Lire(1, s);
  EXPECT_EQ(s, ERROR_NO_MORE_ITEMS);
  ASSERT_TRUE(QFile::remove(fichier));
  Lire(0, s);
  EXPECT_EQ(s, ERROR_NO_MORE_ITEMS) << "a missing file is an empty configuration";
}

TEST_F(HttpApi, LInitialisationDemandeUneVersionEtUnModeConnus) {
  // Initialisation and termination are paired with the same mode flag.
  EXPECT_EQ(HttpInitialize(HTTPAPI_VERSION_2, HTTP_INITIALIZE_CONFIG, nullptr), 0u);
  EXPECT_EQ(HttpTerminate(HTTP_INITIALIZE_CONFIG, nullptr), 0u);
  EXPECT_EQ(HttpInitialize(HTTPAPI_VERSION{3, 0}, HTTP_INITIALIZE_CONFIG, nullptr),
            ERROR_INVALID_PARAMETER);
  // The version is accepted here, so the refusal comes from the mode: 0 asks for neither kind of
  // use.
  EXPECT_EQ(HttpInitialize(HTTPAPI_VERSION_2, 0, nullptr), ERROR_INVALID_PARAMETER);
}
