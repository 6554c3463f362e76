// The administration-configuration kind (first argument "CONFIG_ADMIN_WINDOWS"): the elevated
// run of the administration tool. Only its first phase is held here: the windowed first phase,
// then, in this order, IGestionSkin, IPileGestionMessageSimple over the skinned handler,
// IGestionCacheImages and ISessionsClientsHttp (through FabriquesServicesLanceur.h), then
// LireParametre. The tool's form comes with the administration tools: until then the first phase
// ends with "not available in this build", exit code 1, and the run phase is skipped. The last
// phase removes the services in the reverse order.
// Main thread only.
#pragma once
#include <QString>

#include "application/ApplicationVelmoVcl.h"
#include "launcher/autresapplications/Type_ParamConfigAdminWindows.h"

class TApplicationConfigAdminWindows : public TApplicationVelmoVcl {
 public:
  // AParamStr: the second command-line argument, possibly empty.
  TApplicationConfigAdminWindows(const ComPtr<IInformationApplication> &AInformationApplication,
                                 const QString &AParamStr);

  // Empty text: both tabs, every other field cleared, the executable's file name as title.
  // Otherwise the text form of the record; its reading errors are raised as they come.
  void LireParametre();
  const TypeParamConfigAdminWindows &GetParam() const { return FParam; }

 protected:
  void Initialiser() override;
  void Finaliser() override;
  void TraiterExceptionInitialiser(const QString &AClasse, const QString &AMessage) override;

 private:
  QString FParamStr;
  TypeParamConfigAdminWindows FParam;
};
