#include "platform/scm/gestionnaire/GestionnaireServices.h"

#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/crypto/GroupesProcessus.h"
#include "platform/scm/gestionnaire/ConnexionBus.h"
#include "platform/scm/unites/FichierUnite.h"

using namespace Qt::Literals::StringLiterals;

struct TObjetScm {
  bool Gestionnaire = false;
  DWORD Acces = 0;
  std::shared_ptr<TConnexionBus> Bus;
  QString Nom;     // the service name
  QString Chemin;  // the unit's object path
};

namespace {

constexpr const char *InterfaceUnite = "org.freedesktop.systemd1.Unit";
constexpr const char *InterfaceService = "org.freedesktop.systemd1.Service";
constexpr const char *ProprieteProlongations = "NombreProlongationsDelai";

constexpr DWORD READ_CONTROL_SCM = 0x00020000;
constexpr DWORD DroitsLectureGestionnaire = SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE |
                                            SC_MANAGER_QUERY_LOCK_STATUS | GENERIC_READ_SCM |
                                            READ_CONTROL_SCM;
constexpr DWORD DroitsLectureService = SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS |
                                       SERVICE_ENUMERATE_DEPENDENTS | SERVICE_INTERROGATE |
                                       GENERIC_READ_SCM | READ_CONTROL_SCM;

// The live handles: a handle not in it (closed, or never given) is refused as Windows refuses
// one, instead of being followed.
TMutex GVerrouHandles;
std::set<TObjetScm *> GHandles VELMO_GUARDED_BY(GVerrouHandles);

SC_HANDLE Enregistrer(std::unique_ptr<TObjetScm> AObjet) {
  TVerrou verrou(GVerrouHandles);
  GHandles.insert(AObjet.get());
  return AObjet.release();
}

bool Echec(DWORD AErreur) {
  SetLastError(AErreur);
  return false;
}

// The object behind a handle of the expected kind holding the right; nullptr with the error set.
TObjetScm *Objet(SC_HANDLE AHandle, bool AGestionnaire, DWORD ADroit) {
  {
    TVerrou verrou(GVerrouHandles);
    if (!AHandle || !GHandles.contains(AHandle) || AHandle->Gestionnaire != AGestionnaire) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  if ((AHandle->Acces & ADroit) != ADroit) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return AHandle;
}

QString FichierUnite(const QString &ANom, const char *ASuffixe) {
  return DossierUnitesSysteme() + u'/' + ANom + QLatin1StringView(ASuffixe);
}

bool EcrireFichier(const QString &AChemin, const QByteArray &AOctets) {
  if (!QDir().mkpath(QFileInfo(AChemin).absolutePath())) return Echec(ERROR_ACCESS_DENIED);
  QSaveFile f(AChemin);
  if (!f.open(QIODevice::WriteOnly) || f.write(AOctets) != AOctets.size() || !f.commit())
    return Echec(ERROR_ACCESS_DENIED);
  return true;
}

// The definition in the service's unit file; false with 1072 when the file is gone (the service
// was deleted and still runs) or 1064 when it does not read.
bool LireDefinition(const QString &ANom, TDefinitionService &ADefinition) {
  QFile f(FichierUnite(ANom, ".service"));
  if (!f.open(QIODevice::ReadOnly)) return Echec(ERROR_SERVICE_MARKED_FOR_DELETE);
  if (f.size() > TFichierUnite::TailleMaximale) return Echec(ERROR_INVALID_DATA);
  try {
    ADefinition = TDefinitionService::DepuisFichier(TFichierUnite::Lire(f.readAll()));
    return true;
  } catch (const Exception &) {
    return Echec(ERROR_INVALID_DATA);
  }
}

bool EcrireDefinition(const QString &ANom, const TDefinitionService &ADefinition) {
  QByteArray octets;
  try {
    octets = ADefinition.EnFichier().Ecrire();
  } catch (const Exception &) {
    return Echec(ERROR_INVALID_PARAMETER);
  }
  return EcrireFichier(FichierUnite(ANom, ".service"), octets);
}

bool Recharger(TConnexionBus &ABus) {
  DWORD erreur = 0;
  if (!ABus.AppelerGestionnaire(erreur, "Reload", "")) return Echec(erreur);
  return true;
}

bool Activer(TConnexionBus &ABus, const QString &AUnite, bool AActiver) {
  DWORD erreur = 0;
  const bool ok = AActiver ? bool(ABus.AppelerAvecListe(erreur, "EnableUnitFiles", {AUnite}, 2))
                           : bool(ABus.AppelerAvecListe(erreur, "DisableUnitFiles", {AUnite}, 1));
  return ok || Echec(erreur);
}

QString EtatFichierUnite(TConnexionBus &ABus, const QString &AUnite) {
  DWORD erreur = 0;
  TPointeurMessageBus r =
      ABus.AppelerGestionnaire(erreur, "GetUnitFileState", "s", AUnite.toUtf8().constData());
  const char *etat = nullptr;
  if (!r || sd_bus_message_read(r.get(), "s", &etat) < 0 || !etat) return QString();
  return QString::fromUtf8(etat);
}

// The unit's object path after loading it, and whether it is registered or still running.
bool ChargerUnite(TConnexionBus &ABus, const QString &ANom, QString &AChemin) {
  DWORD erreur = 0;
  TPointeurMessageBus r = ABus.AppelerGestionnaire(erreur, "LoadUnit", "s",
                                                   (ANom + u".service"_s).toUtf8().constData());
  const char *chemin = nullptr;
  if (!r) return Echec(erreur);
  if (sd_bus_message_read(r.get(), "o", &chemin) < 0 || !chemin)
    return Echec(RPC_S_SERVER_UNAVAILABLE);
  AChemin = QString::fromUtf8(chemin);
  QString chargement, actif;
  if (!ABus.LireTexte(erreur, AChemin, InterfaceUnite, "LoadState", chargement) ||
      !ABus.LireTexte(erreur, AChemin, InterfaceUnite, "ActiveState", actif))
    return Echec(erreur);
  if (chargement != u"loaded" && (actif == u"inactive" || actif == u"failed"))
    return Echec(ERROR_SERVICE_DOES_NOT_EXIST);
  return true;
}

DWORD EtatWindows(const QString &AEtatActif) {
  if (AEtatActif == u"activating") return SERVICE_START_PENDING;
  if (AEtatActif == u"deactivating") return SERVICE_STOP_PENDING;
  if (AEtatActif == u"active") return SERVICE_RUNNING;
  if (AEtatActif == u"reloading") return SERVICE_CONTINUE_PENDING;
  return SERVICE_STOPPED;
}

bool LireStatus(TConnexionBus &ABus, const QString &AChemin, SERVICE_STATUS_PROCESS &AStatus) {
  AStatus = SERVICE_STATUS_PROCESS{};
  DWORD erreur = 0;
  QString actif;
  quint64 sortie = 0, pid = 0, delai = 0;
  if (!ABus.LireTexte(erreur, AChemin, InterfaceUnite, "ActiveState", actif) ||
      !ABus.LireEntier(erreur, AChemin, InterfaceService, "ExecMainStatus", 'i', sortie) ||
      !ABus.LireEntier(erreur, AChemin, InterfaceService, "MainPID", 'u', pid))
    return Echec(erreur);
  AStatus.dwCurrentState = EtatWindows(actif);
  if (AStatus.dwCurrentState == SERVICE_RUNNING) AStatus.dwControlsAccepted = SERVICE_ACCEPT_STOP;
  if (AStatus.dwCurrentState != SERVICE_STOPPED) AStatus.dwProcessId = static_cast<DWORD>(pid);
  AStatus.dwServiceSpecificExitCode = static_cast<DWORD>(sortie);
  AStatus.dwWin32ExitCode = sortie ? ERROR_SERVICE_SPECIFIC_ERROR : 0;
  const char *proprieteDelai = AStatus.dwCurrentState == SERVICE_STOP_PENDING ? "TimeoutStopUSec"
                               : AStatus.dwCurrentState == SERVICE_START_PENDING
                                   ? "TimeoutStartUSec"
                                   : nullptr;
  if (proprieteDelai &&
      ABus.LireEntier(erreur, AChemin, InterfaceService, proprieteDelai, 't', delai))
    AStatus.dwWaitHint = static_cast<DWORD>(std::min<quint64>(delai / 1000, 0xFFFFFFFFu));
  // Only the simulator counts the extensions; systemd has no such property, and then no check
  // point ever grows.
  quint64 prolongations = 0;
  if (AStatus.dwCurrentState != SERVICE_STOPPED &&
      ABus.LireEntier(erreur, AChemin, InterfaceService, ProprieteProlongations, 'u',
                      prolongations))
    AStatus.dwCheckPoint = static_cast<DWORD>(prolongations);
  SetLastError(0);
  return true;
}

}  // namespace

SC_HANDLE OpenSCManager(const QString &lpMachineName, const QString &lpDatabaseName,
                        DWORD dwDesiredAccess) {
  if (!lpMachineName.isEmpty() ||
      (!lpDatabaseName.isEmpty() && lpDatabaseName != u"ServicesActive")) {
    SetLastError(RPC_S_SERVER_UNAVAILABLE);
    return nullptr;
  }
  if ((dwDesiredAccess & ~DroitsLectureGestionnaire) && !ProcessusEleve()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  DWORD erreur = 0;
  std::shared_ptr<TConnexionBus> bus = TConnexionBus::Ouvrir(erreur);
  if (!bus) {
    SetLastError(erreur);
    return nullptr;
  }
  auto objet = std::make_unique<TObjetScm>();
  objet->Gestionnaire = true;
  objet->Acces = dwDesiredAccess == SC_MANAGER_ALL_ACCESS || (dwDesiredAccess & GENERIC_READ_SCM)
                     ? dwDesiredAccess | DroitsLectureGestionnaire
                     : dwDesiredAccess | SC_MANAGER_CONNECT;
  objet->Bus = std::move(bus);
  SetLastError(0);
  return Enregistrer(std::move(objet));
}

SC_HANDLE OpenService(SC_HANDLE hSCManager, const QString &lpServiceName, DWORD dwDesiredAccess) {
  TObjetScm *gestionnaire = Objet(hSCManager, true, SC_MANAGER_CONNECT);
  if (!gestionnaire) return nullptr;
  if (!NomServiceValide(lpServiceName)) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  if ((dwDesiredAccess & ~DroitsLectureService) && !ProcessusEleve()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  QString chemin;
  if (!ChargerUnite(*gestionnaire->Bus, lpServiceName, chemin)) return nullptr;
  auto objet = std::make_unique<TObjetScm>();
  objet->Acces = dwDesiredAccess == SERVICE_ALL_ACCESS || (dwDesiredAccess & GENERIC_READ_SCM)
                     ? dwDesiredAccess | DroitsLectureService
                     : dwDesiredAccess;
  objet->Bus = gestionnaire->Bus;
  objet->Nom = lpServiceName;
  objet->Chemin = chemin;
  SetLastError(0);
  return Enregistrer(std::move(objet));
}

SC_HANDLE CreateService(SC_HANDLE hSCManager, const QString &lpServiceName,
                        const QString &lpDisplayName, DWORD dwDesiredAccess, DWORD dwServiceType,
                        DWORD dwStartType, DWORD dwErrorControl, const QString &lpBinaryPathName,
                        const QString &lpLoadOrderGroup, const QStringList &lpDependencies,
                        const QString &lpServiceStartName, const QString & /*lpPassword*/) {
  TObjetScm *gestionnaire = Objet(hSCManager, true, SC_MANAGER_CREATE_SERVICE);
  if (!gestionnaire) return nullptr;
  if (!NomServiceValide(lpServiceName)) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  if (dwServiceType != SERVICE_WIN32_OWN_PROCESS || dwErrorControl != SERVICE_ERROR_NORMAL ||
      !lpLoadOrderGroup.isEmpty() ||
      (dwStartType != SERVICE_AUTO_START && dwStartType != SERVICE_DEMAND_START)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (QFileInfo::exists(FichierUnite(lpServiceName, ".service"))) {
    SetLastError(ERROR_SERVICE_EXISTS);
    return nullptr;
  }
  TDefinitionService definition;
  definition.Titre = lpDisplayName.isEmpty() ? lpServiceName : lpDisplayName;
  definition.CheminBinaire = lpBinaryPathName;
  definition.Dependances = lpDependencies;
  definition.Compte = lpServiceStartName == u"LocalSystem" ? QString() : lpServiceStartName;
  TConnexionBus &bus = *gestionnaire->Bus;
  if (!EcrireDefinition(lpServiceName, definition)) return nullptr;
  const QString unite = lpServiceName + u".service"_s;
  if (!Recharger(bus) || (dwStartType == SERVICE_AUTO_START && !Activer(bus, unite, true))) {
    const DWORD erreur = GetLastError();
    QFile::remove(FichierUnite(lpServiceName, ".service"));
    Recharger(bus);
    SetLastError(erreur);
    return nullptr;
  }
  QString chemin;
  if (!ChargerUnite(bus, lpServiceName, chemin)) return nullptr;
  auto objet = std::make_unique<TObjetScm>();
  objet->Acces = dwDesiredAccess == SERVICE_ALL_ACCESS ? dwDesiredAccess | DroitsLectureService
                                                       : dwDesiredAccess;
  objet->Bus = gestionnaire->Bus;
  objet->Nom = lpServiceName;
  objet->Chemin = chemin;
  SetLastError(0);
  return Enregistrer(std::move(objet));
}

bool DeleteService(SC_HANDLE hService) {
  TObjetScm *service = Objet(hService, false, DELETE_ACCESS);
  if (!service) return false;
  const QString fichier = FichierUnite(service->Nom, ".service");
  if (!QFileInfo::exists(fichier)) return Echec(ERROR_SERVICE_MARKED_FOR_DELETE);
  TConnexionBus &bus = *service->Bus;
  DWORD erreur = 0;
  bus.AppelerAvecListe(erreur, "DisableUnitFiles",
                       {service->Nom + u".service"_s, service->Nom + u".timer"_s}, 1);
  QFile::remove(FichierUnite(service->Nom, ".timer"));
  if (!QFile::remove(fichier)) return Echec(ERROR_ACCESS_DENIED);
  if (!Recharger(bus)) return false;
  SetLastError(0);
  return true;
}

bool ChangeServiceConfig2(SC_HANDLE hService, DWORD dwInfoLevel, const SERVICE_CONFIG2 &lpInfo) {
  TObjetScm *service = Objet(hService, false, SERVICE_CHANGE_CONFIG);
  if (!service) return false;
  TConnexionBus &bus = *service->Bus;
  const QString unite = service->Nom + u".service"_s, minuterie = service->Nom + u".timer"_s;
  if (dwInfoLevel == SERVICE_CONFIG_DELAYED_AUTO_START_INFO) {
    if (!lpInfo.fDelayedAutostart) {
      DWORD erreur = 0;
      bus.AppelerAvecListe(erreur, "DisableUnitFiles", {minuterie}, 1);
      QFile::remove(FichierUnite(service->Nom, ".timer"));
      return Recharger(bus) && Activer(bus, unite, true);
    }
    if (!EcrireFichier(FichierUnite(service->Nom, ".timer"),
                       FichierMinuterieDifferee(service->Nom).Ecrire()))
      return false;
    if (!Recharger(bus) || !Activer(bus, minuterie, true)) {
      const DWORD erreur = GetLastError();
      QFile::remove(FichierUnite(service->Nom, ".timer"));
      Recharger(bus);
      return Echec(erreur);
    }
    return Activer(bus, unite, false);
  }
  TDefinitionService definition;
  if (!LireDefinition(service->Nom, definition)) return false;
  if (dwInfoLevel == SERVICE_CONFIG_DESCRIPTION) {
    definition.Description = lpInfo.lpDescription;
  } else if (dwInfoLevel == SERVICE_CONFIG_FAILURE_ACTIONS) {
    // systemd restarts after one delay, a number of times within a period: the first restart
    // action gives the delay, the restart actions their number.
    const SERVICE_FAILURE_ACTIONS &a = lpInfo.FailureActions;
    DWORD redemarrages = 0, delaiMs = 0;
    for (const SC_ACTION &action : a.lpsaActions) {
      if (action.Type != SC_ACTION_RESTART) continue;
      if (redemarrages++ == 0) delaiMs = action.Delay;
    }
    definition.RedemarrageSurEchec = redemarrages > 0;
    definition.NombreRedemarrages = redemarrages;
    definition.DelaiRedemarrageS = delaiMs / 1000;
    definition.PeriodeRemiseAZeroS = a.dwResetPeriod;
  } else {
    return Echec(ERROR_INVALID_PARAMETER);
  }
  return EcrireDefinition(service->Nom, definition) && Recharger(bus);
}

bool QueryServiceConfig(SC_HANDLE hService, QUERY_SERVICE_CONFIG &lpServiceConfig) {
  TObjetScm *service = Objet(hService, false, SERVICE_QUERY_CONFIG);
  if (!service) return false;
  TDefinitionService definition;
  if (!LireDefinition(service->Nom, definition)) return false;
  TConnexionBus &bus = *service->Bus;
  lpServiceConfig = QUERY_SERVICE_CONFIG{};
  const QString etat = EtatFichierUnite(bus, service->Nom + u".service"_s);
  if (EtatFichierUnite(bus, service->Nom + u".timer"_s) == u"enabled" || etat == u"enabled")
    lpServiceConfig.dwStartType = SERVICE_AUTO_START;
  else if (etat == u"masked")
    lpServiceConfig.dwStartType = SERVICE_DISABLED;
  else
    lpServiceConfig.dwStartType = SERVICE_DEMAND_START;
  lpServiceConfig.lpBinaryPathName = definition.CheminBinaire;
  lpServiceConfig.lpDependencies = definition.Dependances;
  lpServiceConfig.lpServiceStartName =
      definition.Compte.isEmpty() ? u"LocalSystem"_s : definition.Compte;
  lpServiceConfig.lpDisplayName = definition.Titre;
  SetLastError(0);
  return true;
}

bool QueryServiceConfig2(SC_HANDLE hService, DWORD dwInfoLevel, SERVICE_CONFIG2 &lpInfo) {
  TObjetScm *service = Objet(hService, false, SERVICE_QUERY_CONFIG);
  if (!service) return false;
  TDefinitionService definition;
  if (!LireDefinition(service->Nom, definition)) return false;
  switch (dwInfoLevel) {
    case SERVICE_CONFIG_DESCRIPTION:
      lpInfo.lpDescription = definition.Description;
      break;
    case SERVICE_CONFIG_FAILURE_ACTIONS:
      lpInfo.FailureActions = SERVICE_FAILURE_ACTIONS{};
      if (definition.RedemarrageSurEchec) {
        lpInfo.FailureActions.dwResetPeriod = definition.PeriodeRemiseAZeroS;
        for (DWORD i = 0; i < definition.NombreRedemarrages && i < 64; ++i)
          lpInfo.FailureActions.lpsaActions.push_back(
              {SC_ACTION_RESTART, definition.DelaiRedemarrageS * 1000});
      }
      break;
    case SERVICE_CONFIG_DELAYED_AUTO_START_INFO:
      lpInfo.fDelayedAutostart =
          EtatFichierUnite(*service->Bus, service->Nom + u".timer"_s) == u"enabled";
      break;
    default:
      return Echec(ERROR_INVALID_PARAMETER);
  }
  SetLastError(0);
  return true;
}

bool QueryServiceStatusEx(SC_HANDLE hService, SERVICE_STATUS_PROCESS &lpStatus) {
  TObjetScm *service = Objet(hService, false, SERVICE_QUERY_STATUS);
  return service && LireStatus(*service->Bus, service->Chemin, lpStatus);
}

bool ControlService(SC_HANDLE hService, DWORD dwControl, SERVICE_STATUS_PROCESS &lpStatus) {
  const DWORD droit = dwControl == SERVICE_CONTROL_STOP          ? SERVICE_STOP
                      : dwControl == SERVICE_CONTROL_INTERROGATE ? SERVICE_INTERROGATE
                                                                 : 0;
  if (!droit) return Echec(ERROR_INVALID_SERVICE_CONTROL);
  TObjetScm *service = Objet(hService, false, droit);
  if (!service) return false;
  TConnexionBus &bus = *service->Bus;
  if (!LireStatus(bus, service->Chemin, lpStatus)) return false;
  if (lpStatus.dwCurrentState == SERVICE_STOPPED) return Echec(ERROR_SERVICE_NOT_ACTIVE);
  if (lpStatus.dwCurrentState != SERVICE_RUNNING) return Echec(ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
  if (dwControl == SERVICE_CONTROL_STOP) {
    DWORD erreur = 0;
    if (!bus.AppelerGestionnaire(erreur, "StopUnit", "ss",
                                 (service->Nom + u".service"_s).toUtf8().constData(), "replace"))
      return Echec(erreur);
    if (!LireStatus(bus, service->Chemin, lpStatus)) return false;
  }
  SetLastError(0);
  return true;
}

bool StartService(SC_HANDLE hService, const QStringList & /*lpServiceArgVectors*/) {
  TObjetScm *service = Objet(hService, false, SERVICE_START);
  if (!service) return false;
  TConnexionBus &bus = *service->Bus;
  SERVICE_STATUS_PROCESS status;
  if (!LireStatus(bus, service->Chemin, status)) return false;
  if (status.dwCurrentState != SERVICE_STOPPED) return Echec(ERROR_SERVICE_ALREADY_RUNNING);
  if (EtatFichierUnite(bus, service->Nom + u".service"_s) == u"masked")
    return Echec(ERROR_SERVICE_DISABLED);
  DWORD erreur = 0;
  if (!bus.AppelerGestionnaire(erreur, "StartUnit", "ss",
                               (service->Nom + u".service"_s).toUtf8().constData(), "replace"))
    return Echec(erreur);
  SetLastError(0);
  return true;
}

bool EnumServicesStatusEx(SC_HANDLE hSCManager, DWORD dwServiceType, DWORD dwServiceState,
                          std::vector<ENUM_SERVICE_STATUS_PROCESS> &lpServices) {
  lpServices.clear();
  TObjetScm *gestionnaire = Objet(hSCManager, true, SC_MANAGER_ENUMERATE_SERVICE);
  if (!gestionnaire) return false;
  if (!(dwServiceType & SERVICE_WIN32_OWN_PROCESS)) {
    SetLastError(0);
    return true;
  }
  TConnexionBus &bus = *gestionnaire->Bus;
  DWORD erreur = 0;
  TPointeurMessageBus r = bus.AppelerGestionnaire(erreur, "ListUnitFiles", "");
  if (!r) return Echec(erreur);
  if (sd_bus_message_enter_container(r.get(), 'a', "(ss)") < 0)
    return Echec(RPC_S_SERVER_UNAVAILABLE);
  QStringList noms;
  const char *chemin = nullptr, *etat = nullptr;
  int lu = 0;
  while ((lu = sd_bus_message_read(r.get(), "(ss)", &chemin, &etat)) > 0) {
    const QString fichier = QFileInfo(QString::fromUtf8(chemin)).fileName();
    if (fichier.endsWith(u".service") && !fichier.contains(u'@')) noms << fichier.chopped(8);
  }
  if (lu < 0) return Echec(RPC_S_SERVER_UNAVAILABLE);
  for (const QString &nom : noms) {
    QString cheminUnite, titre;
    ENUM_SERVICE_STATUS_PROCESS e;
    if (!ChargerUnite(bus, nom, cheminUnite) ||
        !bus.LireTexte(erreur, cheminUnite, InterfaceUnite, "Description", titre) ||
        !LireStatus(bus, cheminUnite, e.ServiceStatusProcess))
      continue;
    const bool actif = e.ServiceStatusProcess.dwCurrentState != SERVICE_STOPPED;
    if (!(dwServiceState & (actif ? SERVICE_ACTIVE : SERVICE_INACTIVE))) continue;
    e.lpServiceName = nom;
    e.lpDisplayName = titre;
    lpServices.push_back(std::move(e));
  }
  SetLastError(0);
  return true;
}

bool CloseServiceHandle(SC_HANDLE hSCObject) {
  {
    TVerrou verrou(GVerrouHandles);
    if (!hSCObject || GHandles.erase(hSCObject) == 0) return Echec(ERROR_INVALID_HANDLE);
  }
  delete hSCObject;
  SetLastError(0);
  return true;
}
