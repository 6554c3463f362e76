// A command control as a form drives it, whatever draws it: a windowed image button or a
// control drawn inside a grid cell or a panel's title bar. The form sets its state and handlers
// through this interface and asks where it stands on the screen (to open a menu under it).
// Main thread only.
#pragma once
#include <QString>

#include "platform/base/Interface.h"
#include "platform/vcl/classes/Classes.h"
#include "platform/vcl/graphique/Geometrie.h"

struct IActionCmd : IInterface {
  DECLARE_IID(IInterface, "{E57617E6-C3FD-4898-878E-D273CAED2AFE}");
  virtual void SetEnabled(bool AValeur) = 0;
  virtual void SetVisible(bool AValeur) = 0;
  virtual void SetOnClick(TNotifyEvent AEvenement) = 0;
  virtual void SetHint(const QString &AValeur) = 0;
  // The component that stands for the command (a windowed control answers itself).
  virtual TComponent *GetControle() = 0;
  // Told before the control goes; answers the control.
  virtual TComponent *SetAvantDestruction(TNotifyEvent AEvenement) = 0;
  // The pressed look while the command runs, then the normal look again.
  virtual void SurbrillanceOn() = 0;
  virtual void SurbrillanceOff() = 0;
  // The control's rectangle in screen coordinates.
  virtual TRect GetRectEcran() = 0;
  // The screen point under the control's bottom-left corner.
  virtual TPoint GetPointBasGaucheEcran() = 0;
};
