// Where the launcher application gets the services of subsystems that come after it: the graphical
// HTTP sessions, the Internet-parameter storage with its mail chain and the support-letter
// strategy, the error reports and the update client. The program fills every one of these
// factories at start-up; an empty one, or one that gives nothing, is a fault of the program: the
// first phase of the kind that needs it fails with a message naming it, before it registers
// anything of its own, rather than run with a service that only pretends. Main thread only.
#pragma once
#include <functional>
#include <vector>

#include <QString>

#include "platform/base/Interface.h"
#include "platform/base/Types.h"

struct IAttente;
struct IClientSvcMajPrincipal;
struct IDossierSpecial;
struct IGestionMessageSimple;
struct IInformationApplication;
struct IListePersistanceParametresApplicatif;
struct IPersistanceParametresApplicatif;
struct ISessionsClientsHttp;
class TApplicationVelmo;
class TDictionnaireExtensions;

// What the launcher's first phase hands the factories.
struct TContexteServicesLanceur {
  ComPtr<IInformationApplication> Information;
  ComPtr<IDossierSpecial> Dossiers;
  ComPtr<IListePersistanceParametresApplicatif> FichiersParametres;
  ComPtr<IAttente> Attente;
  ComPtr<ISessionsClientsHttp> Sessions;                    // once registered
  ComPtr<IPersistanceParametresApplicatif> FichierPartage;  // for the update client
  // The staff-workstation year of the User-Agent.
  static constexpr Word AnneePosteEmploye = 2024;
};

// A service and the identifiers it is registered under; no object: not registered.
struct TServiceLanceur {
  std::vector<TGUID> Identifiants;
  ComPtr<IInterface> Objet;
};

struct TFabriquesServicesLanceur {
  // The handler pushed first on the simple-message stack; empty: the skinned handler.
  std::function<ComPtr<IGestionMessageSimple>()> GestionMessageSimple;
  std::function<ComPtr<ISessionsClientsHttp>(const TContexteServicesLanceur &)> SessionsClientsHttp;
  // Builds the mail chain, gives its manager to the storage and sets the support strategy.
  std::function<TServiceLanceur(const TContexteServicesLanceur &)> StockageParametresInternet;
  // The manager also becomes the toolkit's exception handler.
  std::function<TServiceLanceur(const TContexteServicesLanceur &)> GestionRapportErreur;
  // Registered under IClientSvcMaj and IClientSvcMajPrincipal.
  std::function<ComPtr<IClientSvcMajPrincipal>(const TContexteServicesLanceur &)> ClientSvcMaj;
};

// The services the windows of the program's kinds need, registered in this order: IGestionSkin,
// IPileGestionMessageSimple over the factory's handler (the skinned one when empty),
// IGestionCacheImages.
void AjouterServicesFenetresLanceur(TDictionnaireExtensions &ADictionnaire);

// The process's factories (all empty until the program fills them).
TFabriquesServicesLanceur &FabriquesServicesLanceur();

// The toolkit's own message box as a simple-message handler, for a message that comes before the
// simple-message stack exists.
ComPtr<IGestionMessageSimple> CreerGestionMessageSimpleBoiteToolkit();
// The first phase's failure when the program gave no update client.
QString MessageClientSvcMajAbsent();
// The first phase's failure when the program left the factory ANom (its member's name in
// TFabriquesServicesLanceur) empty, or that factory gave nothing.
QString MessageFabriqueLanceurAbsente(const QString &ANom);
// Raises MessageFabriqueLanceurAbsente(ANom).
[[noreturn]] void LeverFabriqueLanceurAbsente(const char *ANom);
// Raises MessageFabriqueLanceurAbsente(ANom) when AFabrique is empty.
template <class F>
void ExigerFabriqueLanceur(const F &AFabrique, const char *ANom) {
  if (!AFabrique) LeverFabriqueLanceurAbsente(ANom);
}
// The update client of a windowed kind, registered in AApplication under IClientSvcMaj and
// IClientSvcMajPrincipal: the shared parameter file of the versioned application folder joins
// AContexte's parameter files (and AContexte.FichierPartage) for it, then the factory builds it
// from AContexte, whose Dossiers, FichiersParametres and Sessions the caller has set. Raises
// MessageClientSvcMajAbsent, before adding anything, when the program gave no factory, and when
// the factory gave nothing.
void AjouterClientSvcMajLanceur(TApplicationVelmo &AApplication,
                                TContexteServicesLanceur &AContexte);
