#include "launcher/autresapplications/ApplicationConfigAdminWindows.h"

#include <QLoggingCategory>

#include "application/I_ClientSvcMajPrincipal.h"
#include "controls/skin/I_GestionSkin.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/I_Attente.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "core/systeme/I_DossiersApplication.h"
#include "drawing/QvDrawControls.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/Forms.h"

namespace {
Q_LOGGING_CATEGORY(lcConfigAdmin, "velmo.configadmin")
}  // namespace

TApplicationConfigAdminWindows::TApplicationConfigAdminWindows(
    const ComPtr<IInformationApplication> &AInformationApplication, const QString &AParamStr)
    : TApplicationVelmoVcl(AInformationApplication, nullptr), FParamStr(AParamStr) {}

void TApplicationConfigAdminWindows::Initialiser() {
  TApplicationVelmoVcl::Initialiser();
  const TFabriquesServicesLanceur &fabriques = FabriquesServicesLanceur();
  ExigerFabriqueLanceur(fabriques.SessionsClientsHttp, "SessionsClientsHttp");
  AjouterServicesFenetresLanceur(GetDictionnaireExtensions());
  TContexteServicesLanceur contexte;
  contexte.Information = ObtenirInformationApplication();
  contexte.Dossiers = ObtenirDossierSpecial();
  contexte.Attente = ObtenirAttente();
  const ComPtr<ISessionsClientsHttp> sessions = fabriques.SessionsClientsHttp(contexte);
  if (!sessions) LeverFabriqueLanceurAbsente("SessionsClientsHttp");
  GetDictionnaireExtensions().Ajouter(sessions);
  LireParametre();
  // The calling process had an update client: the tool's service operations tell it through
  // this one (a service it stops is one the client must not restart behind the tool's back).
  if (FParam.SignalementSvcMiseAJour) {
    contexte.Sessions = ObtenirSessionsClientsHttp();
    contexte.FichiersParametres = ObtenirListePersistanceParametresApplicatif();
    AjouterClientSvcMajLanceur(*this, contexte);
  }
}

TFabriqueFicheConfigAdminWindows &FabriqueFicheConfigAdminWindows() {
  static TFabriqueFicheConfigAdminWindows fabrique;
  return fabrique;
}

void TApplicationConfigAdminWindows::CreerFiches() {
  TApplicationVelmoVcl::CreerFiches();
  const TFabriqueFicheConfigAdminWindows &fabrique = FabriqueFicheConfigAdminWindows();
  TCustomForm *fiche =
      fabrique ? fabrique(FParam, ObtenirSessionsClientsHttp(), ObtenirAttente()) : nullptr;
  if (fiche) {
    if (Application) Application->SetMainForm(fiche);
    return;
  }
  // Nothing to show: the messages the tool posted are shown, then the application ends.
  if (Application) {
    Application->ProcessMessages();
    Application->Terminate();
  }
}

void TApplicationConfigAdminWindows::LireParametre() {
  if (!FParamStr.isEmpty()) {
    FParam = TypeParamConfigAdminWindows(FParamStr);
    return;
  }
  // No title: the tool's form names itself and the application, never by the executable's
  // file name, an internal name the user never chose.
  FParam = TypeParamConfigAdminWindows{};
  FParam.Affichages = {cawServeurHttp, cawServices};
}

void TApplicationConfigAdminWindows::TraiterExceptionInitialiser(const QString &AClasse,
                                                                 const QString &AMessage) {
  CodeSortieProcessus() = 1;
  qCCritical(lcConfigAdmin).noquote() << "CONFIG_ADMIN_WINDOWS :" << AMessage;
  TApplicationVelmoVcl::TraiterExceptionInitialiser(AClasse, AMessage);
}

void TApplicationConfigAdminWindows::Finaliser() {
  SupprimerExtension<IClientSvcMajPrincipal>();
  SupprimerExtension<IClientSvcMaj>();
  SupprimerExtension<ISessionsClientsHttp>();
  SupprimerExtension<IGestionCacheImages>();
  SupprimerExtension<IPileGestionMessageSimple>();
  SupprimerExtension<IGestionSkin>();
  TApplicationVelmoVcl::Finaliser();
}
