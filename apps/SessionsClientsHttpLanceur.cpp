#include "apps/SessionsClientsHttpLanceur.h"

#include "admin/confighttp/SessionsClientsHttpAppGraphique.h"
#include "launcher/application/FabriquesServicesLanceur.h"

ComPtr<ISessionsClientsHttp> CreerSessionsClientsHttpLanceur(
    const TContexteServicesLanceur &AContexte) {
  return CreerInterface<ISessionsClientsHttp, TSessionsClientsHttpAppGraphique>(
      AContexte.Information, AContexte.Dossiers,
      EstPosteEmploye(TContexteServicesLanceur::AnneePosteEmploye));
}

void InscrireSessionsClientsHttpLanceur() {
  FabriquesServicesLanceur().SessionsClientsHttp = &CreerSessionsClientsHttpLanceur;
}
