/*
 * Installs, removes, lists and drives Windows services through the service control manager. Each
 * operation opens its own manager handle, except where the caller passes one, and THandleScm
 * closes the handles on return. Listing and single lookup both fill a TypeInfosServiceNT through
 * RemplirConfig, and the label methods turn its numbers into French text. Services are recognised
 * as the application's own by the title prefix that installation can add. State 0 stands
 * throughout for a service that is deleted or cannot be read.
 */
#include "admin/services/ServiceControlManager.h"

#include <map>
#include <memory>

#include <QFileInfo>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/base/ResourceString.h"

using namespace Qt::Literals::StringLiterals;

RESOURCESTRING(ServiceControlManager_RS_EtatArrete, u"Arrêté");
RESOURCESTRING(ServiceControlManager_RS_EtatDemarrageEnCours, u"Démarrage en cours");
RESOURCESTRING(ServiceControlManager_RS_EtatArretEnCours, u"Arrêt en cours");
RESOURCESTRING(ServiceControlManager_RS_EtatDemarre, u"Démarré");
RESOURCESTRING(ServiceControlManager_RS_EtatRedemarrageEnCours, u"Redémarrage en cours");
RESOURCESTRING(ServiceControlManager_RS_EtatVaEtreSuspendu, u"Va être suspendu");
RESOURCESTRING(ServiceControlManager_RS_EtatSuspendu, u"Suspendu");
RESOURCESTRING(ServiceControlManager_RS_ModeAutomatique, u"Automatique");
RESOURCESTRING(ServiceControlManager_RS_ModeManuel, u"Manuel");
RESOURCESTRING(ServiceControlManager_RS_ModeDesactive, u"Désactivé");
// These texts take the service's title and become the lines of the message built by
// DesinstallerServicesVelmo, one for the state found after each removal.
RESOURCESTRING(ServiceControlManager_RS_Supprime_S,
               u"Le service %s a été supprimé, il n'est plus enregistré comme service Windows.");
RESOURCESTRING(ServiceControlManager_RS_Arrete_S,
               u"Le service %s est arrêté, vous devez fermer le gestionnaire des services Windows "
               u"et recommencer l'opération ou redémarrer Windows.");
RESOURCESTRING(ServiceControlManager_RS_EnDemarrage_S,
               u"Le service %s est en cours de démarrage ...");
RESOURCESTRING(ServiceControlManager_RS_EnArret_S, u"Le service %s est en cours d'arrêt ...");
RESOURCESTRING(ServiceControlManager_RS_Lance_S, u"Le service %s est lancé ...");
RESOURCESTRING(ServiceControlManager_RS_EnRedemarrage_S,
               u"Le service %s est en cours de redémarrage ...");
RESOURCESTRING(ServiceControlManager_RS_VaEtreSuspendu_S, u"Le service %s va être suspendu ...");
RESOURCESTRING(ServiceControlManager_RS_Suspendu_S, u"Le service %s est suspendu ...");

namespace {

// InstallerServiceNT writes this prefix and ListerServicesVelmo filters on it, case and final
// blank included. If it changes, services installed earlier drop out of the list and of the group
// removal.
const QString PrefixeVelmo = u"Velmo - "_s;
constexpr Int64 TourMs = 1000;
constexpr DWORD AttenteParDefautMs = 10000;

// unique_ptr does not call its deleter on a null pointer, so a failed open needs no special care
// before returning.
struct TFermeHandle {
  void operator()(TObjetScm *AHandle) const { CloseServiceHandle(AHandle); }
};
using THandleScm = std::unique_ptr<TObjetScm, TFermeHandle>;

// Reads the thread's last error, so it must be called straight after the failing call, before
// anything that could overwrite that value.
[[noreturn]] void ErreurInterne(const char *AAppel) {
  throw ExceptionErreurSystemeRes(Chaine_RS_ErreurInterne, GetLastError(),
                                  QString::fromLatin1(AAppel));
}

// The program a binary path names: the text between the leading double quotes, otherwise the
// text up to and including the last ".exe".
QString ProgrammeDuChemin(const QString &ACheminBinaire) {
  if (ACheminBinaire.startsWith(u'"')) {
    const qsizetype fin = ACheminBinaire.indexOf(u'"', 1);
    // With "ab" -x the closing quote is at index 3, so mid(1, 2) gives ab. Without a closing
    // quote, the rest of the text is taken.
    return fin < 0 ? ACheminBinaire.mid(1) : ACheminBinaire.mid(1, fin - 1);
  }
  const qsizetype exe = ACheminBinaire.lastIndexOf(u".exe"_s, -1, Qt::CaseInsensitive);
  // In C:\Velmo\srv.exe -svc the extension starts at index 12, and left(16) keeps
  // C:\Velmo\srv.exe. A path without ".exe", as drivers usually have, gives an empty name and so
  // no version.
  return exe < 0 ? QString() : ACheminBinaire.left(exe + 4);
}

// The program filter's view of a binary path: its quoted part when it is quoted.
QString ProgrammeFiltre(const QString &ACheminBinaire) {
  // An unquoted path is returned whole, arguments included; this suits its caller, which only
  // compares the beginning.
  if (!ACheminBinaire.startsWith(u'"')) return ACheminBinaire;
  const qsizetype fin = ACheminBinaire.indexOf(u'"', 1);
  return fin < 0 ? ACheminBinaire.mid(1) : ACheminBinaire.mid(1, fin - 1);
}

// The four transitional states, the ones ChangerEtatServiceNT waits through. State 0 is not among
// them, so a deleted service ends the wait.
bool EstEtatEnCours(DWORD AEtat) {
  return AEtat == SERVICE_START_PENDING || AEtat == SERVICE_STOP_PENDING ||
         AEtat == SERVICE_CONTINUE_PENDING || AEtat == SERVICE_PAUSE_PENDING;
}

// What a service's configuration gives its information: start type, binary path, display name
// and the program's version (AVersions, when given, keeps the versions already read by program).
void RemplirConfig(const QUERY_SERVICE_CONFIG &AConfig, TypeInfosServiceNT &AInfos,
                   std::map<QString, TypeVersion> *AVersions) {
  AInfos.ModeDemarrage = AConfig.dwStartType;
  AInfos.Executable = AConfig.lpBinaryPathName;
  AInfos.Titre = AConfig.lpDisplayName;
  const QString programme = ProgrammeDuChemin(AConfig.lpBinaryPathName);
  if (programme.isEmpty()) return;
  // Several services may run the same program; the cache then spares reading its version from disk
  // again.
  if (AVersions)
    if (const auto it = AVersions->find(programme); it != AVersions->end()) {
      AInfos.Version = it->second;
      return;
    }
  if (QFileInfo(programme).isFile()) {
    // The version is only informative: a file whose version cannot be read leaves the field at its
    // default and the service is still reported.
    try {
      AInfos.Version = VersionFichier(programme);
    } catch (const Exception &) {
    }
  }
  // A missing or unreadable version is stored too, so a failure is not retried for the next
  // service with the same program.
  if (AVersions) (*AVersions)[programme] = AInfos.Version;
}

}  // namespace

// Empties the previous list first, so any failure leaves a count of 0 and GetService returns null
// for every index. A service type of 0 asks for both services and drivers.
bool TListeServices::Charger(SC_HANDLE AHandleGestionnaire, DWORD AServiceType) {
  FServices.clear();
  FCount = 0;
  if (!AHandleGestionnaire) return false;
  const DWORD type = AServiceType ? AServiceType : SERVICE_WIN32 | SERVICE_DRIVER;
  if (!EnumServicesStatusEx(AHandleGestionnaire, type, SERVICE_STATE_ALL, FServices)) {
    FServices.clear();
    return false;
  }
  FCount = static_cast<int>(FServices.size());
  return true;
}

// Indexes run from 1 to FCount: with three services, 1 gives the first, while 0 and 4 give null.
// The pointer refers into FServices and is no longer valid after the next Charger.
const ENUM_SERVICE_STATUS_PROCESS *TListeServices::GetService(int AIndice) const {
  if (AIndice < 1 || AIndice > FCount) return nullptr;
  return &FServices[static_cast<size_t>(AIndice - 1)];
}

// Creates an automatic service running in its own process, then sets its options. False means that
// it could not be created or that the delayed start was refused; in the second case the service
// exists nonetheless. Failures to set the description or the recovery actions do not change the
// result.
bool TServiceControlManager::InstallerServiceNT(
    const QString &AIdentifiant, const QString &ATitre, const QString &ADescription,
    const QString &AExecutable, const QString &AParametresLigneDeCommande,
    const QString &ANomCompte, const QString &AMotDePasse, const QStringList &ADependances,
    bool AAjouterPrefixeVelmo, bool ADebutDiffere) {
  const THandleScm gestionnaire(OpenSCManager(QString(), QString(), SC_MANAGER_ALL_ACCESS));
  if (!gestionnaire) return false;
  // The quotes keep a program path containing blanks in one piece, and ProgrammeDuChemin relies on
  // them to find the program again. With the parameters /p 1 the line ends in /p 1 -svc.
  const QString cheminBinaire =
      u'"' + AExecutable + u"\" "_s + AParametresLigneDeCommande + u" -svc"_s;
  const QString titre = AAjouterPrefixeVelmo ? PrefixeVelmo + ATitre : ATitre;
  const THandleScm service(CreateService(gestionnaire.get(), AIdentifiant, titre,
                                         SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                         SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, cheminBinaire,
                                         QString(), ADependances, ANomCompte, AMotDePasse));
  if (!service) return false;
  bool resultat = true;
  if (ADebutDiffere) {
    SERVICE_CONFIG2 differe;
    differe.fDelayedAutostart = true;
    resultat = ChangeServiceConfig2(service.get(), SERVICE_CONFIG_DELAYED_AUTO_START_INFO, differe);
  }
  SERVICE_CONFIG2 description;
  description.lpDescription = ADescription;
  ChangeServiceConfig2(service.get(), SERVICE_CONFIG_DESCRIPTION, description);
  SERVICE_CONFIG2 echecs;
  // The reset period is in seconds and the delays are in milliseconds. The first two failures
  // restart the service after 1 minute, the third and later ones after 15 minutes; 30 minutes
  // without a failure set the count back to zero.
  echecs.FailureActions.dwResetPeriod = 1800;
  echecs.FailureActions.lpsaActions = {
      {SC_ACTION_RESTART, 60000}, {SC_ACTION_RESTART, 60000}, {SC_ACTION_RESTART, 900000}};
  ChangeServiceConfig2(service.get(), SERVICE_CONFIG_FAILURE_ACTIONS, echecs);
  return resultat;
}

// DeleteService only marks the service. Windows removes it once it is stopped and every handle to
// it is closed, so true does not mean that it is already gone. This method does not stop it.
bool TServiceControlManager::DesinstallerServiceNT(const QString &AIdentService) {
  const THandleScm gestionnaire(OpenSCManager(QString(), QString(), SC_MANAGER_ALL_ACCESS));
  if (!gestionnaire) return false;
  const THandleScm service(OpenService(gestionnaire.get(), AIdentService, SERVICE_ALL_ACCESS));
  return service && DeleteService(service.get());
}

// Asks for the removal of each listed service, then reports what is left of it. The removal's own
// result is not consulted: the state read afterwards picks the line.
void TServiceControlManager::DesinstallerServicesVelmo(const QString &ACritereTitre,
                                                       QString &AMessage) {
  AMessage.clear();
  for (const TypeInfosServiceNT &infos : ListerServicesVelmo(ACritereTitre, QString())) {
    DesinstallerServiceNT(infos.Ident);
    // The handles of the removal are closed by now; this second gives the manager time to finish
    // before the state is read.
    Horloge().Dormir(1000);
    TypeInfosServiceNT apres;
    // A service that can no longer be opened counts as state 0, hence as removed.
    const DWORD etat = GetInfosServiceNT(infos.Ident, apres) ? apres.Etat : 0;
    const TResourceString *ligne = nullptr;
    switch (etat) {
      case 0:
        ligne = &ServiceControlManager_RS_Supprime_S;
        break;
      case SERVICE_STOPPED:
        ligne = &ServiceControlManager_RS_Arrete_S;
        break;
      case SERVICE_START_PENDING:
        ligne = &ServiceControlManager_RS_EnDemarrage_S;
        break;
      case SERVICE_STOP_PENDING:
        ligne = &ServiceControlManager_RS_EnArret_S;
        break;
      case SERVICE_RUNNING:
        ligne = &ServiceControlManager_RS_Lance_S;
        break;
      case SERVICE_CONTINUE_PENDING:
        ligne = &ServiceControlManager_RS_EnRedemarrage_S;
        break;
      case SERVICE_PAUSE_PENDING:
        ligne = &ServiceControlManager_RS_VaEtreSuspendu_S;
        break;
      case SERVICE_PAUSED:
        ligne = &ServiceControlManager_RS_Suspendu_S;
        break;
      default:
        // This continues the for loop, so an unknown state adds no line to the message.
        continue;
    }
    if (!AMessage.isEmpty()) AMessage += u"\r\n"_s;
    AMessage += Format(*ligne, infos.Titre);
  }
}

// Returns the matching services sorted by title, or an empty list when the manager cannot be
// opened or listed. It asks only for the rights to connect and enumerate.
std::vector<TypeInfosServiceNT> TServiceControlManager::ListerServicesVelmo(
    const QString &ACritereTitre, const QString &AFichierExe) {
  std::vector<TypeInfosServiceNT> r;
  const THandleScm gestionnaire(
      OpenSCManager(QString(), QString(), SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE));
  if (!gestionnaire) return r;
  // One listing with the configurations: reading each service on its own cost several waits on
  // the manager per service.
  std::vector<ENUM_SERVICE_CONFIG_PROCESS> services;
  if (!EnumServicesConfigEx(gestionnaire.get(), SERVICE_WIN32 | SERVICE_DRIVER, SERVICE_STATE_ALL,
                            services))
    return r;
  const QString fichierExe = AFichierExe.toLower();
  std::map<QString, TypeVersion> versions;
  for (const ENUM_SERVICE_CONFIG_PROCESS &s : services) {
    const ENUM_SERVICE_STATUS_PROCESS &e = s.Service;
    if (!e.lpDisplayName.startsWith(PrefixeVelmo)) continue;
    // The criterion may appear in the title or in the service name, and case counts; an empty one
    // accepts everything.
    if (!ACritereTitre.isEmpty() && !e.lpDisplayName.contains(ACritereTitre) &&
        !e.lpServiceName.contains(ACritereTitre))
      continue;
    TypeInfosServiceNT infos;
    infos.Ident = e.lpServiceName;
    // Without a configuration the title and program stay unset, so such a service passes only when
    // no program filter is given.
    if (s.ConfigLue) RemplirConfig(s.Config, infos, &versions);
    infos.Etat = e.ServiceStatusProcess.dwCurrentState;
    infos.Description = s.Description;
    if (!fichierExe.isEmpty() &&
        !ProgrammeFiltre(infos.Executable).toLower().startsWith(fichierExe))
      continue;
    auto position = r.begin();
    // Insertion keeps the list sorted without regard to case; on equal titles the newcomer goes
    // before the one already there.
    while (position != r.end() && position->Titre.compare(infos.Titre, Qt::CaseInsensitive) < 0)
      ++position;
    r.insert(position, std::move(infos));
  }
  return r;
}

bool TServiceControlManager::GetInfosServiceNT(const QString &AIdentifiantServiceNT,
                                               TypeInfosServiceNT &AInfosServiceNT) {
  const THandleScm gestionnaire(OpenSCManager(QString(), QString(), SC_MANAGER_CONNECT));
  if (!gestionnaire) {
    AInfosServiceNT = TypeInfosServiceNT{};
    return false;
  }
  return GetInfosServiceNT(gestionnaire.get(), AIdentifiantServiceNT, AInfosServiceNT);
}

bool TServiceControlManager::GetInfosServiceNT(SC_HANDLE AHandleGestionnaire,
                                               const QString &AIdentifiantServiceNT,
                                               TypeInfosServiceNT &AInfosServiceNT) {
  // Cleared before the service is opened, so a failure leaves no values from an earlier call. The
  // name must therefore not be a reference to this structure's own Ident.
  AInfosServiceNT = TypeInfosServiceNT{};
  const THandleScm service(OpenService(AHandleGestionnaire, AIdentifiantServiceNT,
                                       SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS));
  if (!service) return false;
  AInfosServiceNT.Ident = AIdentifiantServiceNT;
  QUERY_SERVICE_CONFIG config;
  // From here each query is optional: one that fails leaves its fields at their defaults, and the
  // result stays true because the service exists.
  if (QueryServiceConfig(service.get(), config)) RemplirConfig(config, AInfosServiceNT, nullptr);
  SERVICE_STATUS_PROCESS status;
  if (QueryServiceStatusEx(service.get(), status)) AInfosServiceNT.Etat = status.dwCurrentState;
  SERVICE_CONFIG2 description;
  if (QueryServiceConfig2(service.get(), SERVICE_CONFIG_DESCRIPTION, description))
    AInfosServiceNT.Description = description.lpDescription;
  return true;
}

// Brings a service to the requested state, 0 meaning deletion, and waits while it is in
// transition. Returns whether the state was reached, with the last one read in AEtatObtenu. A
// failed open or command raises an exception, whereas a service that stops progressing gives
// false.
bool TServiceControlManager::ChangerEtatServiceNT(const QString &AIdentService, DWORD AEtatDemande,
                                                  const ComPtr<IAttente> &AAttente,
                                                  DWORD &AEtatObtenu, DWORD &AExitCodeSpecifique) {
  AExitCodeSpecifique = 0;
  const THandleScm gestionnaire(OpenSCManager(QString(), QString(), SC_MANAGER_ALL_ACCESS));
  if (!gestionnaire) ErreurInterne("OpenSCManager");
  THandleScm service(OpenService(gestionnaire.get(), AIdentService, SERVICE_ALL_ACCESS));
  if (!service) ErreurInterne("OpenService");

  // After a deletion the handle is gone: the service is looked up by name again, and one that
  // can no longer be found or read is in state 0.
  auto lireStatus = [&](SERVICE_STATUS_PROCESS &AStatus) {
    AStatus = SERVICE_STATUS_PROCESS{};
    if (service) {
      if (!QueryServiceStatusEx(service.get(), AStatus)) AStatus = SERVICE_STATUS_PROCESS{};
      return;
    }
    const THandleScm rouvert(OpenService(gestionnaire.get(), AIdentService, SERVICE_QUERY_STATUS));
    if (!rouvert || !QueryServiceStatusEx(rouvert.get(), AStatus))
      AStatus = SERVICE_STATUS_PROCESS{};
  };

  SERVICE_STATUS_PROCESS status;
  lireStatus(status);
  AEtatObtenu = status.dwCurrentState;
  if (status.dwCurrentState == AEtatDemande) return true;

  switch (AEtatDemande) {
    case 0:
      if (!DeleteService(service.get())) ErreurInterne("DeleteService");
      // The deletion cannot complete while this handle is open. Releasing it also makes lireStatus
      // look the service up by name.
      service.reset();
      break;
    case SERVICE_STOPPED: {
      SERVICE_STATUS_PROCESS retour;
      // A stop refused because the service is already stopping is accepted: the wait below serves
      // that stop just as well.
      if (!ControlService(service.get(), SERVICE_CONTROL_STOP, retour) &&
          !(GetLastError() == ERROR_SERVICE_CANNOT_ACCEPT_CTRL &&
            retour.dwCurrentState == SERVICE_STOP_PENDING))
        ErreurInterne("ControlService");
      break;
    }
    case SERVICE_RUNNING:
      if (!StartService(service.get())) ErreurInterne("StartService");
      break;
    // For any other state no command is sent; the method only waits and compares.
    default:
      break;
  }

  AttendreDelai(AAttente, TourMs);
  lireStatus(status);
  // The hint from this first reading is kept for the whole wait; a service that gives none gets 10
  // seconds.
  const uint64_t attente = status.dwWaitHint ? status.dwWaitHint : AttenteParDefautMs;
  uint64_t echeance = Horloge().TickCount() + attente;
  DWORD checkPoint = status.dwCheckPoint;
  while (EstEtatEnCours(status.dwCurrentState)) {
    AttendreDelai(AAttente, TourMs);
    lireStatus(status);
    // A rising checkpoint is the service's sign of progress and renews the time allowed. With no
    // hint and a start at tick 50000, the deadline is 60000; progress seen at 55000 moves it to
    // 65000. A transition may thus last long as long as it advances.
    if (status.dwCheckPoint > checkPoint) {
      echeance = Horloge().TickCount() + attente;
      checkPoint = status.dwCheckPoint;
    } else if (Horloge().TickCount() > echeance) {
      break;
    }
  }
  AEtatObtenu = status.dwCurrentState;
  const bool atteint = status.dwCurrentState == AEtatDemande;
  // The service's own error code is passed on only for a failed start; in the other cases it stays
  // 0.
  if (!atteint && AEtatDemande == SERVICE_RUNNING)
    AExitCodeSpecifique = status.dwServiceSpecificExitCode;
  return atteint;
}

// State 0 and unknown values give an empty label.
QString TServiceControlManager::GetLibelleEtat(const TypeInfosServiceNT &AInfos) {
  switch (AInfos.Etat) {
    case SERVICE_STOPPED:
      return ServiceControlManager_RS_EtatArrete;
    case SERVICE_START_PENDING:
      return ServiceControlManager_RS_EtatDemarrageEnCours;
    case SERVICE_STOP_PENDING:
      return ServiceControlManager_RS_EtatArretEnCours;
    case SERVICE_RUNNING:
      return ServiceControlManager_RS_EtatDemarre;
    case SERVICE_CONTINUE_PENDING:
      return ServiceControlManager_RS_EtatRedemarrageEnCours;
    case SERVICE_PAUSE_PENDING:
      return ServiceControlManager_RS_EtatVaEtreSuspendu;
    case SERVICE_PAUSED:
      return ServiceControlManager_RS_EtatSuspendu;
    default:
      return QString();
  }
}

QString TServiceControlManager::GetLibelleModeDemarrage(const TypeInfosServiceNT &AInfos) {
  switch (AInfos.ModeDemarrage) {
    // Services started at boot, by the system or automatically share one label, so the original
    // start type cannot be recovered from the text.
    case SERVICE_BOOT_START:
    case SERVICE_SYSTEM_START:
    case SERVICE_AUTO_START:
      return ServiceControlManager_RS_ModeAutomatique;
    case SERVICE_DEMAND_START:
      return ServiceControlManager_RS_ModeManuel;
    case SERVICE_DISABLED:
      return ServiceControlManager_RS_ModeDesactive;
    default:
      return QString();
  }
}
