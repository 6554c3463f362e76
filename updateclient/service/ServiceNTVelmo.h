// The service state of the process: whether it runs as a service of the service manager, and,
// for a process that the service side of the framework started as one, the service object with
// its status, its stop reason and the thread that reports a long start or stop. This program
// never creates the service object itself; without one, only the command line tells.
#pragma once
#include <memory>

#include "core/objets/ClasseFinalisable.h"
#include "platform/base/Horloge.h"
#include "platform/base/Types.h"
#include "platform/scm/StatusService.h"
#include "updateclient/service/ThreadSignalementStatusEnCours.h"

enum TypeRaisonArretServiceNT : Byte {
  RA_NonSpecifiee,
  RA_MiseAJour,
  RA_TropInstancesLancees,
  RA_ServeurMemeContexteExecution,
  RA_FichierControleIncorrect,
};

// The service-specific exit code reported at the stop: 0, then 1000 upwards in the order above.
DWORD CodeSortieRaisonArret(TypeRaisonArretServiceNT ARaison);

// The service object, built by the service-side start of a service process.
struct TServiceNTVelmo {
  bool FEstLanceCommeService = false;
  SERVICE_STATUS_HANDLE FHServiceStatus = nullptr;
  SERVICE_STATUS FServiceStatus;
  TypeRaisonArretServiceNT FRaisonArret = RA_NonSpecifiee;
  std::unique_ptr<TThreadSignalementStatusEnCours> FThreadSignalement;
  // Signalled by the service's work when it has ended; the final report waits for it a while.
  std::unique_ptr<TEvenement> FObjetFin;
};

class TSingletonServiceNTVelmo : public TClasseFinalisable {
 public:
  static constexpr uint32_t AttenteObjetFinMs = 5000;

  // With a service object, its flag; otherwise whether a parameter (those after a "--" too) is
  // the switch "svc" behind "-" or "/", letter case ignored. Main thread.
  static bool EstLance();

  // Installs the service object (nullptr: none) and registers the class finaliser once.
  static void DefinirServiceNT(std::unique_ptr<TServiceNTVelmo> AService);
  static TServiceNTVelmo *ServiceNT();

  // The class finaliser: waits the library option TempsRalentissementArretServiceWindows
  // (seconds) when above 0, sends the final stop report when a service object with a status
  // handle exists (the signalling thread stopped, SERVICE_STOPPED with the stop reason's exit
  // code, then at most AttenteObjetFinMs for the end object), and releases the service object.
  static void Finaliser();
};
