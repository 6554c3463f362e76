// The six states of an image button, each with its own picture or face, and the face painted
// behind the glyph.
#pragma once
#include <cstdint>

#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"

class TCanvas;

enum EnumFBITypeImage : uint8_t {
  FBITI_Normal,
  FBITI_Disabled,
  FBITI_Click,
  FBITI_Down,
  FBITI_MouseOn,
  FBITI_DownMouseOn,
};

// Paints the face of an image button in a state, with or without its border, and sets the
// canvas font colour the glyph is drawn with afterwards. clNone: white face, the theme's
// pictogram colour, the state's own background.
void DessinerFondBouton(TCanvas &ACanvas, const TRect &ARect, EnumFBITypeImage AEtat,
                        TColor ACouleurFace, TColor ACouleurPolice, TColor ACouleurFond,
                        bool ABordure);
