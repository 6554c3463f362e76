// The processor time the launcher costs while it shows the identification step and nobody
// touches it: the program itself started offscreen (HOME, the XDG folders and the machine root in
// a temporary folder, tests/support/TestEnv.cpp), its measurement hook (apps/MesureDemarrage.h)
// saying when the identification frame is shown; then the process's user + system time of every
// thread from /proc/<pid>/stat over 10 s of wall time. Prints the share of one core (target:
// under 1 %). That count is in clock ticks (10 ms at 100 Hz: 0.1 % over 10 s), so the program also
// sums the nanoseconds of the threads' /proc/<pid>/task/*/schedstat (a thread ended meanwhile is
// missing from that sum only).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "bench/Cibles.h"

#include "tests/support/TestEnv.h"

namespace {
// utime + stime of the whole process, in seconds; -1 when the file cannot be read.
double TempsProcesseurProcessusS(qint64 APid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(APid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray ligne = f.readAll();
  // The command name (field 2) may hold spaces: the fields are counted after its ')'.
  const QList<QByteArray> champs = ligne.mid(ligne.lastIndexOf(')') + 2).split(' ');
  // Fields 14 and 15 of the line are the 12th and 13th after the name.
  if (champs.size() < 13) return -1;
  const double ticks = static_cast<double>(champs[11].toLongLong() + champs[12].toLongLong());
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The time on the processor of every thread alive, in seconds (the first field of schedstat).
double TempsProcesseurFilsS(qint64 APid) {
  const QString dossier = QStringLiteral("/proc/%1/task").arg(APid);
  double total = 0;
  for (const QString &fil : QDir(dossier).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile f(dossier + u'/' + fil + QStringLiteral("/schedstat"));
    if (f.open(QIODevice::ReadOnly))
      total += static_cast<double>(f.readAll().split(' ').value(0).toLongLong()) / 1e9;
  }
  return total;
}
}  // namespace

int main() {
  testenv::Initialiser();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("VELMO_MESURE_DEMARRAGE", "continuer", 1);
  int code = 0;
  {
    QProcess lanceur;
    lanceur.setStandardErrorFile(QProcess::nullDevice());
    lanceur.start(QStringLiteral(VELMO_PROGRAMME_LANCEUR), {});
    QByteArray sortie;
    while (!sortie.contains('\n') && lanceur.waitForReadyRead(30000))
      sortie += lanceur.readAllStandardOutput();
    if (!sortie.startsWith("identification affich")) {
      std::fprintf(stderr, "Le lanceur n'a pas montré son étape d'identification\n");
      code = 1;
    } else {
      const qint64 pid = lanceur.processId();
      const double processeur0 = TempsProcesseurProcessusS(pid);
      const double fils0 = TempsProcesseurFilsS(pid);
      const auto debut = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(10));
      const double processeur1 = TempsProcesseurProcessusS(pid);
      const double fils1 = TempsProcesseurFilsS(pid);
      const double reel =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
      if (processeur0 < 0 || processeur1 < 0) {
        std::fprintf(stderr, "Le lanceur s'est arrêté pendant la mesure\n");
        code = 1;
      } else {
        std::printf(
            "Lanceur sur l'étape d'identification, 10 s sans action : %.2f %% d'un cœur "
            "(%.0f ms de processeur en ticks ; %.3f %%, %.2f ms par les fils)\n",
            100 * (processeur1 - processeur0) / reel, 1000 * (processeur1 - processeur0),
            100 * (fils1 - fils0) / reel, 1000 * (fils1 - fils0));
        cibles::ImprimerValeur("part d'un cœur, lanceur sans action",
                               100 * (processeur1 - processeur0) / reel, 1, "%");
      }
    }
    lanceur.kill();
    lanceur.waitForFinished(30000);
  }
  testenv::Terminer();
  return code;
}
