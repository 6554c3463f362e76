#include "apps/ClientSvcMajLanceur.h"

#include "application/I_ClientSvcMajPrincipal.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "updateclient/graphique/ClientBasNiveauSvcMajGraphique.h"
#include "updateclient/graphique/ClientSvcMajGraphique.h"

TypeParamClientSvcMajV1 ParametresDefautSvcMajLanceur() {
  return TypeParamClientSvcMajV1{{osmMajAutomatique, osmDerniereVersion}, 0, true};
}

ComPtr<IClientSvcMajPrincipal> CreerClientSvcMajLanceur(const TContexteServicesLanceur &AContexte) {
  auto *bas = Creer<TClientBasNiveauSvcMajGraphique>(
      AContexte.Information, ParametresDefautSvcMajLanceur(), AContexte.Sessions,
      Supports<IPersistanceParametresApplicatifPartages>(AContexte.FichierPartage),
      AContexte.Attente);
  const ComPtr<IClientBasNiveauSvcMaj> client(static_cast<IClientBasNiveauSvcMaj *>(bas));
  return CreerInterface<IClientSvcMajPrincipal, TClientSvcMajGraphiquePrincipal>(client);
}

void InscrireClientSvcMajLanceur() {
  // What crosses the service's pipe is declared by the client once it finds the pipe: a start
  // without the service never pays for it.
  FabriquesServicesLanceur().ClientSvcMaj = &CreerClientSvcMajLanceur;
}
