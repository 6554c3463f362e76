// The maker's Windows services as the administration tool handles them: install, remove one or
// all, list, read one, start or stop one, through the Service Control Manager
// (platform/scm/gestionnaire/GestionnaireServices.h). The maker's services are those whose
// display name begins with "Velmo - ". Stateless: every routine opens and closes its own handles.
// Main thread of the administration tool (the state change waits through the IAttente it is
// given, which keeps the interface alive).
#pragma once
#include <vector>

#include <QString>
#include <QStringList>

#include "core/donnees/Version.h"
#include "core/objets/I_Attente.h"
#include "platform/base/Types.h"
#include "platform/scm/gestionnaire/GestionnaireServices.h"

struct TypeInfosServiceNT {
  QString Ident;
  QString Titre;
  QString Description;
  TypeVersion Version;
  QString Executable;
  // 1 stopped ... 7 paused; 0 when it could not be read.
  DWORD Etat = 0;
  // 0 boot ... 4 disabled; 5 when the configuration could not be read.
  DWORD ModeDemarrage = 5;
};

// A snapshot of the computer's services (name, display name and status per entry).
class TListeServices {
 public:
  // False, and no entry, without a manager handle or when the enumeration fails. A service type
  // of 0 means services and drivers.
  bool Charger(SC_HANDLE AHandleGestionnaire, DWORD AServiceType);
  // Entry AIndice counted from 1; nullptr for 0 or above the count.
  const ENUM_SERVICE_STATUS_PROCESS *GetService(int AIndice) const;
  int GetCount() const { return FCount; }

 private:
  std::vector<ENUM_SERVICE_STATUS_PROCESS> FServices;
  int FCount = 0;
};

class TServiceControlManager {
 public:
  TServiceControlManager() = delete;

  // True when the service was created and, when asked, its delayed start set. The binary path is
  // the quoted program, a blank, the parameters and " -svc".
  static bool InstallerServiceNT(const QString &AIdentifiant, const QString &ATitre,
                                 const QString &ADescription, const QString &AExecutable,
                                 const QString &AParametresLigneDeCommande,
                                 const QString &ANomCompte, const QString &AMotDePasse,
                                 const QStringList &ADependances, bool AAjouterPrefixeVelmo,
                                 bool ADebutDiffere);
  static bool DesinstallerServiceNT(const QString &AIdentService);
  // Removes each of the maker's services the criterion selects and tells, one CR LF separated line
  // per service, the state it is left in. Waits a second per service on the clock.
  static void DesinstallerServicesVelmo(const QString &ACritereTitre, QString &AMessage);
  // The maker's services, sorted by display name without regard to case (among equal names the
  // later found first); empty when the manager cannot be read.
  static std::vector<TypeInfosServiceNT> ListerServicesVelmo(const QString &ACritereTitre,
                                                             const QString &AFichierExe);
  static bool GetInfosServiceNT(const QString &AIdentifiantServiceNT,
                                TypeInfosServiceNT &AInfosServiceNT);
  static bool GetInfosServiceNT(SC_HANDLE AHandleGestionnaire, const QString &AIdentifiantServiceNT,
                                TypeInfosServiceNT &AInfosServiceNT);
  // AEtatDemande: 0 remove, 1 stopped, 4 running. Raises the internal error "Erreur interne
  // (<call>, 0x<code>) : <system text>" when the manager, the service, the deletion, the stop or
  // the start is refused. A time-out is no error: false, with the last state read (still a
  // pending one) in AEtatObtenu. Turns the main loop (through AAttente, a second per turn).
  static bool ChangerEtatServiceNT(const QString &AIdentService, DWORD AEtatDemande,
                                   const ComPtr<IAttente> &AAttente, DWORD &AEtatObtenu,
                                   DWORD &AExitCodeSpecifique);

  // "Arrêté", "Démarrage en cours", ... for states 1 to 7; empty otherwise.
  static QString GetLibelleEtat(const TypeInfosServiceNT &AInfos);
  // "Automatique" (0 to 2), "Manuel" (3), "Désactivé" (4); empty otherwise.
  static QString GetLibelleModeDemarrage(const TypeInfosServiceNT &AInfos);
};
