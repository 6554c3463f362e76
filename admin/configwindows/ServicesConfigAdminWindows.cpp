// The administration frame's services tab: the properties panel, the three actions on the
// selected services with their questions, one service's state change with its messages, and
// the service operation the parameter asks for.
#include <algorithm>
#include <memory>

#include <QStringList>

#include "admin/configwindows/FrameConfigAdminWindows.h"
#include "controls/boutons/QvLabel.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/fiches/Menus.h"

RESOURCESTRING(FrameConfigAdminWindows_RS_ServicesSelectionnes_D, u"%d services sélectionnés");
RESOURCESTRING(FrameConfigAdminWindows_RS_OperationTardive_S,
               u"L'opération sur le service %s tarde à être effectuée.\r\nPeut-être s'agit-il "
               u"d'un message bloquant sur le service dans l'attente d'une réponse ?");
RESOURCESTRING(FrameConfigAdminWindows_RS_MiseAJourEnCours_S,
               u"L'application associée au service %s est en cours de mise à jour.\r\n\r\n"
               u"Veuillez patienter");
RESOURCESTRING(FrameConfigAdminWindows_RS_DeuxServeurs,
               u"Impossible de lancer 2 serveurs avec la même ligne de commande.");
RESOURCESTRING(FrameConfigAdminWindows_RS_OperationImpossible_S,
               u"L'opération sur le service %s n'a pas pu être effectuée !");
RESOURCESTRING(FrameConfigAdminWindows_RS_ServiceInstalle_S,
               u"Le service Windows %s a bien été installé. Vous pouvez le démarrer.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ServiceDesinstalle_S,
               u"Le service Windows %s a bien été désinstallé.");
RESOURCESTRING(FrameConfigAdminWindows_RS_RenouvelerPlusTard,
               u"Veuillez renouveler l'opération plus tard.");

namespace {
RESOURCESTRING(ServicesConfigAdminWindows_RS_LancerServiceAction, u"Lancer le service ...");
RESOURCESTRING(ServicesConfigAdminWindows_RS_ArreterServiceAction, u"Arrêter le service ...");
RESOURCESTRING(ServicesConfigAdminWindows_RS_SupprimerServiceAction, u"Supprimer le service ...");
RESOURCESTRING(ServicesConfigAdminWindows_RS_LancerService, u"Lancer le service");
RESOURCESTRING(ServicesConfigAdminWindows_RS_LancerServices, u"Lancer les services");
RESOURCESTRING(ServicesConfigAdminWindows_RS_ArreterService, u"Arrêter le service");
RESOURCESTRING(ServicesConfigAdminWindows_RS_ArreterServices, u"Arrêter les services");
RESOURCESTRING(ServicesConfigAdminWindows_RS_SupprimerService, u"Supprimer le service");
RESOURCESTRING(ServicesConfigAdminWindows_RS_SupprimerServices, u"Supprimer les services");
RESOURCESTRING(ServicesConfigAdminWindows_RS_DemarrerService_S,
               u"Voulez-vous vraiment démarrer le service %s ?");
RESOURCESTRING(ServicesConfigAdminWindows_RS_DemarrerServices,
               u"Voulez-vous vraiment démarrer les services ?");
RESOURCESTRING(ServicesConfigAdminWindows_RS_ArreterService_S,
               u"Voulez-vous vraiment arrêter le service %s ?");
RESOURCESTRING(ServicesConfigAdminWindows_RS_ArreterServicesQuestion,
               u"Voulez-vous vraiment arrêter les services ?");
RESOURCESTRING(ServicesConfigAdminWindows_RS_SupprimerService_S,
               u"Voulez-vous vraiment supprimer le service %s ?");
RESOURCESTRING(ServicesConfigAdminWindows_RS_SupprimerServicesQuestion,
               u"Voulez-vous vraiment supprimer les services ?");

// The values 1, 4 and 7 are the Windows service states stopped, running and paused. Windows has no
// state 0: it is used here as a requested state meaning deletion, so that the three actions share
// ChangerEtatService.
constexpr DWORD EtatArrete = 1;
constexpr DWORD EtatEnMarche = 4;
constexpr DWORD EtatEnPause = 7;
constexpr DWORD EtatSupprime = 0;
// These two exit codes are given their own message when a requested start fails; see
// ChangerEtatService.
constexpr DWORD CodeMiseAJourEnCours = 1000;
constexpr DWORD CodeDeuxServeurs = 1002;

// The Windows transitional states: start pending (2), stop pending (3), continue pending (5) and
// pause pending (6).
bool EtatEnAttente(DWORD AEtat) {
  return AEtat == 2 || AEtat == 3 || AEtat == 5 || AEtat == 6;
}

}  // namespace

// Describes each action by data: the states it applies to, its texts and the state it requests.
// MettreAJourAction and ExecuterAction then serve all three. To be called once, as each call
// appends three more entries and creates new components.
void TFrameConfigAdminWindows::CreerActionsServices() {
  ActionListServices = new TActionList(this);
  MenuServices = new TPopupMenu(this);
  ListeServices->SetPopupMenu(MenuServices);
  auto creer = [this](const TResourceString &ACaption) {
    // The frame is the owner and frees the actions, so the raw pointers kept here and in
    // FActionsServices must not be deleted.
    auto *a = new TAction(this);
    a->SetActionList(ActionListServices);
    a->SetCaption(ACaption);
    return a;
  };
  ActionLancerService = creer(ServicesConfigAdminWindows_RS_LancerServiceAction);
  ActionArreterService = creer(ServicesConfigAdminWindows_RS_ArreterServiceAction);
  ActionSupprimerService = creer(ServicesConfigAdminWindows_RS_SupprimerServiceAction);
  // Allocated one by one because the handlers set below keep a pointer to each entry: when the
  // vector grows it moves the unique_ptrs, not the entries themselves.
  FActionsServices.push_back(std::make_unique<TActionService>(
      TActionService{ActionLancerService,
                     {EtatArrete, EtatEnPause},
                     ServicesConfigAdminWindows_RS_LancerService,
                     ServicesConfigAdminWindows_RS_LancerServices,
                     ServicesConfigAdminWindows_RS_DemarrerService_S,
                     ServicesConfigAdminWindows_RS_DemarrerServices,
                     EtatEnMarche}));
  // Stopping applies to running services only, whereas starting and deleting apply to stopped and
  // paused ones.
  FActionsServices.push_back(std::make_unique<TActionService>(
      TActionService{ActionArreterService,
                     {EtatEnMarche},
                     ServicesConfigAdminWindows_RS_ArreterService,
                     ServicesConfigAdminWindows_RS_ArreterServices,
                     ServicesConfigAdminWindows_RS_ArreterService_S,
                     ServicesConfigAdminWindows_RS_ArreterServicesQuestion,
                     EtatArrete}));
  FActionsServices.push_back(std::make_unique<TActionService>(
      TActionService{ActionSupprimerService,
                     {EtatArrete, EtatEnPause},
                     ServicesConfigAdminWindows_RS_SupprimerService,
                     ServicesConfigAdminWindows_RS_SupprimerServices,
                     ServicesConfigAdminWindows_RS_SupprimerService_S,
                     ServicesConfigAdminWindows_RS_SupprimerServicesQuestion,
                     EtatSupprime}));
  for (const auto &a : FActionsServices) {
    // The lambda captures this plain pointer by value; capturing the loop variable by reference
    // would leave it dangling once the loop ends.
    const TActionService *action = a.get();
    action->Action->OnUpdate = [this, action](TComponent *) { MettreAJourAction(*action); };
    action->Action->OnExecute = [this, action](TComponent *) { ExecuterAction(*action); };
  }
}

// Returns copies, so a caller can go on using them while ChangerEtatService reloads the list.
std::vector<TypeInfosServiceNT> TFrameConfigAdminWindows::ServicesSelectionnes() const {
  std::vector<TypeInfosServiceNT> r;
  for (int i = 0; i < ListeServices->GetNbLignesSelectionnees(); ++i) {
    const int indice = int(ListeServices->GetLigneSelectionnee(i + 1)) - 1;
    if (indice >= 0 && indice < int(FServices.size())) r.push_back(FServices[size_t(indice)]);
  }
  return r;
}

// Keeps the selected services whose last loaded state suits the action. With one stopped, one
// running and one paused service selected, starting counts two, stopping one and deleting two.
std::vector<TypeInfosServiceNT> TFrameConfigAdminWindows::ServicesComptes(
    const TActionService &AAction) const {
  std::vector<TypeInfosServiceNT> r;
  for (const TypeInfosServiceNT &s : ServicesSelectionnes())
    if (std::find(AAction.EtatsComptes.begin(), AAction.EtatsComptes.end(), s.Etat) !=
        AAction.EtatsComptes.end())
      r.push_back(s);
  return r;
}

void TFrameConfigAdminWindows::MettreAJourAction(const TActionService &AAction) {
  const size_t n = ServicesComptes(AAction).size();
  // With no suitable service the action is disabled and its caption falls back to the singular.
  AAction.Action->SetEnabled(n > 0);
  AAction.Action->SetCaption(n > 1 ? LoadResString(AAction.LibellePlusieurs)
                                   : LoadResString(AAction.LibelleUn));
}

void TFrameConfigAdminWindows::ExecuterAction(const TActionService &AAction) {
  // Computed again at the time of the click with the filter used for the caption, so the question
  // concerns the same kind of services. Selected services in another state are left out without a
  // message.
  const std::vector<TypeInfosServiceNT> services = ServicesComptes(AAction);
  if (services.empty()) return;
  if (services.size() == 1) {
    if (MessageSimpleConfirmation(Format(AAction.QuestionUn, services.front().Titre), QString()) ==
        ResultatMessageOui)
      ChangerEtatService(services.front(), AAction.EtatDemande);
    return;
  }
  if (MessageSimpleConfirmation(AAction.QuestionPlusieurs, QString()) != ResultatMessageOui) return;
  // One question covers the whole group. The first failure ends the loop: services already changed
  // stay changed and the following ones are not attempted. Each pass reloads the list, which the
  // copies in this vector do not feel.
  for (const TypeInfosServiceNT &s : services)
    if (!ChangerEtatService(s, AAction.EtatDemande)) break;
}

void TFrameConfigAdminWindows::ListeServicesSurSelection() {
  const std::vector<TypeInfosServiceNT> selection = ServicesSelectionnes();
  // The path can be edited only when it belongs to a single service and the user is an
  // administrator.
  if (selection.size() == 1) {
    EditExecutable->SetText(selection.front().Executable);
    EditExecutable->SetEnabled(FAdministrateur);
    LabelContenuDescription->SetCaption(selection.front().Description);
    return;
  }
  // With several services the path field shows their number instead, for example "3 services
  // sélectionnés", and is disabled so that this text cannot be edited as a path. With none it is
  // empty.
  EditExecutable->SetText(
      selection.empty()
          ? QString()
          : Format(FrameConfigAdminWindows_RS_ServicesSelectionnes_D, int(selection.size())));
  EditExecutable->SetEnabled(false);
  LabelContenuDescription->SetCaption(QString());
}

// Requests the state, then turns a failure into a single message, whether it came as a false
// result or as an exception. Success is silent here, and the result lets ExecuterAction decide
// whether to go on.
bool TFrameConfigAdminWindows::ChangerEtatService(const TypeInfosServiceNT &AService,
                                                  DWORD AEtatDemande) {
  bool resultat = false;
  QString message;
  try {
    DWORD etat = 0;
    DWORD codeSortie = 0;
    resultat = TServiceControlManager::ChangerEtatServiceNT(AService.Ident, AEtatDemande, FAttente,
                                                            etat, codeSortie);
    if (!resultat) {
      // The order matters: a service still in transition is reported as late whatever its exit
      // code. For a start request, state 2 gives the late message, while state 1 with exit code
      // 1000 gives the update message. Exit codes are considered for starts only; anything else
      // gets the general text.
      if (EtatEnAttente(etat))
        message = Format(FrameConfigAdminWindows_RS_OperationTardive_S, AService.Titre);
      else if (AEtatDemande == EtatEnMarche && codeSortie == CodeMiseAJourEnCours)
        message = Format(FrameConfigAdminWindows_RS_MiseAJourEnCours_S, AService.Titre);
      else if (AEtatDemande == EtatEnMarche && codeSortie == CodeDeuxServeurs)
        message = LoadResString(FrameConfigAdminWindows_RS_DeuxServeurs);
      else
        message = Format(FrameConfigAdminWindows_RS_OperationImpossible_S, AService.Titre);
    }
  } catch (const Exception &e) {
    resultat = false;
    message = Format(FrameConfigAdminWindows_RS_OperationImpossible_S, AService.Titre) +
              QStringLiteral("\r\n") + e.Message();
  }
  // Reloaded on success, failure and exception alike, and before the message, so the list shows
  // the current state while the dialog is open.
  Actualiser();
  if (!message.isEmpty()) MessageSimpleInformation(message);
  return resultat;
}

bool TFrameConfigAdminWindows::ChangerEtatService(const QString &AIdentifiant, DWORD AEtatDemande) {
  TypeInfosServiceNT infos;
  // A service that cannot be found gives false with neither message nor reload; reporting it is
  // left to the caller.
  if (!TServiceControlManager::GetInfosServiceNT(AIdentifiant, infos)) return false;
  return ChangerEtatService(infos, AEtatDemande);
}

// Carries out the single operation described by FParam.ServiceWindows. Each case sets the result
// and, where there is something to announce, the success text; the common end reloads and chooses
// the message.
bool TFrameConfigAdminWindows::ExecuterOperationService() {
  const TypeParamGestionServiceWindows &p = FParam.ServiceWindows;
  bool resultat = false;
  QString reussite;
  switch (p.Action) {
    case GASW_Creation:
    case GASW_CreationDemarrage:
      resultat = TServiceControlManager::InstallerServiceNT(
          p.Identifiant, p.Titre, p.Description, p.Executable, p.LigneDeCommande, QString(),
          QString(), p.Dependances, true, true);
      // The start is attempted only after a successful installation, and its outcome then replaces
      // that of the installation: a service installed but not started counts as a failure.
      if (resultat && p.Action == GASW_CreationDemarrage)
        resultat = ChangerEtatService(p.Identifiant, EtatEnMarche);
      // Prepared even when the operation failed, since the text is shown only if the result is
      // true.
      reussite = Format(FrameConfigAdminWindows_RS_ServiceInstalle_S, p.NomApplication);
      break;
    case GASW_Suppression:
      resultat = TServiceControlManager::DesinstallerServiceNT(p.Identifiant);
      reussite = Format(FrameConfigAdminWindows_RS_ServiceDesinstalle_S, p.NomApplication);
      break;
    case GASW_SuppressionServicesWindowsVelmo:
      // The success text is filled in by the call itself. The result is true unless an exception
      // is raised, so an empty text simply means that no message is shown.
      TServiceControlManager::DesinstallerServicesVelmo(p.CritereTitre, reussite);
      resultat = true;
      break;
    case GASW_Demarrage:
      // The success text stays empty for a start or a stop, so no closing message follows when it
      // works.
      resultat = ChangerEtatService(p.Identifiant, EtatEnMarche);
      break;
    case GASW_Arret:
      resultat = ChangerEtatService(p.Identifiant, EtatArrete);
      break;
    default:
      resultat = false;
      break;
  }
  // Needed for installations and removals, which do not go through ChangerEtatService and its own
  // reload.
  Actualiser();
  // Silent mode skips the closing messages below, and the caller learns the outcome from the
  // result alone. SansMessageReussite is narrower: it hides the success text but keeps the one for
  // failure.
  if (FParam.ModeSilencieux) return resultat;
  if (!resultat)
    MessageSimpleInformation(FrameConfigAdminWindows_RS_RenouvelerPlusTard);
  else if (!reussite.isEmpty() && !FParam.SansMessageReussite)
    MessageSimpleInformation(reussite);
  return resultat;
}
