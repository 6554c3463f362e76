/*
 * Offers the Windows service control functions on top of systemd. Opening the manager connects to
 * the bus, and the service handles opened from it share that connection; later calls first resolve
 * their handle and check its rights. Running state comes from systemd's properties, while
 * configuration comes from unit files in the system units folder and from whether the service and
 * its timer are enabled. Changes to those files are followed by a manager reload, without which
 * systemd would keep working from the old definitions. Results go through SetLastError: 0 on
 * success, the Windows number on failure.
 */
#include "platform/scm/gestionnaire/GestionnaireServices.h"

#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/crypto/GroupesProcessus.h"
#include "platform/scm/gestionnaire/ConnexionBus.h"
#include "platform/scm/unites/FichierUnite.h"

using namespace Qt::Literals::StringLiterals;

// What a handle points to, for the manager and for a service alike. Nom and Chemin stay empty for
// the manager. The shared Bus lets a service handle keep working after the manager handle it came
// from is closed.
struct TObjetScm {
  bool Gestionnaire = false;
  // The rights granted at opening. They are not changed afterwards, and Objet compares each
  // request with them.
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
// The rights a process that is not elevated may ask for, and also what a generic read request is
// widened to; the service set below plays the same two roles.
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

// The insertion happens while AObjet still owns the object, so an exception there frees it. After
// the release, CloseServiceHandle is what deletes it.
SC_HANDLE Enregistrer(std::unique_ptr<TObjetScm> AObjet) {
  TVerrou verrou(GVerrouHandles);
  GHandles.insert(AObjet.get());
  return AObjet.release();
}

// Returns false so that a caller can set the error and leave in one statement.
bool Echec(DWORD AErreur) {
  SetLastError(AErreur);
  return false;
}

// The object behind a handle of the expected kind holding the right; nullptr with the error set.
TObjetScm *Objet(SC_HANDLE AHandle, bool AGestionnaire, DWORD ADroit) {
  {
    // Membership is tested before the handle is dereferenced, so the order of these conditions
    // matters. The lock ends with this block and does not cover the use of the returned pointer: a
    // caller must not close a handle while another call is using it.
    TVerrou verrou(GVerrouHandles);
    if (!AHandle || !GHandles.contains(AHandle) || AHandle->Gestionnaire != AGestionnaire) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  // Every requested bit must be present, not just one of them.
  if ((AHandle->Acces & ADroit) != ADroit) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return AHandle;
}

QString FichierUnite(const QString &ANom, const char *ASuffixe) {
  return DossierUnitesSysteme() + u'/' + ANom + QLatin1StringView(ASuffixe);
}

// QSaveFile writes to a temporary file and puts it in place at commit, so a reader sees the old
// content or the new, never half of it. If a write fails, the previous file stays.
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
  // Checked before readAll so that an oversized file is never loaded; it gets the same error as
  // one that does not parse.
  if (f.size() > TFichierUnite::TailleMaximale) return Echec(ERROR_INVALID_DATA);
  // The parser reports bad content by exception, which stops here and becomes an error number.
  // ADefinition is assigned only after the whole file has been converted.
  try {
    ADefinition = TDefinitionService::DepuisFichier(TFichierUnite::Lire(f.readAll()));
    return true;
  } catch (const Exception &) {
    return Echec(ERROR_INVALID_DATA);
  }
}

// The text is produced before the disk is touched, so a definition that cannot be written out
// leaves the existing file as it was. The caller still has to call Recharger for systemd to see
// the change.
bool EcrireDefinition(const QString &ANom, const TDefinitionService &ADefinition) {
  QByteArray octets;
  try {
    octets = ADefinition.EnFichier().Ecrire();
  } catch (const Exception &) {
    return Echec(ERROR_INVALID_PARAMETER);
  }
  return EcrireFichier(FichierUnite(ANom, ".service"), octets);
}

// Makes systemd read its unit files again; needed after one is written or removed.
bool Recharger(TConnexionBus &ABus) {
  DWORD erreur = 0;
  if (!ABus.AppelerGestionnaire(erreur, "Reload", "")) return Echec(erreur);
  return true;
}

// The last argument is the number of Booleans each method takes after the list: two for enabling,
// one for disabling.
bool Activer(TConnexionBus &ABus, const QString &AUnite, bool AActiver) {
  DWORD erreur = 0;
  const bool ok = AActiver ? bool(ABus.AppelerAvecListe(erreur, "EnableUnitFiles", {AUnite}, 2))
                           : bool(ABus.AppelerAvecListe(erreur, "DisableUnitFiles", {AUnite}, 1));
  return ok || Echec(erreur);
}

// Failure gives an empty string and leaves the last error alone, because callers treat "no answer"
// and "no such file" alike, as not enabled. The text belongs to the reply, hence the copy before
// returning.
QString EtatFichierUnite(TConnexionBus &ABus, const QString &AUnite) {
  DWORD erreur = 0;
  TPointeurMessageBus r =
      ABus.AppelerGestionnaire(erreur, "GetUnitFileState", "s", AUnite.toUtf8().constData());
  const char *etat = nullptr;
  if (!r || sd_bus_message_read(r.get(), "s", &etat) < 0 || !etat) return QString();
  return QString::fromUtf8(etat);
}

// Whether a unit's properties say it is registered or still running (1060 otherwise).
bool UniteExiste(const TProprietesBus &AUnite) {
  QString chargement, actif;
  if (!AUnite.Texte("LoadState", chargement) || !AUnite.Texte("ActiveState", actif))
    return Echec(RPC_S_SERVER_UNAVAILABLE);
  // A unit whose file is gone but which is still "active" or "deactivating" passes, so a deleted
  // service can be followed until it stops. "not-found" with "inactive" is refused.
  if (chargement != u"loaded" && (actif == u"inactive" || actif == u"failed"))
    return Echec(ERROR_SERVICE_DOES_NOT_EXIST);
  return true;
}

// The unit's object path after loading it, and whether it is registered or still running.
bool ChargerUnite(TConnexionBus &ABus, const QString &ANom, QString &AChemin) {
  // LoadUnit also gives a path for a name that has no unit file, so getting a path proves nothing;
  // the properties read afterwards decide. AChemin may already be set when this returns false.
  DWORD erreur = 0;
  TPointeurMessageBus r = ABus.AppelerGestionnaire(erreur, "LoadUnit", "s",
                                                   (ANom + u".service"_s).toUtf8().constData());
  const char *chemin = nullptr;
  if (!r) return Echec(erreur);
  if (sd_bus_message_read(r.get(), "o", &chemin) < 0 || !chemin)
    return Echec(RPC_S_SERVER_UNAVAILABLE);
  AChemin = QString::fromUtf8(chemin);
  TProprietesBus unite;
  if (!ABus.LireProprietes(erreur, AChemin, InterfaceUnite, unite)) return Echec(erreur);
  return UniteExiste(unite);
}

// States not named here, such as "inactive" and "failed", count as stopped; a failure shows in the
// exit codes instead.
DWORD EtatWindows(const QString &AEtatActif) {
  if (AEtatActif == u"activating") return SERVICE_START_PENDING;
  if (AEtatActif == u"deactivating") return SERVICE_STOP_PENDING;
  if (AEtatActif == u"active") return SERVICE_RUNNING;
  if (AEtatActif == u"reloading") return SERVICE_CONTINUE_PENDING;
  return SERVICE_STOPPED;
}

// The status the unit's and the service's properties give; false (1722) when one it needs is
// missing.
bool StatusDepuisProprietes(const TProprietesBus &AUnite, const TProprietesBus &AService,
                            SERVICE_STATUS_PROCESS &AStatus) {
  AStatus = SERVICE_STATUS_PROCESS{};
  QString actif;
  quint64 sortie = 0, pid = 0, delai = 0;
  if (!AUnite.Texte("ActiveState", actif) || !AService.Entier("ExecMainStatus", sortie) ||
      !AService.Entier("MainPID", pid))
    return Echec(RPC_S_SERVER_UNAVAILABLE);
  AStatus.dwCurrentState = EtatWindows(actif);
  // Stop is announced only while running, which agrees with ControlService refusing controls in
  // the pending states.
  if (AStatus.dwCurrentState == SERVICE_RUNNING) AStatus.dwControlsAccepted = SERVICE_ACCEPT_STOP;
  if (AStatus.dwCurrentState != SERVICE_STOPPED) AStatus.dwProcessId = static_cast<DWORD>(pid);
  // A main process that ended with status 3 gives a specific code of 3 and
  // ERROR_SERVICE_SPECIFIC_ERROR as the general code; status 0 gives 0 in both.
  AStatus.dwServiceSpecificExitCode = static_cast<DWORD>(sortie);
  AStatus.dwWin32ExitCode = sortie ? ERROR_SERVICE_SPECIFIC_ERROR : 0;
  const char *proprieteDelai = AStatus.dwCurrentState == SERVICE_STOP_PENDING ? "TimeoutStopUSec"
                               : AStatus.dwCurrentState == SERVICE_START_PENDING
                                   ? "TimeoutStartUSec"
                                   : nullptr;
  // Microseconds become milliseconds: 90000000 gives a hint of 90000. systemd writes "no limit" as
  // the largest 64-bit number, which the minimum brings down to 0xFFFFFFFF instead of letting the
  // cast cut it. A missing time limit leaves the hint at 0 and is not an error.
  if (proprieteDelai && AService.Entier(proprieteDelai, delai))
    AStatus.dwWaitHint = static_cast<DWORD>(std::min<quint64>(delai / 1000, 0xFFFFFFFFu));
  // Only the simulator counts the extensions; systemd has no such property, and then no check
  // point ever grows.
  quint64 prolongations = 0;
  if (AStatus.dwCurrentState != SERVICE_STOPPED &&
      AService.Entier(ProprieteProlongations, prolongations))
    AStatus.dwCheckPoint = static_cast<DWORD>(prolongations);
  SetLastError(0);
  return true;
}

// Two calls, each interface's properties whole.
bool LireStatus(TConnexionBus &ABus, const QString &AChemin, SERVICE_STATUS_PROCESS &AStatus) {
  // Cleared first so that a failed read does not leave an earlier status in the caller's
  // structure.
  AStatus = SERVICE_STATUS_PROCESS{};
  DWORD erreur = 0;
  TProprietesBus unite, service;
  if (!ABus.LireProprietes(erreur, AChemin, InterfaceUnite, unite) ||
      !ABus.LireProprietes(erreur, AChemin, InterfaceService, service))
    return Echec(erreur);
  return StatusDepuisProprietes(unite, service, AStatus);
}

// The start type the enablement of the service's unit and of its timer gives ("" when unread).
DWORD TypeDemarrage(const QString &AEtatService, const QString &AEtatMinuterie) {
  // The timer counts as much as the service because a delayed start enables the timer and disables
  // the service: "disabled" with an "enabled" timer is still an automatic start.
  if (AEtatMinuterie == u"enabled" || AEtatService == u"enabled") return SERVICE_AUTO_START;
  if (AEtatService == u"masked") return SERVICE_DISABLED;
  return SERVICE_DEMAND_START;
}

void ConfigDepuisDefinition(const TDefinitionService &ADefinition, DWORD ATypeDemarrage,
                            QUERY_SERVICE_CONFIG &AConfig) {
  AConfig = QUERY_SERVICE_CONFIG{};
  AConfig.dwStartType = ATypeDemarrage;
  AConfig.lpBinaryPathName = ADefinition.CheminBinaire;
  AConfig.lpDependencies = ADefinition.Dependances;
  // An empty account in the definition stands for LocalSystem; CreateService makes the opposite
  // conversion when it stores one.
  AConfig.lpServiceStartName = ADefinition.Compte.isEmpty() ? u"LocalSystem"_s : ADefinition.Compte;
  AConfig.lpDisplayName = ADefinition.Titre;
}

// The listing behind EnumServicesStatusEx and EnumServicesConfigEx: the unit files listed with
// their enablement (what GetUnitFileState says of each), then every unit loaded, then the
// properties of all its interfaces read in one GetAll per unit (an empty interface name asks for
// them all), each of the last two steps sent as one lot. A unit that does not load or read
// is left out, as it was when read one by one.
bool EnumererServices(SC_HANDLE hSCManager, DWORD dwServiceType, DWORD dwServiceState, bool AConfig,
                      std::vector<ENUM_SERVICE_CONFIG_PROCESS> &AServices) {
  AServices.clear();
  TObjetScm *gestionnaire = Objet(hSCManager, true, SC_MANAGER_ENUMERATE_SERVICE);
  if (!gestionnaire) return false;
  // Only own-process services exist here, so asking for other types alone succeeds with an empty
  // list.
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
  QHash<QString, QString> activations;
  const char *chemin = nullptr, *etat = nullptr;
  int lu = 0;
  // The read returns 1 for each pair, 0 at the end of the array and a negative number on error,
  // which is why lu is tested again after the loop.
  while ((lu = sd_bus_message_read(r.get(), "(ss)", &chemin, &etat)) > 0) {
    // "/etc/systemd/system/foo.service" is recorded as "foo.service" and listed as "foo", the
    // suffix being 8 characters long. Timers are recorded too, since the start type needs them,
    // but not listed. Names with '@' are templates or their instances and are skipped.
    const QString fichier = QFileInfo(QString::fromUtf8(chemin)).fileName();
    activations.insert(fichier, QString::fromUtf8(etat ? etat : ""));
    if (fichier.endsWith(u".service") && !fichier.contains(u'@')) noms << fichier.chopped(8);
  }
  if (lu < 0) return Echec(RPC_S_SERVER_UNAVAILABLE);

  // Entry i belongs to noms[i], so the vector keeps its full size even when a call fails.
  std::vector<TAppelEnLot> chargements(size_t(noms.size()));
  for (qsizetype i = 0; i < noms.size(); ++i)
    chargements[size_t(i)].Appel = bus.NouvelAppelGestionnaire(
        "LoadUnit", "s", (noms[i] + u".service"_s).toUtf8().constData());
  // False means the connection itself failed, which ends the listing; a single refused call only
  // leaves its entry without a reply.
  if (!bus.AppelerEnLot(chargements)) return Echec(RPC_S_SERVER_UNAVAILABLE);

  // Per loaded unit, its properties of every interface in one GetAll (an empty interface name).
  std::vector<qsizetype> charges;
  std::vector<TAppelEnLot> lectures;
  for (qsizetype i = 0; i < noms.size(); ++i) {
    const char *cheminUnite = nullptr;
    TAppelEnLot &c = chargements[size_t(i)];
    if (!c.Reponse || sd_bus_message_read(c.Reponse.get(), "o", &cheminUnite) < 0 || !cheminUnite)
      continue;
    const QString cheminObjet = QString::fromUtf8(cheminUnite);
    charges.push_back(i);
    lectures.push_back({bus.NouvelAppelProprietes(cheminObjet, ""), nullptr, 0});
  }
  if (!bus.AppelerEnLot(lectures)) return Echec(RPC_S_SERVER_UNAVAILABLE);

  for (size_t k = 0; k < charges.size(); ++k) {
    const QString &nom = noms[charges[k]];
    const TAppelEnLot &l = lectures[k];
    TProprietesBus unite;
    ENUM_SERVICE_CONFIG_PROCESS e;
    // Lire has to come first because the tests after it look into what it filled. Those tests may
    // set the last error for a unit that is then skipped; the final SetLastError(0) clears it.
    if (!l.Reponse || !unite.Lire(l.Reponse.get()) || !UniteExiste(unite) ||
        !unite.Texte("Description", e.Service.lpDisplayName) ||
        // The one reading holds both the Unit and the Service properties.
        !StatusDepuisProprietes(unite, unite, e.Service.ServiceStatusProcess))
      continue;
    // The pending states count as active, so a service that is still starting is returned for
    // SERVICE_ACTIVE and not for SERVICE_INACTIVE.
    const bool actif = e.Service.ServiceStatusProcess.dwCurrentState != SERVICE_STOPPED;
    if (!(dwServiceState & (actif ? SERVICE_ACTIVE : SERVICE_INACTIVE))) continue;
    e.Service.lpServiceName = nom;
    if (AConfig) {
      TDefinitionService definition;
      // A service whose file is not in the system units folder or does not parse stays in the
      // list, with ConfigLue false to say that Config and Description were not filled.
      e.ConfigLue = LireDefinition(nom, definition);
      if (e.ConfigLue) {
        // The enablement comes from the earlier listing, which saves two calls per service. A
        // service without a timer finds an empty string there, which is read as not enabled.
        ConfigDepuisDefinition(definition,
                               TypeDemarrage(activations.value(nom + u".service"_s),
                                             activations.value(nom + u".timer"_s)),
                               e.Config);
        e.Description = definition.Description;
      }
    }
    AServices.push_back(std::move(e));
  }
  SetLastError(0);
  return true;
}

}  // namespace

SC_HANDLE OpenSCManager(const QString &lpMachineName, const QString &lpDatabaseName,
                        DWORD dwDesiredAccess) {
  // Only the local machine and its active database can be opened; an empty name means the default
  // for either.
  if (!lpMachineName.isEmpty() ||
      (!lpDatabaseName.isEmpty() && lpDatabaseName != u"ServicesActive")) {
    SetLastError(RPC_S_SERVER_UNAVAILABLE);
    return nullptr;
  }
  // One bit outside the read rights is enough to require an elevated process. This comes before
  // the connection, so a refused request costs no bus traffic.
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
  // SC_MANAGER_CONNECT is always granted, because OpenService demands it: a request for 0 still
  // gives a handle that can open services.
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
  // The name goes into a unit name and a file path, so it is validated before either is built.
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
  // Unlike the manager, nothing is added to a specific request: a handle opened with SERVICE_START
  // alone cannot query the status.
  objet->Acces = dwDesiredAccess == SERVICE_ALL_ACCESS || (dwDesiredAccess & GENERIC_READ_SCM)
                     ? dwDesiredAccess | DroitsLectureService
                     : dwDesiredAccess;
  // The connection takes one thread at a time, and that limit covers the manager handle and all
  // the service handles opened from it together.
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
  // SC_MANAGER_CREATE_SERVICE is outside the read rights, so a handle holding it was opened by an
  // elevated process and no second check is made here.
  TObjetScm *gestionnaire = Objet(hSCManager, true, SC_MANAGER_CREATE_SERVICE);
  if (!gestionnaire) return nullptr;
  if (!NomServiceValide(lpServiceName)) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  // Values that would have no effect on the unit are refused rather than ignored. SERVICE_DISABLED
  // is not accepted as a start type at creation.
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
  // The reload comes first so that systemd knows the unit before it is enabled. A demand-start
  // service is not enabled at all.
  if (!Recharger(bus) || (dwStartType == SERVICE_AUTO_START && !Activer(bus, unite, true))) {
    // Saved before the rollback, whose own reload can overwrite the last error. The caller then
    // gets the cause of the failure, and the name is free for another try.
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
  // The file is what marks a service as registered, so deleting it a second time while it still
  // runs gives this error.
  if (!QFileInfo::exists(fichier)) return Echec(ERROR_SERVICE_MARKED_FOR_DELETE);
  TConnexionBus &bus = *service->Bus;
  DWORD erreur = 0;
  // Disabling comes before the files are removed, while systemd can still read their install
  // information. Its result is not looked at, and neither is the timer's removal, since a service
  // without delayed start has no timer. The service is not stopped.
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
  // Delayed start is not in the service's definition: it is a separate timer unit, so this level
  // is handled without reading the service file. Turning the delay off leaves the service enabled,
  // that is, started automatically.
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
    // The service is disabled last, once its timer is enabled. If an earlier step fails, the
    // service's own enablement is unchanged and it still starts as before.
    return Activer(bus, unite, false);
  }
  // The other levels read the whole definition, change their part and write it back, so the fields
  // they do not touch survive.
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
      // Restarts after 5000 and 10000 ms followed by another kind of action give two restarts and
      // a delay of 5000, stored as 5 s. The division drops fractions, so 1500 ms is stored as 1 s.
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

// The definition is read before lpServiceConfig is touched, so a failure leaves the caller's
// structure alone. An enablement that cannot be read does not fail the query; it counts as not
// enabled.
bool QueryServiceConfig(SC_HANDLE hService, QUERY_SERVICE_CONFIG &lpServiceConfig) {
  TObjetScm *service = Objet(hService, false, SERVICE_QUERY_CONFIG);
  if (!service) return false;
  TDefinitionService definition;
  if (!LireDefinition(service->Nom, definition)) return false;
  TConnexionBus &bus = *service->Bus;
  const QString etat = EtatFichierUnite(bus, service->Nom + u".service"_s);
  ConfigDepuisDefinition(definition,
                         TypeDemarrage(etat, EtatFichierUnite(bus, service->Nom + u".timer"_s)),
                         lpServiceConfig);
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
        // The inverse of ChangeServiceConfig2, with the one stored delay repeated: 2 restarts at 5
        // s give two actions of 5000 ms. The limit of 64 bounds the list when the file holds a
        // very large number.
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
  // A control other than stop and interrogate gets no right and is refused before the handle is
  // even looked up.
  const DWORD droit = dwControl == SERVICE_CONTROL_STOP          ? SERVICE_STOP
                      : dwControl == SERVICE_CONTROL_INTERROGATE ? SERVICE_INTERROGATE
                                                                 : 0;
  if (!droit) return Echec(ERROR_INVALID_SERVICE_CONTROL);
  TObjetScm *service = Objet(hService, false, droit);
  if (!service) return false;
  TConnexionBus &bus = *service->Bus;
  // Read before deciding, so the caller has the current status even when the control is then
  // refused for a stopped or pending service.
  if (!LireStatus(bus, service->Chemin, lpStatus)) return false;
  if (lpStatus.dwCurrentState == SERVICE_STOPPED) return Echec(ERROR_SERVICE_NOT_ACTIVE);
  if (lpStatus.dwCurrentState != SERVICE_RUNNING) return Echec(ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
  if (dwControl == SERVICE_CONTROL_STOP) {
    DWORD erreur = 0;
    // systemd replies once the stop job is queued, not once the service has ended, so the status
    // read next may still be a pending one. "replace" lets this job take the place of a
    // conflicting one already queued.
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
  // A service that is still starting or stopping is also refused here, since only the stopped
  // state allows a start.
  if (status.dwCurrentState != SERVICE_STOPPED) return Echec(ERROR_SERVICE_ALREADY_RUNNING);
  if (EtatFichierUnite(bus, service->Nom + u".service"_s) == u"masked")
    return Echec(ERROR_SERVICE_DISABLED);
  DWORD erreur = 0;
  // Success means that the start job was accepted; whether the service comes up has to be followed
  // with QueryServiceStatusEx.
  if (!bus.AppelerGestionnaire(erreur, "StartUnit", "ss",
                               (service->Nom + u".service"_s).toUtf8().constData(), "replace"))
    return Echec(erreur);
  SetLastError(0);
  return true;
}

bool EnumServicesStatusEx(SC_HANDLE hSCManager, DWORD dwServiceType, DWORD dwServiceState,
                          std::vector<ENUM_SERVICE_STATUS_PROCESS> &lpServices) {
  lpServices.clear();
  std::vector<ENUM_SERVICE_CONFIG_PROCESS> services;
  // The false argument keeps the unit files from being opened, as a plain status listing does not
  // need them. The list was cleared beforehand, so it is empty on failure.
  if (!EnumererServices(hSCManager, dwServiceType, dwServiceState, false, services)) return false;
  lpServices.reserve(services.size());
  for (ENUM_SERVICE_CONFIG_PROCESS &s : services) lpServices.push_back(std::move(s.Service));
  return true;
}

bool CloseServiceHandle(SC_HANDLE hSCObject) {
  {
    TVerrou verrou(GVerrouHandles);
    // The erase decides who closes: of two calls with the same handle, one removes it and the
    // other finds nothing and gets the error. The set compares addresses only, so a stale handle
    // is not dereferenced.
    if (!hSCObject || GHandles.erase(hSCObject) == 0) return Echec(ERROR_INVALID_HANDLE);
  }
  // Done outside the lock because dropping the last reference to the connection flushes and closes
  // the bus, which would otherwise hold up every other handle lookup.
  delete hSCObject;
  SetLastError(0);
  return true;
}

bool EnumServicesConfigEx(SC_HANDLE hSCManager, DWORD dwServiceType, DWORD dwServiceState,
                          std::vector<ENUM_SERVICE_CONFIG_PROCESS> &lpServices) {
  return EnumererServices(hSCManager, dwServiceType, dwServiceState, true, lpServices);
}
