// Helpers the standard controls share: text measured outside a paint, and the one-pixel frame
// of a control with a single border (in its non-client area).
#pragma once
#include <QString>

#include "platform/vcl/graphique/Geometrie.h"

class TFont;
struct TMessage;
class TWinControl;

// The extent of ATexte in AFont (TextExtent on the screen's context).
TSize MesurerTexteEcran(const TFont &AFont, const QString &ATexte);
// The DrawText rectangle of ATexte in AFont with AFormat | DT_CALCRECT, from ARect.
TRect CalculerTexteEcran(const TFont &AFont, const QString &ATexte, TRect ARect, unsigned AFormat);
// The messages of a control framed by one pixel around its caption: WM_NCPAINT paints the frame
// (WParam: the painter) around its bounds, CM_TEXTCHANGED repaints. True when it was one of them.
bool TraiterCadreSimple(TWinControl &AControl, TMessage &AMessage);
