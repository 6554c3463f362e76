// The radio button of the toolkit stand-in: checking one unchecks the other radio buttons of the
// same parent, which makes a group of them.
#pragma once
#include "platform/vcl/controles/StdCtrls.h"

class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent *AOwner);
  virtual bool GetChecked() const { return FChecked; }
  // Checking fires OnClick and unchecks the siblings; unchecking fires nothing.
  virtual void SetChecked(bool AValeur);

 protected:
  // The platform's check mark alone (BM_SETCHECK): no sibling unchecked, no click, the tab stop
  // kept; for a derived button that keeps its group itself.
  void SetCocheNative(bool AValeur);
  bool GetCocheNative() const { return FChecked; }
  // A click checks (a checked radio button stays checked).
  void Click() override;
  void Paint() override;
  LRESULT CodeDialogue() const override { return DLGC_RADIOBUTTON; }
  // BM_GETCHECK answers GetChecked (1 checked, 0 not).
  void WndProc(TMessage &Message) override;

 private:
  bool FChecked = false;
};
