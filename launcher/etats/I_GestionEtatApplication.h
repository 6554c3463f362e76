// The launcher's state machine as the step frames reach it through the service registry: one
// step at a time is shown, and a frame that must leave its step asks for the state to show.
#pragma once
#include "launcher/utilisateurs/EtatLanceur.h"
#include "platform/base/Interface.h"
#include "platform/base/Types.h"

struct IGestionEtatApplication : IInterface {
  DECLARE_IID(IInterface, "{CE8DE47C-4AD9-4353-8AF5-0BCBF3F3C628}");
  // The number of a TEtatLanceur; any other number (0 among them) changes nothing.
  virtual void ChangerEtat(Byte AEtat) = 0;
  void ChangerEtat(TEtatLanceur AEtat) { ChangerEtat(static_cast<Byte>(AEtat)); }
};
