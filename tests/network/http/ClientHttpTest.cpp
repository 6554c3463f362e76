#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include <openssl/ssl.h>
#include <QTimer>

#include "core/application/AttenteApplicationVcl.h"
#include "core/objets/AttenteBloquante.h"
#include "network/http/ClientHttp.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Horloge.h"
#include "platform/certstore/CertStoreOpenSsl.h"
#include "platform/vcl/boucle/Forms.h"
#include "security/certificats/Certificat.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

using testhttp::TModeCertificatClient;
using testhttp::TServeurRetenu;
using testhttp::TServeurTest;

namespace {

struct TPki {
  testpki::TAutorite Autorite =
      testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Test CA Client HTTP"));
  testpki::TAutorite Etrangere = testpki::TAutorite::Creer(QStringLiteral("CN=Autorite inconnue"));
  testpki::TCertificat Serveur = Autorite.EmettreServeur();
  testpki::TCertificat ServeurEtranger = Etrangere.EmettreServeur();
  testpki::TCertificat Client = Autorite.EmettreClient(QStringLiteral("777"));
  TPki() { testhttp::FaireConfianceMachine(Autorite.Certificat()); }
};

TPki &Pki() {
  static TPki pki;
  return pki;
}

std::unique_ptr<TServeurTest> ServeurTls(
    const testpki::TCertificat &cert, TModeCertificatClient mode = TModeCertificatClient::Aucun) {
  return testhttp::DemarrerServeurTls(cert, Pki().Autorite.Certificat(), mode);
}

// For its life, the test's manual clock is moved past ADelaiMs once the server holds the request,
// and again until the object ends: the time-out of a request that waits for its answer is reached
// however long the machine takes to get there, and never before the request was sent.
class TDepassementDelai {
 public:
  TDepassementDelai(THorlogeManuelle &AHorloge, TServeurRetenu &AServeur, uint64_t ADelaiMs)
      : fil_([&AHorloge, &AServeur, ADelaiMs, fin = fin_.get_future()] {
          if (!AServeur.AttendreArrivee()) return;
          do AHorloge.Avancer(ADelaiMs + 1);
          while (fin.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
        }) {}
  ~TDepassementDelai() {
    fin_.set_value();
    fil_.join();
  }

 private:
  std::promise<void> fin_;
  std::thread fil_;
};

// Whether the sessions the tests open are synchronous (their requests run on the caller's
// thread, WinHTTP's calls driving the transfers) rather than asynchronous.
bool GSessionsSynchrones = false;

TypeInfoCreationSessionClientsHttp InfoSession(Cardinal genre = WINHTTP_ACCESS_TYPE_NO_PROXY,
                                               const QString &proxy = {}) {
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = QStringLiteral("Velmo tests (Linux 64 bits)");
  info.InfoProxy = {genre, proxy, {}};
  info.Synchrone = GSessionsSynchrones;
  return info;
}

struct TSessionsSynchrones {
  TSessionsSynchrones() { GSessionsSynchrones = true; }
  ~TSessionsSynchrones() { GSessionsSynchrones = false; }
};

// The wait the requests the tests send wait through: the plain blocking one, through which the
// client drives the layer; a blocking wait of another kind, which it cannot drive, so that the
// layer's worker watches for what the caller's thread started; or the main thread's
// message-pumping wait, whose loop watches the answer itself.
enum class TRouteAttente { Bloquante, NonPilotable, BoucleDuThread };
TRouteAttente GRouteAttente = TRouteAttente::Bloquante;

class TAttenteNonPilotable final : public TAttenteBloquante {};

struct TRoutePrise {
  explicit TRoutePrise(TRouteAttente route) { GRouteAttente = route; }
  ~TRoutePrise() { GRouteAttente = TRouteAttente::Bloquante; }
};

ComPtr<IAttente> AttenteDesTests() {
  switch (GRouteAttente) {
    case TRouteAttente::NonPilotable:
      return CreerInterface<IAttente, TAttenteNonPilotable>();
    case TRouteAttente::BoucleDuThread:
      return CreerInterface<IAttente, TAttenteApplicationVcl>();
    case TRouteAttente::Bloquante:
      break;
  }
  return NouvelleAttenteBloquante();
}

// An exchange that every road must carry the same way: through the asynchronous session's
// notifications (awaited by a caller that drives the layer, behind a wait that cannot, or under
// the message-pumping wait, whose loop drives it) and through the synchronous session's calls.
#define SUR_TOUTES_LES_ROUTES(nom)                    \
  TEST(ClientHttp, nom) {                             \
    nom();                                            \
  }                                                   \
  TEST(ClientHttpAttenteNonPilotable, nom) {          \
    TRoutePrise route(TRouteAttente::NonPilotable);   \
    nom();                                            \
  }                                                   \
  TEST(ClientHttpBoucleDuThread, nom) {               \
    TRoutePrise route(TRouteAttente::BoucleDuThread); \
    nom();                                            \
  }                                                   \
  TEST(ClientHttpSynchrone, nom) {                    \
    TSessionsSynchrones synchrones;                   \
    nom();                                            \
  }

// A session that chooses the proxy of each request and answers the credential questions the
// way the configured sessions do: it remembers the credentials once given.
class TSessionTest : public TSessionClientsHttp {
 public:
  explicit TSessionTest(const QString &proxy) : TSessionClientsHttp(InfoSession()), Proxy(proxy) {}
  void DebuterRequete() override { ++Debuts; }
  void TerminerRequete() override { ++Fins; }
  bool TryGetProxy(const QString &, Word, QString &AProxy, const ComPtr<IAttente> &,
                   bool) override {
    AProxy = Proxy;
    return true;
  }
  bool DemanderInfoAuthProxy(const QString &AProxy, Cardinal ASchemas, TypeInfoAuthHttp &AInfoAuth,
                             Cardinal APremierSchema) override {
    Questions.push_back({ASchemas, APremierSchema});
    EXPECT_EQ(AProxy, Proxy);
    if (ASchemas == 0) {
      if (!Connues) return false;
      AInfoAuth = Connues->Dupliquer();
      return true;
    }
    if (!(ASchemas & WINHTTP_AUTH_SCHEME_BASIC) || !Reponse) return false;
    Connues = TypeInfoAuthHttp{WINHTTP_AUTH_SCHEME_BASIC, TypeLoginChiffre(Reponse->first),
                               TypeMotDePasseChiffre(Reponse->second)};
    AInfoAuth = Connues->Dupliquer();
    return true;
  }
  QString Proxy;
  std::optional<std::pair<QString, QString>> Reponse;
  std::optional<TypeInfoAuthHttp> Connues;
  std::vector<std::pair<Cardinal, Cardinal>> Questions;
  int Debuts = 0, Fins = 0;
};

struct TEchange {
  QString Statut;
  QByteArray Corps;
  QString Entetes;
};

TEchange Executer(TSessionClientsHttp &session, int port, const QString &chemin, bool https,
                  const QByteArray &corps = {}, const ComPtr<IAttente> &attente = AttenteDesTests(),
                  const std::function<void(TRequeteHttp &)> &regler = nullptr) {
  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(port));
  TRequeteHttp requete(&client, attente,
                       corps.isEmpty() ? QStringLiteral("GET") : QStringLiteral("POST"), chemin,
                       https, true);
  if (regler) regler(requete);
  requete.Executer(corps, corps.isEmpty() ? QString() : QStringLiteral("Content-Type: text/plain"));
  return {requete.LireEntete(WINHTTP_QUERY_STATUS_CODE), requete.GetReponse(),
          requete.LireEntete(WINHTTP_QUERY_RAW_HEADERS_CRLF)};
}

}  // namespace

void GetEtPostSurTlsAvecLongsEnTetesLusEnEntier();
SUR_TOUTES_LES_ROUTES(GetEtPostSurTlsAvecLongsEnTetesLusEnEntier)
void GetEtPostSurTlsAvecLongsEnTetesLusEnEntier() {
  auto serveur = ServeurTls(Pki().Serveur);
  TSessionClientsHttp session(InfoSession());
  const TEchange get = Executer(session, serveur->Port(), QStringLiteral("/texte"), true);
  EXPECT_EQ(get.Statut, QStringLiteral("200"));
  EXPECT_EQ(get.Corps, QByteArray("Bonjour"));
  const QByteArray envoi = QStringLiteral("Données à renvoyer ").repeated(2000).toUtf8();
  const TEchange post = Executer(session, serveur->Port(), QStringLiteral("/echo"), true, envoi);
  EXPECT_EQ(post.Statut, QStringLiteral("200"));
  EXPECT_EQ(post.Corps, envoi);
  // An answer of many reads, each one's bytes in their place.
  const TEchange gros =
      Executer(session, serveur->Port(), QStringLiteral("/gros?octets=3000000"), true);
  ASSERT_EQ(gros.Corps.size(), 3000000);
  for (qsizetype i = 0; i < gros.Corps.size(); ++i)
    if (gros.Corps[i] != testhttp::OctetGros(i)) {
      ADD_FAILURE() << "byte " << i;
      break;
    }
  // A header far longer than the 499 characters the original could read.
  const TEchange entete =
      Executer(session, serveur->Port(), QStringLiteral("/entete?taille=2000"), true);
  const qsizetype debut = entete.Entetes.indexOf(QStringLiteral("X-Long: "));
  ASSERT_GE(debut, 0);
  EXPECT_EQ(entete.Entetes.mid(debut + 8, 2000).count(u'v'), 1800);
  EXPECT_TRUE(entete.Entetes.mid(debut + 8 + 2000).startsWith(QStringLiteral("\r\n")));
}

void LesEchecsLeventEExceptionWinhttpNommantLAppel();
SUR_TOUTES_LES_ROUTES(LesEchecsLeventEExceptionWinhttpNommantLAppel)
void LesEchecsLeventEExceptionWinhttpNommantLAppel() {
  TServeurRetenu retenu(Pki().Serveur);
  auto etranger = ServeurTls(Pki().ServeurEtranger);
  const testhttp::TPortRefuse refuse;
  struct TCas {
    const char *Nom;
    QString Serveur;
    int Port;
    QString Chemin;
    int Reception;
    Cardinal Code;
    const char *Appel;
  };
  const TCas cas[] = {
      {"receive time-out", QStringLiteral("127.0.0.1"), retenu.Port(), QStringLiteral("/retenu"),
       300, ERROR_WINHTTP_TIMEOUT, "API_RECEIVE_RESPONSE - 0x00002EE2"},
      {"name not resolved", QString(70, u'n') + QStringLiteral(".invalid"), 443,
       QStringLiteral("/"), 0, ERROR_WINHTTP_NAME_NOT_RESOLVED, "API_SEND_REQUEST - 0x00002EE7"},
      {"refused port", QStringLiteral("127.0.0.1"), refuse.Port(), QStringLiteral("/"), 0,
       ERROR_WINHTTP_CANNOT_CONNECT, "API_SEND_REQUEST - 0x00002EFD"},
      {"untrusted certificate", QStringLiteral("127.0.0.1"), etranger->Port(),
       QStringLiteral("/texte"), 0, ERROR_WINHTTP_SECURE_FAILURE, "API_SEND_REQUEST - 0x00002F8F"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    // A receive time-out runs on the test's clock: the server never answers in time, and the
    // clock passes the time-out only once the request waits for its answer.
    THorlogeManuelle horloge;
    std::optional<TRemplacementHorloge> remplacement;
    if (c.Reception) remplacement.emplace(horloge);
    TSessionClientsHttp session(InfoSession());
    TClientHttp client(&session, c.Serveur, Word(c.Port));
    TRequeteHttp requete(&client, AttenteDesTests(), QStringLiteral("GET"), c.Chemin, true, false);
    std::optional<TDepassementDelai> depassement;
    if (c.Reception) {
      requete.AffecterTimeOuts(0, 60000, 30000, c.Reception);
      depassement.emplace(horloge, retenu, static_cast<uint64_t>(c.Reception));
    }
    try {
      requete.Executer();
      ADD_FAILURE() << "no exception";
    } catch (const EExceptionWinhttp &e) {
      EXPECT_EQ(e.FCode, c.Code);
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.Appel))) << e.what();
    }
  }
}

void LeBesoinDeCertificatClientEstSignalePuisResolu();
SUR_TOUTES_LES_ROUTES(LeBesoinDeCertificatClientEstSignalePuisResolu)
void LeBesoinDeCertificatClientEstSignalePuisResolu() {
  auto optionnel = ServeurTls(Pki().Serveur, TModeCertificatClient::Optionnel);
  auto exige = ServeurTls(Pki().Serveur, TModeCertificatClient::Exige);
  TSessionClientsHttp session(InfoSession());
  // The server asks, nothing is attached: the request goes again without a certificate.
  EXPECT_EQ(Executer(session, optionnel->Port(), QStringLiteral("/client"), true).Corps,
            QByteArray("aucun"));
  EXPECT_EQ(optionnel->NombreRequetes(), 1);

  auto contexte = certstore::TContexteCertificat::Creer(certstore::Natif(Pki().Client.Cert()),
                                                        certstore::Natif(Pki().Client.Cle()));
  const TEchange avec =
      Executer(session, exige->Port(), QStringLiteral("/client"), true, {}, AttenteDesTests(),
               [&](TRequeteHttp &r) {
                 r.AjouterCertificatClient(CertificatDepuisContexte(contexte, false));
               });
  EXPECT_EQ(avec.Statut, QStringLiteral("200"));
  EXPECT_TRUE(avec.Corps.contains("Client 777")) << avec.Corps.constData();
  // Required and none: the server refuses the handshake; an error, never a silent success.
  EXPECT_THROW(Executer(session, exige->Port(), QStringLiteral("/client"), true),
               EExceptionWinhttp);
}

void LesIdentifiantsBasiquesDuProxySontDemandesPuisReutilises();
SUR_TOUTES_LES_ROUTES(LesIdentifiantsBasiquesDuProxySontDemandesPuisReutilises)
void LesIdentifiantsBasiquesDuProxySontDemandesPuisReutilises() {
  testhttp::TTinyproxy proxy(QStringLiteral("alice"), QStringLiteral("s3cret"));
  ASSERT_NE(proxy.Port(), 0);
  auto tls = ServeurTls(Pki().Serveur);
  TSessionTest session(proxy.Adresse());

  // Nobody answers: the 407 comes back as the status, without an exception.
  EXPECT_EQ(Executer(session, tls->Port(), QStringLiteral("/texte"), true).Statut,
            QStringLiteral("407"));
  using Q = std::vector<std::pair<Cardinal, Cardinal>>;
  EXPECT_EQ(session.Questions, (Q{{0, 0}, {WINHTTP_AUTH_SCHEME_BASIC, WINHTTP_AUTH_SCHEME_BASIC}}));

  session.Questions.clear();
  session.Reponse = {QStringLiteral("alice"), QStringLiteral("s3cret")};
  const TEchange premier = Executer(session, tls->Port(), QStringLiteral("/texte"), true);
  EXPECT_EQ(premier.Statut, QStringLiteral("200"));
  EXPECT_EQ(premier.Corps, QByteArray("Bonjour"));  // only the body of the last answer
  EXPECT_EQ(session.Questions, (Q{{0, 0}, {WINHTTP_AUTH_SCHEME_BASIC, WINHTTP_AUTH_SCHEME_BASIC}}));

  // The next request presents the remembered credentials before its first send.
  session.Questions.clear();
  const TEchange second = Executer(session, tls->Port(), QStringLiteral("/texte"), true);
  EXPECT_EQ(second.Statut, QStringLiteral("200"));
  EXPECT_EQ(session.Questions, (Q{{0, 0}}));
  EXPECT_EQ(session.Debuts, 3);
  EXPECT_EQ(session.Fins, 3);
}

TEST(ClientHttp, VersionsTlsDeLaSessionEtProxyReconfigure) {
  // A server that speaks TLS 1.3 only: reachable unless the session leaves TLS 1.3 out.
  testhttp::TOptionsServeur o;
  o.CertificatServeur = &Pki().Serveur;
  o.VersionTlsMin = TLS1_3_VERSION;
  TServeurTest tls13(o);
  tls13.Demarrer();
  struct TCas {
    bool Systeme, SansTls13, Anciennes;
    bool Joint;
  };
  const TCas cas[] = {{false, false, false, true},
                      {false, false, true, true},
                      {true, true, false, true},
                      {false, true, false, false},
                      {false, true, true, false}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(testing::Message() << c.Systeme << c.SansTls13 << c.Anciennes);
    TypeInfoCreationSessionClientsHttp info = InfoSession();
    info.UtiliserVersionsTLSDuSysteme = c.Systeme;
    info.SansSupportTls1_3 = c.SansTls13;
    info.AnciennesVersionsTLS = c.Anciennes;
    TSessionClientsHttp session(info);
    if (c.Joint) {
      EXPECT_EQ(Executer(session, tls13.Port(), QStringLiteral("/texte"), true).Statut,
                QStringLiteral("200"));
    } else {
      try {
        Executer(session, tls13.Port(), QStringLiteral("/texte"), true);
        ADD_FAILURE() << "no exception";
      } catch (const EExceptionWinhttp &e) {
        EXPECT_EQ(e.FCode, ERROR_WINHTTP_SECURE_FAILURE);
      }
    }
  }

  testhttp::TTinyproxy proxy(QStringLiteral("alice"), QStringLiteral("s3cret"));
  TServeurTest clair;
  clair.Demarrer();
  TSessionClientsHttp session(InfoSession(WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.Adresse()));
  EXPECT_EQ(Executer(session, clair.Port(), QStringLiteral("/texte"), false).Statut,
            QStringLiteral("407"));
  session.Reconfigurer({WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}}, false);
  EXPECT_EQ(Executer(session, clair.Port(), QStringLiteral("/texte"), false).Statut,
            QStringLiteral("200"));
  EXPECT_EQ(session.GetInfoCreation().InfoProxy.GenreConfig,
            Cardinal(WINHTTP_ACCESS_TYPE_NO_PROXY));
}

TEST(ClientHttp, ProxysSansHttp11AuthentificationWindows) {
  TServeurTest clair;
  clair.Demarrer();
  auto tls = ServeurTls(Pki().Serveur);
  {
    // A 407 to the CONNECT of an HTTP/1.1 proxy offering NTLM only: a plain 407 status.
    testhttp::TProxyPython ntlm({QStringLiteral("ntlm")});
    TSessionTest session(ntlm.Adresse());
    const TEchange e = Executer(session, tls->Port(), QStringLiteral("/texte"), true);
    EXPECT_EQ(e.Statut, QStringLiteral("407"));
    EXPECT_TRUE(e.Entetes.contains(QStringLiteral("Proxy-Authenticate: NTLM")));
    EXPECT_EQ(session.Questions.back(),
              std::make_pair(Cardinal(WINHTTP_AUTH_SCHEME_NTLM | WINHTTP_AUTH_SCHEME_NEGOTIATE),
                             Cardinal(WINHTTP_AUTH_SCHEME_NTLM)));
  }
  struct TCas {
    const char *Version;
    QString Attendu;
  };
  const TCas cas[] = {
      {"2.7.STABLE9", QStringLiteral("la version 2.7 de Squid qui ne gère pas HTTP version "
                                     "1.1\r\nEntêtes HTTP :\r\nHTTP/1.0 407")},
      {"4.13", QStringLiteral(
                   "un proxy qui ne gère pas HTTP version 1.1\r\nEntêtes HTTP :\r\nHTTP/1.0 407")},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Version);
    testhttp::TProxyPython squid(
        {QStringLiteral("squid"), QStringLiteral("--squid"), QString::fromLatin1(c.Version)});
    TSessionTest session(squid.Adresse());
    try {
      Executer(session, clair.Port(), QStringLiteral("/texte"), false);
      ADD_FAILURE() << "no exception";
    } catch (const EExceptionWinhttp &e) {
      ADD_FAILURE() << e.what();
    } catch (const Exception &e) {
      EXPECT_TRUE(e.Message().startsWith(
          QStringLiteral("L'authentification Windows a échoué car vous utilisez ")));
      EXPECT_TRUE(e.Message().contains(c.Attendu)) << e.what();
    }
  }
}

TEST(ClientHttp, CookiesEtRedirectionsSuiventLaSessionSaufDesactivation) {
  TServeurTest clair;
  clair.Http().Get("/pose", [](const httplib::Request &, httplib::Response &res) {
    res.set_header("Set-Cookie", "jeton=abc; Path=/");
    res.set_content("ok", "text/plain");
  });
  clair.Http().Get("/lit", [](const httplib::Request &req, httplib::Response &res) {
    res.set_content(req.get_header_value("Cookie"), "text/plain");
  });
  clair.Http().Get("/ailleurs", [](const httplib::Request &, httplib::Response &res) {
    res.set_redirect("/texte");
  });
  clair.Demarrer();
  struct TCas {
    const char *Chemin;
    TypeFonctionsHttpDesactivable Desactivees;
    const char *Statut;
    const char *Corps;
  };
  const TCas cas[] = {
      {"/lit", {}, "200", "jeton=abc"},
      {"/lit", {fhdCookies}, "200", ""},
      {"/ailleurs", {}, "200", "Bonjour"},
      {"/ailleurs", {fhdRedirects}, "302", ""},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Chemin);
    TSessionClientsHttp session(InfoSession());
    ASSERT_EQ(Executer(session, clair.Port(), QStringLiteral("/pose"), false).Statut,
              QStringLiteral("200"));
    const TEchange e = Executer(session, clair.Port(), QString::fromLatin1(c.Chemin), false, {},
                                NouvelleAttenteBloquante(),
                                [&](TRequeteHttp &r) { r.DesactiverFonctionsHttp(c.Desactivees); });
    EXPECT_EQ(e.Statut, QString::fromLatin1(c.Statut));
    EXPECT_EQ(e.Corps, QByteArray(c.Corps));
  }
}

void LesDemandesDeRenvoiSontBornees();
SUR_TOUTES_LES_ROUTES(LesDemandesDeRenvoiSontBornees)
void LesDemandesDeRenvoiSontBornees() {
  // Every POST is redirected with 307 to itself: following it needs the streamed body again, so
  // each attempt ends with "send the request again" (12032).
  TServeurTest clair;
  std::atomic<int> recus{0};
  clair.Http().Post("/boucle", [&](const httplib::Request &, httplib::Response &res) {
    ++recus;
    res.status = 307;
    res.set_header("Location", "/boucle");
  });
  clair.Demarrer();
  TSessionClientsHttp session(InfoSession());
  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(clair.Port()));
  TRequeteHttp requete(&client, AttenteDesTests(), QStringLiteral("POST"),
                       QStringLiteral("/boucle"), false, false);
  const QByteArray corps(20000, 'c');
  try {
    requete.Executer({}, {}, true, static_cast<Cardinal>(corps.size()), [&](UInt64 ecrits) {
      return corps.mid(static_cast<qsizetype>(ecrits), 8000);
    });
    ADD_FAILURE() << "no exception";
  } catch (const EExceptionWinhttp &e) {
    EXPECT_EQ(e.FCode, ERROR_WINHTTP_RESEND_REQUEST);
  }
  EXPECT_EQ(recus.load(), 1 + TRequeteHttp::kNombreMaxRenvois);
}

void UneSourceDeCorpsTarieTermineLaRequete();
SUR_TOUTES_LES_ROUTES(UneSourceDeCorpsTarieTermineLaRequete)
void UneSourceDeCorpsTarieTermineLaRequete() {
  // The source announces 20000 bytes but has only 5000: asking it again for the rest can never
  // complete the body, so the request fails instead of asking forever.
  TServeurTest clair;
  clair.Demarrer();
  TSessionClientsHttp session(InfoSession());
  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(clair.Port()));
  TRequeteHttp requete(&client, AttenteDesTests(), QStringLiteral("POST"), QStringLiteral("/echo"),
                       false, false);
  const QByteArray corps(5000, 'c');
  int appels = 0;
  try {
    requete.Executer({}, {}, true, 20000, [&](UInt64 ecrits) {
      ++appels;
      return corps.mid(static_cast<qsizetype>(ecrits), 4000);
    });
    ADD_FAILURE() << "no exception";
  } catch (const EExceptionWinhttp &e) {
    EXPECT_EQ(e.FCode, static_cast<Cardinal>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(appels, 3);
}

TEST(ClientHttp, LeThreadPrincipalTraiteToujoursLesEvenementsEtPeutEtreInterrompu) {
  // The first answer waits for ten ticks of the main thread's timer, so it only comes if the
  // main loop turns during the wait, however slow the machine; the other requests are never
  // answered before the end of the test, so only the interruption can end them. The waits of
  // the server are only guards against a hang.
  std::promise<void> dixTicks, finDuTest;
  std::shared_future<void> ticksVus = dixTicks.get_future().share();
  std::shared_future<void> fin = finDuTest.get_future().share();
  testhttp::TOptionsServeur options;
  options.CertificatServeur = &Pki().Serveur;
  TServeurTest serveur(options);
  serveur.Http().Get("/apres-ticks", [ticksVus](const httplib::Request &, httplib::Response &res) {
    const bool vus = ticksVus.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    res.set_content(vus ? "fin" : "aucun tick", "text/plain");
  });
  serveur.Http().Get("/jamais", [fin](const httplib::Request &, httplib::Response &res) {
    (void)fin.wait_for(std::chrono::seconds(60));
    res.set_content("trop tard", "text/plain");
  });
  serveur.Demarrer();
  // Destroyed before the server, whose stop waits for the held answers.
  struct TLiberation {
    std::promise<void> &Fin;
    ~TLiberation() { Fin.set_value(); }
  } liberation{finDuTest};
  TApplication app;
  app.OnIdle = [](bool &) {};
  const ComPtr<IAttente> attente = CreerInterface<IAttente, TAttenteApplicationVcl>();
  TSessionClientsHttp session(InfoSession());
  int ticks = 0;
  QTimer minuterie;
  QObject::connect(&minuterie, &QTimer::timeout, [&] {
    if (++ticks == 10) dixTicks.set_value();
  });
  minuterie.start(20);
  const TEchange e =
      Executer(session, serveur.Port(), QStringLiteral("/apres-ticks"), true, {}, attente);
  EXPECT_EQ(e.Corps, QByteArray("fin"));
  EXPECT_GE(ticks, 10);

  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(serveur.Port()));
  {
    TRequeteHttp requete(&client, attente, QStringLiteral("GET"), QStringLiteral("/jamais"), true,
                         false);
    QTimer::singleShot(100, [&] { requete.Interrompre(); });
    try {
      requete.Executer();
      ADD_FAILURE() << "no exception";
    } catch (const EAbort &a) {
      EXPECT_EQ(a.Message(), QStringLiteral("La requête HTTP a été interrompue."));
    }
  }
  {
    TRequeteHttp requete(&client, attente, QStringLiteral("GET"), QStringLiteral("/jamais"), true,
                         false);
    QTimer::singleShot(100, [&] { app.Terminate(); });
    try {
      requete.Executer();
      ADD_FAILURE() << "no exception";
    } catch (const EAbort &a) {
      EXPECT_EQ(a.Message(), QStringLiteral("Arrêt de l'application en cours..."));
    }
  }
}

// A quick exchange ends on the worker while the caller already asks for the answer: every one
// of a long series must succeed, none may find the request neither running nor finished.
TEST(ClientHttp, DesEchangesRapidesALaSuiteReussissentTous) {
  for (const bool https : {false, true}) {
    testhttp::TOptionsServeur o;
    if (https) o.CertificatServeur = &Pki().Serveur;
    TServeurTest serveur(o);
    serveur.Demarrer();
    TSessionClientsHttp session(InfoSession());
    TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(serveur.Port()));
    const ComPtr<IAttente> attente = NouvelleAttenteBloquante();
    for (int i = 0; i < 1500; ++i) {
      TRequeteHttp requete(&client, attente, QStringLiteral("GET"), QStringLiteral("/texte"), https,
                           false);
      ASSERT_NO_THROW(requete.Executer()) << "exchange " << i << (https ? " over TLS" : "");
      ASSERT_EQ(requete.GetReponse(), QByteArray("Bonjour"));
    }
  }
}

namespace {

// A blocking wait that counts the times it is entered.
class TAttenteComptee : public TAttenteBloquante {
 public:
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64 ADelaiMs) override {
    ++Entrees;
    TAttenteBloquante::Attendre(ACondition, ADelaiMs);
  }
  std::atomic<int> Entrees{0};
};

}  // namespace

// Freeing a request waits for nothing (on the main thread it would turn the loop inside a
// destructor): the closing goes on in the layer, which keeps what its callback reaches.
TEST(ClientHttp, LibererUneRequeteNAttendRienQuellesQueSoientSesNotificationsEnCours) {
  // The awaited answer is held until the test ends: however slow the machine, the request is
  // freed before it comes, never after a whole exchange.
  TServeurRetenu serveur(Pki().Serveur);
  TSessionTest session({});
  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(serveur.Port()));
  struct TCas {
    const char *Nom;
    const char *Chemin;
    bool Executer;
    bool Interrompre;
  };
  const TCas cas[] = {
      {"never sent", "/texte", false, false},
      {"after a whole exchange", "/texte", true, false},
      {"while the answer is still awaited", "/retenu", true, true},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    auto *attente = Creer<TAttenteComptee>();
    const ComPtr<IAttente> ref(attente);
    const int fins = session.Fins;
    int entrees = 0;
    {
      TRequeteHttp requete(&client, ref, QStringLiteral("GET"), QString::fromLatin1(c.Chemin), true,
                           false);
      if (c.Interrompre) requete.Interrompre();
      if (c.Executer) {
        if (c.Interrompre) {
          EXPECT_THROW(requete.Executer(), EAbort);
        } else {
          EXPECT_NO_THROW(requete.Executer());
        }
      }
      entrees = attente->Entrees.load();
    }
    EXPECT_EQ(attente->Entrees.load(), entrees);
    EXPECT_EQ(session.Fins, fins + 1);
  }
}

// Kept-alive connections that the server resets the moment the next request arrives: every
// request, its body given whole or streamed, goes through (sent again on a new connection by the
// layer, or by the request when the layer asks for it).
void LesRequetesSurDesConnexionsPerimeesReussissent();
SUR_TOUTES_LES_ROUTES(LesRequetesSurDesConnexionsPerimeesReussissent)
void LesRequetesSurDesConnexionsPerimeesReussissent() {
  testhttp::TPairConnexionsPerimees pair;
  TSessionClientsHttp session(InfoSession());
  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(pair.Port()));
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const QByteArray corps = "corps " + QByteArray::number(i) + ' ' + QByteArray(30000, 'c');
    const bool flux = i % 2 == 1;
    TRequeteHttp requete(&client, AttenteDesTests(), QStringLiteral("POST"),
                         QStringLiteral("/echo"), false, false);
    if (flux)
      requete.Executer({}, {}, true, static_cast<Cardinal>(corps.size()), [&](UInt64 ecrits) {
        return corps.mid(static_cast<qsizetype>(ecrits), 7000);
      });
    else
      requete.Executer(corps);
    EXPECT_EQ(requete.LireEntete(WINHTTP_QUERY_STATUS_CODE), QStringLiteral("200"));
    EXPECT_EQ(requete.GetReponse(), corps);
  }
  EXPECT_EQ(pair.NombreCoupures(), 19);
}

// nginx answers 413 as soon as it has the headers of a body over its limit: the request stops
// asking for the body and gives the answer.
void UneReponseAvantLaFinDuCorpsArreteLEcritureEtEstLue();
SUR_TOUTES_LES_ROUTES(UneReponseAvantLaFinDuCorpsArreteLEcritureEtEstLue)
void UneReponseAvantLaFinDuCorpsArreteLEcritureEtEstLue() {
  testhttp::TNginx nginx("client_max_body_size 1k;\n    location / { return 200 \"ok\"; }");
  ASSERT_NE(nginx.Port(), 0);
  TSessionClientsHttp session(InfoSession());
  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(nginx.Port()));
  constexpr int kMorceaux = 64;
  const QByteArray morceau(1024 * 1024, 'z');
  for (const QString &entetes : {QString(), QStringLiteral("Expect: 100-continue")}) {
    SCOPED_TRACE(entetes.toStdString());
    TRequeteHttp requete(&client, AttenteDesTests(), QStringLiteral("POST"),
                         QStringLiteral("/depot"), false, false);
    int demandes = 0;
    requete.Executer({}, entetes, true, static_cast<Cardinal>(kMorceaux * morceau.size()),
                     [&](UInt64) {
                       ++demandes;
                       return morceau;
                     });
    EXPECT_EQ(requete.LireEntete(WINHTTP_QUERY_STATUS_CODE), QStringLiteral("413"));
    EXPECT_TRUE(requete.GetReponse().contains("413"));
    EXPECT_LT(demandes, kMorceaux);
  }
}

// The message of a refused certificate names the reason, after the text of 12175, which stays
// the code.
void LeMessageDUnCertificatRefuseNommeSaRaison();
SUR_TOUTES_LES_ROUTES(LeMessageDUnCertificatRefuseNommeSaRaison)
void LeMessageDUnCertificatRefuseNommeSaRaison() {
  struct TCas {
    const char *Nom;
    testpki::TCertificat Certificat;
    Cardinal Raison;
  };
  const TCas cas[] = {
      {"expired", Pki().Autorite.EmettreServeur({}, -7200, -3600),
       ERROR_WINHTTP_SECURE_CERT_DATE_INVALID},
      {"another name", Pki().Autorite.EmettreServeur({QStringLiteral("autre.velmo.test")}),
       ERROR_WINHTTP_SECURE_CERT_CN_INVALID},
      {"unknown authority", Pki().ServeurEtranger, ERROR_WINHTTP_SECURE_INVALID_CA},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    auto serveur = ServeurTls(c.Certificat);
    TSessionClientsHttp session(InfoSession());
    try {
      Executer(session, serveur->Port(), QStringLiteral("/texte"), true);
      ADD_FAILURE() << "no exception";
    } catch (const EExceptionWinhttp &e) {
      EXPECT_EQ(e.FCode, ERROR_WINHTTP_SECURE_FAILURE);
      EXPECT_TRUE(e.Message().startsWith(MessageExceptionWinhttp(
          ERROR_WINHTTP_SECURE_FAILURE, QStringLiteral("API_SEND_REQUEST"))))
          << e.what();
      EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\r\n") + WinHttpTexteErreur(c.Raison)))
          << e.what();
    }
  }
}

// An https:// address on a plain HTTP port: the message of 12175 says that the server did not
// answer in TLS.
TEST(ClientHttp, UnServeurQuiNeRepondPasEnTlsLeDitDansLeMessage) {
  testhttp::TNginx nginx("location / { return 200 \"ok\"; }");
  ASSERT_NE(nginx.Port(), 0);
  TSessionClientsHttp session(InfoSession());
  try {
    Executer(session, nginx.Port(), QStringLiteral("/"), true);
    ADD_FAILURE() << "no exception";
  } catch (const EExceptionWinhttp &e) {
    EXPECT_EQ(e.FCode, ERROR_WINHTTP_SECURE_FAILURE);
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\r\n") + WinHttpTexteReponseNonTls()))
        << e.what();
    EXPECT_TRUE(WinHttpTexteReponseNonTls().startsWith(
        QStringLiteral("Le serveur n'a pas répondu en TLS")));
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
// body it receives: the body reaches it whole, given at once or through the data callback (sent
// again when the layer asks for it), and the answer is that location's.
void UnCorpsRedirigeEn307Ou308ArriveEntierALaNouvelleAdresse();
SUR_TOUTES_LES_ROUTES(UnCorpsRedirigeEn307Ou308ArriveEntierALaNouvelleAdresse)
void UnCorpsRedirigeEn307Ou308ArriveEntierALaNouvelleAdresse() {
  TServeurTest somme;
  somme.Demarrer();
  testhttp::TNginx nginx(
      "location = /r307 { return 307 /somme; }\n"
      "    location = /r308 { return 308 /somme; }\n"
      "    location = /somme { proxy_pass http://127.0.0.1:" +
      QByteArray::number(somme.Port()) + "; }");
  ASSERT_NE(nginx.Port(), 0);
  TSessionClientsHttp session(InfoSession());
  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(nginx.Port()));
  for (const char *chemin : {"/r307", "/r308"}) {
    for (const bool enFlux : {false, true}) {
      for (int essai = 0; essai < 10; ++essai) {
        SCOPED_TRACE(testing::Message()
                     << chemin << (enFlux ? " streamed" : " whole") << " " << essai);
        const QByteArray corps = CorpsMotif(61000, essai);
        TRequeteHttp requete(&client, AttenteDesTests(), QStringLiteral("POST"),
                             QString::fromLatin1(chemin), false, false);
        if (enFlux)
          requete.Executer({}, QStringLiteral("Content-Type: application/octet-stream"), true,
                           static_cast<Cardinal>(corps.size()), [&](UInt64 ecrits) {
                             return corps.mid(static_cast<qsizetype>(ecrits), 20000);
                           });
        else
          requete.Executer(corps, QStringLiteral("Content-Type: application/octet-stream"));
        EXPECT_EQ(requete.LireEntete(WINHTTP_QUERY_STATUS_CODE), QStringLiteral("200"));
        EXPECT_EQ(requete.GetReponse(), testhttp::SommeCorps(corps));
      }
    }
  }
}

// The server sends half of the body its Content-Length announces, then closes: the request fails
// with 12030 at the read, every time, and the bytes that arrived are in the answer.
void UnCorpsCoupeEchoueALaLectureApresCeQuiEstArrive();
SUR_TOUTES_LES_ROUTES(UnCorpsCoupeEchoueALaLectureApresCeQuiEstArrive)
void UnCorpsCoupeEchoueALaLectureApresCeQuiEstArrive() {
  const QByteArray moitie = CorpsMotif(50000, 3);
  testhttp::TPairReponseBrute pair(
      "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 100000\r\n"
      "Connection: close\r\n\r\n" +
      moitie);
  TSessionClientsHttp session(InfoSession());
  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(pair.Port()));
  for (int i = 0; i < 50; ++i) {
    SCOPED_TRACE(i);
    TRequeteHttp requete(&client, AttenteDesTests(), QStringLiteral("GET"),
                         QStringLiteral("/coupe"), false, false);
    try {
      requete.Executer({});
      ADD_FAILURE() << "no exception";
    } catch (const EExceptionWinhttp &e) {
      EXPECT_EQ(e.FCode, ERROR_WINHTTP_CONNECTION_ERROR);
      EXPECT_TRUE(e.Message().startsWith(
          MessageExceptionWinhttp(ERROR_WINHTTP_CONNECTION_ERROR, QStringLiteral("API_READ_DATA"))))
          << e.what();
    }
    EXPECT_EQ(requete.LireEntete(WINHTTP_QUERY_STATUS_CODE), QStringLiteral("200"));
    EXPECT_EQ(requete.GetReponse(), moitie);
  }
}

// The caller's path goes out as given; a relative location is resolved with its dot segments
// removed.
TEST(ClientHttp, UneRedirectionRelativeEstResolueLeCheminDeLAppelantGarde) {
  testhttp::TNginx nginx(
      "location = /a/b/c { return 302 \"../../x/./y/../z\"; }\n"
      "    location / { return 200 \"$request_uri\"; }");
  ASSERT_NE(nginx.Port(), 0);
  TSessionClientsHttp session(InfoSession());
  const std::pair<const char *, QByteArray> cas[] = {{"/a/b/c", "/x/z"},
                                                     {"/p/./q/../r", "/p/./q/../r"}};
  for (const auto &[chemin, demande] : cas) {
    SCOPED_TRACE(chemin);
    const TEchange e = Executer(session, nginx.Port(), QString::fromLatin1(chemin), false);
    EXPECT_EQ(e.Statut, QStringLiteral("200"));
    EXPECT_EQ(e.Corps, demande);
  }
}

// A header folded over several lines reads as one value, its lines joined by one space.
TEST(ClientHttp, UnEnTetePlieSeLitEnUneValeur) {
  testhttp::TPairReponseBrute pair(
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain;\r\n\tcharset=utf-8\r\nContent-Length: 2\r\n"
      "Connection: close\r\n\r\nok");
  TSessionClientsHttp session(InfoSession());
  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(pair.Port()));
  TRequeteHttp requete(&client, NouvelleAttenteBloquante(), QStringLiteral("GET"),
                       QStringLiteral("/"), false, false);
  requete.Executer({});
  EXPECT_EQ(requete.LireEntete(WINHTTP_QUERY_CONTENT_TYPE),
            QStringLiteral("text/plain; charset=utf-8"));
  EXPECT_EQ(requete.GetReponse(), QByteArray("ok"));
}

// A request awaited through the plain blocking wait, whose thread then drives the layer's
// transfers itself, ends with EAbort when another thread interrupts it while the server holds
// the answer back; the transfer it left goes on in the layer, and the next request of the same
// connection goes through.
TEST(ClientHttp, UneRequetePiloteeParSonAppelantSInterromptDepuisUnAutreFil) {
  std::promise<void> arrivee, relache;
  std::shared_future<void> relacheFuture = relache.get_future().share();
  TServeurTest serveur;
  serveur.Http().Get("/retenue", [&](const httplib::Request &, httplib::Response &res) {
    arrivee.set_value();
    (void)relacheFuture.wait_for(std::chrono::seconds(20));
    res.set_content("tard", "text/plain");
  });
  serveur.Demarrer();
  TSessionClientsHttp session(InfoSession());
  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(serveur.Port()));
  const ComPtr<IAttente> attente = NouvelleAttenteBloquante();
  {
    TRequeteHttp requete(&client, attente, QStringLiteral("GET"), QStringLiteral("/retenue"), false,
                         false);
    std::thread interrupteur([&] {
      // Once the server holds the request, the caller waits for nothing but its answer.
      if (arrivee.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        requete.Interrompre();
    });
    EXPECT_THROW(requete.Executer(), EAbort);
    interrupteur.join();
  }
  relache.set_value();
  TRequeteHttp suivante(&client, attente, QStringLiteral("GET"), QStringLiteral("/texte"), false,
                        false);
  ASSERT_NO_THROW(suivante.Executer());
  EXPECT_EQ(suivante.GetReponse(), QByteArray("Bonjour"));
}

namespace {

// A plain blocking wait that says when its caller first blocks in it, and which thread released
// its last reference.
class TAttenteTemoinFin final : public TAttenteBloquante {
 public:
  TAttenteTemoinFin(std::promise<void> &AEnAttente, std::promise<std::thread::id> &AFin)
      : FEnAttente(AEnAttente), FFin(AFin) {}
  ~TAttenteTemoinFin() override { FFin.set_value(std::this_thread::get_id()); }
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64 ADelaiMs) override {
    if (!FSignale.exchange(true)) FEnAttente.set_value();
    TAttenteBloquante::Attendre(ACondition, ADelaiMs);
  }

 private:
  std::promise<void> &FEnAttente;
  std::promise<std::thread::id> &FFin;
  std::atomic<bool> FSignale{false};
};

// The status callback of a raw request that holds the thread bringing the sending's end until
// the test lets it go, and tells when it closes.
struct TRetenueTravailleur {
  std::mutex M;
  std::condition_variable Cv;
  bool Retenu = false, Relache = false, Ferme = false;

  static void Rappel(HINTERNET, DWORD_PTR contexte, DWORD statut, void *, DWORD) {
    auto &r = *reinterpret_cast<TRetenueTravailleur *>(contexte);
    std::unique_lock<std::mutex> l(r.M);
    if (statut == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) r.Ferme = true;
    if (statut == WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE) {
      r.Retenu = true;
      r.Cv.notify_all();
      (void)r.Cv.wait_for(l, std::chrono::seconds(30), [&] { return r.Relache; });
    }
    r.Cv.notify_all();
  }
  bool Attendre(bool TRetenueTravailleur::*etat) {
    std::unique_lock<std::mutex> l(M);
    return Cv.wait_for(l, std::chrono::seconds(30), [&] { return this->*etat; });
  }
  void Relacher() {
    std::lock_guard<std::mutex> l(M);
    Relache = true;
    Cv.notify_all();
  }
};

}  // namespace

// A caller's wait may belong to its thread (the message-pumping wait's loop and window are the
// main thread's): a request freed while its transfer still runs lets its wait go on the
// caller's thread, and the closing notification, which the layer's worker then brings, never
// releases the wait there. Here the worker is held in a callback of another request of the same
// session while the request is freed and the caller drops its wait.
TEST(ClientHttp, LAttenteDUneRequeteLibereeEnCoursFinitSurLeFilDeSonAppelant) {
  std::promise<void> relache;
  std::shared_future<void> relacheFuture = relache.get_future().share();
  TServeurTest serveur;
  serveur.Http().Get("/retenue", [relacheFuture](const httplib::Request &, httplib::Response &res) {
    (void)relacheFuture.wait_for(std::chrono::seconds(30));
    res.set_content("tard", "text/plain");
  });
  serveur.Demarrer();
  TSessionClientsHttp session(InfoSession());
  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(serveur.Port()));
  TRetenueTravailleur retenue;
  const HINTERNET autre =
      WinHttpOpenRequest(client.GetConnexion(), QStringLiteral("GET"), QStringLiteral("/texte"),
                         QStringLiteral("HTTP/1.1"), {}, nullptr, 0);
  ASSERT_NE(autre, nullptr);
  const DWORD_PTR contexte = reinterpret_cast<DWORD_PTR>(&retenue);
  ASSERT_TRUE(WinHttpSetOption(autre, WINHTTP_OPTION_CONTEXT_VALUE, &contexte, sizeof contexte));
  ASSERT_NE(WinHttpSetStatusCallback(autre, &TRetenueTravailleur::Rappel,
                                     WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0),
            WINHTTP_INVALID_STATUS_CALLBACK);

  std::promise<void> enAttente;
  std::promise<std::thread::id> fin;
  std::future<std::thread::id> filDeFin = fin.get_future();
  ComPtr<IAttente> attente = CreerInterface<IAttente, TAttenteTemoinFin>(enAttente, fin);
  auto requete = std::make_unique<TRequeteHttp>(&client, attente, QStringLiteral("GET"),
                                                QStringLiteral("/retenue"), false, false);
  std::thread tiers([&] {
    // The caller blocks in its wait (the worker drives its request): the other request's
    // sending ends on the worker, which its callback holds; then the caller is interrupted.
    if (enAttente.get_future().wait_for(std::chrono::seconds(30)) != std::future_status::ready)
      return;
    if (WinHttpSendRequest(autre, {}, 0, nullptr, 0, 0, 0))
      (void)retenue.Attendre(&TRetenueTravailleur::Retenu);
    requete->Interrompre();
  });
  EXPECT_THROW(requete->Executer(), EAbort);
  tiers.join();
  ASSERT_TRUE(retenue.Attendre(&TRetenueTravailleur::Retenu));
  requete.reset();
  attente = nullptr;
  retenue.Relacher();
  relache.set_value();
  ASSERT_EQ(filDeFin.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(filDeFin.get(), std::this_thread::get_id());
  ASSERT_TRUE(WinHttpCloseHandle(autre));
  EXPECT_TRUE(retenue.Attendre(&TRetenueTravailleur::Ferme));
}
