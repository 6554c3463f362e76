// The OAuth token refresh of the SMTP configuration, over HTTPS against the token endpoint
// simulator on 127.0.0.1, with the manual clock: when a request starts, what the store holds
// afterwards, and how refusals, transport errors, changed configurations and stops are handled.
#include <gtest/gtest.h>

#include <thread>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/application/ServiceVelmo.h"
#include "core/objets/QvTickCount.h"
#include "mail/oauth/ServiceActualisationJetonsOAuthSmtp.h"
#include "mail/parametres/StockageParametresInternet.h"
#include "mail/smtp/ClientSmtp.h"
#include "platform/base/Horloge.h"
#include "platform/registry/RegistreWindows.h"
#include "tests/network/sessionshttp/BancSessions.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"
#include "tests/support/smtp/ServeurSmtp.h"
#include "tools/oauth/SimulateurOAuth.h"

namespace testjetonsoauth {

using namespace Qt::StringLiterals;

// The authority is built once per process, on the first call, and FaireConfianceMachine receives
// its certificate before anyone can use it. The static keeps it alive for all tests, which is why
// SetUp may hand its address to each simulator.
testpki::TAutorite &Autorite() {
  static testpki::TAutorite ca = [] {
    testpki::TAutorite a = testpki::TAutorite::Creer(u"CN=Velmo Test OAuth CA"_s);
    testhttp::FaireConfianceMachine(a.Certificat());
    return a;
  }();
  return ca;
}

// Turns idle time until no request runs (real time bound: the simulator answers at once).
void TournerJusquaFin(IServiceVelmo &AService) {
  // The bound is 20000 turns of at least 1 ms, so a request that never ends fails after some
  // twenty seconds instead of hanging. The ASSERT leaves only this helper: the calling test goes
  // on after a failure here.
  for (int i = 0; i < 20000 && AService.GetActif(); ++i) {
    TServicesApplication::Invoquer(dsiIdle);
    // The state is read again after the idle turn, so the turn that ends the request does not
    // sleep for nothing.
    if (AService.GetActif()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(AService.GetActif());
}

// A wait service that turns idle time until its condition holds, as the main loop's does.
class TAttenteTournante final : public TObjetInterfacable, public IAttente {
  INTERFACES_OBJET(TAttenteTournante, TObjetInterfacable, IAttente);

 public:
  TAttenteTournante() : TObjetInterfacable(true) {}
  void Reveiller() override {}
  // The condition is tested before the first turn, so one already met costs no idle time. The
  // delay argument is ignored, and running out of turns is not reported: the caller has to look at
  // its own result.
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64) override {
    ++Attentes;
    for (int i = 0; i < 20000 && !ACondition->EstAtteinte(false, false); ++i) {
      TServicesApplication::Invoquer(dsiIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  bool EstEnAttente() override { return false; }
  // No window is disabled, so there is no list to hand back to ReactiverFenetres.
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(std::unique_ptr<TListeFenetres>) override {}
  int Attentes = 0;
};

// One mail from alice to bob; keeps whether it went.
class TRappelUnCourrier final : public TInterfacedObject, public ICallBackClientSmtp {
  INTERFACES_OBJET(TRappelUnCourrier, TInterfacedObject, ICallBackClientSmtp);

 public:
  TypeCourriersSmtp DemanderApprovisionement() override {
    // The first call sets the flag and goes on to build the mail; later calls find it set and
    // return an empty batch, so the mail is handed out once.
    if (std::exchange(fourni, true)) return {};
    TypeDestinatairesEMail d;
    d[gdeDirect] << TypeNomEtAdresseEMail::Create({}, u"bob@velmo.test"_s);
    return {TypeCourrierSmtp::Create(u"m1"_s,
                                     TypeNomEtAdresseEMail::Create({}, u"alice@velmo.test"_s), d,
                                     u"essai"_s, false, "Subject: essai\r\n\r\nCorps\r\n", {})};
  }
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(const QString &) override {}
  void TraiterEchecCourrierEnvoye(const QString &, const TypeCourrierSmtp &) override {}
  // Only this callback sets the flag. Traces, errors and failed mails are ignored, so a refused
  // session shows as envoye still false.
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &) override { envoye = true; }
  bool fourni = false;
  bool envoye = false;
};

// The result comes from the callback, not from the client. Each call creates a new callback, so a
// second call has its own mail to send and does not inherit the first one's success.
bool Envoyer(const TypeConfigSmtp &AConfig) {
  const ComPtr<TRappelUnCourrier> rappel(Creer<TRappelUnCourrier>());
  TClientSmtp client(AConfig, ComPtr<ICallBackClientSmtp>(rappel.get()), false);
  client.EnvoyerTout();
  return rappel->envoye;
}

// Each test gets its own registry directory, simulator, wait service and store. The manual clock
// is a member, so it is in place before SetUp runs and stays until after TearDown; time moves only
// when a test calls Avancer.
class JetonsOAuth : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is of the registry kind, so the variable naming the hive directory must be set
    // before the store is created.
    ruche_.emplace("VELMO_REGISTRY_USER_DIR", testenv::NouveauDossier(u"ruche"_s));
    simoauth::TOptionsSimulateur options;
    options.Autorite = &Autorite();
    simulateur = std::make_unique<simoauth::TSimulateurOAuth>(options);
    attente = ComPtr<TAttenteTournante>(Creer<TAttenteTournante>());
    stockage = ComPtr<TStockageParametresInternet>(Creer<TStockageParametresInternet>(
        GenreStockageMessagerieRegistre, OptionStockageMessagerieSansEnvoiServeur, nullptr,
        bancsessions::NouveauServiceSessions(), ComPtr<IAttente>(attente.get()), nullptr, nullptr));
    stockage->SetComptesExpediteur(TypeComptesExpediteur());
  }
  void TearDown() override {
    // The order matters: a running request is finished while the simulator can still answer, then
    // the application services stop, the store is released, and only then do the simulator and the
    // registry variable go. The null check covers a SetUp that failed before creating the store.
    if (stockage) TournerJusquaFin(Service());
    TServicesApplication::Arreter();
    stockage = nullptr;
    simulateur.reset();
    ruche_.reset();
  }
  std::optional<testenv::TVariableEnvironnement> ruche_;

  IServiceVelmoActualisationJetonsOAuthSmtp &Service() { return *stockage->GetServiceJetons(); }
  Int64 Maintenant() const { return static_cast<Int64>(TickCountActuel()); }

  // The expiry is relative to the manual clock: Config(2 * 60000) has two minutes left, Config(-1)
  // expired one millisecond ago. The access token is always at-ancien, so a test sees whether it
  // was replaced; the refresh token can be chosen, because a refusal is remembered for the request
  // that contained it.
  TypeConfigSmtp Config(Int64 AExpireDansMs, const QString &AActualisation = u"rt-velmo"_s) {
    TypeConfigSmtp c = ConfigSmtpParDefaut.Dupliquer();
    c.NomServeur = u"127.0.0.1"_s;
    c.PortTcpServeur = 587;
    c.Confirmes = true;
    c.SansChiffrement = true;
    c.AvecAuthentification = true;
    c.GenreAuthentification = gasOAuth;
    c.Identifiant = TypeLoginChiffre(u"alice@velmo.test"_s);
    TypeConfigOAuthSmtp &o = c.ConfigOAuth;
    o.IdClient = TypeLoginChiffre(u"client-velmo"_s);
    o.SecretClient = TypeMotDePasseChiffre(u"secret-velmo"_s);
    o.PointTermAutorisation = u"https://127.0.0.1/autoriser"_s;
    // The address comes from the simulator of this test, so it has to exist before a configuration
    // is built.
    o.PointTermJeton = simulateur->UrlJeton();
    o.Etendue = u"https://mail.velmo.test/smtp"_s;
    o.AvecJetons = true;
    o.JetonAcces = TypeMotDePasseChiffre(u"at-ancien"_s);
    o.JetonActualisation = TypeMotDePasseChiffre(AActualisation);
    o.ExpirationJetonAcces = Maintenant() + AExpireDansMs;
    c.InitialiserValeursChiffrees();
    return c;
  }
  // Reads the configuration back from the store, so that the tests judge what was kept there and
  // not the object they passed in.
  TypeConfigSmtp Lue() {
    TypeConfigSmtp c;
    stockage->GetConfigSmtp(c);
    return c;
  }
  QJsonArray Journal() const { return QJsonDocument::fromJson(simulateur->Journal()).array(); }
  // A new scenario also starts the journal again: the outage test expects one request before the
  // replacement and one, not two, after the next request. Counts are therefore per scenario.
  void Scenario(const char *AJson) {
    simulateur->RemplacerScenario(simoauth::LireScenario(QByteArray(AJson)));
  }

  THorlogeManuelle horloge;
  // Declared after the clock it refers to: members are destroyed in reverse order, so the
  // replacement ends before the clock does.
  TRemplacementHorloge remplacement{horloge};
  std::unique_ptr<simoauth::TSimulateurOAuth> simulateur;
  ComPtr<TAttenteTournante> attente;
  ComPtr<TStockageParametresInternet> stockage;
};

// The limit lies between the two lifetimes: 600000 ms left starts nothing, 120000 ms left starts a
// request.
TEST_F(JetonsOAuth, DixMinutesDeVieNeDemandentRienDeuxMinutesLancentLActualisation) {
  stockage->SetConfigSmtp(Config(10 * 60000));
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsUtilisables);
  EXPECT_FALSE(Service().GetActif());

  stockage->SetConfigSmtp(Config(2 * 60000));
  // The old token is still valid for two minutes, so the answer is usable at once while the
  // request runs in the background. The next line tells this case from the one above, which
  // returns the same code.
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsUtilisables);
  EXPECT_TRUE(Service().GetActif());
  TournerJusquaFin(Service());
  ASSERT_EQ(Journal().size(), 1);
  const QJsonObject requete = Journal().first().toObject();
  EXPECT_EQ(requete[u"grant_type"_s].toString(), u"refresh_token"_s);
  EXPECT_EQ(requete[u"client_id"_s].toString(), u"client-velmo"_s);
  EXPECT_TRUE(requete[u"avec_secret"_s].toBool());
  EXPECT_EQ(requete[u"content_type"_s].toString(), u"application/x-www-form-urlencoded"_s);
  // Comparing whole lists checks two things: the simulator issued a single access token, and it is
  // the one now stored.
  EXPECT_EQ(simulateur->JetonsValides(), QStringList{Lue().ConfigOAuth.JetonAcces.GetEnClair()});
}

TEST_F(JetonsOAuth, UnJetonExpireEstRemplaceEtLeNouveauNExisteQueChiffre) {
  stockage->SetConfigSmtp(Config(-1000));
  // With the token expired there is nothing to send with, so the code is "in progress" and not
  // "usable" as in the two-minute case.
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsEnCours);
  const Int64 avantReponse = Maintenant();
  // Time passes between the start of the request and the handling of its answer, to show which of
  // the two moments the lifetime is counted from.
  horloge.Avancer(1234);
  TournerJusquaFin(Service());

  const TypeConfigSmtp c = Lue();
  const QStringList valides = simulateur->JetonsValides();
  ASSERT_EQ(valides.size(), 1);
  EXPECT_EQ(c.ConfigOAuth.JetonAcces.GetEnClair(), valides.first());
  // The 3600 seconds count from the handling of the answer: with a request started at T, the
  // expiry is T + 1234 + 3600000, not T + 3600000.
  EXPECT_EQ(c.ConfigOAuth.ExpirationJetonAcces, avantReponse + 1234 + 3600 * 1000);
  EXPECT_EQ(c.ConfigOAuth.JetonActualisation.GetEnClair(), u"rt-velmo"_s);
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsUtilisables);

  // The hive file is read as raw bytes, past the store, which would decrypt the values. Each
  // secret is searched for in both UTF-8 and UTF-16, since a text left in clear could have either
  // form; the UTF-16 length is two bytes per code unit.
  QFile ruche(FichierRuche(HKEY_CURRENT_USER));
  ASSERT_TRUE(ruche.open(QIODevice::ReadOnly));
  const QByteArray octets = ruche.readAll();
  for (const QString &secret : {valides.first(), u"secret-velmo"_s, u"rt-velmo"_s}) {
    EXPECT_FALSE(octets.contains(secret.toUtf8())) << secret.toStdString();
    const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
    EXPECT_FALSE(octets.contains(utf16)) << secret.toStdString();
  }
}

TEST_F(JetonsOAuth, LaSessionSmtpPasseAvecLeNouveauJetonEtPasAvecLAncien) {
  stockage->SetConfigSmtp(Config(-1));
  // Passing true waits for the answer, so an expired token gives "usable" here where false gives
  // "in progress".
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(true), MajJetonsUtilisables);
  const QStringList valides = simulateur->JetonsValides();
  ASSERT_EQ(valides.size(), 1);
  // The server is given the newly issued token as the one to accept, so the two sendings below
  // differ only in the token they present.
  testsmtp::TServeurSmtp serveur(
      testenv::NouveauDossier(u"smtp"_s),
      {{u"utilisateurs"_s, QJsonObject{{u"alice@velmo.test"_s, u"inutile"_s}}},
       {u"jeton"_s, valides.first()}});
  ASSERT_NE(serveur.Port(), 0);
  TypeConfigSmtp c = Lue();
  // Only this local copy points to the SMTP test server; the stored configuration keeps its own
  // port.
  c.PortTcpServeur = static_cast<Word>(serveur.Port());
  EXPECT_TRUE(Envoyer(c));
  c.ConfigOAuth.JetonAcces = TypeMotDePasseChiffre(u"at-ancien"_s);
  EXPECT_FALSE(Envoyer(c));
}

TEST_F(JetonsOAuth, UneDureeDeVieCourteNeRelancePasDeRequeteEnBoucle) {
  // Sixty seconds with rotation: every answer is already inside the five-minute window and
  // changes the request, so a check run again at once would never stop asking.
  Scenario(R"({"Clients":[{"Id":"client-velmo","Secret":"secret-velmo"}],
               "JetonsActualisation":[{"Jeton":"rt-velmo","Client":"client-velmo"}],
               "DureeVie":60,"Rotation":true})");
  stockage->SetConfigSmtp(Config(-1));
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsEnCours);
  TournerJusquaFin(Service());
  // The new token has 60 seconds left, well under 300, and is due for renewal as soon as it
  // arrives; still only one request was made, because the end of a request does not start the next
  // one for the same configuration.
  EXPECT_EQ(Journal().size(), 1);
  // The next sending asks again, once.
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsUtilisables);
  TournerJusquaFin(Service());
  EXPECT_EQ(Journal().size(), 2);
}

TEST_F(JetonsOAuth, LaRotationRemplaceLeJetonDActualisationSinonLAncienReste) {
  struct TCas {
    const char *scenario;
    bool remplace;
  };
  for (const TCas &c : {TCas{R"({"Clients":[{"Id":"client-velmo","Secret":"secret-velmo"}],
                                 "JetonsActualisation":[{"Jeton":"rt-velmo","Client":"client-velmo"}],
                                 "Rotation":true})",
                             true},
                        TCas{R"({"Clients":[{"Id":"client-velmo","Secret":"secret-velmo"}],
                                 "JetonsActualisation":[{"Jeton":"rt-velmo","Client":"client-velmo"}],
                                 "Rotation":false})",
                             false}}) {
    Scenario(c.scenario);
    // Puts rt-velmo back, which the first case has replaced by rotation. Without this the second
    // case would present a refresh token its scenario does not list.
    stockage->SetConfigSmtp(Config(-1));
    EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsEnCours);
    TournerJusquaFin(Service());
    const QString actualisation = Lue().ConfigOAuth.JetonActualisation.GetEnClair();
    EXPECT_EQ(actualisation != u"rt-velmo"_s, c.remplace) << actualisation.toStdString();
    EXPECT_EQ(Journal().size(), 1);
  }
}

TEST_F(JetonsOAuth, UnJetonRevoqueDonne5AvecLeMotifEtUneSeuleRequete) {
  Scenario(R"({"Clients":[{"Id":"client-velmo","Secret":"secret-velmo"}],
               "JetonsActualisation":[{"Jeton":"rt-velmo","Client":"client-velmo","Revoque":true},
                                      {"Jeton":"rt-neuf","Client":"client-velmo"}]})");
  stockage->SetConfigSmtp(Config(-1));
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsEnCours);
  TournerJusquaFin(Service());
  // The refusal is remembered: repeated calls give the same code without contacting the server, as
  // the journal count below confirms.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsImpossible);
    EXPECT_FALSE(Service().GetActif());
  }
  // Time does not lift this refusal, unlike a busy server or a transport error: a whole day later
  // there is still a single request.
  horloge.Avancer(24 * 3600 * 1000);
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsImpossible);
  EXPECT_EQ(Journal().size(), 1);
  // The reason kept for the user contains the HTTP status, the OAuth error code and the server's
  // description.
  const QString motif = stockage->GetMotifRefusJetonsOAuth();
  EXPECT_TRUE(motif.contains(u"400"_s)) << motif.toStdString();
  EXPECT_TRUE(motif.contains(u"invalid_grant"_s)) << motif.toStdString();
  EXPECT_TRUE(motif.contains(u"révoqué"_s)) << motif.toStdString();
  EXPECT_EQ(Lue().ConfigOAuth.JetonAcces.GetEnClair(), u"at-ancien"_s);

  // A new refresh token (the user signed in again) is a new request, which succeeds.
  stockage->SetConfigSmtp(Config(-1, u"rt-neuf"_s));
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsEnCours);
  TournerJusquaFin(Service());
  EXPECT_EQ(Journal().size(), 2);
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsUtilisables);
  EXPECT_TRUE(stockage->GetMotifRefusJetonsOAuth().isEmpty());
}

TEST_F(JetonsOAuth, LesReponsesAnormalesSontRefuseesSansNouvelleRequete) {
  for (const char *anomalie : {"html", "type-contenu", "champ-manquant"}) {
    // Another refresh token for each case, so that the earlier refusal does not hold it back.
    stockage->SetConfigSmtp(Config(-1, QString::fromLatin1(anomalie)));
    Scenario(("{\"Clients\":[{\"Id\":\"client-velmo\",\"Secret\":\"secret-velmo\"}],"
              "\"JetonsActualisation\":[{\"Jeton\":\"" +
              std::string(anomalie) + "\",\"Client\":\"client-velmo\"}],\"Anomalie\":\"" +
              std::string(anomalie) + "\"}")
                 .c_str());
    EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsEnCours) << anomalie;
    TournerJusquaFin(Service());
    // The second call sees the outcome of the first: an answer that could not be used counts as a
    // refusal, and the old access token stays in place.
    EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsImpossible) << anomalie;
    EXPECT_EQ(Journal().size(), 1) << anomalie;
    EXPECT_EQ(Lue().ConfigOAuth.JetonAcces.GetEnClair(), u"at-ancien"_s) << anomalie;
    EXPECT_FALSE(stockage->GetMotifRefusJetonsOAuth().isEmpty()) << anomalie;
  }
}

TEST_F(JetonsOAuth, UnServeurEnPanneOuOccupeEstRedemandeApresSonDelaiPuisDonneLesJetons) {
  // The delay follows Retry-After when there is one, so "120" gives 120000 ms. Without it the wait
  // is ten minutes, and a very short value is raised to one minute: "1" gives 60000 ms, not 1000.
  struct TCas {
    const char *anomalie;
    const char *retryAfter;  // nullptr: none
    Int64 delaiMs;
  };
  int numero = 0;
  for (const TCas &c :
       {TCas{"503", nullptr, 600000}, TCas{"503", "120", 120000}, TCas{"500", nullptr, 600000},
        TCas{"429", "90", 90000}, TCas{"429", "1", 60000}, TCas{"429", nullptr, 600000}}) {
    SCOPED_TRACE(std::string(c.anomalie) + " Retry-After " + (c.retryAfter ? c.retryAfter : "-"));
    // Another refresh token for each case, so that the earlier case does not hold it back.
    const QString jeton = u"rt-%1"_s.arg(++numero);
    // The JSON object is left open on purpose: the failing scenario adds its anomaly before
    // closing it, the recovered one only the closing brace. The client and refresh token are thus
    // identical in both.
    const QString clients =
        uR"({"Clients":[{"Id":"client-velmo","Secret":"secret-velmo"}],)"_s +
        uR"("JetonsActualisation":[{"Jeton":"%1","Client":"client-velmo"}])"_s.arg(jeton);
    const QString retryAfter =
        c.retryAfter ? uR"(,"RetryAfter":"%1")"_s.arg(QString::fromLatin1(c.retryAfter))
                     : QString();
    Scenario(
        (clients + uR"(,"Anomalie":"%1"%2})"_s.arg(QString::fromLatin1(c.anomalie), retryAfter))
            .toUtf8()
            .constData());
    stockage->SetConfigSmtp(Config(-1, jeton));
    EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsEnCours);
    TournerJusquaFin(Service());
    EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsImpossible);
    EXPECT_TRUE(stockage->GetMotifRefusJetonsOAuth().contains(QString::fromLatin1(c.anomalie)))
        << stockage->GetMotifRefusJetonsOAuth().toStdString();
    // One millisecond before the end the request is still held back; the single millisecond added
    // further down releases it. For "90" the two instants are 89999 and 90000 ms.
    horloge.Avancer(c.delaiMs - 1);
    EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsImpossible);
    EXPECT_FALSE(Service().GetActif());
    EXPECT_EQ(Journal().size(), 1);

    // The server is back: the same request, once its wait is over, brings the tokens.
    Scenario((clients + u'}').toUtf8().constData());
    horloge.Avancer(1);
    EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsEnCours);
    TournerJusquaFin(Service());
    EXPECT_EQ(Journal().size(), 1);
    EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsUtilisables);
    EXPECT_EQ(simulateur->JetonsValides(), QStringList{Lue().ConfigOAuth.JetonAcces.GetEnClair()});
    EXPECT_TRUE(stockage->GetMotifRefusJetonsOAuth().isEmpty());
  }
}

TEST_F(JetonsOAuth, UneErreurDeTransportNeRetenteQuApresDixMinutes) {
  TypeConfigSmtp c = Config(-1);
  // The port is a free one with no server behind it, so the failure is in the connection and no
  // HTTP answer exists to give a delay.
  c.ConfigOAuth.PointTermJeton = u"https://127.0.0.1:%1/token"_s.arg(testhttp::PortLibre());
  stockage->SetConfigSmtp(c);
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsEnCours);
  TournerJusquaFin(Service());
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsImpossible);
  // The ten minutes are checked on both sides: refused at 599999 ms, asked again at 600000 ms.
  horloge.Avancer(600000 - 1);
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsImpossible);
  horloge.Avancer(1);
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsEnCours);
  TournerJusquaFin(Service());
}

TEST_F(JetonsOAuth, UneConfigurationChangeePendantLaRequeteIgnoreLaReponse) {
  stockage->SetConfigSmtp(Config(-1));
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsEnCours);
  // The user picks another client while the request runs: the answer belongs to the old one.
  TypeConfigSmtp autre = Config(-1);
  autre.ConfigOAuth.IdClient = TypeLoginChiffre(u"client-inconnu"_s);
  stockage->SetConfigSmtp(autre);
  // One call covers both requests: the second starts as the first ends, so the service does not
  // look idle in between.
  TournerJusquaFin(Service());
  EXPECT_EQ(Lue().ConfigOAuth.JetonAcces.GetEnClair(), u"at-ancien"_s);
  // The request due for the new configuration started from the end of the first one.
  EXPECT_EQ(Journal().size(), 2);
  EXPECT_EQ(Journal().at(1).toObject()[u"client_id"_s].toString(), u"client-inconnu"_s);
}

TEST_F(JetonsOAuth, ArreterEmpecheToutNouvelleRequete) {
  stockage->SetConfigSmtp(Config(-1));
  Service().Arreter();
  // Once stopped, the code depends only on the token at hand: an expired one gives "impossible",
  // while one with two minutes left is still usable although its renewal would be due.
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsImpossible);
  EXPECT_FALSE(Service().GetActif());
  stockage->SetConfigSmtp(Config(2 * 60000));
  // Asking to wait must not block here, since no request will run that could end the wait.
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(true), MajJetonsUtilisables);
  EXPECT_TRUE(Journal().isEmpty());
}

TEST_F(JetonsOAuth, AttendreTourneLeServiceDAttenteJusquAuNouveauJeton) {
  stockage->SetConfigSmtp(Config(-1));
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(true), MajJetonsUtilisables);
  // Exactly one wait went through the service given to the store, so the store did not wait in
  // some other way.
  EXPECT_EQ(attente->Attentes, 1);
  EXPECT_EQ(stockage->GetResultatMajJetonsOAuth(), MajJetonsUtilisables);
  // value(0) gives an empty string when the simulator issued nothing, so the comparison fails
  // cleanly instead of reading past the end of the list.
  EXPECT_EQ(Lue().ConfigOAuth.JetonAcces.GetEnClair(), simulateur->JetonsValides().value(0));
}

TEST_F(JetonsOAuth, LesCodesSansActualisation) {
  // Sending on the server side: nothing to do.
  ComPtr<TStockageParametresInternet> serveur(Creer<TStockageParametresInternet>(
      GenreStockageMessagerieRegistre, 0, nullptr, bancsessions::NouveauServiceSessions(), nullptr,
      nullptr, nullptr));
  EXPECT_EQ(serveur->MettreAJourJetonsOAuth(false), MajJetonsEnvoiSurServeur);

  TypeConfigSmtp incomplete = Config(-1);
  // The rest of the configuration asks for OAuth with an expired token, so this also shows that
  // completeness is judged before the tokens.
  incomplete.NomServeur.clear();
  stockage->SetConfigSmtp(incomplete);
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsConfigIncomplete);
  TypeConfigSmtp motDePasse = Config(-1);
  // The expired tokens stay in the configuration; the authentication kind alone decides that there
  // is nothing to refresh.
  motDePasse.GenreAuthentification = gasIdentifiantMotDePasse;
  motDePasse.MotDePasse = TypeMotDePasseChiffre(u"mdp"_s);
  stockage->SetConfigSmtp(motDePasse);
  EXPECT_EQ(stockage->MettreAJourJetonsOAuth(false), MajJetonsSansOAuth);
  EXPECT_TRUE(Journal().isEmpty());
}

}  // namespace testjetonsoauth
