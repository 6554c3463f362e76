// The launcher's start-up as the user sees it: a fresh process of the program, offscreen, until
// its identification frame shows (the program's measurement hook, apps/MesureDemarrage.h, prints
// a line then), against a bare Qt Widgets program showing one window measured the same way
// (fenetre_qt_nue.cpp). Target: the launcher's median of 10 under 300 ms. Both run with HOME, the
// XDG folders and the machine root in a temporary folder (tests/support/TestEnv.cpp).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/TestEnv.h"

namespace {

struct TEnvironnementDemarrage {
  TEnvironnementDemarrage() {
    testenv::Initialiser();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("VELMO_MESURE_DEMARRAGE", "1", 1);
  }
  ~TEnvironnementDemarrage() { testenv::Terminer(); }
};

void PreparerEnvironnement() {
  static TEnvironnementDemarrage e;
}

// One start: seconds until the line of the shown window, or -1 when it never came.
double DemarrerUneFois(const char *AProgramme) {
  QProcess p;
  p.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer chrono;
  chrono.start();
  p.start(QString::fromLocal8Bit(AProgramme), {});
  QByteArray sortie;
  while (!sortie.contains('\n') && p.waitForReadyRead(30000)) sortie += p.readAllStandardOutput();
  const double secondes = static_cast<double>(chrono.nsecsElapsed()) / 1e9;
  // The hook ends the program by itself; the wait is outside the measure.
  if (!p.waitForFinished(30000)) p.kill();
  p.waitForFinished(30000);
  return sortie.startsWith("identification affich") ? secondes : -1;
}

void Demarrage(benchmark::State &state, const char *AProgramme) {
  PreparerEnvironnement();
  // A first start outside the measure: the program's files in the page cache and the user's
  // folders made, as on any start after the first.
  if (DemarrerUneFois(AProgramme) < 0) {
    state.SkipWithError("la fenêtre n'a jamais été montrée");
    return;
  }
  for (auto _ : state) {
    const double s = DemarrerUneFois(AProgramme);
    if (s < 0) {
      state.SkipWithError("la fenêtre n'a jamais été montrée");
      return;
    }
    state.SetIterationTime(s);
  }
}

}  // namespace

BENCHMARK_CAPTURE(Demarrage, LanceurJusquIdentification, VELMO_PROGRAMME_LANCEUR)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Demarrage, FenetreQtNue, VELMO_FENETRE_QT_NUE)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
