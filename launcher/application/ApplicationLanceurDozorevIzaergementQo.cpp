/*
 * Adds the product's main form and its state machine to the common launcher's form step, and takes
 * the state machine out of the registry when the run ends. The wait service is fetched once and
 * shared by both objects.
 */
#include "launcher/application/ApplicationLanceurDozorevIzaergementQo.h"

#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/I_Attente.h"
#include "core/systeme/I_InformationApplication.h"
#include "launcher/etats/GestionEtatApplicationQo.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/ALaSortie.h"

void TApplicationLanceurDozorevIzaergementQo::CreerFiches() {
  TApplicationLanceurDozorevIzaergement::CreerFiches();
  CreerFichePrincipaleEtEtats();
}

void TApplicationLanceurDozorevIzaergementQo::TerminerExecution() {
  SupprimerExtension<IGestionEtatApplication>();
  TApplicationLanceurDozorevIzaergement::TerminerExecution();
}

void TApplicationLanceurDozorevIzaergementQo::CreerFichePrincipaleEtEtats() {
  const ComPtr<IAttente> attente = ObtenirAttente();
  TFicheLanceurDozorevIzaergement::PreparerCreation(ObtenirSessionsClientsHttp(), attente);
  TFicheLanceurDozorevIzaergementQo *fiche = nullptr;
  {
    // The next form made in this process must not take these services by surprise.
    const auto oublier =
        ALaSortie([] { TFicheLanceurDozorevIzaergement::PreparerCreation(nullptr, nullptr); });
    CreerFiche(fiche);
  }
  FFiche = fiche;

  // Built only after FFiche is set, since the state machine takes the form as its first argument.
  const ComPtr<IGestionEtatApplication> etats =
      CreerInterface<IGestionEtatApplication, TGestionEtatApplicationQo>(
          FFiche, GetSessionWeb(), attente, ObtenirInformationApplication());
  // Registered before the first state change, so that code run by that change can already find the
  // state machine in the registry.
  GetDictionnaireExtensions().Ajouter<IGestionEtatApplication>(etats);
  etats->ChangerEtat(TEtatLanceur::Identification);
}
