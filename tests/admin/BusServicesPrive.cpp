/*
 * Starts a private dbus-daemon, then the service manager simulator on the address the daemon
 * prints, and sets VELMO_SCM_BUS once both have answered. The constructor works in stages, each
 * waiting for a line from the process just started; at the first failure it returns early, with
 * FPret still false. Journal and ViderJournal go through the file whose path the simulator
 * received.
 */
#include "tests/admin/BusServicesPrive.h"

#include <unistd.h>

#include <cstdlib>

#include <QFile>

#include "tests/support/TestEnv.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Generous bounds against a hang: every wait ends on the line the process writes.
constexpr int BorneMs = 30000;

const char *ConfigurationBus =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Loops because waitForReadyRead may wake on part of a line. An empty result means that the wait
// failed, on timeout or because the process ended.
QByteArray LireLigne(QProcess &AProcessus) {
  while (!AProcessus.canReadLine())
    if (!AProcessus.waitForReadyRead(BorneMs)) return QByteArray();
  return AProcessus.readLine().trimmed();
}

}  // namespace

TBusServicesPrive::TBusServicesPrive(TOptions AOptions)
    : FDossier(testenv::NouveauDossier(u"scm"_s)),
      // A machine of its own: the unit files of one test are not another's services.
      FRacineMachine("VELMO_MACHINE_ROOT", FDossier + u"/machine"_s) {
  QFile config(FDossier + u"/bus.conf"_s);
  if (!config.open(QIODevice::WriteOnly) ||
      config.write(QString::fromUtf8(ConfigurationBus).arg(FDossier).toUtf8()) <= 0)
    return;
  // Flushes the buffered text to disk before dbus-daemon opens the file.
  config.close();
  // Its complaint about the file limit it may not raise is noise here.
  FBus.setStandardErrorFile(QProcess::nullDevice());
  FBus.start(u"dbus-daemon"_s,
             {u"--config-file="_s + config.fileName(), u"--nofork"_s, u"--print-address=1"_s});
  const QByteArray adresse = LireLigne(FBus);
  if (adresse.isEmpty()) return;
  // With AutreAdministrateur the simulator is given the next user number, so a test run as 1000
  // names 1001 and is not the administrator.
  QStringList arguments = {
      u"--bus"_s,
      QString::fromUtf8(adresse),
      u"--dossier"_s,
      FDossier,
      u"--journal"_s,
      FDossier + u"/journal"_s,
      u"--administrateurs"_s,
      QString::number(AOptions.AutreAdministrateur ? ::geteuid() + 1 : ::geteuid())};
  if (AOptions.SansMinuteries) arguments << u"--sans-minuteries"_s;
  FSimulateur.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  FSimulateur.start(QStringLiteral(VELMO_GESTIONSERVICES), arguments);
  if (LireLigne(FSimulateur) != "PRET") return;
  FAdresseBus.emplace("VELMO_SCM_BUS", adresse);
  FPret = true;
}

TBusServicesPrive::~TBusServicesPrive() {
  // The simulator goes first, while its bus still runs.
  for (QProcess *p : {&FSimulateur, &FBus}) {
    if (p->state() == QProcess::NotRunning) continue;
    p->terminate();
    if (!p->waitForFinished(BorneMs)) {
      p->kill();
      p->waitForFinished(BorneMs);
    }
  }
}

// A missing file reads as an empty journal, which is also the state after ViderJournal.
QStringList TBusServicesPrive::Journal() const {
  QFile f(FDossier + u"/journal"_s);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void TBusServicesPrive::ViderJournal() const {
  QFile::remove(FDossier + u"/journal"_s);
}

TBusInjoignable::TBusInjoignable()
    : FAdresseBus("VELMO_SCM_BUS",
                  "unix:path=" + (testenv::NouveauDossier(u"sansbus"_s) + u"/bus"_s).toUtf8()) {}
