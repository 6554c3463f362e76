// What a window answers when the application's windows are being disabled for a wait: true
// keeps it enabled (the wait forms do).
#pragma once
#include "platform/base/Interface.h"

struct IRequeteFenetreDesactivable : IInterface {
  DECLARE_IID(IInterface, "{8C0F68B9-CDDA-4BA3-A017-61BD96EA5913}");
  virtual bool ResteActiveLorsDeLaDesactivation() = 0;
};
