/*
 * Runs a Python SMTP peer as a child process and reads back what it received. The constructor
 * writes the scenario file, starts the script and takes the port from the first line it prints;
 * the destructor ends the process.
 */
#include "tests/support/smtp/ServeurSmtp.h"

#include <QFile>
#include <QJsonDocument>

#include "tests/support/Programme.h"

namespace testsmtp {

TServeurSmtp::TServeurSmtp(const QString &ADossier, QJsonObject AScenario)
    : processus_(std::make_unique<test2p::TProgramme>()),
      journal_(ADossier + QStringLiteral("/journal.txt")) {
  // Removes an earlier run's journal, whose lines Lectures would otherwise return as this peer's.
  QFile::remove(journal_);
  AScenario.insert(QStringLiteral("journal"), journal_);
  const QString chemin = ADossier + QStringLiteral("/scenario.json");
  QFile f(chemin);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  f.write(QJsonDocument(AScenario).toJson());
  // Closing flushes the scenario to disk before the script opens it.
  f.close();
  // A bound that only guards against a hang: the wait ends when the port is printed.
  if (processus_->Lancer(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral(VELMO_SOURCE_DIR "/tests/peers/smtp_serveur.py"), chemin},
                         {test2p::TProgramme::TSortie::Lue}))
    port_ = processus_->LireLigne(60000).value_or(QByteArray()).trimmed().toInt();
}

TServeurSmtp::~TServeurSmtp() {
  processus_->Terminer(5000);
}

QStringList TServeurSmtp::Lectures() const {
  QStringList r;
  QFile f(journal_);
  if (!f.open(QIODevice::ReadOnly)) return r;
  while (!f.atEnd()) {
    const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
    // Lines that are not JSON objects, or lack this key, are skipped.
    if (o.contains(QStringLiteral("lecture"))) r << o.value(QStringLiteral("lecture")).toString();
  }
  return r;
}

}  // namespace testsmtp
