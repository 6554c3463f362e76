// The layer against real servers as a user's network meets them: connections that die when they
// are reused, servers that answer before the body is written, redirects, header bytes of other
// encodings, certificate failures and old TLS versions.
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>
#include <openssl/conf.h>
#include <openssl/ssl.h>

#include <QFile>

#include "platform/winhttp/WinHttp.h"
#include "tests/platform/winhttp/PiloteWinHttp.h"
#include "tests/support/ProcessusFils.h"
#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

using namespace testwinhttp;

namespace essais_serveurs_reels {

namespace {

// An authority trusted through the machine's "ROOT" store, as a user would have it.
struct TPki {
  testpki::TAutorite Autorite =
      testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Test CA Serveurs Reels"));
  testpki::TCertificat Serveur = Autorite.EmettreServeur();
  TPki() { testhttp::FaireConfianceMachine(Autorite.Certificat()); }
};

TPki &Pki() {
  static TPki pki;
  return pki;
}

HINTERNET Ouvrir() {
  return WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {},
                     WINHTTP_FLAG_ASYNC);
}

HINTERNET Requete(HINTERNET connexion, const QString &verbe, const QString &objet,
                  bool https = false) {
  return WinHttpOpenRequest(connexion, verbe, objet, QStringLiteral("HTTP/1.1"), {}, nullptr,
                            https ? WINHTTP_FLAG_SECURE : 0);
}

}  // namespace

// Every POST after the first goes out on a kept-alive connection that the server resets the
// moment the request arrives, before a byte of the answer: each is sent again, once, on a new
// connection, and none fails.
TEST(WinHttpServeursReels, UnePostSurUneConnexionPerimeeEstRenvoyeeSurUneNouvelle) {
  constexpr int kSerie = 200;
  testhttp::TPairConnexionsPerimees pair;
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(pair.Port())));
  int echecs = 0;
  for (int i = 0; i < kSerie; ++i) {
    const QByteArray corps = "requete " + QByteArray::number(i) + ' ' + QByteArray(3000, 'p');
    TPilote p(Requete(connexion, QStringLiteral("POST"), QStringLiteral("/echo")));
    const TResultat r = p.Executer(corps, QStringLiteral("Content-Type: text/plain"));
    if (r.Erreur != 0 || r.Statut != 200 || r.Corps != corps) {
      ++echecs;
      continue;
    }
    if (i > 0) {
      // The new connection is announced as WinHTTP announces one.
      EXPECT_NE(std::find(r.Notifications.begin(), r.Notifications.end(),
                          WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER),
                r.Notifications.end());
    }
  }
  std::cout << "POSTs on stale connections that failed: " << echecs << "/" << kSerie << "\n";
  EXPECT_EQ(echecs, 0);
  EXPECT_EQ(pair.NombreReponses(), kSerie);
  EXPECT_EQ(pair.NombreCoupures(), kSerie - 1);
}

// A streamed body is sent again with the request as long as the layer holds all of it (nothing
// written yet has completed); otherwise the caller is told to send the request again (12032),
// never a broken connection.
TEST(WinHttpServeursReels, UnCorpsEnFluxSurUneConnexionPerimeeEstRenvoyeOuRedemande) {
  testhttp::TPairConnexionsPerimees pair;
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(pair.Port())));
  {
    TPilote premiere(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/")));
    ASSERT_EQ(premiere.Executer().Statut, 200);
  }
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const QByteArray debut = "debut " + QByteArray::number(i) + ' ';
    const QByteArray morceau(20000, 'm');
    TPilote p(Requete(connexion, QStringLiteral("POST"), QStringLiteral("/echo")));
    const TResultat r = p.Executer(debut, {}, {morceau, "-fin"});
    if (r.Erreur == 0) {
      EXPECT_EQ(r.Statut, 200);
      EXPECT_EQ(r.Corps, debut + morceau + "-fin");
    } else {
      EXPECT_EQ(r.Erreur, ERROR_WINHTTP_RESEND_REQUEST);
    }
  }
  TPilote get(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/")));
  EXPECT_EQ(get.Executer().Statut, 200);
}

// nginx refuses a body over its limit with 413 as soon as it has the headers: the caller's
// remaining writes complete at once and the answer is received whole, with or without
// "Expect: 100-continue".
TEST(WinHttpServeursReels, UneReponseAvantLaFinDuCorpsEstLivree) {
  testhttp::TNginx nginx("client_max_body_size 1k;\n    location / { return 200 \"ok\"; }");
  ASSERT_NE(nginx.Port(), 0);
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(nginx.Port())));
  const std::vector<QByteArray> morceaux(8, QByteArray(1024 * 1024, 'z'));
  for (const QString &entetes : {QString(), QStringLiteral("Expect: 100-continue")}) {
    SCOPED_TRACE(entetes.toStdString());
    TPilote p(Requete(connexion, QStringLiteral("POST"), QStringLiteral("/depot")));
    const TResultat r = p.Executer({}, entetes, morceaux);
    EXPECT_EQ(r.Erreur, 0u);
    EXPECT_EQ(r.Statut, 413);
    EXPECT_TRUE(r.Corps.contains("413")) << r.Corps.constData();
  }
}

// An https:// address on nginx's plain HTTP port: nginx answers the ClientHello with an HTTP 400,
// which is no TLS record. The server did not cut the connection, it spoke something else: a
// security failure whose reasons say so, not a broken connection.
TEST(WinHttpServeursReels, UneReponseQuiNEstPasDuTlsEstUnEchecDeSecurite) {
  testhttp::TNginx nginx("location / { return 200 \"ok\"; }");
  ASSERT_NE(nginx.Port(), 0);
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(nginx.Port())));
  TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/"), true));
  const TResultat r = p.Executer();
  EXPECT_EQ(r.Erreur, ERROR_WINHTTP_SECURE_FAILURE);
  EXPECT_EQ(r.RaisonsSecurite, WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR |
                                   DrapeauEchecSecuriteReponseNonTls);
  EXPECT_TRUE(p.Fermer().empty());
  // The same port spoken to in plain HTTP answers.
  TPilote clair(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/")));
  EXPECT_EQ(clair.Executer().Statut, 200);
}

// WinHTTP's redirect policy: HTTPS to HTTPS is followed, HTTPS down to HTTP never, and the 3xx is
// then the answer the caller reads, as when redirects are off.
TEST(WinHttpServeursReels, UneRedirectionDeHttpsVersHttpEstRendueALAppelant) {
  const QByteArray cibleHttp =
      "http://127.0.0.1:" + QByteArray::number(testhttp::PortLibre()) + "/texte";
  testhttp::TNginx nginx("location = /vers-http { return 302 " + cibleHttp +
                             "; }\n"
                             "    location = /vers-https { return 302 "
                             "https://$host:$server_port/cible; }\n"
                             "    location = /cible { return 200 \"suivie\"; }",
                         &Pki().Serveur);
  ASSERT_NE(nginx.Port(), 0);
  struct TCas {
    const char *Chemin;
    bool SansRedirections;
    int Statut;
    QByteArray Location;
  };
  const TCas cas[] = {
      {"/vers-http", false, 302, cibleHttp},
      {"/vers-https", false, 200, {}},
      {"/vers-http", true, 302, cibleHttp},
  };
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(nginx.Port())));
  for (const TCas &c : cas) {
    SCOPED_TRACE(testing::Message() << c.Chemin << " " << c.SansRedirections);
    TPilote p(Requete(connexion, QStringLiteral("GET"), QString::fromLatin1(c.Chemin), true));
    if (c.SansRedirections) {
      const DWORD v = WINHTTP_DISABLE_REDIRECTS;
      ASSERT_TRUE(WinHttpSetOption(p.Requete(), WINHTTP_OPTION_DISABLE_FEATURE, &v, sizeof v));
    }
    const TResultat r = p.Executer();
    EXPECT_EQ(r.Erreur, 0u);
    EXPECT_EQ(r.Statut, c.Statut);
    if (c.Location.isEmpty()) {
      EXPECT_EQ(r.Corps, QByteArray("suivie"));
    } else {
      char16_t tampon[256];
      DWORD lg = sizeof tampon;
      ASSERT_TRUE(
          WinHttpQueryHeaders(p.Requete(), WINHTTP_QUERY_LOCATION, {}, tampon, &lg, nullptr));
      EXPECT_EQ(QString::fromUtf16(tampon, lg / 2), QString::fromLatin1(c.Location));
    }
  }
}

// Header bytes that are not UTF-8 read as Latin-1, as WinHTTP reads them with its code page;
// UTF-8 stays UTF-8.
TEST(WinHttpServeursReels, LesOctetsDEnTeteQuiNeSontPasDeLUtf8SontLusEnLatin1) {
  testhttp::TNginx nginx(
      "location = /entetes { add_header X-Latin1 \"caf\xE9\"; add_header X-Utf8 "
      "\"caf\xC3\xA9\"; return 200 \"ok\"; }");
  ASSERT_NE(nginx.Port(), 0);
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(nginx.Port())));
  TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/entetes")));
  const TResultat r = p.Executer();
  ASSERT_EQ(r.Statut, 200);
  for (const char *nom : {"X-Latin1", "X-Utf8"}) {
    SCOPED_TRACE(nom);
    char16_t tampon[64];
    DWORD lg = sizeof tampon;
    ASSERT_TRUE(WinHttpQueryHeaders(p.Requete(), WINHTTP_QUERY_CUSTOM, QString::fromLatin1(nom),
                                    tampon, &lg, nullptr));
    EXPECT_EQ(QString::fromUtf16(tampon, lg / 2), QStringLiteral("café"));
    EXPECT_TRUE(r.Entetes.contains(QString::fromLatin1(nom) + QStringLiteral(": café")))
        << r.Entetes.toStdString();
  }
}

// A refused certificate says why, as WinHTTP does: the secure-failure notification with its
// reason, just before the error 12175.
TEST(WinHttpServeursReels, UnCertificatRefuseDonneSaRaison) {
  testpki::TOptionsCertificat pourClients;
  pourClients.Sujet = QStringLiteral("CN=127.0.0.1");
  pourClients.AdressesIp = {QStringLiteral("127.0.0.1")};
  pourClients.UsageClient = true;
  pourClients.UsagesCle = testpki::kuSignatureNumerique | testpki::kuChiffrementCle;
  const testpki::TAutorite inconnue =
      testpki::TAutorite::Creer(QStringLiteral("CN=Autorite inconnue"));
  struct TCas {
    const char *Nom;
    testpki::TCertificat Certificat;
    DWORD Raison;
  };
  const TCas cas[] = {
      {"expired", Pki().Autorite.EmettreServeur({}, -7200, -3600),
       WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID},
      {"not valid yet", Pki().Autorite.EmettreServeur({}, 3600, 7200),
       WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID},
      {"another name", Pki().Autorite.EmettreServeur({QStringLiteral("autre.velmo.test")}),
       WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID},
      {"unknown authority", inconnue.EmettreServeur(), WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA},
      {"client usage only", Pki().Autorite.Emettre(pourClients),
       WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE},
      {"trusted", Pki().Serveur, 0},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    auto serveur = testhttp::DemarrerServeurTls(c.Certificat, Pki().Autorite.Certificat());
    THandleAuto session(Ouvrir());
    THandleAuto connexion(
        WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur->Port())));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte"), true));
    const TResultat r = p.Executer();
    EXPECT_EQ(r.RaisonsSecurite, c.Raison);
    if (!c.Raison) {
      EXPECT_EQ(r.Statut, 200);
      continue;
    }
    EXPECT_EQ(r.Erreur, ERROR_WINHTTP_SECURE_FAILURE);
    ASSERT_GE(r.Notifications.size(), 2u);
    EXPECT_EQ(r.Notifications[r.Notifications.size() - 2], WINHTTP_CALLBACK_STATUS_SECURE_FAILURE);
  }
}

namespace {
// The system's OpenSSL policy for this process, as an administrator sets it in the system's
// configuration: a minimum TLS version, or none.
void DefinirPolitiqueTls(const QByteArray &versionMin) {
  OPENSSL_init_ssl(OPENSSL_INIT_LOAD_CONFIG, nullptr);
  const QString chemin =
      testenv::NouveauDossier(QStringLiteral("politique")) + QStringLiteral("/openssl.cnf");
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "openssl_conf = init\n[init]\nssl_conf = ssl\n[ssl]\nsystem_default = systeme\n"
      "[systeme]\nMinProtocol = " +
      versionMin + "\n");
  f.close();
  ASSERT_GT(CONF_modules_load_file(chemin.toUtf8().constData(), nullptr, 0), 0);
}
}  // namespace

// The program the test below runs.
TEST(WinHttpPolitiqueTls, DISABLED_ProgrammePolitiqueTls) {
  testhttp::TServeurOpenssl tls11(Pki().Serveur,
                                  {QStringLiteral("-tls1_1"), QStringLiteral("-cipher"),
                                   QStringLiteral("AES128-SHA@SECLEVEL=0")});
  testhttp::TServeurOpenssl tls12(Pki().Serveur, {QStringLiteral("-tls1_2")});
  ASSERT_NE(tls11.Port(), 0);
  ASSERT_NE(tls12.Port(), 0);
  DefinirPolitiqueTls("TLSv1.2");
  struct TCas {
    const char *Nom;
    int Port;
    DWORD Protocoles;  // 0: the system's versions
    DWORD Erreur;
  };
  const DWORD anciennes = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1 |
                          WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
  const TCas cas[] = {
      {"TLS 1.1, the system's versions", tls11.Port(), 0, ERROR_WINHTTP_SECURE_FAILURE},
      {"TLS 1.1, old versions asked for", tls11.Port(), anciennes, 0},
      {"TLS 1.2, the system's versions", tls12.Port(), 0, 0},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    THandleAuto session(Ouvrir());
    if (c.Protocoles) {
      ASSERT_TRUE(WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &c.Protocoles,
                                   sizeof c.Protocoles));
    }
    THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(c.Port)));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/"), true));
    const TResultat r = p.Executer();
    EXPECT_EQ(r.Erreur, c.Erreur);
    if (!c.Erreur) {
      EXPECT_EQ(r.Statut, 200);
    }
  }
  DefinirPolitiqueTls("None");
}

// "The system's TLS versions" are those the system's OpenSSL policy allows: a server of TLS 1.1
// is refused when the policy asks for TLS 1.2, unless the session asks for the old versions
// itself. In a process of its own, whatever ran before in this one: the policy is read when the
// process first sets TLS up.
TEST(WinHttpPolitiqueTls, LesVersionsTlsDuSystemeSuiventSaPolitique) {
  test2p::ExecuterTestDesactiveSansFuite(
      QStringLiteral("WinHttpPolitiqueTls.DISABLED_ProgrammePolitiqueTls"));
}

// The sessions joined to one group resume the TLS session that a full handshake of one of them
// made, on their own connections; sessions outside a group never resume one, not even their own.
// The server's status page tells a resumed handshake ("Reused,") from a full one ("New,").
TEST(WinHttpServeursReels, SeulesLesSessionsDUnGroupeTlsReprennentLeursSessionsTls) {
  testhttp::TServeurOpenssl serveur(Pki().Serveur, {});
  ASSERT_NE(serveur.Port(), 0);
  THandleAuto groupe(Ouvrir());
  THandleAuto membreA(Ouvrir());
  THandleAuto membreB(Ouvrir());
  THandleAuto seule(Ouvrir());
  ASSERT_TRUE(WinHttpRejoindreGroupeTls(membreA, groupe));
  ASSERT_TRUE(WinHttpRejoindreGroupeTls(membreB, groupe));
  struct TCas {
    const char *Nom;
    HINTERNET Session;
    const char *Poignee;  // how the server saw the handshake
  };
  const TCas cas[] = {
      {"the group's first connection", membreA, "\nNew, "},
      {"another session of the group", membreB, "\nReused, "},
      {"the first session again, on a new connection", membreA, "\nReused, "},
      {"a session outside any group", seule, "\nNew, "},
      {"the same session outside any group again", seule, "\nNew, "},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    THandleAuto connexion(
        WinHttpConnect(c.Session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/"), true));
    const TResultat r = p.Executer();
    ASSERT_EQ(r.Erreur, 0u);
    EXPECT_EQ(r.Statut, 200);
    EXPECT_TRUE(r.Corps.contains(c.Poignee)) << r.Corps.left(2000).toStdString();
  }
  // Not a session: refused.
  EXPECT_FALSE(WinHttpRejoindreGroupeTls(membreA, nullptr));
}

namespace {
struct TContextes {
  std::mutex M;
  std::condition_variable Cv;
  std::vector<DWORD_PTR> Recus;
  bool Fini = false;
};
TContextes GContextes;

void RappelContextes(HINTERNET h, DWORD_PTR ctx, DWORD statut, void *, DWORD) {
  if (statut == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) return;
  std::lock_guard<std::mutex> l(GContextes.M);
  GContextes.Recus.push_back(ctx);
  if (statut == WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE) {
    EXPECT_TRUE(WinHttpReceiveResponse(h, nullptr));
  }
  if (statut == WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE ||
      statut == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) {
    GContextes.Fini = true;
    GContextes.Cv.notify_all();
  }
}
}  // namespace

// The context given to WinHttpSendRequest is what the callbacks receive; 0 keeps the one set as
// an option.
TEST(WinHttpServeursReels, LeContexteDeLEnvoiEstCeluiDesRappels) {
  testhttp::TServeurTest serveur;
  serveur.Demarrer();
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
  const DWORD_PTR option = 0x1111, envoi = 0x2222;
  for (const DWORD_PTR contexte : {envoi, DWORD_PTR(0)}) {
    SCOPED_TRACE(contexte);
    {
      std::lock_guard<std::mutex> l(GContextes.M);
      GContextes.Recus.clear();
      GContextes.Fini = false;
    }
    THandleAuto requete(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte")));
    ASSERT_TRUE(WinHttpSetOption(requete, WINHTTP_OPTION_CONTEXT_VALUE, &option, sizeof option));
    ASSERT_NE(WinHttpSetStatusCallback(requete, RappelContextes,
                                       WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0),
              WINHTTP_INVALID_STATUS_CALLBACK);
    ASSERT_TRUE(WinHttpSendRequest(requete, {}, 0, nullptr, 0, 0, contexte));
    std::unique_lock<std::mutex> l(GContextes.M);
    GContextes.Cv.wait(l, [] { return GContextes.Fini; });
    ASSERT_FALSE(GContextes.Recus.empty());
    for (const DWORD_PTR recu : GContextes.Recus) EXPECT_EQ(recu, contexte ? envoi : option);
  }
}

namespace {
// A body whose every byte depends on its position, so that a piece sent twice, or memory that
// is not the body, changes its sum.
QByteArray CorpsMotif(qsizetype taille, int graine) {
  QByteArray b(taille, '\0');
  for (qsizetype i = 0; i < taille; ++i)
    b[i] = static_cast<char>((i * 31 + i / 253 + graine) & 0xFF);
  return b;
}
}  // namespace

// nginx answers a POST with 307 or 308 to a location that gives the length and SHA-256 of the
// body it receives. Given whole to the send, the body goes out again to the new location; streamed
// in pieces, it goes out again while the layer still holds all of it, otherwise the caller is
// told to send the request again (12032), which then goes to the new location. Never anything
// but the body.
TEST(WinHttpServeursReels, UnCorpsRedirigeEn307Ou308EstRenvoyeEntierOuRedemande) {
  testhttp::TServeurTest somme;
  somme.Demarrer();
  const QByteArray amont = "http://127.0.0.1:" + QByteArray::number(somme.Port());
  testhttp::TNginx nginx(
      "location = /r307 { return 307 /somme; }\n"
      "    location = /r308 { return 308 /somme; }\n"
      "    location = /somme { proxy_pass " +
      amont + "; }");
  ASSERT_NE(nginx.Port(), 0);
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(nginx.Port())));
  struct TCas {
    const char *Chemin;
    bool EnFlux;
  };
  const TCas cas[] = {{"/r307", false}, {"/r308", false}, {"/r307", true}, {"/r308", true}};
  for (const TCas &c : cas) {
    for (int essai = 0; essai < 10; ++essai) {
      SCOPED_TRACE(testing::Message()
                   << c.Chemin << (c.EnFlux ? " streamed" : " whole") << " " << essai);
      const QByteArray debut = CorpsMotif(c.EnFlux ? 1000 : 70000, essai);
      std::vector<QByteArray> morceaux;
      if (c.EnFlux)
        for (int i = 0; i < 3; ++i) morceaux.push_back(CorpsMotif(20000, essai * 3 + i + 1));
      QByteArray corps = debut;
      for (const QByteArray &m : morceaux) corps += m;
      TPilote p(Requete(connexion, QStringLiteral("POST"), QString::fromLatin1(c.Chemin)));
      TResultat r =
          p.Executer(debut, QStringLiteral("Content-Type: application/octet-stream"), morceaux);
      if (c.EnFlux && r.Erreur == ERROR_WINHTTP_RESEND_REQUEST)
        r = p.Executer(debut, QStringLiteral("Content-Type: application/octet-stream"), morceaux);
      ASSERT_EQ(r.Erreur, 0u) << "call " << r.Api << ", " << r.Notifications.size()
                              << " notifications, last " << std::hex
                              << (r.Notifications.empty() ? 0 : r.Notifications.back());
      EXPECT_EQ(r.Statut, 200);
      EXPECT_EQ(r.Corps, testhttp::SommeCorps(corps));
    }
  }
}

// The server sends half of the body its Content-Length announces, then closes: the bytes that
// arrived are read, then the read fails with 12030, every time, whether the cut is seen before
// the answer is asked for or after.
TEST(WinHttpServeursReels, UnCorpsCoupeLivreCeQuiEstArrivePuisEchoueALaLecture) {
  const QByteArray moitie = CorpsMotif(50000, 7);
  testhttp::TPairReponseBrute pair(
      "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 100000\r\n"
      "Connection: close\r\n\r\n" +
      moitie);
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(pair.Port())));
  for (int i = 0; i < 50; ++i) {
    SCOPED_TRACE(i);
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/coupe")));
    const TResultat r = p.Executer();
    EXPECT_EQ(r.Statut, 200);
    EXPECT_EQ(r.Erreur, ERROR_WINHTTP_CONNECTION_ERROR);
    EXPECT_EQ(r.Api, DWORD_PTR(API_READ_DATA));
    EXPECT_EQ(r.Corps, moitie);
  }
}

// The caller's path goes out as given, dot segments included; a relative location from the
// server is resolved as RFC 3986 resolves it, dot segments removed.
TEST(WinHttpServeursReels, UneRedirectionRelativeEstResolueLeCheminDeLAppelantGarde) {
  testhttp::TNginx nginx(
      "location = /a/b/c { return 302 \"../../x/./y/../z\"; }\n"
      "    location / { return 200 \"$request_uri\"; }");
  ASSERT_NE(nginx.Port(), 0);
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(nginx.Port())));
  const std::pair<const char *, QByteArray> cas[] = {{"/a/b/c", "/x/z"},
                                                     {"/p/./q/../r", "/p/./q/../r"}};
  for (const auto &[chemin, demande] : cas) {
    SCOPED_TRACE(chemin);
    TPilote p(Requete(connexion, QStringLiteral("GET"), QString::fromLatin1(chemin)));
    const TResultat r = p.Executer();
    ASSERT_EQ(r.Erreur, 0u);
    EXPECT_EQ(r.Statut, 200);
    EXPECT_EQ(r.Corps, demande);
  }
}

// A header folded over several lines reads as one value, its lines joined by one space; the raw
// headers keep the lines as they came.
TEST(WinHttpServeursReels, UnEnTetePlieSeLitEnUneValeur) {
  testhttp::TPairReponseBrute pair(
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain;\r\n charset=utf-8\r\n"
      "X-Plie: debut\r\n\t  suite\r\n   fin\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(pair.Port())));
  TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/")));
  const TResultat r = p.Executer();
  ASSERT_EQ(r.Statut, 200);
  EXPECT_EQ(r.Corps, QByteArray("ok"));
  const std::tuple<DWORD, const char *, const char *> cas[] = {
      {WINHTTP_QUERY_CUSTOM, "X-Plie", "debut suite fin"},
      {WINHTTP_QUERY_CONTENT_TYPE, "", "text/plain; charset=utf-8"},
  };
  for (const auto &[niveau, nom, valeur] : cas) {
    SCOPED_TRACE(niveau);
    char16_t tampon[128];
    DWORD lg = sizeof tampon;
    ASSERT_TRUE(
        WinHttpQueryHeaders(p.Requete(), niveau, QString::fromLatin1(nom), tampon, &lg, nullptr));
    EXPECT_EQ(QString::fromUtf16(tampon, lg / 2), QString::fromLatin1(valeur));
  }
  EXPECT_TRUE(r.Entetes.contains(QStringLiteral("X-Plie: debut\r\n\t  suite\r\n   fin\r\n")))
      << r.Entetes.toStdString();
}

}  // namespace essais_serveurs_reels
