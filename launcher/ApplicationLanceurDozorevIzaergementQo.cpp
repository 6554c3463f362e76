#include "launcher/ApplicationLanceurDozorevIzaergementQo.h"

#include "launcher/FabriquesServicesLanceur.h"
#include "platform/base/Exceptions.h"

void TApplicationLanceurDozorevIzaergementQo::CreerFiches() {
  TApplicationLanceurDozorevIzaergement::CreerFiches();
  CreerFichePrincipaleEtEtats();
}

void TApplicationLanceurDozorevIzaergementQo::TerminerExecution() {
  // The state machine leaves the registry here, before the base clears the main form.
  TApplicationLanceurDozorevIzaergement::TerminerExecution();
}

void TApplicationLanceurDozorevIzaergementQo::CreerFichePrincipaleEtEtats() {
  throw Exception(MessageServiceIndisponible());
}
