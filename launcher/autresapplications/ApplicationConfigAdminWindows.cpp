#include "launcher/autresapplications/ApplicationConfigAdminWindows.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include "controls/skin/I_GestionSkin.h"
#include "core/application/I_MessageSimple.h"
#include "drawing/QvDrawControls.h"
#include "core/objets/I_Attente.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "core/systeme/I_DossiersApplication.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ProcessusCourant.h"

namespace {
Q_LOGGING_CATEGORY(lcConfigAdmin, "velmo.configadmin")
}  // namespace

TApplicationConfigAdminWindows::TApplicationConfigAdminWindows(
    const ComPtr<IInformationApplication> &AInformationApplication, const QString &AParamStr)
    : TApplicationVelmoVcl(AInformationApplication, nullptr), FParamStr(AParamStr) {}

void TApplicationConfigAdminWindows::Initialiser() {
  TApplicationVelmoVcl::Initialiser();
  const TFabriquesServicesLanceur &fabriques = FabriquesServicesLanceur();
  AjouterServicesFenetresLanceur(GetDictionnaireExtensions());
  TContexteServicesLanceur contexte;
  contexte.Information = ObtenirInformationApplication();
  contexte.Dossiers = ObtenirDossierSpecial();
  contexte.Attente = ObtenirAttente();
  GetDictionnaireExtensions().Ajouter(fabriques.SessionsClientsHttp
                                          ? fabriques.SessionsClientsHttp(contexte)
                                          : CreerSessionsClientsHttpSimples(contexte));
  LireParametre();
  // The administration tool's form is not part of this build.
  throw Exception(MessageServiceIndisponible());
}

void TApplicationConfigAdminWindows::LireParametre() {
  if (!FParamStr.isEmpty()) {
    FParam = TypeParamConfigAdminWindows(FParamStr);
    return;
  }
  FParam = TypeParamConfigAdminWindows{};
  FParam.Affichages = {cawServeurHttp, cawServices};
  FParam.Titre = QFileInfo(CheminModule()).fileName();
}

void TApplicationConfigAdminWindows::TraiterExceptionInitialiser(const QString &AClasse,
                                                                 const QString &AMessage) {
  CodeSortieProcessus() = 1;
  qCCritical(lcConfigAdmin).noquote() << "CONFIG_ADMIN_WINDOWS :" << AMessage;
  // The missing tool is told by the log and the exit code: an elevated run started by another
  // program must not wait on a box nobody asked for.
  if (AMessage != MessageServiceIndisponible())
    TApplicationVelmoVcl::TraiterExceptionInitialiser(AClasse, AMessage);
}

void TApplicationConfigAdminWindows::Finaliser() {
  SupprimerExtension<ISessionsClientsHttp>();
  SupprimerExtension<IGestionCacheImages>();
  SupprimerExtension<IPileGestionMessageSimple>();
  SupprimerExtension<IGestionSkin>();
  TApplicationVelmoVcl::Finaliser();
}
