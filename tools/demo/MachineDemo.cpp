#include "tools/demo/MachineDemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "launcher/soap/DeploiementHebergement.h"
#include "platform/base/Fichiers.h"
#include "platform/certstore/CertStore.h"

namespace {
QString Origine(const QString &AUrl) {
  return QUrl(AUrl).adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString();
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

  QFile f(autorite);
  if (!f.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("unreadable authority of the simulator: ") + autorite);
  const auto contexte = certstore::TContexteCertificat::Creer(f.read(1024 * 1024));
  const auto racines = certstore::TMagasinInterne::OuvrirSysteme(QStringLiteral("ROOT"), true);
  if (!contexte || !racines ||
      !racines->Ajouter(contexte, certstore::CERT_STORE_ADD_REPLACE_EXISTING))
    throw Exception(
        QStringLiteral("the simulator's authority cannot enter the demo's \"ROOT\" store."));

  // Production and development: the launcher's environment is production unless told otherwise.
  TDeploiementHebergement d;
  d.OrigineInstallation = {Origine(installation), QString(), Origine(installation)};
  d.OrigineUrlConsole = {Origine(console), QString(), Origine(console)};
  const QString fichier = FichierDeploiementHebergement();
  QDir().mkpath(QFileInfo(fichier).absolutePath());
  if (RemplacerFichier(fichier, EcrireDeploiementHebergement(d), 0644) != 0)
    throw Exception(QStringLiteral("cannot write the deployment file: ") + fichier);
}
