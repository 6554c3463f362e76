// The radio button of the toolkit stand-in: checking one unchecks the other radio buttons of the
// same parent, which makes a group of them.
#pragma once
#include "platform/vcl/StdCtrls.h"

class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent *AOwner);
  bool GetChecked() const { return FChecked; }
  // Checking fires OnClick and unchecks the siblings; unchecking fires nothing.
  void SetChecked(bool AValeur);

 protected:
  // A click checks (a checked radio button stays checked).
  void Click() override;
  void Paint() override;
  LRESULT CodeDialogue() const override { return DLGC_RADIOBUTTON; }

 private:
  bool FChecked = false;
};
