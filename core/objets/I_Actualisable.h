// A view that can be brought up to date: refreshing reads again what it shows from where it comes
// from, so that a caller holding only the interface (a menu command, a timer, a parent form) can
// refresh any such view without knowing its class.
#pragma once
#include "platform/base/Interface.h"

struct IActualisable : IInterface {
  DECLARE_IID(IInterface, "{724632C9-0473-43DB-9FED-FAA24D465567}");
  // Reads the view's content again from its source.
  virtual void Actualiser() = 0;
};
