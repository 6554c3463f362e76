// The processor time a 200 x 20 endless gauge costs the process, its animation thread and the
// main loop showing its frames together, over 10 s running and 10 s paused (getrusage: user +
// system time of every thread). Offscreen; prints the share of one core for each phase.
// Target: under 2 % of one core running, under 0.1 % paused.
#include <cstdio>
#include <memory>

#include <QApplication>

#include "bench/Cibles.h"
#include "bench/PartProcesseur.h"
#include "controls/patience/QvGaugeInfinie.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"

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
  cibles::ImprimerValeur("part d'un cœur, jauge en marche", 100 * enMarche, 2, "%");
  cibles::ImprimerValeur("part d'un cœur, jauge en pause", 100 * enPause, 0.1, "%");
  fiche.reset();
  return 0;
}
