/*
 * Builds the error-report service on demand from the launcher's context and returns it paired with
 * its interface identifier.
 */
#include "apps/GestionRapportErreurLanceur.h"

#include "admin/rapports/GestionRapportErreur.h"
#include "launcher/application/FabriquesServicesLanceur.h"

TServiceLanceur CreerGestionRapportErreurLanceur(const TContexteServicesLanceur &AContexte) {
  const ComPtr<IGestionRapportErreur> gestion(
      CreerInterface<IGestionRapportErreur, TGestionRapportErreurAppGraphique>(
          AContexte.Information, AContexte.Sessions, std::vector<TClasseException>{},
          std::vector<TClasseException>{}));
  return TServiceLanceur{{IGestionRapportErreur::IID}, gestion};
}

void InscrireGestionRapportErreurLanceur() {
  // Only the address is stored, so nothing is built until the factory is called.
  FabriquesServicesLanceur().GestionRapportErreur = &CreerGestionRapportErreurLanceur;
}
