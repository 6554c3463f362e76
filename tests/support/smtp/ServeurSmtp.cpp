#include "tests/support/smtp/ServeurSmtp.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace testsmtp {

TServeurSmtp::TServeurSmtp(const QString &ADossier, QJsonObject AScenario)
    : processus_(std::make_unique<QProcess>()),
      journal_(ADossier + QStringLiteral("/journal.txt")) {
  QFile::remove(journal_);
  AScenario.insert(QStringLiteral("journal"), journal_);
  const QString chemin = ADossier + QStringLiteral("/scenario.json");
  QFile f(chemin);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  f.write(QJsonDocument(AScenario).toJson());
  f.close();
  processus_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  processus_->start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(VELMO_SOURCE_DIR "/tests/peers/smtp_serveur.py"), chemin});
  // Bounds that only guard against a hang: the wait ends when the port is printed.
  if (processus_->waitForStarted(30000) && processus_->waitForReadyRead(60000))
    port_ = processus_->readLine().trimmed().toInt();
}

TServeurSmtp::~TServeurSmtp() {
  processus_->terminate();
  if (!processus_->waitForFinished(5000)) processus_->kill();
  processus_->waitForFinished(1000);
}

QStringList TServeurSmtp::Lectures() const {
  QStringList r;
  QFile f(journal_);
  if (!f.open(QIODevice::ReadOnly)) return r;
  while (!f.atEnd()) {
    const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
    if (o.contains(QStringLiteral("lecture"))) r << o.value(QStringLiteral("lecture")).toString();
  }
  return r;
}

}  // namespace testsmtp
