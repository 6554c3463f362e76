/*
 * Answers refresh-token requests over HTTPS with made-up access tokens, as the current scenario
 * dictates, while a plain HTTP port changes the scenario and shows what happened. TEtat does the
 * work: its constructor prepares the certificate, loads the default scenario, installs the
 * handlers, listens on both ports and only then starts the threads. Jeton logs the request, plays
 * the anomaly, then checks grant, client and refresh token before issuing. The servers' threads
 * share the scenario, journal and token tables, hence verrou_ around them.
 */
#include "tools/oauth/SimulateurOAuth.h"

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "platform/base/AnalyseThreads.h"
#include "tests/support/pki/TestPki.h"
#include "tools/serveur/ControleSimulateur.h"
#include "tools/serveur/ServeurSimulateur.h"
#include "tools/serveur/SimulateurImpl.h"

using namespace Qt::StringLiterals;

namespace simoauth {

namespace {

const std::string CheminJeton = "/token";
constexpr size_t TailleMaxRequete = 64 * 1024;

// The simulator's own time: it runs beside programs whose clock may be a manual one.
qint64 MaintenantMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void RepondreJson(httplib::Response &r, int AStatut, const QJsonObject &AObjet) {
  r.status = AStatut;
  r.set_content(QJsonDocument(AObjet).toJson(QJsonDocument::Compact).toStdString(),
                "application/json; charset=utf-8");
}

void RepondreErreur(httplib::Response &r, int AStatut, const QString &AErreur,
                    const QString &ADescription) {
  RepondreJson(r, AStatut, {{u"error"_s, AErreur}, {u"error_description"_s, ADescription}});
}

}  // namespace

class TEtat {
 public:
  explicit TEtat(const TOptionsSimulateur &AOptions) : options_(AOptions) {
    if (options_.Autorite) {
      autorite_ = *options_.Autorite;
      // A given authority is copied, and its certificate still goes to the state folder when one
      // is named, since that is where FichierAutorite points.
      if (!options_.DossierEtat.isEmpty() && QDir().mkpath(options_.DossierEtat))
        autorite_.Certificat().EcrireFichiers(options_.DossierEtat, u"ca"_s);
    } else {
      autorite_ = simserveur::ChargerOuCreerAutorite(options_.DossierEtat,
                                                     u"CN=Velmo Simulateur OAuth CA, O=Velmo"_s);
    }
    serveurCert_ = autorite_.EmettreServeur({}, -3600, 365LL * 86400, testpki::TTypeCle::EcP256);
    RemplacerScenario(ScenarioParDefaut());

    X509 *cert = serveurCert_.Cert();
    EVP_PKEY *cle = serveurCert_.Cle();
    // The callback runs while the SSLServer is being built, so serveurCert_ must be issued before
    // this line.
    srvJeton_ = std::make_unique<httplib::SSLServer>([=](SSL_CTX &ctx) {
      return SSL_CTX_use_certificate(&ctx, cert) == 1 && SSL_CTX_use_PrivateKey(&ctx, cle) == 1;
    });
    srvControle_ = std::make_unique<httplib::Server>();
    for (httplib::Server *s : Serveurs()) simserveur::ReglerServeur(*s, TailleMaxRequete);
    srvJeton_->Post(CheminJeton,
                    [this](const httplib::Request &q, httplib::Response &r) { Jeton(q, r); });
    InstallerControle();
    // Both ports are open before a thread starts: if one cannot be opened, the exception leaves
    // the constructor, ~TEtat does not run, and no thread is left to stop.
    portJeton_ = simserveur::EcouterLocal(*srvJeton_, options_.PortJeton);
    portControle_ = simserveur::EcouterLocal(*srvControle_, options_.PortControle);
    simserveur::LancerBoucles(Serveurs(), threads_);
  }

  // The loops must stop here, before the members go: the handlers use this object, its mutex and
  // its tables.
  ~TEtat() { simserveur::ArreterBoucles(Serveurs(), threads_); }

  QString UrlJeton() const {
    return simserveur::AdresseLocale(true, portJeton_) + QString::fromStdString(CheminJeton);
  }
  QString UrlControle() const { return simserveur::AdresseLocale(false, portControle_); }
  QString FichierAutorite() const { return options_.DossierEtat + u"/ca.crt"_s; }

  void RemplacerScenario(const TScenario &AScenario) {
    TVerrou verrou(verrou_);
    scenario_ = AScenario;
    journal_ = QJsonArray();
    acces_.clear();
    actualisation_.clear();
    // Rotation changes this working copy, not scenario_. When the same Jeton is listed twice, the
    // last entry wins.
    for (const TJetonActualisation &j : scenario_.JetonsActualisation) actualisation_[j.Jeton] = j;
  }

  QByteArray Journal() const {
    TVerrou verrou(verrou_);
    return QJsonDocument(journal_).toJson(QJsonDocument::Compact);
  }

  QStringList JetonsValides() const {
    TVerrou verrou(verrou_);
    QStringList r;
    const qint64 maintenant = MaintenantMs();
    // Expired tokens are left out but stay in acces_ until the scenario is replaced. With a
    // lifetime of 0, a token ends as it is issued and is never listed.
    for (const auto &[jeton, fin] : acces_)
      if (fin > maintenant) r << jeton;
    return r;
  }

 private:
  std::vector<httplib::Server *> Serveurs() {
    return {static_cast<httplib::Server *>(srvJeton_.get()), srvControle_.get()};
  }

  void InstallerControle() {
    simserveur::InstallerControleCommun(*srvControle_, *this, &LireScenario, &ScenarioParDefaut,
                                        true);
    srvControle_->Get("/jetons", [this](const httplib::Request &, httplib::Response &r) {
      r.set_content(QJsonDocument(QJsonArray::fromStringList(JetonsValides()))
                        .toJson(QJsonDocument::Compact)
                        .toStdString(),
                    "application/json");
    });
  }

  QString NouveauJeton(const char *APrefixe) VELMO_REQUIRES(verrou_) {
    // The counter makes the tokens unique, and a scenario change does not reset it; the clock part
    // alone could repeat. With the counter at 0 and the clock at 1234567 ms, the prefix "at" gives
    // at-1-34567.
    return QString::fromLatin1(APrefixe) +
           u"-%1-%2"_s.arg(++compteur_).arg(MaintenantMs() % 100000);
  }

  void Jeton(const httplib::Request &q, httplib::Response &r) {
    TScenario scenario;
    {
      TVerrou verrou(verrou_);
      scenario = scenario_;
    }
    // The wait happens without the lock, so that the control port and other token requests are not
    // held up. The copy keeps this request's anomaly, clients and lifetime fixed meanwhile.
    if (scenario.DelaiMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(scenario.DelaiMs));

    // In a form a plus sign means a space, which QUrlQuery does not apply by itself. The
    // replacement comes before percent-decoding, so an encoded plus survives: a+b%2Bc reads as "a
    // b+c".
    const QUrlQuery formulaire(
        QString::fromUtf8(QByteArray::fromStdString(q.body)).replace(u'+', u' '));
    auto champ = [&](const char *ANom) {
      return formulaire.queryItemValue(QString::fromLatin1(ANom), QUrl::FullyDecoded);
    };
    const QString typeGrant = champ("grant_type"), client = champ("client_id"),
                  secret = champ("client_secret"), actualisation = champ("refresh_token");

    TVerrou verrou(verrou_);
    QJsonObject entree{
        {u"grant_type"_s, typeGrant},
        {u"client_id"_s, client},
        {u"refresh_token"_s, actualisation},
        {u"avec_secret"_s, formulaire.hasQueryItem(u"client_secret"_s)},
        {u"content_type"_s, QString::fromStdString(q.get_header_value("Content-Type"))}};
    // Logged before any anomaly or check, so that refused requests appear too; of the secret, only
    // its presence is kept.
    journal_.append(entree);

    auto refuserPourLInstant = [&](int AStatut, const char *ATexte) {
      r.status = AStatut;
      if (!scenario.RetryAfter.isEmpty())
        r.set_header("Retry-After", scenario.RetryAfter.toStdString());
      r.set_content(ATexte, "text/plain");
    };
    switch (scenario.Anomalie) {
      case TAnomalie::Erreur500:
        return refuserPourLInstant(500, "panne du serveur de jetons");
      case TAnomalie::Indisponible503:
        return refuserPourLInstant(503, "serveur de jetons momentanément indisponible");
      case TAnomalie::TropDeDemandes429:
        return refuserPourLInstant(429, "trop de demandes");
      case TAnomalie::PageHtml:
        // No status is set, and httplib then sends 200: the client sees a success whose body is
        // not JSON.
        r.set_content("<html><body>Connexion requise</body></html>", "text/html");
        return;
      // ChampManquant and MauvaisTypeContenu take the normal path and only alter the final answer,
      // so tokens are really issued under them.
      default:
        break;
    }
    if (typeGrant != u"refresh_token"_s)
      return RepondreErreur(r, 400, u"unsupported_grant_type"_s,
                            u"Seul refresh_token est servi."_s);
    bool clientConnu = false;
    for (const TClient &c : scenario.Clients)
      if (c.Id == client && c.Secret == secret) clientConnu = true;
    if (!clientConnu)
      return RepondreErreur(r, 401, u"invalid_client"_s, u"Client ou secret inconnu."_s);
    const auto it = actualisation_.find(actualisation);
    if (it == actualisation_.end() || it->second.Client != client || it->second.Revoque)
      return RepondreErreur(r, 400, u"invalid_grant"_s,
                            u"Le jeton d'actualisation est révoqué ou inconnu."_s);

    const QString acces = NouveauJeton("at");
    acces_[acces] = MaintenantMs() + scenario.DureeVieSecondes * 1000;
    QJsonObject reponse{{u"access_token"_s, acces},
                        {u"token_type"_s, u"Bearer"_s},
                        {u"expires_in"_s, scenario.DureeVieSecondes}};
    if (scenario.Rotation) {
      // The old token stays in the table as revoked, so presenting it again gives invalid_grant.
      // Access tokens already given keep their own end time.
      it->second.Revoque = true;
      const QString nouveau = NouveauJeton("rt");
      actualisation_[nouveau] = {nouveau, client, false};
      reponse.insert(u"refresh_token"_s, nouveau);
    }
    if (scenario.Anomalie == TAnomalie::ChampManquant) reponse.remove(u"expires_in"_s);
    r.status = 200;
    r.set_content(QJsonDocument(reponse).toJson(QJsonDocument::Compact).toStdString(),
                  scenario.Anomalie == TAnomalie::MauvaisTypeContenu
                      ? "text/plain"
                      : "application/json; charset=utf-8");
  }

  TOptionsSimulateur options_;
  testpki::TAutorite autorite_;
  testpki::TCertificat serveurCert_;
  mutable TMutex verrou_;
  TScenario scenario_ VELMO_GUARDED_BY(verrou_);
  QJsonArray journal_ VELMO_GUARDED_BY(verrou_);
  // Access token to its end, in milliseconds of MaintenantMs.
  std::map<QString, qint64> acces_ VELMO_GUARDED_BY(verrou_);
  std::map<QString, TJetonActualisation> actualisation_ VELMO_GUARDED_BY(verrou_);
  int compteur_ VELMO_GUARDED_BY(verrou_) = 0;
  std::unique_ptr<httplib::SSLServer> srvJeton_;
  std::unique_ptr<httplib::Server> srvControle_;
  int portJeton_ = 0, portControle_ = 0;
  std::vector<std::thread> threads_;
};

TSimulateurOAuth::TSimulateurOAuth(const TOptionsSimulateur &AOptions)
    : TSimulateur(std::make_unique<TEtat>(AOptions)) {}

QString TSimulateurOAuth::LignePret() const {
  // The three-argument arg fills all the places in one pass, so a "%1" inside the folder name is
  // not replaced in turn.
  return u"PRET jeton=%1 controle=%2 ca=%3"_s.arg(UrlJeton(), UrlControle(), FichierAutorite());
}
QString TSimulateurOAuth::UrlJeton() const {
  return Etat().UrlJeton();
}
QStringList TSimulateurOAuth::JetonsValides() const {
  return Etat().JetonsValides();
}

}  // namespace simoauth

// The header only declares TEtat, so the template is instantiated here, where the type is
// complete.
template class simserveur::TSimulateur<simoauth::TEtat, simoauth::TScenario>;
