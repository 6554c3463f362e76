#include "apps/ClientSvcMajLanceur.h"

#include "application/I_ClientSvcMajPrincipal.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "serialisation/interlocuteur/ProxyServiceInvocable.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "serialisation/interlocuteur/TramesInterlocuteur.h"
#include "serialisation/objets/MetaInfo.h"
#include "serialisation/objets/ObjetSerialisable.h"
#include "serialisation/parametres/SerialisateurParametre.h"
#include "serialisation/resultats/Resultat.h"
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
  static const bool declare = [] {
    // What crosses the service's pipe, each class after its parent (a class registered before
    // its parent has none, and a peer's object of it could not be made): the serialisable
    // objects, results and exceptions, the parameters, the proxies and their own service, the
    // peer's exceptions, then the service's interfaces, errors and events.
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    EnregistrerResultats();
    EnregistrerSerialisateursParametres();
    EnregistrerProxiesServicesInvocables();
    EnregistrerServicesProxies();
    EnregistrerExceptionsInterlocuteur();
    EnregistrerClientBasNiveauSvcMaj();
    return true;
  }();
  (void)declare;
  FabriquesServicesLanceur().ClientSvcMaj = &CreerClientSvcMajLanceur;
}
