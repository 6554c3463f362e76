/*
 * Runs a simulator program as a child process and points the tests at it. The child's ready line
 * gives the service addresses, which go into the machine's deployment file, and a control address,
 * which takes resets, scenarios and reads of the journal and mail as HTTP requests. A static
 * holder shares one child among the tests of a suite: the suite set-up fills it before a fixture
 * uses it, SetUp resets the simulator's state, and the suite tear-down stops it.
 */
#include "tests/support/hebergement/FixtureHebergement.h"

#include <stdexcept>

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QUrl>

#include "core/systeme/ImplInformationApplication.h"
#include "launcher/soap/DeploiementHebergement.h"
#include "network/http/ClientHttp.h"
#include "platform/systeme/OuvreurBureau.h"
#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

using namespace Qt::StringLiterals;

namespace testhebergement {
namespace {

std::unique_ptr<TSimulateurEnfant> &Instance() {
  static std::unique_ptr<TSimulateurEnfant> simulateur;
  return simulateur;
}

QString Origine(const QString &AUrl) {
  return QUrl(AUrl).adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString();
}

QString Valeur(const QString &ALigne, const QString &ACle) {
  for (const QString &mot : ALigne.split(u' '))
    if (mot.startsWith(ACle + u'=')) return mot.mid(ACle.size() + 1);
  return {};
}

QByteArray Lire(const QString &AFichier) {
  QFile f(AFichier);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("fichier illisible");
  return f.readAll();
}
}  // namespace

TypeInfoCreationSessionClientsHttp InfoSessionTest() {
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = u"Velmo tests (Linux 64 bits)"_s;
  info.InfoProxy = {WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}};
  return info;
}

ComPtr<IInformationApplication> InformationTest(Byte AEnvironnement) {
  auto *info =
      Creer<TInformationApplication>(u"ABC"_s, MODE_ENVIRONNEMENT_FIXE, FRANCE, 1,
                                     TypeVersion{1, 0, 0, 9}, GAI_Monoposte, PQV_NONASSIGNE);
  info->SetEnvironnementDeploiement(AEnvironnement);
  return ComPtr<IInformationApplication>(static_cast<IInformationApplication *>(info));
}

// When this throws, ~TSimulateurEnfant does not run: the QProcess member's own destructor ends a
// child already started.
TSimulateurEnfant::TSimulateurEnfant()
    : processus_(std::make_unique<QProcess>()), dossierEtat_(testenv::NouveauDossier(u"simheb"_s)) {
  processus_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  processus_->start(QStringLiteral(VELMO_SIMULATEUR_HEBERGEMENT), {u"--etat"_s, dossierEtat_});
  if (!processus_->waitForStarted(30000))
    throw std::runtime_error("le simulateur d'hébergement ne démarre pas");
  QByteArray sortie;
  // Waits on the program's output, not on time: the bound only ends a broken start.
  while (!sortie.contains('\n')) {
    // The line may come in pieces, "PRET insta" then the rest, so the loop gathers output until a
    // newline. The 60 s bound each wait, not the whole start.
    if (!processus_->waitForReadyRead(60000))
      throw std::runtime_error("le simulateur d'hébergement ne donne pas sa ligne prête");
    sortie += processus_->readAllStandardOutput();
  }
  const QString ligne = QString::fromUtf8(sortie.left(sortie.indexOf('\n')));
  if (!ligne.startsWith(u"PRET "_s)) throw std::runtime_error("ligne prête inattendue");
  urlInstallation_ = Valeur(ligne, u"installation"_s);
  urlConsole_ = Valeur(ligne, u"console"_s);
  urlControle_ = Valeur(ligne, u"controle"_s);
  fichierAutorite_ = Valeur(ligne, u"ca"_s);
}

TSimulateurEnfant::~TSimulateurEnfant() {
  testhttp::ArreterProcessus(*processus_);
}

QString TSimulateurEnfant::OrigineInstallation() const {
  return Origine(urlInstallation_);
}
QString TSimulateurEnfant::OrigineConsole() const {
  return Origine(urlConsole_);
}

QByteArray TSimulateurEnfant::Demander(const char *AMethode, const char *AChemin,
                                       const QByteArray &ACorps) {
  const QUrl url(urlControle_);
  httplib::Client client(url.host().toStdString(), url.port());
  httplib::Result r = std::string_view(AMethode) == "GET" ? client.Get(AChemin)
                      : std::string_view(AMethode) == "PUT"
                          ? client.Put(AChemin, ACorps.toStdString(), "application/json")
                          : client.Post(AChemin, ACorps.toStdString(), "application/json");
  if (!r) throw std::runtime_error("port de contrôle du simulateur injoignable");
  // A refusal, unlike a missing response, carries the body as the exception's text: this is how
  // Scenario passes on the simulator's reason.
  if (r->status != 200) throw std::runtime_error(r->body);
  return QByteArray::fromStdString(r->body);
}

void TSimulateurEnfant::Reinitialiser() {
  Demander("POST", "/reinitialiser");
}
void TSimulateurEnfant::Scenario(const QByteArray &AJson) {
  Demander("PUT", "/scenario", AJson);
}
QJsonArray TSimulateurEnfant::Journal() {
  return QJsonDocument::fromJson(Demander("GET", "/journal")).array();
}
QJsonArray TSimulateurEnfant::Courrier() {
  return QJsonDocument::fromJson(Demander("GET", "/courrier")).array();
}

void THebergementTest::SetUpTestSuite() {
  auto &simulateur = Instance();
  if (simulateur) return;
  simulateur = std::make_unique<TSimulateurEnfant>();
  const testpki::TAutorite autorite = testpki::TAutorite::Charger(
      Lire(simulateur->FichierAutorite()), Lire(simulateur->DossierEtat() + u"/ca.key"_s));
  testhttp::FaireConfianceMachine(autorite.Certificat());
  TDeploiementHebergement d;
  // The entries are production, pre-production and development; the empty middle one is why
  // InformationTest(1) has no address.
  d.OrigineInstallation = {simulateur->OrigineInstallation(), QString(),
                           simulateur->OrigineInstallation()};
  d.OrigineUrlConsole = {simulateur->OrigineConsole(), QString(), simulateur->OrigineConsole()};
  const QString fichier = FichierDeploiementHebergement();
  QDir().mkpath(QFileInfo(fichier).absolutePath());
  QFile f(fichier);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("fichier de déploiement impossible à écrire");
  f.write(EcrireDeploiementHebergement(d));
}

void THebergementTest::TearDownTestSuite() {
  Instance().reset();
}

TSimulateurEnfant &THebergementTest::Simulateur() {
  return *Instance();
}

// messages_ is a plain pointer to the object gestionMessages_ holds, so it is usable only as long
// as that reference lives; it is declared first because the other is initialised from it.
THebergementTest::THebergementTest()
    : messages_(Creer<TGestionMessageEnregistree>()),
      gestionMessages_(static_cast<IGestionMessageSimple *>(messages_)) {}

// Defaulted here, where TRemplacementOuvreurBureau is complete: the header only declares it, and
// its unique_ptr needs the full type to delete it.
THebergementTest::~THebergementTest() = default;

void THebergementTest::SetUp() {
  Simulateur().Reinitialiser();
  ouvreur_ = std::make_unique<TRemplacementOuvreurBureau>([this](const QString &ACible) {
    std::lock_guard<std::mutex> verrou(verrouLiens_);
    liens_ << ACible;
    return true;
  });
  magasinUtilisateur_.emplace("VELMO_CERTSTORE_USER_DIR", testenv::NouveauDossier(u"my"_s));
}

void THebergementTest::TearDown() {
  // The clock and opener replacements go before the fixture members they refer to: horloge_ and,
  // through the captured `this`, liens_.
  remplacementHorloge_.reset();
  ouvreur_.reset();
  magasinUtilisateur_.reset();
}

QStringList THebergementTest::LiensOuverts() const {
  std::lock_guard<std::mutex> verrou(verrouLiens_);
  return liens_;
}

THorlogeManuelle &THebergementTest::UtiliserHorlogeManuelle() {
  // A second call keeps the first replacement and returns the same clock, its time unchanged.
  if (!remplacementHorloge_)
    remplacementHorloge_ = std::make_unique<TRemplacementHorloge>(horloge_);
  return horloge_;
}

}  // namespace testhebergement
