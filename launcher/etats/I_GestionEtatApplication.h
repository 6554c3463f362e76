// The launcher's state machine as the step frames reach it through the service registry: one
// step at a time is shown, and a frame that must leave its step asks for the state to show.
#pragma once
#include "platform/base/Interface.h"
#include "platform/base/Types.h"

struct IGestionEtatApplication : IInterface {
  DECLARE_IID(IInterface, "{CE8DE47C-4AD9-4353-8AF5-0BCBF3F3C628}");
  // 1 identification, 2 password change, 3 activation code, 4 invoice number, 5 certificate
  // installed; any other number changes nothing.
  virtual void ChangerEtat(Byte AEtat) = 0;
};
