// The launcher application: the application object the program entry runs when the command line
// names none of the special kinds. Its first phase registers the services the launcher's windows
// and web-service calls need, in this order:
//   1 IGestionSkin                 4 ISessionsClientsHttp             7 IClientSvcMaj and
//   2 IPileGestionMessageSimple    5 the Internet-parameter storage     IClientSvcMajPrincipal
//   3 IGestionCacheImages          6 the error reports
// (rows 2 and 4 to 7 through FabriquesServicesLanceur.h), with the shared parameter file
// "config.xcfg" of the versioned application folder added to the parameter-file list before
// row 7. A factory the program left empty fails the first phase with a message naming it,
// before anything is registered. The run phase asks the update client whether the program must stop
// for an update; the last phase removes the services in the exact reverse order, the update client
// first. Main thread only.
#pragma once
#include <vector>

#include "application/ApplicationVelmoVcl.h"

class TCustomForm;
class TSessionClientsHttp;

class TApplicationLanceurDozorevIzaergement : public TApplicationVelmoVcl {
 public:
  // No execution context.
  explicit TApplicationLanceurDozorevIzaergement(
      const ComPtr<IInformationApplication> &AInformationApplication);

  // The session of every web-service call of the launcher: the one that follows the
  // configuration's choice of the old TLS versions.
  TSessionClientsHttp *GetSessionWeb() const;

 protected:
  void Initialiser() override;
  void Finaliser() override;
  // Then asks the update client whether the program must stop now; when it must, the message
  // loop that follows ends at once (the forms are still created).
  void CreerFiches() override;
  void TerminerExecution() override;
  // A failed first phase ends the process with exit code 1, and its message is shown also when
  // the failure came before the simple-message stack was registered (the toolkit's box then).
  void TraiterExceptionInitialiser(const QString &AClasse, const QString &AMessage) override;

  // The main form (owned by the toolkit's application).
  TCustomForm *FFiche = nullptr;

 private:
  // The identifiers rows 5 and 6 were registered under (empty when not registered).
  std::vector<TGUID> FIdentifiantsStockage, FIdentifiantsRapports;
};
