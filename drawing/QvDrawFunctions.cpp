/*
 * Draws small shapes straight onto a canvas: translucent fills, legend symbols, check boxes, radio
 * buttons, triangles and arrows. The shape functions take a top-left corner and a size, and hand
 * back through ARect the area they occupy, which is empty when the requested kind or direction is
 * unknown. Rectangles and ellipses go through one shared helper that changes the pen and brush
 * without restoring them. The functions that build on it therefore hold a guard, which saves the
 * canvas state on entry and puts it back on every way out.
 */
#include "drawing/QvDrawFunctions.h"

#include <algorithm>
#include <vector>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Fusion.h"

namespace {

// The three bytes are equal, so the order of the colour channels makes no difference.
constexpr TColor GrisAnthracite = 0x4B4B4B;

// Restores the pen and brush colours and styles when its scope ends, early returns included. It
// keeps a reference, so the canvas must outlive it. Copying is forbidden because each copy would
// restore the state again at its own end.
class TGardeEtatCanvas {
 public:
  explicit TGardeEtatCanvas(TCanvas &ACanvas) : FCanvas(ACanvas) {
    SauverEtatCanvas(ACanvas, FEtat);
  }
  ~TGardeEtatCanvas() { RestaurerEtatCanvas(FCanvas, FEtat); }
  TGardeEtatCanvas(const TGardeEtatCanvas &) = delete;
  TGardeEtatCanvas &operator=(const TGardeEtatCanvas &) = delete;

 private:
  TCanvas &FCanvas;
  TypeEtatCanvas FEtat;
};

// Leaves the pen and brush changed, so the caller has to hold a guard.
void PolygonePlein(TCanvas &ACanvas, std::span<const TPoint> APoints, TColor ACouleurFond,
                   TColor ACouleurCadre) {
  ACanvas.GetPen()->SetColor(ACouleurCadre);
  ACanvas.GetPen()->SetStyle(psSolid);
  ACanvas.GetBrush()->SetColor(ACouleurFond);
  ACanvas.GetBrush()->SetStyle(bsSolid);
  ACanvas.Polygon(APoints);
}

}  // namespace

void SauverEtatCanvas(TCanvas &ACanvas, TypeEtatCanvas &AEtat) {
  AEtat.CouleurCrayon = ACanvas.GetPen()->GetColor();
  AEtat.CouleurPinceau = ACanvas.GetBrush()->GetColor();
  AEtat.StylePinceau = ACanvas.GetBrush()->GetStyle();
  AEtat.StyleCrayon = ACanvas.GetPen()->GetStyle();
}

void RestaurerEtatCanvas(TCanvas &ACanvas, const TypeEtatCanvas &AEtat) {
  ACanvas.GetPen()->SetColor(AEtat.CouleurCrayon);
  // The colour first: setting it makes a clear brush solid.
  ACanvas.GetBrush()->SetColor(AEtat.CouleurPinceau);
  ACanvas.GetBrush()->SetStyle(AEtat.StylePinceau);
  ACanvas.GetPen()->SetStyle(AEtat.StyleCrayon);
}

// A bitmap filled with the colour is blended over the canvas at one constant opacity, from 0
// (invisible) to 255 (opaque). An empty or inverted rectangle returns before a bitmap is created.
// The optional frame is drawn afterwards at full opacity, and the canvas brush then keeps the
// frame's colour.
void RemplirRectTransparent(TCanvas &ACanvas, uint8_t AAlpha, const TRect &ARect, TColor AColor,
                            TColor ACouleurCadre) {
  const int largeur = ARect.Width();
  const int hauteur = ARect.Height();
  if (largeur < 1 || hauteur < 1) return;
  {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(largeur, hauteur);
    bitmap.GetCanvas()->GetBrush()->SetColor(AColor);
    bitmap.GetCanvas()->FillRect(Rect(0, 0, largeur, hauteur));
    BLENDFUNCTION fusion;
    fusion.BlendOp = AC_SRC_OVER;
    fusion.SourceConstantAlpha = AAlpha;
    // Zero tells AlphaBlend to ignore any alpha stored in the bitmap's pixels, so the constant
    // alone decides the opacity.
    fusion.AlphaFormat = 0;
    AlphaBlend(ACanvas.GetHandle(), ARect.Left, ARect.Top, largeur, hauteur,
               bitmap.GetCanvas()->GetHandle(), 0, 0, largeur, hauteur, fusion);
  }
  if (ACouleurCadre == clNone) return;
  ACanvas.GetBrush()->SetColor(ACouleurCadre);
  ACanvas.FrameRect(ARect);
}

// A number outside the palette draws nothing. The opacity of 80 out of 255 lets a little over two
// thirds of the background show through.
void DessinerVoileCouleur(TCanvas &ACanvas, const TRect &ARect, int ANumero) {
  if (ANumero < 0 || ANumero >= static_cast<int>(CouleursVoile.size())) return;
  RemplirRectTransparent(ACanvas, 80, ARect, CouleursVoile[static_cast<size_t>(ANumero)], clNone);
}

// The shape is a pointer to a canvas method, so rectangles and ellipses share this code. Passing
// clNone keeps the colour already in the pen or brush. The height comes before the width in the
// parameters, which is easy to swap when calling.
void DessinerFormeSimple(TCanvas &ACanvas, int X, int Y, TRect &ARect, TColor ACouleurFond,
                         TColor ACouleurCadre, TFormeCanvas AForme, int H, int W) {
  if (ACouleurCadre != clNone) ACanvas.GetPen()->SetColor(ACouleurCadre);
  if (ACouleurFond != clNone) ACanvas.GetBrush()->SetColor(ACouleurFond);
  ACanvas.GetPen()->SetStyle(psSolid);
  ARect = Rect(X, Y, X + W, Y + H);
  (ACanvas.*AForme)(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
}

// Kinds 0 and 1 are a square and a disc, 2 a bar two pixels high, 3 a line, 4 an arrow pointing
// right. The bar and the line lie at Y itself and aren't centred in the height of ATaille.
void DessinerFormeLegende(TCanvas &ACanvas, int X, int Y, TRect &ARect, TColor ACouleurFond,
                          TColor ACouleurCadre, uint8_t AKind, int ATaille) {
  TGardeEtatCanvas garde(ACanvas);
  switch (AKind) {
    case 0:
      DessinerFormeSimple(ACanvas, X, Y, ARect, ACouleurFond, ACouleurCadre, &TCanvas::Rectangle,
                          ATaille, ATaille);
      break;
    case 1:
      DessinerFormeSimple(ACanvas, X, Y, ARect, ACouleurFond, ACouleurCadre, &TCanvas::Ellipse,
                          ATaille, ATaille);
      break;
    case 2:
      DessinerFormeSimple(ACanvas, X, Y, ARect, ACouleurFond, ACouleurCadre, &TCanvas::Rectangle, 2,
                          ATaille);
      break;
    case 3:
      // At one pixel high there is no interior, so the frame colour is used for both pen and
      // brush.
      DessinerFormeSimple(ACanvas, X, Y, ARect, ACouleurCadre, ACouleurCadre, &TCanvas::Rectangle,
                          1, ATaille);
      break;
    case 4:
      DessinerFleche(ACanvas, X, Y, ARect, ACouleurFond, ACouleurCadre, 1, ATaille);
      break;
    default:
      ARect = TRect();
  }
}

// The tests are in order of priority: an inactive box ignores being pressed or highlighted, and a
// pressed one ignores the highlight.
TCouleursCaseGDI CouleursCaseGDI(const TypeEtatCaseACocher &AEtat) {
  if (!AEtat.Actif) return {GrisFonceCaseACocher, GrisFonceCaseACocher, 0xEDEDED};
  if (AEtat.Enfonce) return {clBlack, clBlack, clWhite};
  return {AEtat.Surligne ? clHighlight : GrisAnthracite, GrisAnthracite, clWhite};
}

void DessinerCaseGDI(TCanvas &ACanvas, int X, int Y, TRect &ARect, const TypeEtatCaseACocher &AEtat,
                     TFormeCanvas AForme, int AMarge, int ATaille) {
  TGardeEtatCanvas garde(ACanvas);
  const TCouleursCaseGDI couleurs = CouleursCaseGDI(AEtat);
  DessinerFormeSimple(ACanvas, X, Y, ARect, couleurs.Fond, couleurs.Cadre, AForme, ATaille,
                      ATaille);
  if (!AEtat.Coche) return;
  // The margin is dropped when it would leave a mark under two pixels. A size of 13 with a margin
  // of 4 leaves a mark of 5, but a size of 5 with a margin of 2 would leave 1, so the mark covers
  // the whole box.
  const int marge = ATaille - 2 * AMarge < 2 ? 0 : AMarge;
  // A separate rectangle, so that ARect still reports the whole box and not the mark.
  TRect marque;
  DessinerFormeSimple(ACanvas, X + marge, Y + marge, marque, couleurs.Marque, couleurs.Marque,
                      AForme, ATaille - 2 * marge, ATaille - 2 * marge);
}

void DessinerBoutonRadioGDI(TCanvas &ACanvas, int X, int Y, TRect &ARect,
                            const TypeEtatCaseACocher &AEtat, int ATaille) {
  const int taille = RendreImpair(ATaille, true);
  DessinerCaseGDI(ACanvas, X, Y, ARect, AEtat, &TCanvas::Ellipse, taille / 4 + 1, taille);
}

void DessinerCaseACocherGDI(TCanvas &ACanvas, int X, int Y, TRect &ARect,
                            const TypeEtatCaseACocher &AEtat, int ATaille) {
  TGardeEtatCanvas garde(ACanvas);
  const TCouleursCaseGDI couleurs = CouleursCaseGDI(AEtat);
  DessinerFormeSimple(ACanvas, X, Y, ARect, couleurs.Fond, couleurs.Cadre, &TCanvas::Rectangle,
                      ATaille, ATaille);
  if (!AEtat.Coche) return;
  const int w = ACanvas.GetPen()->GetWidth();
  ACanvas.GetPen()->SetWidth(1);
  ACanvas.GetPen()->SetColor(couleurs.Marque);
  // With a size of 13 and a pen of 1, e is 2 and m is 4. The first stroke goes from (2, 6) down to
  // (4, 9) and up to (11, 2), relative to the corner; the second repeats it one pixel lower.
  const int e = w / 2 + 2;
  const int m = std::max(ATaille / 3, w / 2 + 4);
  // One-pixel lines one below the other: a wide GDI pen would round the mark's corners.
  for (int k = 0; k < 2 * w; ++k) {
    ACanvas.MoveTo(X + e, Y + k + ATaille / 2);
    ACanvas.LineTo(X + m, Y + k + ATaille - e - 2 * w);
    ACanvas.LineTo(X + ATaille - e, Y + k + e);
  }
}

// Directions 0 to 3 point left, right, up and down; 4 is a right-angled corner at the bottom
// right. With s at 9, d is 4, and the left-pointing triangle is 5 wide and 10 high with its tip
// halfway down.
void DessinerTriangle(TCanvas &ACanvas, int X, int Y, TRect &ARect, TColor ACouleurFond,
                      TColor ACouleurCadre, uint8_t ADirection, int ATaille) {
  if (ADirection > 4) {
    ARect = TRect();
    return;
  }
  const int s = RendreImpair(ATaille, ADirection != 4);
  const int d = s / 2;
  // Added to the reported area for directions 3 and 4 only; the others report the extent of their
  // points.
  const int crayon = ACanvas.GetPen()->GetWidth();
  std::vector<TPoint> points;
  switch (ADirection) {
    case 0:
      points = {{X + d + 1, Y}, {X, Y + d + 1}, {X + d + 1, Y + s + 1}};
      ARect = Rect(X, Y, X + d + 1, Y + s + 1);
      break;
    case 1:
      points = {{X, Y}, {X + d + 1, Y + d + 1}, {X, Y + s + 1}};
      ARect = Rect(X, Y, X + d + 1, Y + s + 1);
      break;
    case 2:
      points = {{X, Y + d + 1}, {X + d + 1, Y}, {X + s + 1, Y + d + 1}};
      ARect = Rect(X, Y, X + s + 1, Y + d + 1);
      break;
    case 3:
      points = {{X, Y}, {X + d + 1, Y + d + 1}, {X + s + 1, Y}};
      ARect = Rect(X, Y, points[2].X + crayon, points[1].Y + crayon);
      break;
    default:
      points = {{X, Y + s}, {X + s, Y + s}, {X + s, Y}};
      ARect = Rect(X, Y, points[2].X + crayon, points[1].Y + crayon);
  }
  TGardeEtatCanvas garde(ACanvas);
  PolygonePlein(ACanvas, points, ACouleurFond, ACouleurCadre);
}

// Directions 0 to 3 point left, right, up and down. With s at 9, c is 4 and t is 3: the
// right-pointing arrow has a shaft from 3 to 7 in height, a head starting at 4 across and its tip
// at (9, 5).
void DessinerFleche(TCanvas &ACanvas, int X, int Y, TRect &ARect, TColor ACouleurFond,
                    TColor ACouleurCadre, uint8_t ADirection, int ATaille) {
  const int s = RendreImpair(ATaille, true);
  const int c = s / 2;
  const int t = s / 3;
  std::vector<TPoint> points;
  switch (ADirection) {
    case 0:
      points = {{X, Y + c + 1},        {X + c + 1, Y},         {X + c + 1, Y + t},
                {X + s, Y + t},        {X + s, Y + s - t + 1}, {X + c + 1, Y + s - t + 1},
                {X + c + 1, Y + s + 1}};
      break;
    case 1:
      points = {{X, Y + t},         {X + c, Y + t},         {X + c, Y},        {X + s, Y + c + 1},
                {X + c, Y + s + 1}, {X + c, Y + s - t + 1}, {X, Y + s - t + 1}};
      break;
    case 2:
      points = {{X, Y + c + 1},         {X + c + 1, Y},
                {X + s + 1, Y + c + 1}, {X + s - t + 1, Y + c + 1},
                {X + s - t + 1, Y + s}, {X + t, Y + s},
                {X + t, Y + c + 1}};
      break;
    case 3:
      points = {{X, Y + c},         {X + t, Y + c},         {X + t, Y},
                {X + s - t + 1, Y}, {X + s - t + 1, Y + c}, {X + s + 1, Y + c},
                {X + c + 1, Y + s}};
      break;
    default:
      ARect = TRect();
      return;
  }
  // The box starts on a real vertex, not on an empty rectangle at the origin, which would stretch
  // the result towards (0, 0).
  ARect = Rect(points[0].X, points[0].Y, points[0].X, points[0].Y);
  for (const TPoint &p : points) {
    ARect.Left = std::min(ARect.Left, p.X);
    ARect.Top = std::min(ARect.Top, p.Y);
    ARect.Right = std::max(ARect.Right, p.X);
    ARect.Bottom = std::max(ARect.Bottom, p.Y);
  }
  TGardeEtatCanvas garde(ACanvas);
  if (ACouleurCadre != clNone) ACanvas.GetPen()->SetColor(ACouleurCadre);
  if (ACouleurFond != clNone) ACanvas.GetBrush()->SetColor(ACouleurFond);
  ACanvas.GetPen()->SetStyle(psSolid);
  ACanvas.Polygon(points);
}
