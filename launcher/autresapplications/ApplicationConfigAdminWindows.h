// The administration-configuration kind (first argument "CONFIG_ADMIN_WINDOWS"): the elevated
// run of the administration tool. First phase: the windowed first phase, then, in this order,
// IGestionSkin, IPileGestionMessageSimple over the skinned handler, IGestionCacheImages and
// ISessionsClientsHttp (through FabriquesServicesLanceur.h; that factory left empty fails the
// phase, naming it), then LireParametre, then the update
// client (under IClientSvcMaj and IClientSvcMajPrincipal) when the calling process had one. The
// run makes the tool's form, through the factory the program entry fills, as main form; a
// parameter with nothing to show makes none: the pending messages are shown and the application
// ends. The last phase removes the services in the reverse order.
// Main thread only.
#pragma once
#include <functional>

#include <QString>

#include "application/ApplicationVelmoVcl.h"
#include "launcher/autresapplications/Type_ParamConfigAdminWindows.h"

struct IAttente;
struct IConfigClientsHttp;
class TCustomForm;

// The tool's form comes with the administration tools, which come after the launcher: the
// program entry fills this. It makes the plain form owned by the application, configured with
// the parameter, and gives it when it has something to show; otherwise it frees it and gives none.
using TFabriqueFicheConfigAdminWindows =
    std::function<TCustomForm *(const TypeParamConfigAdminWindows &,
                                const ComPtr<IConfigClientsHttp> &, const ComPtr<IAttente> &)>;
TFabriqueFicheConfigAdminWindows &FabriqueFicheConfigAdminWindows();

class TApplicationConfigAdminWindows : public TApplicationVelmoVcl {
 public:
  // AParamStr: the second command-line argument, possibly empty.
  TApplicationConfigAdminWindows(const ComPtr<IInformationApplication> &AInformationApplication,
                                 const QString &AParamStr);

  // Empty text: both tabs, every other field cleared, no title (the form names the tool).
  // Otherwise the text form of the record; its reading errors are raised as they come.
  void LireParametre();
  const TypeParamConfigAdminWindows &GetParam() const { return FParam; }

 protected:
  void Initialiser() override;
  void CreerFiches() override;
  void Finaliser() override;
  void TraiterExceptionInitialiser(const QString &AClasse, const QString &AMessage) override;

 private:
  QString FParamStr;
  TypeParamConfigAdminWindows FParam;
};
