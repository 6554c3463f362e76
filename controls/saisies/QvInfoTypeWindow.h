// The white tip window an edit shows next to itself to explain a refused key.
#pragma once
#include "platform/vcl/controles/FenetreBulle.h"

class TInfoTipWindow : public THintWindow {
 public:
  // FControl is the owner, when it is a control.
  explicit TInfoTipWindow(TComponent *AOwner);
  // Shows ATexte (at most 250 pixels wide at the screen's DPI) with its top-left corner at
  // APointAncrage, moved up by its height when it would pass the right edge of AMoniteur (down
  // by the window's height when up would pass the monitor's top); APosition receives the
  // window's client origin on the screen.
  void DisplayHint(const QString &ATexte, const TRect &AMoniteur, TPoint &APosition,
                   const TPoint &APointAncrage);

  TControl *FControl = nullptr;
};
