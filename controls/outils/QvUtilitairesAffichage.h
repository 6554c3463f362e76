// Display routines: the width of a text in a font on the screen, and a control's rectangle in
// screen coordinates. Main thread only.
#pragma once
#include <QString>

#include "platform/vcl/graphique/Geometrie.h"

class TControl;
class TFont;

class TQvRetaillageObjet {
 public:
  TQvRetaillageObjet() = delete;
  // The width in pixels of ATexte drawn in AFont on the screen's context.
  static int LargeurTexteSelonPolice(const TFont &AFont, const QString &ATexte);
};

// The control's bounds converted through its parent to the screen (both corners); a control
// without parent (a form) gives its own bounds.
TRect RectangleEcranControle(const TControl &AControl);
