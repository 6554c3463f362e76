// The thread that keeps the service manager waiting patiently during a long start or stop of a
// service: once a second it sends the pending status again with the next check point, until it
// is stopped, until a tick count limit passes, or until a status cannot be sent.
#pragma once
#include <cstdint>

#include "core/objets/Thread.h"
#include "platform/base/Horloge.h"
#include "platform/scm/StatusService.h"

class TThreadSignalementStatusEnCours final : public TThread {
 public:
  static constexpr uint32_t IntervalleMs = 1000;

  // AStatus is copied: the thread only ever touches its own record. Started by the caller.
  TThreadSignalementStatusEnCours(SERVICE_STATUS_HANDLE AHServiceStatus,
                                  const SERVICE_STATUS &AStatus, int64_t ATickcountMax);
  ~TThreadSignalementStatusEnCours() override;

  // Sets the end event, then waits for the thread to end, without limit.
  void Arreter();

 protected:
  void Execute() override;

 private:
  TEvenement FEvenementFinSignalementStatusEnCours{true};
  SERVICE_STATUS_HANDLE FHServiceStatus;
  SERVICE_STATUS FServiceStatus;
  int64_t FTickcountMax;
};
