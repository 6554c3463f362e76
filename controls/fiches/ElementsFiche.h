// The pieces the system's forms are built of: a panel without bevel or caption, and a
// right-aligned dialog button (85 wide, with its margins) that ends the modal form with its result.
// Main thread only.
#pragma once
#include <QString>

#include "platform/vcl/controles/StdCtrls.h"

class TPanel;
class TQvButton;
class TWinControl;

// A panel of AParent, aligned by AAlign, without bevel or caption.
TPanel *PanneauSansBordure(TWinControl *AParent, TAlign AAlign);
// A button of AParent aligned right: right-aligned buttons line up from the right edge in the
// order they are created.
TQvButton *BoutonDialogue(TWinControl *AParent, const QString &ACaption, TModalResult AResultat);
