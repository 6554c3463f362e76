/*
 * Builds the launcher's HTTP sessions on demand, after merging the deployment file's test
 * addresses into the defaults that a new configuration starts from.
 */
#include "apps/SessionsClientsHttpLanceur.h"

#include "admin/confighttp/SessionsClientsHttpAppGraphique.h"
#include "core/systeme/InfosVelmo.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "network/confighttp/Type_ConfigClientsHttp.h"

void AppliquerAdressesTestInternet() {
  TypeFichierInfosVelmo fichier;
  try {
    fichier = ChargerFichierInfosVelmo();
  } catch (const EInfosVelmo &) {
    return;
  }
  // Starts from the values in force because the whole structure is written back below: a field the
  // file leaves out must carry its present value.
  TAdressesTestConfigClientsHttp adresses = AdressesTestConfigClientsHttp();
  if (!fichier.HoteTestInternet.isEmpty()) adresses.HoteAdresseIntegree = fichier.HoteTestInternet;
  // Presence is what counts here: the file's addresses replace the defaults as a whole, without
  // merging.
  if (fichier.AdressesTestInternet) adresses.AdressesParDefaut = *fichier.AdressesTestInternet;
  DefinirAdressesTestConfigClientsHttp(adresses);
}

ComPtr<ISessionsClientsHttp> CreerSessionsClientsHttpLanceur(
    const TContexteServicesLanceur &AContexte) {
  // Before the configuration is made: it starts with the default addresses.
  AppliquerAdressesTestInternet();
  return CreerInterface<ISessionsClientsHttp, TSessionsClientsHttpAppGraphique>(
      AContexte.Information, AContexte.Dossiers,
      EstPosteEmploye(TContexteServicesLanceur::AnneePosteEmploye));
}

void InscrireSessionsClientsHttpLanceur() {
  FabriquesServicesLanceur().SessionsClientsHttp = &CreerSessionsClientsHttpLanceur;
}
