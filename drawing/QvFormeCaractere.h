// The shaped badges with a short text (a letter or two, or a glyph of the icon font): the text
// sized to the shape, the shape drawn framed or filled, and the rectangles and colours used,
// also measured without drawing.
#pragma once
#include <QString>

#include "drawing/QvDrawTypes.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"

class TCanvas;

struct TypeZonesForme {
  TRect RectTexte;  // where TextOut puts the text so that its ink is centred in the shape
  TRect RectForme;
  TColor CouleurCrayon = clNone;
  TColor CouleurPinceau = clNone;
};

// With AMesureSeule the zones are computed and nothing is drawn; the canvas is given back as
// it was either way.
void DessinerFormeCaractere(TCanvas &ACanvas, TypeCharShape AForme, const TRect &ARect,
                            TypeZonesForme &AZones, bool AGdiPlus, bool AMesureSeule,
                            TypePerimetre APerimetre, TypeSurface ASurface, const QString &ATexte,
                            const TCtrlColors &AColors);
