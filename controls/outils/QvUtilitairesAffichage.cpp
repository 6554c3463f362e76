/*
 * Measures a text on a borrowed screen device context and converts a control's bounds to screen
 * coordinates.
 */
#include "controls/outils/QvUtilitairesAffichage.h"

#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/graphique/Canvas.h"

int TQvRetaillageObjet::LargeurTexteSelonPolice(const TFont &AFont, const QString &ATexte) {
  HDC dc = GetDC(nullptr);
  // Gives the context back on every way out, also when the measuring raises. Declared before the
  // canvas, it is destroyed after it.
  struct TLiberation {
    HDC dc;
    ~TLiberation() { ReleaseDC(nullptr, dc); }
  } liberation{dc};
  TCanvas canvas;
  canvas.SetHandle(dc);
  // In the font's own pixels: what its control shows at the control's DPI.
  canvas.GetFont()->SetPixelsPerInch(AFont.GetPixelsPerInch());
  canvas.SetFont(AFont);
  const int largeur = canvas.TextWidth(ATexte);
  // Detaches the canvas from the context before the context is released.
  canvas.SetHandle(nullptr);
  return largeur;
}

TRect RectangleEcranControle(const TControl &AControl) {
  const TRect bornes = AControl.GetBoundsRect();
  const TWinControl *parent = AControl.GetParent();
  if (!parent) return bornes;
  // The bounds are relative to the parent's client area, hence the conversion by the parent and
  // not by the control.
  const TPoint hautGauche = parent->ClientToScreen(TPoint(bornes.Left, bornes.Top));
  const TPoint basDroite = parent->ClientToScreen(TPoint(bornes.Right, bornes.Bottom));
  return TRect(hautGauche.X, hautGauche.Y, basDroite.X, basDroite.Y);
}
