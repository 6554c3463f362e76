/*
 * Resends a pending status from the thread's own copy, raising its check point each time. The
 * caller starts the thread; Arreter, which the destructor also runs, signals the end event and
 * waits for Execute to return.
 */
#include "updateclient/service/ThreadSignalementStatusEnCours.h"

#include "core/objets/QvTickCount.h"

TThreadSignalementStatusEnCours::TThreadSignalementStatusEnCours(
    SERVICE_STATUS_HANDLE AHServiceStatus, const SERVICE_STATUS &AStatus, int64_t ATickcountMax)
    : FHServiceStatus(AHServiceStatus), FServiceStatus(AStatus), FTickcountMax(ATickcountMax) {}

TThreadSignalementStatusEnCours::~TThreadSignalementStatusEnCours() {
  // Execute reads the members of this class: it must have ended before they go.
  Arreter();
}

void TThreadSignalementStatusEnCours::Arreter() {
  FEvenementFinSignalementStatusEnCours.Signaler();
  WaitFor();
}

void TThreadSignalementStatusEnCours::Execute() {
  for (;;) {
    // The wait is also the pause between two reports: a signal ends it at once, without another
    // status being sent.
    if (FEvenementFinSignalementStatusEnCours.Attendre(IntervalleMs)) return;
    if (static_cast<int64_t>(TickCountActuel()) > FTickcountMax) return;
    ++FServiceStatus.dwCheckPoint;
    if (!SetServiceStatus(FHServiceStatus, FServiceStatus)) return;
  }
}
