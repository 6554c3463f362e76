/*
 * Turns a button state into colours in two passes: the first switch settles font and background,
 * the second the border, which is skipped, pen included, when none is wanted.
 */
#include "drawing/QvDraw6Etats.h"

#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/graphique/Canvas.h"

void DessinerFondBouton(TCanvas &ACanvas, const TRect &ARect, EnumFBITypeImage AEtat,
                        TColor ACouleurFace, TColor ACouleurPolice, TColor ACouleurFond,
                        bool ABordure) {
  const TColor face = ACouleurFace == clNone ? TColor{0xFFFFFF} : ACouleurFace;
  const TColor police = ACouleurPolice == clNone ? CouleurPicto(true) : ACouleurPolice;
  const bool sombre = ModeSombre();
  TColor couleurPolice = police;
  TColor fond = 0;
  switch (AEtat) {
    case FBITI_Normal:
      fond = ACouleurFond == clNone ? 0xF8F8F8 : ACouleurFond;
      break;
    case FBITI_Disabled:
      // Disabled overrides even a font colour given by the caller, while a given background is
      // still honoured.
      couleurPolice = CouleurPicto(false);
      fond = ACouleurFond == clNone ? 0xEDEDED : ACouleurFond;
      break;
    case FBITI_Click:
    case FBITI_Down:
      // The pressed look inverts the button: the glyph takes the face colour over a fixed
      // background, so ACouleurPolice and ACouleurFond have no effect.
      couleurPolice = face;
      fond = 0x776E6B;
      break;
    case FBITI_MouseOn:
      fond = sombre ? 0x776E6B : 0xE2E2E2;
      break;
    case FBITI_DownMouseOn:
      couleurPolice = face;
      fond = 0x4B4B4B;
      break;
  }
  ACanvas.GetFont()->SetColor(couleurPolice);
  ACanvas.GetBrush()->SetColor(fond);
  if (!ABordure) {
    ACanvas.FillRect(ARect);
    return;
  }
  // Normal and disabled match no case below and keep this colour.
  TColor bordure = CouleurBordure();
  switch (AEtat) {
    case FBITI_Click:
    case FBITI_Down:
      bordure = sombre ? 0xF8F8F8 : 0x776E6B;
      break;
    case FBITI_MouseOn:
    case FBITI_DownMouseOn:
      bordure = sombre ? 0xE2E2E2 : 0x776E6B;
      break;
    default:
      break;
  }
  ACanvas.GetPen()->SetColor(bordure);
  ACanvas.Rectangle(ARect);
}
