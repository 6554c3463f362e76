// The OAuth token endpoint simulator: the program's start, ready line and stop, the refresh grant
// with its refusals and rotation as a client meets them over HTTPS, the control port, and the
// scenario reader's refusals.
#include <gtest/gtest.h>

#include <csignal>

#include <httplib.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tools/oauth/SimulateurOAuth.h"

namespace {

using namespace Qt::StringLiterals;

// Returns what follows "KEY=" in the first part of the ready line that begins with it, or an empty
// string. Parts are split at spaces, so a value cannot contain one.
QString Valeur(const QString &ALigne, const QString &ACle) {
  for (const QString &partie : ALigne.split(u' '))
    if (partie.startsWith(ACle + u'=')) return partie.mid(ACle.size() + 1);
  return {};
}

// Arguments the program does not understand, and a scenario file it cannot read, stop it before
// any ready line with the error, the usage line and the exit code 2.
TEST(ProgrammeSimulateurOAuth, DesArgumentsIncomprisArretentLeProgrammeAvecSonUsage) {
  // The folder is new, so absent.json does not exist in it. Only the last case uses it.
  const QString etat = testenv::NouveauDossier(u"simoauth"_s);
  // Each row gives the arguments and the first error line expected. Both port options are tried
  // with text that is not a number, and the message repeats the value as typed.
  const struct {
    QStringList arguments;
    QString erreur;
  } cas[] = {
      {{u"--port-jeton"_s}, u"Valeur manquante : --port-jeton"_s},
      {{u"--inconnue"_s, u"1"_s}, u"Option inconnue : --inconnue"_s},
      {{u"--port-jeton"_s, u"abc"_s}, u"Port invalide : abc"_s},
      {{u"--port-controle"_s, u"x"_s}, u"Port invalide : x"_s},
      {{u"--etat"_s, etat, u"--scenario"_s, etat + u"/absent.json"_s},
       u"Scénario illisible : "_s + etat + u"/absent.json"_s},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    QProcess p;
    p.start(QStringLiteral(VELMO_SIMULATEUR_OAUTH), c.arguments);
    // The bound only ends a program that does not stop.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    // Comparing the whole list shows that the error comes first, the usage second and nothing else
    // after. SkipEmptyParts keeps the final newline from adding an empty entry.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{c.erreur,
                           u"usage: velmo-sim-oauth [--etat DOSSIER] [--scenario "
                           u"FICHIER.json] [--port-jeton N] [--port-controle N]"_s}));
  }
}

// Starts the program with a state folder and no scenario, so the default client and refresh token
// must work. The token handed out over TLS is then looked up through the control port before the
// program is stopped.
TEST(ProgrammeSimulateurOAuth, DonneSaLigneServeSurTlsAvecSonAutoritePuisSArreteSurSigterm) {
  const QString etat = testenv::NouveauDossier(u"simoauth"_s);
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // No port is asked for, so the test has to take both from the ready line.
  p.start(QStringLiteral(VELMO_SIMULATEUR_OAUTH), {u"--etat"_s, etat});
  ASSERT_TRUE(p.waitForStarted(30000));
  QByteArray sortie;
  // Waits on the program's output; the bound only ends a broken start.
  while (!sortie.contains('\n')) {
    // Output may come in several pieces, hence the loop. A program that ends or stays silent fails
    // the test here instead of blocking it.
    ASSERT_TRUE(p.waitForReadyRead(60000));
    sortie += p.readAllStandardOutput();
  }
  const QString ligne = QString::fromUtf8(sortie.left(sortie.indexOf('\n')));
  ASSERT_TRUE(ligne.startsWith(u"PRET "_s)) << ligne.toStdString();
  const QUrl jeton(Valeur(ligne, u"jeton"_s));
  EXPECT_EQ(jeton.scheme(), u"https"_s);
  EXPECT_EQ(jeton.host(), u"127.0.0.1"_s);
  EXPECT_EQ(Valeur(ligne, u"ca"_s), etat + u"/ca.crt"_s);

  // A client that trusts only the simulator's authority gets its token.
  httplib::SSLClient client("127.0.0.1", jeton.port());
  client.set_ca_cert_path(Valeur(ligne, u"ca"_s).toStdString());
  // Verification is on and the authority comes from the ready line, so the request succeeds only
  // if the server's certificate was issued by that authority for this address.
  client.enable_server_certificate_verification(true);
  const httplib::Result r = client.Post(
      "/token",
      "grant_type=refresh_token&client_id=client-velmo&client_secret=secret-velmo&refresh_token="
      "rt-velmo",
      "application/x-www-form-urlencoded");
  ASSERT_TRUE(r) << httplib::to_string(r.error());
  EXPECT_EQ(r->status, 200);
  const QUrl controle(Valeur(ligne, u"controle"_s));
  httplib::Client c("127.0.0.1", controle.port());
  const httplib::Result jetons = c.Get("/jetons");
  ASSERT_TRUE(jetons);
  const QString acces = QJsonDocument::fromJson(QByteArray::fromStdString(r->body))
                            .object()[u"access_token"_s]
                            .toString();
  // The control port must list exactly the access token just received: the comparison fails on a
  // different token as well as on a second one.
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(jetons->body)).array(),
            QJsonArray{acces});

  ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
  ASSERT_TRUE(p.waitForFinished(60000));
  // An unhandled SIGTERM would end the process too, but would be reported as CrashExit.
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}

// Builds the simulator inside the test process with its own state folder, so tokens and journal
// start empty for each test. Jeton plays the OAuth client over HTTPS, while Controle uses the
// plain HTTP control port.
class SimulateurOAuthEnProcessus : public ::testing::Test {
 protected:
  SimulateurOAuthEnProcessus() {
    options_.DossierEtat = testenv::NouveauDossier(u"simoauthproc"_s);
    simulateur_ = std::make_unique<simoauth::TSimulateurOAuth>(options_);
  }
  httplib::Result Jeton(const std::string &ACorps) {
    httplib::SSLClient client("127.0.0.1", QUrl(simulateur_->UrlJeton()).port());
    // The chain of trust is checked by the program test above; here only the answers matter.
    client.enable_server_certificate_verification(false);
    return client.Post("/token", ACorps, "application/x-www-form-urlencoded");
  }
  // Anything other than GET and PUT is sent as POST, and the body is not used for GET.
  httplib::Result Controle(const char *AMethode, const char *AChemin,
                           const std::string &ACorps = {}) {
    httplib::Client client("127.0.0.1", QUrl(simulateur_->UrlControle()).port());
    if (std::string_view(AMethode) == "GET") return client.Get(AChemin);
    if (std::string_view(AMethode) == "PUT") return client.Put(AChemin, ACorps, "application/json");
    return client.Post(AChemin, ACorps, "application/json");
  }
  // AR must hold a response. A body that is not a JSON object gives an empty object, whose members
  // then read as absent.
  static QJsonObject Objet(const httplib::Result &AR) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(AR->body)).object();
  }
  simoauth::TOptionsSimulateur options_;
  std::unique_ptr<simoauth::TSimulateurOAuth> simulateur_;
};

// Sends six requests against one scenario and then checks what the simulator recorded of them. The
// scenario has a client with a secret, a public one without, and three refresh tokens: one valid,
// one revoked and one belonging to the public client.
TEST_F(SimulateurOAuthEnProcessus, ChaqueDemandeRecoitSaReponseDOAuth) {
  ASSERT_EQ(Controle("PUT", "/scenario",
                     R"({"Clients":[{"Id":"c","Secret":"s"},{"Id":"public"}],
                         "JetonsActualisation":[{"Jeton":"ok","Client":"c"},
                                                {"Jeton":"rv","Client":"c","Revoque":true},
                                                {"Jeton":"pub","Client":"public"}],
                         "DureeVie":120})")
                ->status,
            200);
  struct TCas {
    const char *nom;
    std::string corps;
    int statut;
    const char *erreur;
  };
  // The token "pub" is valid, but only for the client "public", so "c" gets invalid_grant with it.
  // A wrong secret is judged on the client and not on the token, hence 401 and invalid_client
  // although the token "ok" is good.
  for (const TCas &c : {
           TCas{"valide", "grant_type=refresh_token&client_id=c&client_secret=s&refresh_token=ok",
                200, ""},
           TCas{"secret vide d'un client public",
                "grant_type=refresh_token&client_id=public&client_secret=&refresh_token=pub", 200,
                ""},
           TCas{"révoqué", "grant_type=refresh_token&client_id=c&client_secret=s&refresh_token=rv",
                400, "invalid_grant"},
           TCas{"jeton d'un autre client",
                "grant_type=refresh_token&client_id=c&client_secret=s&refresh_token=pub", 400,
                "invalid_grant"},
           TCas{"mauvais secret",
                "grant_type=refresh_token&client_id=c&client_secret=x&refresh_token=ok", 401,
                "invalid_client"},
           TCas{"autre grant", "grant_type=password&client_id=c&client_secret=s", 400,
                "unsupported_grant_type"},
       }) {
    const httplib::Result r = Jeton(c.corps);
    ASSERT_TRUE(r) << c.nom;
    EXPECT_EQ(r->status, c.statut) << c.nom;
    const QJsonObject o = Objet(r);
    if (c.statut == 200) {
      // The lifetime is the scenario's DureeVie, 120 seconds, passed on as expires_in.
      EXPECT_EQ(o[u"expires_in"_s].toInt(), 120) << c.nom;
      // Without Rotation in the scenario the client keeps its refresh token, so the answer must
      // not offer a new one.
      EXPECT_FALSE(o.contains(u"refresh_token"_s)) << c.nom;
    } else {
      EXPECT_EQ(o[u"error"_s].toString(), QString::fromLatin1(c.erreur)) << c.nom;
    }
  }
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(Controle("GET", "/journal")->body))
                .array()
                .size(),
            6);
  // Two of the six requests were granted, one for each client, and each added an access token. The
  // journal above counts the four refusals as well.
  EXPECT_EQ(simulateur_->JetonsValides().size(), 2);
  // One reset has to clear both the tokens handed out and the journal.
  ASSERT_EQ(Controle("POST", "/reinitialiser")->status, 200);
  EXPECT_TRUE(simulateur_->JetonsValides().isEmpty());
  EXPECT_EQ(simulateur_->Journal(), QByteArray("[]"));
}

// With Rotation on, using "a" returns a new refresh token and spends the old one. The order of the
// calls matters: "a" is tried again first and must give 400, then the new token must work for the
// same client.
TEST_F(SimulateurOAuthEnProcessus, LaRotationRevoqueLAncienJetonDActualisation) {
  simulateur_->RemplacerScenario(simoauth::LireScenario(
      R"({"Clients":[{"Id":"c","Secret":"s"}],"JetonsActualisation":[{"Jeton":"a","Client":"c"}],
          "Rotation":true})"));
  const httplib::Result r =
      Jeton("grant_type=refresh_token&client_id=c&client_secret=s&refresh_token=a");
  ASSERT_TRUE(r);
  const QString nouveau = Objet(r)[u"refresh_token"_s].toString();
  ASSERT_FALSE(nouveau.isEmpty());
  EXPECT_EQ(Jeton("grant_type=refresh_token&client_id=c&client_secret=s&refresh_token=a")->status,
            400);
  EXPECT_EQ(Jeton("grant_type=refresh_token&client_id=c&client_secret=s&refresh_token=" +
                  nouveau.toStdString())
                ->status,
            200);
}

// Checks each deliberate fault the simulator can produce on a request that would otherwise be
// granted.
TEST_F(SimulateurOAuthEnProcessus, LesAnomaliesDonnentLesReponsesAttendues) {
  // avecDuree says whether expires_in appears in the body. It tells "type-contenu", a full answer
  // under the wrong type, from "champ-manquant", JSON that lacks the field.
  struct TCas {
    const char *anomalie;
    int statut;
    const char *typeContenu;
    bool avecDuree;
    const char *retryAfter;  // what the answer carries of the scenario's "30"
  };
  for (const TCas &c :
       {TCas{"500", 500, "text/plain", false, "30"}, TCas{"503", 503, "text/plain", false, "30"},
        TCas{"429", 429, "text/plain", false, "30"}, TCas{"html", 200, "text/html", false, ""},
        TCas{"type-contenu", 200, "text/plain", true, ""},
        TCas{"champ-manquant", 200, "application/json", false, ""}}) {
    // The JSON is joined from two pieces: the first stops inside the opening quote of Anomalie,
    // then the name is added, then the closing quote and brace. For "429" the text ends with
    // "Anomalie":"429"}.
    simulateur_->RemplacerScenario(simoauth::LireScenario(
        QByteArray(
            R"({"Clients":[{"Id":"c","Secret":"s"}],"JetonsActualisation":[{"Jeton":"a","Client":"c"}],"RetryAfter":"30","Anomalie":")") +
        c.anomalie + "\"}"));
    const httplib::Result r =
        Jeton("grant_type=refresh_token&client_id=c&client_secret=s&refresh_token=a");
    ASSERT_TRUE(r) << c.anomalie;
    EXPECT_EQ(r->status, c.statut) << c.anomalie;
    // Only the beginning is compared, since a charset may follow the type.
    EXPECT_TRUE(r->get_header_value("Content-Type").starts_with(c.typeContenu)) << c.anomalie;
    EXPECT_EQ(r->body.find("expires_in") != std::string::npos, c.avecDuree) << c.anomalie;
    // The scenario sets RetryAfter to 30 in all six cases, but only 500, 503 and 429 carry the
    // header. An absent header reads as an empty string, which is what the three answers with
    // status 200 must give.
    EXPECT_EQ(r->get_header_value("Retry-After"), c.retryAfter) << c.anomalie;
  }
}

TEST(ScenarioOAuth, LesScenariosMalFormesSontRefusesAvecUneRaison) {
  // The refusals cover wrong types, a client without Id, a refresh token without Client, numbers
  // out of range and an unknown anomaly. RetryAfter must be text, so 30 is refused where "30" is
  // accepted, and a line break in it is refused because it would start another header.
  for (const char *json :
       {"", "[]", "{\"Clients\":5}", "{\"Clients\":[{\"Secret\":\"s\"}]}",
        "{\"JetonsActualisation\":[{\"Jeton\":\"a\"}]}", "{\"DureeVie\":-1}",
        "{\"DureeVie\":1e300}", "{\"DelaiMs\":999999999}", "{\"Rotation\":\"oui\"}",
        "{\"Anomalie\":\"panne\"}", "{\"RetryAfter\":30}", "{\"RetryAfter\":\"30\\r\\nX: y\"}"})
    EXPECT_THROW(simoauth::LireScenario(json), simoauth::EScenarioOAuth) << json;
  // A text one byte over the limit is refused with the same exception type.
  EXPECT_THROW(simoauth::LireScenario(QByteArray(simoauth::TailleMaxScenario + 1, ' ')),
               simoauth::EScenarioOAuth);
  // A scenario giving only these three members is accepted, so clients and tokens may be left out.
  // DureeVie is read into DureeVieSecondes.
  const simoauth::TScenario s =
      simoauth::LireScenario(R"({"DureeVie":5,"Rotation":true,"DelaiMs":10})");
  EXPECT_EQ(s.DureeVieSecondes, 5);
  EXPECT_TRUE(s.Rotation);
  EXPECT_EQ(s.DelaiMs, 10);
}

}  // namespace
