/*
 * Runs the asynchronous WinHTTP layer, which is built on libcurl, against local servers and
 * proxies, and checks the notifications, error numbers, statuses and bodies that come back. The
 * network tests open a session, a connection and a request, then hand the request to a TPilote,
 * whose Executer gives back a TResultat to compare with the expected values. The TLS tests share
 * one lazily built set of certificates, whose authority goes into the machine's "ROOT" store.
 * Proxy configuration, extra authorities and that store outlive a session, so the tests that
 * change them set them back at their end. One test calls the proxy choice directly, with no
 * exchange at all.
 */
#include <optional>
#include <string_view>

#include <gtest/gtest.h>
#include <httplib.h>

#include <QFile>

#include "platform/base/Horloge.h"
#include "platform/certstore/CertStoreOpenSsl.h"
#include "platform/winhttp/ProxyWinHttp.h"
#include "platform/winhttp/WinHttp.h"
#include "tests/platform/winhttp/PiloteWinHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

using namespace testwinhttp;
using testhttp::TModeCertificatClient;
using testhttp::TServeurTest;

namespace essais_asynchrones {

namespace {

const QString kAgent = QStringLiteral("Velmo tests");

// One authority for the whole run, trusted through the machine's "ROOT" store as a user would
// have it; a second one that nobody trusts.
struct TPki {
  // The authorities stand before the certificates because members are initialised in the order of
  // their declaration: each certificate is issued by an authority that must already exist.
  testpki::TAutorite Autorite =
      testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Test CA WinHttp"));
  testpki::TAutorite Etrangere = testpki::TAutorite::Creer(QStringLiteral("CN=Autorite inconnue"));
  testpki::TCertificat Serveur = Autorite.EmettreServeur();
  testpki::TCertificat ServeurEtranger = Etrangere.EmettreServeur();
  testpki::TCertificat ServeurAutreNom =
      Autorite.EmettreServeur({QStringLiteral("autre.velmo.test")});
  // The number comes back in the body of "/client" ("Client 4242"), which is how the tests tell
  // that this very certificate reached the server.
  testpki::TCertificat Client = Autorite.EmettreClient(QStringLiteral("4242"));
  // The constructor's body runs once all the members are built, so the trust is in place before
  // Pki() hands out any certificate.
  TPki() { testhttp::FaireConfianceMachine(Autorite.Certificat()); }
};

// Built at the first call and kept until the process ends, so that authorities are created and
// trust is installed only once. A test that works on plain HTTP alone does not build it.
TPki &Pki() {
  static TPki pki;
  return pki;
}

// Starts a server that presents cert. The authority passed along is the shared one whoever issued
// cert, the untrusted authority included; a test that needs another one calls DemarrerServeurTls
// itself.
std::unique_ptr<TServeurTest> ServeurTls(
    const testpki::TCertificat &cert, TModeCertificatClient mode = TModeCertificatClient::Aucun) {
  return testhttp::DemarrerServeurTls(cert, Pki().Autorite.Certificat(), mode);
}

// Gives an asynchronous session: the outcome of its requests comes through notifications, not
// through the return values. The caller owns the handle and puts it in a THandleAuto.
HINTERNET Ouvrir(DWORD acces = WINHTTP_ACCESS_TYPE_NO_PROXY, const QString &proxy = {},
                 const QString &contournement = {}) {
  return WinHttpOpen(kAgent, acces, proxy, contournement, WINHTTP_FLAG_ASYNC);
}

// The https argument only sets the secure flag; the port was fixed by the connection, so the
// caller must pass a connection to a TLS server when it is true and to a plain one when it is
// false.
HINTERNET Requete(HINTERNET connexion, const QString &verbe, const QString &objet, bool https) {
  return WinHttpOpenRequest(connexion, verbe, objet, QStringLiteral("HTTP/1.1"), {}, nullptr,
                            https ? WINHTTP_FLAG_SECURE : 0);
}

// The request's client certificate: 0 leaves it unchosen, 1 chooses none, 2 the given context.
void ChoisirCertificat(HINTERNET requete, int choix, const void *contexte) {
  // A null context of size 0 is an answer, "no certificate", and not the same as leaving the
  // option alone: when the server asks for a certificate, the first lets the exchange go on and
  // the second ends it with ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED.
  if (choix == 1) {
    ASSERT_TRUE(WinHttpSetOption(requete, WINHTTP_OPTION_CLIENT_CERT_CONTEXT, nullptr, 0));
  }
  if (choix == 2) {
    // The option takes the context pointer itself, hence the size of a pointer. The helper returns
    // void because gtest's ASSERT macros need it, and a failed one leaves this helper only.
    ASSERT_TRUE(
        WinHttpSetOption(requete, WINHTTP_OPTION_CLIENT_CERT_CONTEXT, contexte, sizeof(void *)));
  }
}

}  // namespace

// Three exchanges on one connection handle: the first must show the whole connection phase, the
// next ones must start straight at the sending, which is how the reuse of the connection is seen.
TEST(WinHttp, GetEtPostSurTlsNotifientDansLOrdreDeWinHttpEtReutilisentLaConnexion) {
  auto serveur = ServeurTls(Pki().Serveur);
  // Server, session, connection and request are declared in that order so that they are destroyed
  // in the reverse one: no handle outlives its parent, and the server is still there while the
  // handles close.
  THandleAuto session(Ouvrir());
  THandleAuto connexion(
      WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur->Port())));

  TPilote get(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte"), true));
  const TResultat r1 = get.Executer();
  EXPECT_EQ(r1.Erreur, 0u);
  EXPECT_EQ(r1.Statut, 200);
  EXPECT_EQ(r1.Version, QStringLiteral("HTTP/1.1"));
  EXPECT_EQ(r1.Corps, QByteArray("Bonjour"));
  // The exact order counts, not just the set: four notifications for the resolution and the
  // connection, three for the sending, three for the answer's headers, then the data. The seven
  // bytes of "Bonjour" give one DATA_AVAILABLE and two READ_COMPLETE.
  const std::vector<DWORD> attendu = {
      WINHTTP_CALLBACK_STATUS_RESOLVING_NAME,       WINHTTP_CALLBACK_STATUS_NAME_RESOLVED,
      WINHTTP_CALLBACK_STATUS_CONNECTING_TO_SERVER, WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER,
      WINHTTP_CALLBACK_STATUS_SENDING_REQUEST,      WINHTTP_CALLBACK_STATUS_REQUEST_SENT,
      WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE, WINHTTP_CALLBACK_STATUS_RECEIVING_RESPONSE,
      WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED,    WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE,
      WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE,       WINHTTP_CALLBACK_STATUS_READ_COMPLETE,
      WINHTTP_CALLBACK_STATUS_READ_COMPLETE};
  EXPECT_EQ(r1.Notifications, attendu);
  EXPECT_TRUE(get.Fermer().empty());

  // A body given whole, then one streamed through WinHttpWriteData: both come back, on the
  // connection already open (no resolution, no connection).
  const QByteArray corps = QByteArray("é-").repeated(5000);
  TPilote post(Requete(connexion, QStringLiteral("POST"), QStringLiteral("/echo"), true));
  const TResultat r2 =
      post.Executer(corps, QStringLiteral("Content-Type: application/octet-stream"));
  EXPECT_EQ(r2.Statut, 200);
  EXPECT_EQ(r2.Corps, corps);
  ASSERT_FALSE(r2.Notifications.empty());
  // On a new connection the first notification would be RESOLVING_NAME, as in the list above;
  // SENDING_REQUEST in front shows that the open connection was taken again.
  EXPECT_EQ(r2.Notifications.front(), WINHTTP_CALLBACK_STATUS_SENDING_REQUEST);

  TPilote flux(Requete(connexion, QStringLiteral("POST"), QStringLiteral("/echo"), true));
  // The first argument goes with the sending and the two blocks follow one by one: 6 + 70000 + 4 =
  // 70010 bytes to find again in the echo.
  const TResultat r3 = flux.Executer("debut-", {}, {QByteArray(70000, 'x'), QByteArray("-fin")});
  EXPECT_EQ(r3.Statut, 200);
  EXPECT_EQ(r3.Corps, "debut-" + QByteArray(70000, 'x') + "-fin");
  // One WRITE_COMPLETE for each of the two streamed blocks; the "debut-" given with the sending
  // must not add a third.
  EXPECT_EQ(std::count(r3.Notifications.begin(), r3.Notifications.end(),
                       WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE),
            2);
  // One GET and two POSTs: a higher count would mean that a request was silently sent twice.
  EXPECT_EQ(serveur->NombreRequetes(), 3);
}

// Each case pairs the error number with the API constant that WinHTTP reports with it, since a
// caller uses both to know which step failed.
TEST(WinHttp, LesEchecsDonnentLesNumerosDeWinHttp) {
  // Its answer held until the test ends: only the time-out ends the wait, however slow the
  // machine (an answer on the real clock could come before a loaded worker read the deadline).
  testhttp::TServeurRetenu retenu(Pki().Serveur);
  auto etranger = ServeurTls(Pki().ServeurEtranger);
  auto autreNom = ServeurTls(Pki().ServeurAutreNom);
  auto exigeant = ServeurTls(Pki().Serveur, TModeCertificatClient::Exige);
  struct TCas {
    const char *Nom;
    QString Serveur;
    int Port;
    QString Objet;
    // Receive time-out in milliseconds; 0 leaves the request's time-outs and the process clock
    // untouched.
    int DelaiReception;
    DWORD Erreur;
    DWORD_PTR Api;
  };
  const QString local = QStringLiteral("127.0.0.1");
  // A label of 70 characters is refused by the resolver itself: no query leaves the machine.
  const QString introuvable = QString(70, u'x') + QStringLiteral(".invalid");
  const testhttp::TPortRefuse refuse;
  ASSERT_NE(refuse.Port(), 0);
  // Resolution, connection, server certificate check and client certificate demand all belong to
  // the sending, so their cases expect API_SEND_REQUEST. Only the receive time-out comes later,
  // once the request has left, and expects API_RECEIVE_RESPONSE.
  const TCas cas[] = {
      {"receive time-out", local, retenu.Port(), QStringLiteral("/retenu"), 300,
       ERROR_WINHTTP_TIMEOUT, API_RECEIVE_RESPONSE},
      {"name not resolved", introuvable, 443, QStringLiteral("/texte"), 0,
       ERROR_WINHTTP_NAME_NOT_RESOLVED, API_SEND_REQUEST},
      {"refused port", local, refuse.Port(), QStringLiteral("/texte"), 0,
       ERROR_WINHTTP_CANNOT_CONNECT, API_SEND_REQUEST},
      {"untrusted server certificate", local, etranger->Port(), QStringLiteral("/texte"), 0,
       ERROR_WINHTTP_SECURE_FAILURE, API_SEND_REQUEST},
      {"certificate for another name", local, autreNom->Port(), QStringLiteral("/texte"), 0,
       ERROR_WINHTTP_SECURE_FAILURE, API_SEND_REQUEST},
      {"client certificate asked, none chosen", local, exigeant->Port(), QStringLiteral("/client"),
       0, ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED, API_SEND_REQUEST},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    THandleAuto session(Ouvrir());
    THandleAuto connexion(WinHttpConnect(session, c.Serveur, Word(c.Port)));
    TPilote p(Requete(connexion, QStringLiteral("GET"), c.Objet, true));
    // The time-out runs on the process clock: a manual one, moved past the deadline once the
    // request is sent and waits for the answer.
    THorlogeManuelle horloge;
    // Filled only for the time-out case. Declared after the manual clock, it is destroyed before
    // it, so the replacement never refers to a clock that is gone.
    std::optional<TRemplacementHorloge> remplacement;
    if (c.DelaiReception) {
      ASSERT_TRUE(WinHttpSetTimeouts(p.Requete(), 0, 60000, 30000, c.DelaiReception));
      remplacement.emplace(horloge);
      // Registered before Executer, because the notification comes during it. With a time-out of
      // 300 the clock jumps 301 ms, one past the deadline, and only after the sending is complete:
      // moved earlier, the delay could not be charged to the receiving.
      p.AppelerSur(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE,
                   [&] { horloge.Avancer(static_cast<uint64_t>(c.DelaiReception) + 1); });
    }
    const TResultat r = p.Executer();
    EXPECT_EQ(r.Erreur, c.Erreur);
    EXPECT_EQ(r.Api, c.Api);
    EXPECT_TRUE(p.Fermer().empty());
  }
}

// A server that never answers the handshake, or gives up on it, says nothing of the security of
// the connection: the caller hears a time-out or a broken connection, never 12175.
TEST(WinHttp, UneNegociationSansReponseOuCoupeeNEstPasUneErreurDeSecurite) {
  struct TCas {
    const char *Nom;
    bool Fermer;
    // Given as the connection time-out, the second of the four. The 500 ms of the silent peer are
    // really waited for, so this value adds directly to the length of the test; the 60000 are not
    // expected to run out.
    int DelaiConnexionMs;
    DWORD Erreur;
  };
  const TCas cas[] = {
      {"never answered: the connection time-out", false, 500, ERROR_WINHTTP_TIMEOUT},
      // The peer's close ends the handshake: the time-out only guards against a hang (a peer slow
      // to close on a loaded machine must not turn into a time-out).
      {"cut by the server", true, 60000, ERROR_WINHTTP_CONNECTION_ERROR},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    testhttp::TPairMuet pair(c.Fermer);
    THandleAuto session(Ouvrir());
    THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(pair.Port())));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte"), true));
    // libcurl times the connection and its handshake itself, on the real clock.
    ASSERT_TRUE(WinHttpSetTimeouts(p.Requete(), 0, c.DelaiConnexionMs, 30000, 30000));
    const TResultat r = p.Executer();
    EXPECT_EQ(r.Erreur, c.Erreur);
    // The handshake is part of the sending: both failures are reported for it, before any answer
    // could be asked for.
    EXPECT_EQ(r.Api, static_cast<DWORD_PTR>(API_SEND_REQUEST));
    EXPECT_TRUE(p.Fermer().empty());
  }
}

// Crosses what the server asks (required, optional, nothing) with what the caller chose. The rule
// checked: as soon as the server asks, even optionally, a caller that chose nothing is told so and
// must decide.
TEST(WinHttp, CertificatClientExigeFacultatifOuRefuse) {
  // One context with its private key, created before the loop and kept past it, since the requests
  // are only given its address.
  auto contexte = certstore::TContexteCertificat::Creer(certstore::Natif(Pki().Client.Cert()),
                                                        certstore::Natif(Pki().Client.Cle()));
  struct TCas {
    const char *Nom;
    TModeCertificatClient Mode;
    int Choix;  // 0 not set, 1 explicitly none, 2 the client certificate
    DWORD Erreur;
    const char *Corps;
  };
  // The second and third cases differ only by the choice: unset, the optional demand stops the
  // exchange; explicitly none, the server answers "aucun". In the last case the server asks for
  // nothing, so the unset choice does no harm.
  const TCas cas[] = {
      {"required, certificate given", TModeCertificatClient::Exige, 2, 0, "Client 4242"},
      {"optional, nothing chosen", TModeCertificatClient::Optionnel, 0,
       ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED, ""},
      {"optional, explicitly none", TModeCertificatClient::Optionnel, 1, 0, "aucun"},
      {"no request for one", TModeCertificatClient::Aucun, 0, 0, "aucun"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    auto serveur = ServeurTls(Pki().Serveur, c.Mode);
    THandleAuto session(Ouvrir());
    THandleAuto connexion(
        WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur->Port())));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/client"), true));
    ChoisirCertificat(p.Requete(), c.Choix, contexte.get());
    const TResultat r = p.Executer();
    EXPECT_EQ(r.Erreur, c.Erreur);
    EXPECT_TRUE(r.Corps.contains(c.Corps)) << r.Corps.constData();
    if (r.Erreur == ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED) {
      // Nothing reached the server; the same request, told "no certificate", goes through.
      EXPECT_EQ(serveur->NombreRequetes(), 0);
      // Sets the choice on the same request handle and sends it again: the failure must leave the
      // request usable, with no need to open another.
      ASSERT_TRUE(WinHttpSetOption(p.Requete(), WINHTTP_OPTION_CLIENT_CERT_CONTEXT, nullptr, 0));
      const TResultat r2 = p.Executer();
      EXPECT_EQ(r2.Statut, 200);
      EXPECT_EQ(r2.Corps, QByteArray("aucun"));
    }
  }
}

// With https the 407 answers the CONNECT, with http it answers the GET itself. In both cases the
// caller must get it as an ordinary answer, read the schemes offered, give credentials and send
// the same request again.
TEST(WinHttp, AuthentificationBasiqueDeTinyproxyEtLe407DuConnect) {
  testhttp::TTinyproxy proxy(QStringLiteral("alice"), QStringLiteral("s3cret"));
  ASSERT_NE(proxy.Port(), 0);
  auto tls = ServeurTls(Pki().Serveur);
  TServeurTest clair;
  clair.Demarrer();
  for (const bool https : {true, false}) {
    SCOPED_TRACE(https ? "https through CONNECT" : "http");
    THandleAuto session(Ouvrir(WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.Adresse()));
    THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"),
                                         Word(https ? tls->Port() : clair.Port())));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte"), https));
    const TResultat r = p.Executer();
    // A 407 is an answer, not a failure: the error stays 0 and only the status tells that the
    // proxy wants credentials.
    EXPECT_EQ(r.Erreur, 0u);
    EXPECT_EQ(r.Statut, 407);
    EXPECT_TRUE(r.Entetes.contains(QStringLiteral("Proxy-Authenticate: Basic")))
        << r.Entetes.toStdString();
    // The 9 is neither the server target nor the proxy target, so a query that left the variable
    // untouched would be caught by the check below.
    DWORD schemas = 0, premier = 0, cible = 9;
    ASSERT_TRUE(WinHttpQueryAuthSchemes(p.Requete(), &schemas, &premier, &cible));
    EXPECT_EQ(schemas, WINHTTP_AUTH_SCHEME_BASIC);
    EXPECT_EQ(premier, WINHTTP_AUTH_SCHEME_BASIC);
    EXPECT_EQ(cible, WINHTTP_AUTH_TARGET_PROXY);

    // Given for the proxy target with the scheme just read. They belong to this request, so the
    // next turn of the loop, with a new one, meets the 407 again.
    ASSERT_TRUE(WinHttpSetCredentials(p.Requete(), WINHTTP_AUTH_TARGET_PROXY,
                                      WINHTTP_AUTH_SCHEME_BASIC, QStringLiteral("alice"),
                                      QStringLiteral("s3cret"), nullptr));
    const TResultat r2 = p.Executer();
    EXPECT_EQ(r2.Statut, 200);
    EXPECT_EQ(r2.Corps, QByteArray("Bonjour"));
  }
}

// Covers proxies without Basic: the first two offer Windows schemes, and only the way their 407 is
// reported is checked; the Digest one is given credentials and must let the exchange through.
TEST(WinHttp, ProxysQuiNOffrentQueLAuthentificationWindowsOuDigest) {
  TServeurTest clair;
  clair.Demarrer();
  auto tls = ServeurTls(Pki().Serveur);
  {
    testhttp::TProxyPython ntlm({QStringLiteral("ntlm")});
    ASSERT_NE(ntlm.Port(), 0);
    THandleAuto session(Ouvrir(WINHTTP_ACCESS_TYPE_NAMED_PROXY, ntlm.Adresse()));
    THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(tls->Port())));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte"), true));
    const TResultat r = p.Executer();
    EXPECT_EQ(r.Statut, 407);
    DWORD schemas = 0, premier = 0, cible = 0;
    ASSERT_TRUE(WinHttpQueryAuthSchemes(p.Requete(), &schemas, &premier, &cible));
    // The first value is a mask of all the schemes offered, the second a single scheme, here NTLM
    // although Negotiate is offered too.
    EXPECT_EQ(schemas, WINHTTP_AUTH_SCHEME_NTLM | WINHTTP_AUTH_SCHEME_NEGOTIATE);
    EXPECT_EQ(premier, WINHTTP_AUTH_SCHEME_NTLM);
  }
  {
    testhttp::TProxyPython squid(
        {QStringLiteral("squid"), QStringLiteral("--squid"), QStringLiteral("2.7.STABLE9")});
    THandleAuto session(Ouvrir(WINHTTP_ACCESS_TYPE_NAMED_PROXY, squid.Adresse()));
    THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(clair.Port())));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte"), false));
    const TResultat r = p.Executer();
    EXPECT_EQ(r.Statut, 407);
    // The version and the header lines must be those the proxy sent, so that a caller can
    // recognise the proxy by them: neither is brought to HTTP/1.1 nor rewritten.
    EXPECT_EQ(r.Version, QStringLiteral("HTTP/1.0"));
    EXPECT_TRUE(r.Entetes.contains(QStringLiteral("Proxy-Authenticate: NTLM")));
    EXPECT_TRUE(r.Entetes.contains(QStringLiteral("(squid/2.7")));
  }
  testhttp::TProxyPython digest({QStringLiteral("digest"), QStringLiteral("--user"),
                                 QStringLiteral("bob"), QStringLiteral("--password"),
                                 QStringLiteral("mdp")});
  for (const bool https : {false, true}) {
    SCOPED_TRACE(https ? "digest, https" : "digest, http");
    THandleAuto session(Ouvrir(WINHTTP_ACCESS_TYPE_NAMED_PROXY, digest.Adresse()));
    THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"),
                                         Word(https ? tls->Port() : clair.Port())));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte"), https));
    // Given before the first sending, unlike the Basic case. A Digest answer can only be computed
    // from the proxy's challenge, yet a single Executer must end with 200: the caller does not see
    // the 407 in between.
    ASSERT_TRUE(WinHttpSetCredentials(p.Requete(), WINHTTP_AUTH_TARGET_PROXY,
                                      WINHTTP_AUTH_SCHEME_DIGEST, QStringLiteral("bob"),
                                      QStringLiteral("mdp"), nullptr));
    const TResultat r = p.Executer();
    EXPECT_EQ(r.Statut, 200);
    EXPECT_EQ(r.Corps, QByteArray("Bonjour"));
  }
}

// Goes through three states of the default configuration (a proxy that is used, the same one
// bypassed, none) while the environment names a dead proxy throughout.
TEST(WinHttp, ConfigurationDeProxyParDefautEtProxysDeLEnvironnement) {
  testhttp::TTinyproxy proxy(QStringLiteral("alice"), QStringLiteral("s3cret"));
  TServeurTest clair;
  clair.Demarrer();
  // A proxy in the environment must never be used: it points at a closed port.
  const QByteArray mort = "http://127.0.0.1:" + QByteArray::number(testhttp::PortLibre());
  testenv::TEnvironnement proxysEnvironnement;
  // The uppercase form of http_proxy is not in the list: libcurl reads that one in lowercase only.
  // A request that took any of these would fail to connect instead of giving the statuses expected
  // below.
  for (const char *v : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"})
    proxysEnvironnement.Definir(v, mort);
  // Opens a new session at each call, so that each one meets the default configuration in force at
  // that moment. Only the status is kept: 200 for a direct exchange, 407 when the proxy was
  // reached.
  auto executer = [&](DWORD acces) {
    THandleAuto session(Ouvrir(acces));
    THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(clair.Port())));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte"), false));
    return p.Executer().Statut;
  };
  EXPECT_EQ(executer(WINHTTP_ACCESS_TYPE_NO_PROXY), 200);

  // The structure holds bare pointers to writable text, so both strings are named, non-const
  // variables that live as long as info is used.
  std::u16string proxyTexte = proxy.Adresse().toStdU16String();
  std::u16string contournement = u"<local>;*.velmo.test";
  WINHTTP_PROXY_INFO info{WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxyTexte.data(), contournement.data()};
  ASSERT_TRUE(WinHttpSetDefaultProxyConfiguration(&info));
  WINHTTP_PROXY_INFO lu{};
  ASSERT_TRUE(WinHttpGetDefaultProxyConfiguration(&lu));
  EXPECT_EQ(lu.dwAccessType, WINHTTP_ACCESS_TYPE_NAMED_PROXY);
  EXPECT_EQ(QString::fromUtf16(lu.lpszProxy), proxy.Adresse());
  EXPECT_EQ(QString::fromUtf16(lu.lpszProxyBypass), QString::fromStdU16String(contournement));
  // The strings read back were allocated for the caller, who must release each of them with
  // GlobalFree.
  GlobalFree(lu.lpszProxy);
  GlobalFree(lu.lpszProxyBypass);
  // The default access type goes through the computer's proxy, which wants credentials.
  EXPECT_EQ(executer(WINHTTP_ACCESS_TYPE_DEFAULT_PROXY), 407);

  std::u16string avecLoopback = u"127.0.0.*";
  info.lpszProxyBypass = avecLoopback.data();
  ASSERT_TRUE(WinHttpSetDefaultProxyConfiguration(&info));
  EXPECT_EQ(executer(WINHTTP_ACCESS_TYPE_DEFAULT_PROXY), 200);

  // The default configuration is not tied to a session: put back to no proxy, it does not reach
  // the tests that follow.
  WINHTTP_PROXY_INFO aucun{WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr};
  ASSERT_TRUE(WinHttpSetDefaultProxyConfiguration(&aucun));
}

// Calls ChoisirProxy alone, with no network: a list, a bypass list, a server name and a scheme
// give the proxy's address.
TEST(WinHttp, ListesDeProxysEtDeContournementDansLaSyntaxeDeWinHttp) {
  struct TCas {
    const char *Liste;
    const char *Contournement;
    const char *Serveur;
    bool Https;
    const char *Attendu;
  };
  const TCas cas[] = {
      {"p1:8080", "", "srv.example", false, "http://p1:8080"},
      {"p1", "", "srv.example", true, "http://p1:80"},
      {"http=p1:81;https=p2:82", "", "srv.example", true, "http://p2:82"},
      {"http=p1:81 https=p2:82", "", "srv.example", false, "http://p1:81"},
      {"https=p2:82", "", "srv.example", false, ""},
      {"http://p1:81", "", "srv.example", false, "http://p1:81"},
      {"p1:81", "<local>", "intranet", false, ""},
      {"p1:81", "<local>", "srv.example", false, "http://p1:81"},
      {"p1:81", "*.EXAMPLE;autre", "srv.example", false, ""},
      {"p1:81", "*.example:8080", "srv.example", false, ""},
      {"p1:81", "10.0.*", "10.0.3.4", false, ""},
      {"p1:81", "10.0.*", "110.0.3.4", false, "http://p1:81"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(std::string(c.Liste) + " / " + c.Contournement + " / " + c.Serveur);
    const TInfoProxyWinHttp info{WINHTTP_ACCESS_TYPE_NAMED_PROXY, QString::fromUtf8(c.Liste),
                                 QString::fromUtf8(c.Contournement)};
    EXPECT_EQ(ChoisirProxy(info, QString::fromUtf8(c.Serveur), c.Https),
              QString::fromUtf8(c.Attendu));
  }
}

// Gathers the limits: a header longer than the caller's buffer, a body large enough to pause the
// transfer, and handles closed before or during an exchange.
TEST(WinHttp, LongsEnTetesGrosCorpsEtFermeture) {
  TServeurTest clair;
  clair.Demarrer();
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(clair.Port())));
  {
    TPilote p(
        Requete(connexion, QStringLiteral("GET"), QStringLiteral("/entete?taille=700"), false));
    ASSERT_EQ(p.Executer().Statut, 200);
    char16_t petit[500];
    // Lengths are in bytes, not characters: the 500 characters make 1000 bytes, too few for the
    // 700 of the header.
    DWORD lg = sizeof petit;
    EXPECT_FALSE(WinHttpQueryHeaders(p.Requete(), WINHTTP_QUERY_CUSTOM, QStringLiteral("x-long"),
                                     petit, &lg, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // On failure the length is what is needed, terminator included: (700 + 1) * 2 = 1402 bytes.
    EXPECT_EQ(lg, 701u * 2);
    std::vector<char16_t> grand(lg / 2);
    ASSERT_TRUE(WinHttpQueryHeaders(p.Requete(), WINHTTP_QUERY_CUSTOM, QStringLiteral("X-Long"),
                                    grand.data(), &lg, nullptr));
    // On success the length leaves the terminator out: 1400 bytes, hence 700 characters, although
    // the buffer holds 701. The two queries also write the name in different cases, and both must
    // find it.
    const QString valeur = QString::fromUtf16(grand.data(), lg / 2);
    EXPECT_EQ(valeur.size(), 700);
    // Position 0 holds 0, position 10 holds 1 and position 690 holds 9: a value shifted or cut at
    // either end would not match.
    EXPECT_TRUE(valeur.startsWith(QStringLiteral("0vvvvvvvvv1")));
    EXPECT_TRUE(valeur.endsWith(QStringLiteral("9vvvvvvvvv")));
  }
  {
    // More than the layer keeps before it pauses the transfer.
    const qint64 taille = 9 * 1024 * 1024 + 17;
    TPilote p(Requete(connexion, QStringLiteral("GET"),
                      QStringLiteral("/gros?octets=%1").arg(taille), false));
    const TResultat r = p.Executer();
    // Stops the test on a wrong size, because the loop below indexes the body up to taille,
    // 9437201 bytes. That is no multiple of 1024, so the body does not end on a round block.
    ASSERT_EQ(r.Corps.size(), taille);
    // Wrong bytes are counted and checked once; a check for each byte would make millions of them
    // and flood the output on a failure.
    qint64 faux = 0;
    for (qint64 i = 0; i < taille; ++i) faux += r.Corps[i] != testhttp::OctetGros(i);
    EXPECT_EQ(faux, 0);
  }
  {
    // Closing a request that was never sent must work as well, with no exchange to end first.
    TPilote jamaisEnvoyee(
        Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte"), false));
    EXPECT_TRUE(jamaisEnvoyee.Fermer().empty());
  }
  {
    // Closed while the server is still working: the closing notification is the last one.
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/lent?ms=1500"), false));
    // Sent directly, not through Executer, which would carry the exchange to its end: the close
    // must fall within the 1500 ms the server takes to answer.
    ASSERT_TRUE(WinHttpSendRequest(p.Requete(), {}, 0, nullptr, 0, 0, 0));
    EXPECT_TRUE(p.Fermer().empty());
    // The old handle value is used on purpose after the close: the call must refuse it at once,
    // with the reason in GetLastError, and not start a receiving.
    EXPECT_FALSE(WinHttpReceiveResponse(p.Requete(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}

namespace {

// Trust in an authority given, taken back and given again, with what a new connection to a
// server it issued then meets.
struct TWinHttpEtapeConfiance {
  const char *Nom;
  bool Confiance;
  // What a new connection must report at this step; 0 means that the exchange succeeds.
  DWORD Erreur;
};
// The order matters: each step reverses the one before, so that both a trust and a refusal
// remembered from an earlier connection would show. The last step leaves the authority trusted,
// which the tests using this table must undo.
constexpr TWinHttpEtapeConfiance WinHttpEtapesConfiance[] = {
    {"not trusted yet", false, ERROR_WINHTTP_SECURE_FAILURE},
    {"trusted", true, 0},
    {"trust taken back", false, ERROR_WINHTTP_SECURE_FAILURE},
    {"trusted again", true, 0},
};

}  // namespace

// The machine's "ROOT" store is what the user changes to trust a server or stop trusting it:
// each new connection follows its current content, trust given as well as trust taken back.
TEST(WinHttp, ChaqueNouvelleConnexionSuitLeMagasinDesRacines) {
  // An authority of its own, because the shared one must stay trusted for the other tests.
  testpki::TAutorite autorite =
      testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Test CA Racines"));
  const testpki::TCertificat cert = autorite.EmettreServeur();
  auto racines = certstore::TMagasinInterne::OuvrirSysteme(QStringLiteral("ROOT"), true);
  // The certificate as the store holds it, null while it is not there. It tells both whether a
  // step has something to change and what to remove; the first step finds it null, wants no trust
  // and so changes nothing.
  certstore::PContexteCertificat ajoute;
  // A single session for all the steps: the trust must be followed even by a session opened before
  // it changed.
  THandleAuto session(Ouvrir());
  for (const auto &e : WinHttpEtapesConfiance) {
    SCOPED_TRACE(e.Nom);
    if (e.Confiance && !ajoute) {
      ajoute = racines->Ajouter(certstore::TContexteCertificat::Creer(autorite.Certificat().Der()),
                                certstore::CERT_STORE_ADD_REPLACE_EXISTING);
      ASSERT_TRUE(ajoute);
    } else if (!e.Confiance && ajoute) {
      ASSERT_TRUE(racines->Supprimer(ajoute));
      // Without this reset the last step would believe the authority still present and would not
      // add it again.
      ajoute.reset();
    }
    // A server of its own for each step: nothing is carried over from a connection made before.
    auto serveur = ServeurTls(cert);
    THandleAuto connexion(
        WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur->Port())));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte"), true));
    const TResultat r = p.Executer();
    EXPECT_EQ(r.Erreur, e.Erreur);
    if (!e.Erreur) {
      EXPECT_EQ(r.Corps, QByteArray("Bonjour"));
    }
    EXPECT_TRUE(p.Fermer().empty());
  }
  // The steps end with the authority trusted; it is taken out so that the machine's store is left
  // without it.
  if (ajoute) {
    EXPECT_TRUE(racines->Supprimer(ajoute));
  }
}

// The process's extra authorities are followed the same way: trust given, taken back, given
// again, each seen by the next new connection.
TEST(WinHttp, ChaqueNouvelleConnexionSuitLesAutoritesSupplementaires) {
  testpki::TAutorite autorite =
      testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Test CA Supplementaire"));
  const testpki::TCertificat cert = autorite.EmettreServeur();
  THandleAuto session(Ouvrir());
  for (const auto &e : WinHttpEtapesConfiance) {
    SCOPED_TRACE(e.Nom);
    // Each call replaces what the previous one gave: an empty content takes the trust back, with
    // no removal of a single certificate.
    WinHttpDefinirAutoritesSupplementaires(e.Confiance ? autorite.Certificat().Pem()
                                                       : QByteArray());
    auto serveur = ServeurTls(cert);
    THandleAuto connexion(
        WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur->Port())));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte"), true));
    EXPECT_EQ(p.Executer().Erreur, e.Erreur);
    EXPECT_TRUE(p.Fermer().empty());
  }
  // The setting is the process's, not the session's: cleared here, it does not reach later tests.
  WinHttpDefinirAutoritesSupplementaires({});
}

// The system bundle that the machine's "ROOT" store lists after its own certificates is trusted
// whichever file it is; when it is libcurl's own, the store's own certificates still are.
TEST(WinHttp, LeLotDuSystemeDuMagasinDesRacinesEstDeConfianceQuelQueSoitSonFichier) {
  testpki::TAutorite autorite = testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Test CA Lot"));
  const testpki::TCertificat cert = autorite.EmettreServeur();
  const QString dossier = testenv::NouveauDossier(QStringLiteral("lot"));
  const QString lot = dossier + QStringLiteral("/lot.pem");
  const QString lien = dossier + QStringLiteral("/lien.pem");
  {
    // The enclosing block closes the file, so its whole content is written before a connection
    // reads the bundle.
    QFile f(lot);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(autorite.Certificat().Pem()), autorite.Certificat().Pem().size());
  }
  ASSERT_TRUE(QFile::link(lot, lien));
  // Each step names its bundle, or none.
  testenv::TVariableEnvironnement lotSysteme("VELMO_CERTSTORE_SYSTEM_BUNDLE", std::nullopt);
  // Nothing named: the distribution's bundle, the one libcurl names too.
  const std::optional<QString> systeme;
  const struct {
    const char *Nom;
    // Three states: a path names a bundle, a present but empty text turns it off, and no value at
    // all leaves the variable unset, which means the distribution's bundle.
    std::optional<QString> Lot;
    // True for a server whose authority is only in the test's bundle, false for one issued by the
    // shared authority, which the store holds itself. The two steps on libcurl's bundle differ by
    // this alone: the first must be refused, the second accepted.
    bool ServeurDuLot;
    DWORD Erreur;
  } etapes[] = {
      {"a bundle of its own", lot, true, 0},
      {"bundle turned off", QString(), true, ERROR_WINHTTP_SECURE_FAILURE},
      {"libcurl's bundle, without the authority", systeme, true, ERROR_WINHTTP_SECURE_FAILURE},
      {"libcurl's bundle, the store's own authority", systeme, false, 0},
      {"its own bundle through a link", lien, true, 0},
  };
  THandleAuto session(Ouvrir());
  for (const auto &e : etapes) {
    SCOPED_TRACE(e.Nom);
    // The conversion keeps "empty" and "absent" apart: an empty text still sets the variable, only
    // a missing one removes it.
    lotSysteme.Changer(e.Lot ? std::optional(e.Lot->toLocal8Bit()) : std::nullopt);
    auto serveur = e.ServeurDuLot ? testhttp::DemarrerServeurTls(cert, autorite.Certificat())
                                  : ServeurTls(Pki().Serveur);
    THandleAuto connexion(
        WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur->Port())));
    TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/texte"), true));
    EXPECT_EQ(p.Executer().Erreur, e.Erreur);
    EXPECT_TRUE(p.Fermer().empty());
  }
}

// The server requires a certificate, so the 200 at the end proves that the second choice replaced
// the first on the same request handle.
TEST(WinHttp, UnEnvoiArreteAvantLeReseauLaisseLaRequetePreteAEtreRenvoyee) {
  // A certificate whose key is out of reach fails the send before any connection; the caller
  // then chooses again and sends the same request, as it does after 12044.
  auto sansCle =
      certstore::TContexteCertificat::Creer(certstore::Natif(Pki().Client.Cert()), nullptr);
  auto avecCle = certstore::TContexteCertificat::Creer(certstore::Natif(Pki().Client.Cert()),
                                                       certstore::Natif(Pki().Client.Cle()));
  auto serveur = ServeurTls(Pki().Serveur, TModeCertificatClient::Exige);
  THandleAuto session(Ouvrir());
  THandleAuto connexion(
      WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur->Port())));
  TPilote p(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/client"), true));
  // The option itself is accepted with a context that has no key; the lack is only reported by the
  // sending, as the error and API checks show.
  ASSERT_TRUE(WinHttpSetOption(p.Requete(), WINHTTP_OPTION_CLIENT_CERT_CONTEXT, sansCle.get(),
                               sizeof(void *)));
  const TResultat r = p.Executer();
  EXPECT_EQ(r.Erreur, ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY);
  EXPECT_EQ(r.Api, API_SEND_REQUEST);
  ASSERT_TRUE(WinHttpSetOption(p.Requete(), WINHTTP_OPTION_CLIENT_CERT_CONTEXT, avecCle.get(),
                               sizeof(void *)));
  const TResultat r2 = p.Executer();
  EXPECT_EQ(r2.Erreur, 0u);
  EXPECT_EQ(r2.Statut, 200);
  EXPECT_TRUE(r2.Corps.contains("Client 4242")) << r2.Corps.constData();
  EXPECT_TRUE(p.Fermer().empty());
}

// The exchanges of a session follow one another on the libcurl handles of the ones before: each
// sees only what its own request gives, never the cookies of a session when its request refuses
// them, nor the client certificate of an earlier exchange, nor its lack; in a session alone and in
// one of a TLS group (whose share also keeps the TLS sessions).
TEST(WinHttp, ChaqueEchangeDUneSessionNeVoitQueSesPropresReglages) {
  auto contexte = certstore::TContexteCertificat::Creer(certstore::Natif(Pki().Client.Cert()),
                                                        certstore::Natif(Pki().Client.Cle()));
  TServeurTest clair;
  clair.Http().Get("/pose", [](const httplib::Request &, httplib::Response &res) {
    res.set_header("Set-Cookie", "jeton=abc; Path=/");
    res.set_content("ok", "text/plain");
  });
  clair.Http().Get("/lit", [](const httplib::Request &req, httplib::Response &res) {
    // Sends back the Cookie header it received, so that the body shows what left the client.
    res.set_content("vu:" + req.get_header_value("Cookie"), "text/plain");
  });
  clair.Demarrer();
  // Optional, so that the same server can serve the cases with a certificate and those without.
  auto tls = ServeurTls(Pki().Serveur, TModeCertificatClient::Optionnel);
  THandleAuto seule(Ouvrir());
  // This session makes no exchange of its own: it is only there for the next one to join, before
  // any request is made.
  THandleAuto groupe(Ouvrir());
  THandleAuto membre(Ouvrir());
  ASSERT_TRUE(WinHttpRejoindreGroupeTls(membre, groupe));
  struct TCas {
    const char *Nom;
    const char *Chemin;
    bool SansCookies;
    int Choix;  // 0 not set, 1 explicitly none, 2 the client certificate
    DWORD Erreur;
    const char *Corps;
  };
  // The rows depend on their order, each checking that the one before left nothing behind. The
  // cookie set by the first is withheld from the second, then sent by the third: refusing cookies
  // for one request must not erase the session's. The later rows alternate with and without a
  // certificate on the same server, so that a kept connection or TLS session cannot answer for the
  // wrong choice.
  const TCas cas[] = {
      {"a cookie set", "/pose", false, 0, 0, "ok"},
      {"cookies refused next", "/lit", true, 0, 0, "vu:"},
      {"cookies taken again", "/lit", false, 0, 0, "vu:jeton=abc"},
      {"a client certificate given", "/client", false, 2, 0, "Client 4242"},
      {"nothing chosen next", "/client", false, 0, ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED, ""},
      {"explicitly none", "/client", false, 1, 0, "aucun"},
      {"the certificate again", "/client", false, 2, 0, "Client 4242"},
      {"explicitly none again", "/client", false, 1, 0, "aucun"},
  };
  // Takes the bare handles, which stay owned by their THandleAuto. The whole table runs once in
  // each session and starts by setting the cookie, so neither run needs the other.
  for (HINTERNET session : {seule.H, membre.H}) {
    SCOPED_TRACE(session == seule.H ? "alone" : "in a TLS group");
    for (const TCas &c : cas) {
      SCOPED_TRACE(c.Nom);
      // The string_view makes this a comparison of the texts; between two char pointers it would
      // compare addresses.
      const bool https = c.Chemin == std::string_view("/client");
      THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"),
                                           Word(https ? tls->Port() : clair.Port())));
      TPilote p(Requete(connexion, QStringLiteral("GET"), QLatin1String(c.Chemin), https));
      if (c.SansCookies) {
        // The feature to disable is passed by address with its size, so it needs a variable. It is
        // set on the request, which is why the next row takes cookies again.
        const DWORD sans = WINHTTP_DISABLE_COOKIES;
        ASSERT_TRUE(
            WinHttpSetOption(p.Requete(), WINHTTP_OPTION_DISABLE_FEATURE, &sans, sizeof sans));
      }
      ChoisirCertificat(p.Requete(), c.Choix, contexte.get());
      const TResultat r = p.Executer();
      EXPECT_EQ(r.Erreur, c.Erreur);
      // The cookie bodies are compared whole: "vu:" is contained in "vu:jeton=abc", so a search
      // would let a leaked cookie pass.
      if (https) {
        EXPECT_TRUE(r.Corps.contains(c.Corps)) << r.Corps.constData();
      } else {
        EXPECT_EQ(r.Corps, QByteArray(c.Corps));
      }
    }
  }
}

// The headers libcurl would add of its own accord (a "*/*" Accept, an Expect before a body, a
// form Content-Type on a POST) never leave unless the caller gives them; what the caller gives
// leaves as given, whatever the case of its name, and empty lines are skipped.
TEST(WinHttp, LesEntetesAjoutesParLibcurlNePartentQueDonnesParLAppelant) {
  TServeurTest serveur(testhttp::TOptionsServeur{});
  serveur.Http().Post("/vus", [](const httplib::Request &req, httplib::Response &res) {
    std::string vus;
    // Writes name=count:value for each header. The count tells a header that is absent (0) from
    // one sent with no value (1), which the value alone could not.
    for (const char *nom : {"Accept", "Expect", "Content-Type", "X-Essai"})
      vus += std::string(nom) + '=' + std::to_string(req.get_header_value_count(nom)) + ':' +
             req.get_header_value(nom) + ';';
    res.set_content(vus, "text/plain");
  });
  serveur.Demarrer();
  THandleAuto session(Ouvrir());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
  struct TCas {
    QString Entetes;
    QByteArray Vus;
  };
  // In the last case the empty lines are skipped, the value keeps its second colon ("a:b"), and
  // "Expect:" with nothing after it is not sent at all. That case also gives no Content-Type and
  // must see none, although the request before it on the same connection gave one.
  const std::vector<TCas> cas = {
      {{}, "Accept=0:;Expect=0:;Content-Type=0:;X-Essai=0:;"},
      {QStringLiteral("content-type: text/xml\r\nX-Essai: 1"),
       "Accept=0:;Expect=0:;Content-Type=1:text/xml;X-Essai=1:1;"},
      {QStringLiteral("\r\nACCEPT: text/html\r\n\r\nX-Essai: a:b\r\nExpect:\r\n"),
       "Accept=1:text/html;Expect=0:;Content-Type=0:;X-Essai=1:a:b;"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Entetes.toStdString());
    TPilote post(Requete(connexion, QStringLiteral("POST"), QStringLiteral("/vus"), false));
    // The same 2000-byte body in each case, so that only the caller's headers can change what the
    // server sees.
    const TResultat r = post.Executer(QByteArray(2000, 'c'), c.Entetes);
    EXPECT_EQ(r.Statut, 200);
    EXPECT_EQ(r.Corps, c.Vus);
  }
}

}  // namespace essais_asynchrones
