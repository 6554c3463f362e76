// The processor time a 200 x 20 endless gauge costs the process, its animation thread and the
// main loop showing its frames together, over 10 s running and 10 s paused (getrusage: user +
// system time of every thread). Offscreen; prints the share of one core for each phase.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QTimer>

#include "controls/QvGaugeInfinie.h"
#include "platform/vcl/Fiches.h"
#include "platform/vcl/Forms.h"

namespace {

double TempsProcesseurS() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Turns the loop for ASecondes of real time; answers the share of one core used meanwhile.
double MesurerPhase(TApplication &AApp, int ASecondes) {
  bool fini = false;
  QTimer fin;
  fin.setSingleShot(true);
  QObject::connect(&fin, &QTimer::timeout, [&fini] { fini = true; });
  const double processeur0 = TempsProcesseurS();
  const auto debut = std::chrono::steady_clock::now();
  fin.start(ASecondes * 1000);
  while (!fini) AApp.TraiterMessage(nullptr);
  const double reel =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
  return (TempsProcesseurS() - processeur0) / reel;
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QApplication> qt = CreerApplicationQt(argc, argv);
  TApplication app;
  auto fiche = std::make_unique<TForm>(nullptr);
  fiche->SetBounds(40, 40, 300, 100);
  auto *jauge = new TQvGaugeInfinie(fiche.get());
  jauge->SetParent(fiche.get());
  jauge->SetBounds(10, 10, 200, 20);
  fiche->Show();
  jauge->Demarrer();
  const double enMarche = MesurerPhase(app, 10);
  jauge->Arreter();
  const double enPause = MesurerPhase(app, 10);
  std::printf("Jauge en marche : %.2f %% d'un cœur\n", 100 * enMarche);
  std::printf("Jauge en pause  : %.2f %% d'un cœur\n", 100 * enPause);
  fiche.reset();
  return 0;
}
