// The administration-configuration kind (first argument "CONFIG_ADMIN_WINDOWS"): the elevated
// run of the administration tool. Only its first phase is held here: the windowed first phase,
// then, in this order, IGestionSkin, IPileGestionMessageSimple over the skinned handler,
// IGestionCacheImages and ISessionsClientsHttp (through FabriquesServicesLanceur.h), then
// LireParametre. The tool's form and the parameter's text form come with the administration
// tools: until then the first phase ends with "not available in this build", exit code 1, and
// the run phase is skipped. The last phase removes the services in the reverse order.
// Main thread only.
#pragma once
#include <QString>

#include "application/ApplicationVelmoVcl.h"

// What the tool shows: its HTTP server tab, its services tab.
enum TypeAffichageConfigAdminWindows : Byte { cawServeurHttp, cawServices };

// The part of the administration parameter the application itself fills.
struct TParamConfigAdminWindowsLu {
  unsigned Affichages = 0;  // bits of TypeAffichageConfigAdminWindows
  QString Titre;
  bool Contient(TypeAffichageConfigAdminWindows A) const { return Affichages & (1u << A); }
};

class TApplicationConfigAdminWindows : public TApplicationVelmoVcl {
 public:
  // AParamStr: the second command-line argument, possibly empty.
  TApplicationConfigAdminWindows(const ComPtr<IInformationApplication> &AInformationApplication,
                                 const QString &AParamStr);

  // Empty text: both tabs, every other field cleared, the executable's file name as title. A
  // parameter text needs its decoder, which this build lacks: "not available in this build".
  void LireParametre();
  const TParamConfigAdminWindowsLu &GetParam() const { return FParam; }

 protected:
  void Initialiser() override;
  void Finaliser() override;
  void TraiterExceptionInitialiser(const QString &AClasse, const QString &AMessage) override;

 private:
  QString FParamStr;
  TParamConfigAdminWindowsLu FParam;
};
