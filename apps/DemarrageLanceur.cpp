#include "apps/DemarrageLanceur.h"

#include "apps/ClientSvcMajLanceur.h"
#include "apps/CommandesLanceur.h"
#include "apps/FicheConfigAdminWindowsLanceur.h"
#include "apps/GestionRapportErreurLanceur.h"
#include "apps/SessionsClientsHttpLanceur.h"
#include "apps/StockageParametresInternetLanceur.h"
#include "controls/html/BulleHtml.h"
#include "controls/html/QvHTMLMemoDebug.h"
#include "controls/listes/QvListBox.h"
#include "controls/orthographe/ImplSpellVelmo.h"
#include "controls/outils/CurseursProgramme.h"
#include "controls/patience/QvFichePatience.h"
#include "launcher/application/OptionsWrapperDozorevIzaergement.h"
#include "launcher/application/ProgressionLanceur.h"
#include "launcher/soap/I_SWInstallationHebergement.h"
#include "launcher/soap/I_SWUrlDozorevIzaergement.h"
#include "listgrid/fiches/EnregistrementsListes.h"

// The controls' hooks also chain themselves into the toolkit's initialisation, but only when
// their units are part of the program: a static library leaves out a unit nothing calls, so the
// program calls them here and the units come in with them.
const std::vector<TEtapeDemarrage> &EtapesDemarrageLanceur() {
  static const std::vector<TEtapeDemarrage> etapes = {
      {"UnitesListes", &EnregistrerUnitesListes},
      {"SWInstallationHebergement", &EnregistrerSWInstallationHebergement},
      {"SWUrlDozorevIzaergement", &EnregistrerSWUrlDozorevIzaergement},
      {"OptionsDozorevIzaergement", &DeclarerOptionsDozorevIzaergement},
      {"BulleHtml", &InstallerBulleHtml},
      {"SourceHtml", &InscrireSourceHtml},
      {"CurseursProgramme", &ChargerCurseursProgramme},
      {"StyleListBox", &InscrireStyleListBox},
      // The support letter's description is checked as it is typed, and its menu opens the
      // personal dictionaries: both ask the spell checker service.
      {"CorrecteurOrthographe", &InscrireCorrecteurOrthographe},
      {"ProgressionPatience", [] { DefinirCreateurProgressionLanceur(&CreerProgressionPatience); }},
      // The launcher's factories, in the order its first phase registers what they make.
      {"SessionsClientsHttp", &InscrireSessionsClientsHttpLanceur},
      {"StockageParametresInternet", &InscrireStockageParametresInternetLanceur},
      {"GestionRapportErreur", &InscrireGestionRapportErreurLanceur},
      {"ClientSvcMaj", &InscrireClientSvcMajLanceur},
      {"CommandesLanceur", &InscrireCommandesLanceur},
      {"FicheConfigAdminWindows", &InscrireFicheConfigAdminWindowsLanceur},
  };
  return etapes;
}

void ExecuterDemarrageLanceur() {
  for (const TEtapeDemarrage &etape : EtapesDemarrageLanceur()) etape.Executer();
}
