/*
 * Tests the hosting service simulator at three levels: its scenario reader, the program run as a
 * child process, and the service built inside the test process. The in-process tests post one
 * shared SOAP body over TLS, with or without a client certificate. That certificate is issued by
 * the simulator's own authority, which the fixture loads from the state folder after the simulator
 * has been built. The console URL obtained by the SOAP call then leads to the page whose single
 * use is checked.
 */
#include "tools/hebergement/SimulateurHebergement.h"

#include <csignal>

#include <gtest/gtest.h>
#include <httplib.h>

#include <QFile>
#include <QProcess>
#include <QUrl>

#include "security/chiffrement/Type_LoginChiffre.h"
#include "tests/support/TestEnv.h"
#include "tests/support/hebergement/FixtureHebergement.h"
#include "tests/support/pki/TestPki.h"

using namespace Qt::StringLiterals;
using namespace simhebergement;

namespace {

// A file that cannot be opened gives the same empty result as an empty one, so callers that
// compare contents must also check that there is something in them.
QByteArray LireSim(const QString &AFichier) {
  QFile f(AFichier);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ScenarioHebergement, UnTexteQuiNEstPasUnScenarioEstRefuseAvecSaRaison) {
  struct TCas {
    const char *Json;
    const char16_t *Raison;  // empty: accepted
  };
  // The whole-number members refuse a negative count, a fraction such as 1.5 and values too large
  // such as 1e12 or 9e35. 42 is an integer but no HTTP status, so it gets another reason. An
  // operation's name is not checked: "X" is accepted.
  const TCas cas[] = {
      {R"({})", u""},
      {R"({"Certificat": "pfxAncien", "Operations": {"X": {"DelaiMs": 5}}})", u""},
      {R"([])", u"objet attendu"},
      {R"({"Gestionnaires": 3})", u"Gestionnaires : tableau attendu"},
      {R"({"Certificat": "bizarre"})", u"Certificat : genre inconnu"},
      {R"({"InterrogationsAvantCertificat": -1})", u"InterrogationsAvantCertificat : entier"},
      {R"({"InterrogationsAvantCertificat": 1.5})", u"InterrogationsAvantCertificat : entier"},
      {R"({"Operations": {"X": {"CorpsEnorme": 1e12}}})", u"CorpsEnorme : entier"},
      {R"({"Operations": {"X": {"Statut": 9e35}}})", u"Statut : entier"},
      {R"({"Operations": {"X": {"TypeContenu": "a\r\nX-Injecte: 1"}}})",
       u"TypeContenu : une seule ligne"},
      {R"({"Operations": {"X": {"Statut": 42}}})", u"Statut : code HTTP attendu"},
      {R"({"Gestionnaires": [)", u"Scénario invalide"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Json);
    // Both outcomes are checked against Raison: coming back normally is right only for an empty
    // one, and throwing only for one that is not empty and appears in the message.
    try {
      LireScenario(QByteArray(c.Json));
      EXPECT_TRUE(QStringView(c.Raison).isEmpty()) << "accepté";
    } catch (const EScenarioInvalide &e) {
      EXPECT_FALSE(QStringView(c.Raison).isEmpty()) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringView(c.Raison))) << e.Message().toStdString();
    }
  }
  // What the text leaves out keeps the defaults.
  const TScenario s = LireScenario(R"({"Certificat": "expire"})");
  EXPECT_EQ(s.Administrateurs.size(), 1u);
  EXPECT_EQ(s.TailleMinMotDePasse, 8);
  EXPECT_EQ(s.Certificat, TGenreCertificat::Expire);
}

// The child process creates the authority, is stopped by SIGTERM, and a second simulator is then
// built on the same folder. Clients that trust the first certificate can only go on if the second
// one reuses it.
TEST(ProgrammeSimulateurHebergement, DemarreDonneSaLignePuisSArreteSurSigtermEnGardantSonAutorite) {
  // Declared outside the block because they are needed after the child process object has been
  // destroyed.
  QString dossier, autorite;
  {
    testhebergement::TSimulateurEnfant simulateur;
    dossier = simulateur.DossierEtat();
    autorite = QString::fromLatin1(LireSim(simulateur.FichierAutorite()));
    EXPECT_TRUE(simulateur.UrlInstallation().startsWith(u"https://127.0.0.1:"_s));
    EXPECT_TRUE(simulateur.UrlInstallation().endsWith(u"/SWInstallationHebergement.svc"_s));
    EXPECT_TRUE(simulateur.UrlConsole().endsWith(u"/SWUrlDozorevIzaergement.svc"_s));
    EXPECT_TRUE(simulateur.UrlControle().startsWith(u"http://127.0.0.1:"_s));
    QProcess &p = simulateur.Processus();
    ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
    ASSERT_TRUE(p.waitForFinished(60000));
    // NormalExit tells a handled SIGTERM from a program simply killed by it.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
  }
  // Without this check, two unreadable files would both be empty and the comparison at the end
  // would pass.
  EXPECT_TRUE(autorite.startsWith(u"-----BEGIN CERTIFICATE-----"_s));
  // Started again on the same state folder, it keeps its authority.
  TOptionsSimulateur options;
  options.DossierEtat = dossier;
  TSimulateurHebergement encore(options);
  EXPECT_EQ(QString::fromLatin1(LireSim(encore.FichierAutorite())), autorite);
}

// Each test gets its own simulator and state folder, plus the simulator's authority, so that it
// can issue client certificates the service recognises.
class SimulateurHebergementEnProcessus : public ::testing::Test {
 protected:
  SimulateurHebergementEnProcessus() {
    options_.DossierEtat = testenv::NouveauDossier(u"simproc"_s);
    simulateur_ = std::make_unique<TSimulateurHebergement>(options_);
    // Must come after the simulator is built, because the certificate and key are read from its
    // state folder, which was new until then.
    autorite_ = testpki::TAutorite::Charger(LireSim(options_.DossierEtat + u"/ca.crt"_s),
                                            LireSim(options_.DossierEtat + u"/ca.key"_s));
  }
  // An empty ACert gives a client that presents no certificate; otherwise ACle must be the path of
  // the matching key. The server's own certificate is not verified, as these tests are about the
  // client's.
  static std::unique_ptr<httplib::SSLClient> Client(const QString &AUrl, const QString &ACert = {},
                                                    const QString &ACle = {}) {
    const QUrl url(AUrl);
    auto c = ACert.isEmpty()
                 ? std::make_unique<httplib::SSLClient>("127.0.0.1", url.port())
                 : std::make_unique<httplib::SSLClient>("127.0.0.1", url.port(),
                                                        ACert.toStdString(), ACle.toStdString());
    c->enable_server_certificate_verification(false);
    return c;
  }
  TOptionsSimulateur options_;
  std::unique_ptr<TSimulateurHebergement> simulateur_;
  testpki::TAutorite autorite_;
};

// A SOAP 1.2 request shared by both tests below. Its hosting number, 12345, is also the one in the
// subject of the client certificate issued further down.
const char *const CorpsUrlConsole =
    "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
    "<soap:Body><NS1:DemanderUrlDozorevIzaergement "
    "xmlns:NS1=\"http://www.velmo.test/frahtm/UrlDozorevIzaergement.html\">"
    "<ANumeroHebergement>12345</ANumeroHebergement><AAdresseEmail>gestion@ecole.test"
    "</AAdresseEmail><AMotDePasse>Gestion-2026</AMotDePasse><APaysDistribution>FR"
    "</APaysDistribution><ALangue>fr-FR</ALangue></NS1:DemanderUrlDozorevIzaergement>"
    "</soap:Body></soap:Envelope>";

TEST_F(SimulateurHebergementEnProcessus, UneActionQuiNeNommePasLOperationDuCorpsDonne415) {
  auto client = Client(simulateur_->UrlConsole());
  const std::string chemin = "/SWUrlDozorevIzaergement.svc";
  // Three ways to miss: an action naming another operation of the same port, a content type
  // without any action, and the right operation under another port's name. The body is the same
  // and valid each time, so the 415 comes from the header alone.
  const char *types[] = {
      "application/soap+xml; charset=utf-8;action=\"urn:isapiheb-PortUrlDozorevIzaergement#"
      "DemanderUrlDozorevIzaergementAdminServeur\"",
      "text/xml; charset=utf-8",
      "application/soap+xml; charset=utf-8;action=\"urn:isapiheb-PortInstallationHebergement#"
      "DemanderUrlDozorevIzaergement\""};
  for (const char *type : types) {
    SCOPED_TRACE(type);
    const auto r = client->Post(chemin, CorpsUrlConsole, type);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 415);
  }
  // The same body with its own action reaches the service (which wants a certificate).
  const auto r = client->Post(chemin, CorpsUrlConsole,
                              "application/soap+xml; charset=utf-8;action=\"urn:isapiheb-"
                              "PortUrlDozorevIzaergement#DemanderUrlDozorevIzaergement\"");
  ASSERT_TRUE(r);
  // The fault about the client certificate shows that the request got past the action check that
  // stopped the three others.
  EXPECT_EQ(r->status, 500);
  EXPECT_NE(r->body.find("Aucun certificat client"), std::string::npos);
}

// Obtains a console URL with a client certificate, then opens it three times: without the
// certificate, with it, and with it again.
TEST_F(SimulateurHebergementEnProcessus, LaPageDeConsoleVeutLeCertificatEtNeSertQuUneFoisParJeton) {
  const QString dossier = testenv::NouveauDossier(u"cli"_s);
  testpki::TOptionsCertificat o;
  o.Sujet = u"E=12345@hebergement.velmo.test, CN=Essai"_s;
  o.UsageClient = true;
  o.TypeCle = testpki::TTypeCle::EcP256;
  // EcrireFichiers returns the certificate's path; the key is expected beside it under the same
  // base name.
  const QString crt = autorite_.Emettre(o).EcrireFichiers(dossier, u"client"_s);
  const QString cle = dossier + u"/client.key"_s;
  auto avecCertificat = Client(simulateur_->UrlConsole(), crt, cle);
  const auto r = avecCertificat->Post(
      "/SWUrlDozorevIzaergement.svc", CorpsUrlConsole,
      "application/soap+xml; charset=utf-8;action=\"urn:isapiheb-PortUrlDozorevIzaergement#"
      "DemanderUrlDozorevIzaergement\"");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const QString corps = QString::fromStdString(r->body);
  // 8 is the length of "<return>", so debut points at the first character of the URL. Its "&amp;"
  // must become "&" again, or the query's parameters would be misread.
  const qsizetype debut = corps.indexOf(u"<return>"_s) + 8;
  const QUrl url(
      corps.mid(debut, corps.indexOf(u"</return>"_s) - debut).replace(u"&amp;"_s, u"&"_s));
  ASSERT_EQ(url.scheme(), u"https"_s);
  // The client is already bound to the host and port, so only the path and query are requested.
  const std::string page = (url.path() + u'?' + url.query()).toStdString();
  const auto sansCertificat = Client(simulateur_->UrlConsole())->Get(page);
  ASSERT_TRUE(sansCertificat);
  // This refusal must not use up the token, since the same page is opened successfully just after.
  EXPECT_EQ(sansCertificat->status, 403);
  const auto premiere = avecCertificat->Get(page);
  ASSERT_TRUE(premiere);
  EXPECT_EQ(premiere->status, 200);
  EXPECT_NE(premiere->body.find("Console d'hébergement 12345"), std::string::npos);
  const auto seconde = avecCertificat->Get(page);
  ASSERT_TRUE(seconde);
  // Same certificate and same URL as the call that succeeded, so only the spent token explains the
  // 403.
  EXPECT_EQ(seconde->status, 403);
  // The request log names the certificate's subject.
  EXPECT_TRUE(simulateur_->Journal().contains("12345@hebergement.velmo.test"));
}

}  // namespace
