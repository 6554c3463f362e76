// The toast: a transient message shown over a control, and the process-wide slot of the
// provider that makes one for a control. Only the calls are fixed here; no part of this program
// fills the slot, so without a provider nothing shows. Main thread only.
#pragma once
#include <QString>

#include "platform/base/Interface.h"

class TWinControl;

struct IToast : IInterface {
  DECLARE_IID(IInterface, "{3957C212-5C41-491C-9972-8F38B98AED5A}");
  virtual void Afficher(int ACode, const QString &AMessage, bool AFlag) = 0;
  virtual void Masquer() = 0;
  virtual bool EstVisible() = 0;
};

struct IFournisseurToast : IInterface {
  DECLARE_IID(IInterface, "{3518D3D6-248A-4CA9-8853-63E245D7C1AF}");
  // A toast bound to AControl (which outlives it), or nil.
  virtual ComPtr<IToast> CreerToast(TWinControl *AControl) = 0;
};

// The slot: empty unless something registers a provider.
ComPtr<IFournisseurToast> &FournisseurToast();
