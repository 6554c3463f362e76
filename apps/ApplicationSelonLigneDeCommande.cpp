/*
 * Turns the command line into one application object and runs it. The first argument selects a
 * kind, the creation step builds the matching object, and the last function takes ownership of it
 * for the length of the run. TLigneDeCommande must have received the program's arguments before
 * the choice is made.
 */
#include "apps/ApplicationSelonLigneDeCommande.h"

#include "application/ApplicationVelmo.h"
#include "core/texte/LigneDeCommande.h"
#include "launcher/application/ApplicationLanceurDozorevIzaergementQo.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "launcher/autresapplications/ApplicationConfigAdminWindows.h"
#include "launcher/autresapplications/ApplicationFermetureApplicationSoeurs.h"
#include "launcher/autresapplications/ApplicationInstallationDozorevIzaergement.h"

TChoixApplicationLanceur ChoisirApplicationLanceur() {
  TChoixApplicationLanceur choix;
  const QString premier = TLigneDeCommande::ParamStr(1);
  if (premier == QStringLiteral("INSTALLATION_DOZOREVIZAERGEMENT")) {
    choix.Genre = galInstallation;
    // Searched for as a switch, whereas the kind itself is read from the first argument alone; for
    // the other kinds it stays false.
    choix.Installation = TLigneDeCommande::ParametrePresent(QStringLiteral("INSTALLATION"));
  } else if (premier == QStringLiteral("CONFIG_ADMIN_WINDOWS")) {
    choix.Genre = galConfigAdminWindows;
    choix.ParametreConfigAdmin = TLigneDeCommande::ParamStr(2);
  } else if (premier == QStringLiteral("FERMETUREAPPSOEURS")) {
    choix.Genre = galFermetureApplicationsSoeurs;
  }
  return choix;
}

std::unique_ptr<TApplicationVelmo> CreerApplicationSelonLigneDeCommande() {
  const ComPtr<IInformationApplication> information =
      CreerInterface<IInformationApplication, TInformationApplicationLanceur>(PQV_DOZOREVIZAQO,
                                                                              true, FRANCE);
  const TChoixApplicationLanceur choix = ChoisirApplicationLanceur();
  switch (choix.Genre) {
    case galInstallation:
      return std::make_unique<TApplicationInstallationDozorevIzaergement>(information,
                                                                          choix.Installation);
    case galConfigAdminWindows:
      return std::make_unique<TApplicationConfigAdminWindows>(information,
                                                              choix.ParametreConfigAdmin);
    case galFermetureApplicationsSoeurs:
      return std::make_unique<TApplicationFermetureApplicationSoeurs>();
    // Leaves the switch so that the launcher is built below it; a value outside the enumeration
    // would end there too.
    case galLanceur:
      break;
  }
  return std::make_unique<TApplicationLanceurDozorevIzaergementQo>(information);
}

void ExecuterPuisLiberer(std::unique_ptr<TApplicationVelmo> AApplication) {
  // A null pointer is accepted and runs nothing.
  if (AApplication) AApplication->Execute();
}
