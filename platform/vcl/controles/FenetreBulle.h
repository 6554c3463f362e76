// The hint window of the toolkit stand-in: a borderless top-level control that shows a hint's
// text on its colour, above the other windows and without taking the activation.
#pragma once
#include "platform/vcl/controles/Controls.h"

class THintWindow : public TCustomControl {
 public:
  explicit THintWindow(TComponent *AOwner);
  // The size the text needs within AMaxWidth, at the origin.
  virtual TRect CalcHintRect(int AMaxWidth, const QString &AHint, void *AData);
  // Shows the text at the screen rectangle.
  virtual void ActivateHint(const TRect &ARect, const QString &AHint);
  // Hides the window.
  void ReleaseHandle();

 protected:
  void Paint() override;
};
