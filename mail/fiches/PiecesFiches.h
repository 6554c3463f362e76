// What the support-letter forms are built of beside the system's (controls/fiches/ElementsFiche.h):
// the bottom panel of dialog buttons, a plain panel of a given height and a label. Main thread
// only.
#pragma once
#include <QString>

#include "platform/vcl/controles/StdCtrls.h"

class TPanel;
class TQvButton;
class TQvLabel;
class TWinControl;

namespace piecesfiches {
// A panel of AParent aligned by AAlign, without bevel or caption.
TPanel *Panneau(TWinControl *AParent, TAlign AAlign, int AHauteur);
// The bottom panel, 33 high, where dialog buttons line up from the right.
TPanel *PanneauBoutons(TWinControl *AParent);
// A label of AParent at (X, Y).
TQvLabel *Libelle(TWinControl *AParent, const QString &ACaption, int X, int Y);
}  // namespace piecesfiches
