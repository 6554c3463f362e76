// The idle-time check that keeps the program's HTTP sessions in step with a configuration another
// process or thread changed while the HTTP configuration dialog is open: the open sessions are
// reconfigured, and the dialog redrawn, as soon as the loop has nothing else to do. Main thread.
#pragma once
#include "core/application/ServiceVelmo.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"

class TServiceVerificationChangementConfig : public TServiceVelmoNonReentrant {
 public:
  explicit TServiceVerificationChangementConfig(const ComPtr<IConfigClientsHttp> &AConfigHttp)
      : FConfigHttp(AConfigHttp) {}

  // Asks for the check without the system's settings (reading them at every idle turn would
  // cost far more than the program's own file); always done for this turn.
  bool Traiter() override;

 private:
  ComPtr<IConfigClientsHttp> FConfigHttp;
};
