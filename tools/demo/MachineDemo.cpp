#include "tools/demo/MachineDemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "core/systeme/InfosVelmo.h"
#include "launcher/soap/DeploiementHebergement.h"
#include "platform/base/Fichiers.h"
#include "platform/certstore/CertStore.h"

namespace {
QString Origine(const QString &AUrl) {
  return QUrl(AUrl).adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString();
}

// The simulator's authority trusted by the demo machine only.
void InstallerAutorite(const QString &AFichier) {
  QFile f(AFichier);
  if (!f.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("unreadable authority of the simulator: ") + AFichier);
  const auto contexte = certstore::TContexteCertificat::Creer(f.read(1024 * 1024));
  const auto racines = certstore::TMagasinInterne::OuvrirSysteme(QStringLiteral("ROOT"), true);
  if (!contexte || !racines ||
      !racines->Ajouter(contexte, certstore::CERT_STORE_ADD_REPLACE_EXISTING))
    throw Exception(
        QStringLiteral("the simulator's authority cannot enter the demo's \"ROOT\" store."));
}

void Ecrire(const QString &AFichier, const QByteArray &AContenu) {
  QDir().mkpath(QFileInfo(AFichier).absolutePath());
  if (RemplacerFichier(AFichier, AContenu, 0644) != 0)
    throw Exception(QStringLiteral("cannot write the file: ") + AFichier);
}
}  // namespace

QString ValeurLignePret(const QString &ALignePret, const QString &ACle) {
  for (const QString &mot : ALignePret.split(u' '))
    if (mot.startsWith(ACle + u'=')) return mot.mid(ACle.size() + 1);
  return {};
}

void PreparerMachineDemo(const QString &ALignePret) {
  const QString installation = ValeurLignePret(ALignePret, QStringLiteral("installation"));
  const QString console = ValeurLignePret(ALignePret, QStringLiteral("console"));
  const QString autorite = ValeurLignePret(ALignePret, QStringLiteral("ca"));
  if (!ALignePret.startsWith(QStringLiteral("PRET ")) || installation.isEmpty() ||
      console.isEmpty() || autorite.isEmpty())
    throw Exception(QStringLiteral("unexpected ready line of the simulator: ") + ALignePret);

  InstallerAutorite(autorite);

  // Production and development: the launcher's environment is production unless told otherwise.
  TDeploiementHebergement d;
  d.OrigineInstallation = {Origine(installation), QString(), Origine(installation)};
  d.OrigineUrlConsole = {Origine(console), QString(), Origine(console)};
  Ecrire(FichierDeploiementHebergement(), EcrireDeploiementHebergement(d));
}

void PreparerFabricantDemo(const QString &ALignePret) {
  const QUrl assistance(ValeurLignePret(ALignePret, QStringLiteral("assistance")));
  const QString rapports = ValeurLignePret(ALignePret, QStringLiteral("rapports"));
  const QString autorite = ValeurLignePret(ALignePret, QStringLiteral("ca"));
  if (!ALignePret.startsWith(QStringLiteral("PRET ")) || !assistance.isValid() ||
      assistance.scheme() != QStringLiteral("https") || assistance.port() <= 0 ||
      QUrl(rapports).scheme() != QStringLiteral("https") || autorite.isEmpty())
    throw Exception(QStringLiteral("unexpected ready line of the maker simulator: ") + ALignePret);
  InstallerAutorite(autorite);

  // The demo's maker: its lines are what the about box shows; the support addresses are under
  // the maker's reserved domains. The support-contact host and the error reports' origin are
  // services the demo runs: the web site stays outside the demo's loopback, so its link is shown,
  // not fetched.
  const QJsonObject france{
      {QStringLiteral("Nom"), QStringLiteral("Velmo (démo)")},
      {QStringLiteral("Adresse2"), QStringLiteral("13000 Marseille")},
      {QStringLiteral("Telephone"), QStringLiteral("04 00 00 00 00")},
      {QStringLiteral("Fax"), QStringLiteral("04 00 00 00 01")},
      {QStringLiteral("SiteWEB"), QStringLiteral("https://www.velmo.test")},
      {QStringLiteral("AdresseMailSAV"), QStringLiteral("sav@velmo-support.test")},
      {QStringLiteral("AdresseMailSAVPrimaire"), QStringLiteral("sav-primaire@velmo-support.test")},
      {QStringLiteral("HoteAssistance"),
       assistance.host() + u':' + QString::number(assistance.port())}};
  // The Internet check tries the maker simulator's page, and nothing outside the loopback.
  const QByteArray contenu =
      QJsonDocument(
          QJsonObject{{QStringLiteral("AdresseRapportsErreurs"), Origine(rapports)},
                      {QStringLiteral("HoteTestInternet"),
                       assistance.host() + u':' + QString::number(assistance.port())},
                      {QStringLiteral("AdressesTestInternet"), QJsonArray()},
                      {QStringLiteral("Pays"), QJsonObject{{QStringLiteral("FRANCE"), france}}}})
          .toJson();
  // The reader's own refusals, before anything is written: the demo never leaves a file the
  // programs would refuse.
  (void)LireFichierInfosVelmo(contenu);
  Ecrire(CheminFichierInfosVelmo(), contenu);
}
