/*
 * Draws the ordinary button, then adds a two-coloured shield in its left margin while the flag is
 * set; changing the flag only requests a repaint, and Paint reads it then.
 */
#include "admin/confighttp/BoutonBouclier.h"

#include <array>

#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Polices.h"

void TBoutonBouclier::SetBouclier(bool AValeur) {
  if (FBouclier == AValeur) return;
  FBouclier = AValeur;
  Invalidate();
}

void TBoutonBouclier::Paint() {
  // The base paints first, otherwise the button's face would cover the shield.
  TQvButton::Paint();
  if (!FBouclier) return;
  // The system's shield: blue and gold halves, 16 pixels high at 96 DPI, in the left margin.
  const int cote = MulDiv(16, GetCurrentPPI(), 96);
  // At 144 DPI the shield is 24 pixels high and starts 6 pixels from the left.
  const int gauche = MulDiv(4, GetCurrentPPI(), 96);
  const int haut = (GetClientHeight() - cote) / 2;
  const int milieu = gauche + cote / 2;
  TCanvas *c = GetCanvas();
  c->GetPen()->SetColor(TColor(RGB(40, 60, 120)));
  c->GetBrush()->SetStyle(bsSolid);
  // Both halves share the vertical edge at milieu, and each repeats its first point to close the
  // outline.
  const std::array<TPoint, 5> gaucheBouclier = {
      TPoint{milieu, haut}, TPoint{gauche, haut + cote / 5}, TPoint{gauche, haut + cote / 2},
      TPoint{milieu, haut + cote}, TPoint{milieu, haut}};
  const std::array<TPoint, 5> droiteBouclier = {
      TPoint{milieu, haut}, TPoint{gauche + cote, haut + cote / 5},
      TPoint{gauche + cote, haut + cote / 2}, TPoint{milieu, haut + cote}, TPoint{milieu, haut}};
  c->GetBrush()->SetColor(TColor(RGB(50, 100, 200)));
  c->Polygon(gaucheBouclier);
  c->GetBrush()->SetColor(TColor(RGB(240, 190, 40)));
  c->Polygon(droiteBouclier);
}
