// What the program's own forms answer besides the toolkit's form: the close without
// confirmation and whether the form is being shown modally. Forms are not counted: their life
// follows their owner.
#pragma once
#include "platform/base/Interface.h"

struct IQvForm : IInterface {
  DECLARE_IID(IInterface, "{03E9A891-8013-42E0-913E-59E69AA3D2CE}");
  virtual void SetFermetureSansConfirmation(bool AValeur) = 0;
  virtual bool GetFermetureSansConfirmation() = 0;
  virtual bool EstModale() = 0;
};
