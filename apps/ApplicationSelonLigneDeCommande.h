// The choice of the application kind from the command line, and the run of the chosen
// application object. The first argument is compared exactly (case and whole text) with
// "INSTALLATION_DOZOREVIZAERGEMENT", "CONFIG_ADMIN_WINDOWS" and "FERMETUREAPPSOEURS", in this
// order; anything else, or no argument, gives the launcher application.
#pragma once
#include <memory>

#include <QString>

class TApplicationVelmo;

enum TypeGenreApplicationLanceur {
  galLanceur,
  galInstallation,
  galConfigAdminWindows,
  galFermetureApplicationsSoeurs,
};

struct TChoixApplicationLanceur {
  TypeGenreApplicationLanceur Genre = galLanceur;
  // Installation kind: the switch "INSTALLATION" is on the command line.
  bool Installation = false;
  // Administration-configuration kind: the second argument (possibly empty).
  QString ParametreConfigAdmin;
};

// From the program's command line (TLigneDeCommande).
TChoixApplicationLanceur ChoisirApplicationLanceur();

// The launcher's application information (product 9, the distribution file read, France by
// default), then the application object of the chosen kind. The sister-closing kind runs
// without that information and tells its outcome by the exit code only.
std::unique_ptr<TApplicationVelmo> CreerApplicationSelonLigneDeCommande();

// Runs the three phases; the object is freed afterwards, also when the run raised.
void ExecuterPuisLiberer(std::unique_ptr<TApplicationVelmo> AApplication);
