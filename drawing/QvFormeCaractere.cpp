/*
 * Draws a short text inside a badge shape, or only measures it. The font height comes from the
 * shape, the text is narrowed or cut to the width, and its ink is then measured to centre it; the
 * colours and both rectangles are filled in before the measuring mode returns. DessinerForme
 * paints the shape through GDI or GDI+, with vertices from PointsForme for the polygons, and the
 * text goes on top. Everything works on the canvas's current font, pen and brush, which the guards
 * give back on exit.
 */
#include "drawing/QvFormeCaractere.h"

#include <algorithm>
#include <vector>

#include "drawing/Arrondis.h"
#include "drawing/GardesCanvas.h"
#include "drawing/QvDPI.h"
#include "drawing/QvFormesGdiPlus.h"
#include "drawing/QvGdiPlus.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {

bool EstRectangle(TypeCharShape AForme) {
  return AForme == csRect || AForme == csFixedRect || AForme == csRoundRect;
}

std::vector<TPoint> PointsForme(TypeCharShape AForme, const TRect &R) {
  switch (AForme) {
    case csLosange:
      return PointsPolygoneRegulier(R, 4, 0);
    case csPentagon:
      // Starting at pi/10 puts the second vertex at 90 degrees, which is the bottom since y grows
      // downwards; the top side is flat. The octagon's pi/8 gives it level and upright sides.
      return PointsPolygoneRegulier(R, 5, 0.3141592653589793);
    case csHexagon:
      return PointsPolygoneRegulier(R, 6, 0);
    case csOctogon:
      return PointsPolygoneRegulier(R, 8, 0.39269908169872414);
    case csTriangle: {
      const TPoint sommet{R.Left + R.Width() / 2, R.Top};
      return {sommet, {R.Right, R.Bottom}, {R.Left, R.Bottom}, sommet};
    }
    case csFicheT: {
      const int q = R.Height() / 4;
      const int s = R.Height() / 5;
      return {{R.Left, R.Top},          {R.Right, R.Top},        {R.Right, R.Top + q},
              {R.Right - s, R.Top + q}, {R.Right - s, R.Bottom}, {R.Left + s, R.Bottom},
              {R.Left + s, R.Top + q},  {R.Left, R.Top + q},     {R.Left, R.Top},
              {R.Right, R.Top}};
    }
    default:
      return {};
  }
}

// AAvecContour counts only for GDI+ circles and polygons; GDI shapes and the rounded rectangle
// follow the canvas's pen.
void DessinerForme(TCanvas &ACanvas, TypeCharShape AForme, const TRect &R, bool AGdiPlus,
                   bool AAvecContour) {
  switch (AForme) {
    case csInvalid:
      return;
    case csRect:
    case csFixedRect:
      ACanvas.Rectangle(R);
      return;
    case csRoundRect: {
      if (AGdiPlus) {
        DessinerRectangleArrondiGdiPlus(ACanvas, R, 0, 10);
        return;
      }
      const int quart = std::min(R.Width(), R.Height()) / 4;
      const int echelle = MettreALEchelle(10);
      // Small boxes get a thin pen and a corner of a quarter of the smaller side: 24x24 with a
      // scaled size of 10 gives 6.
      if (quart < echelle) ACanvas.GetPen()->SetWidth(1);
      const int coin = std::min(echelle, quart);
      ACanvas.RoundRect(R.Left, R.Top, R.Right, R.Bottom, coin, coin);
      return;
    }
    case csCircle: {
      if (!AGdiPlus) {
        ACanvas.Ellipse(R);
        return;
      }
      auto graphics = CreerGraphicsGdiPlus(ACanvas);
      RemplirEllipseGdiPlus(*graphics, ACanvas, R, HachureSolide, 0);
      if (AAvecContour) DessinerEllipseGdiPlus(*graphics, ACanvas, R);
      return;
    }
    default:
      break;
  }
  const std::vector<TPoint> points = PointsForme(AForme, R);
  if (points.empty()) return;
  if (!AGdiPlus) {
    ACanvas.Polygon(points);
    return;
  }
  auto graphics = CreerGraphicsGdiPlus(ACanvas);
  const int dernier = static_cast<int>(points.size()) - 1;
  RemplirPolygoneGdiPlus(*graphics, ACanvas, points, HachureSolide, 0, dernier);
  if (AAvecContour) DessinerLignesGdiPlus(*graphics, ACanvas, points, dernier);
}

}  // namespace

void DessinerFormeCaractere(TCanvas &ACanvas, TypeCharShape AForme, const TRect &ARect,
                            TypeZonesForme &AZones, bool AGdiPlus, bool AMesureSeule,
                            TypePerimetre APerimetre, TypeSurface ASurface, const QString &ATexte,
                            const TCtrlColors &AColors) {
  TGardePolice gardePolice(ACanvas);
  TGardeCrayonPinceau gardeCrayon(ACanvas);
  TFont &police = *ACanvas.GetFont();
  police.SetStyle(police.GetStyle() + TFontStyles{fsBold});
  TRect forme = ARect;
  const bool petiteHauteur = AForme == csLosange || AForme == csTriangle;
  int hauteurPolice = Round((petiteHauteur ? 2.0 / 3 : 3.0 / 4) * forme.Height());
  police.SetHeight(hauteurPolice);
  QString texte = ATexte;
  int largeurTexte = ACanvas.TextWidth(texte);
  const int marge = MettreALEchelleDPI(2, police.GetPixelsPerInch());
  const int place = forme.Width() - 2 * marge;
  // csRect and csRoundRect are left out because they are widened to the text further down; a
  // single character is reduced only in csFixedRect.
  const bool reduire =
      AForme == csFixedRect || (texte.size() > 1 && AForme != csRect && AForme != csRoundRect);
  if (reduire && largeurTexte > place && largeurTexte > 0) {
    // A height of 18 for a text 40 wide in 20 becomes 9, and the text is measured again at that
    // height.
    hauteurPolice = static_cast<int>(static_cast<double>(hauteurPolice) * place / largeurTexte);
    police.SetHeight(hauteurPolice);
    largeurTexte = ACanvas.TextWidth(texte);
  }
  if (hauteurPolice <= 10) police.SetName(QStringLiteral("Small Fonts"));
  if (texte.size() > 1) {
    while (texte.size() >= 2 && largeurTexte > place) {
      texte.chop(1);
      largeurTexte = ACanvas.TextWidth(texte);
    }
  }
  TSize encre;
  TPoint origine;
  MesurerContourTexte(ACanvas, texte, encre, origine);

  TPen &crayon = *ACanvas.GetPen();
  TBrush &pinceau = *ACanvas.GetBrush();
  if (ASurface == sRemplie) {
    crayon.SetWidth(1);
    crayon.SetColor(APerimetre == pSans ? AColors.FBorderColor : clWhite);
    pinceau.SetColor(AColors.FClientColor);
  } else {
    crayon.SetWidth(2);
    crayon.SetColor(AColors.FBorderColor);
    pinceau.SetColor(clWhite);
  }
  police.SetColor(AColors.FFontColor);
  AZones.CouleurCrayon = crayon.GetColor();
  AZones.CouleurPinceau = pinceau.GetColor();

  // A single letter 10 wide with a margin of 2 in 60x24 gives max(18, 24), so the badge becomes a
  // 24 pixel square instead of filling the rectangle.
  if (AForme == csRect || AForme == csRoundRect)
    forme.SetWidth(std::max(4 * marge + largeurTexte, forme.Height()));
  else if (AForme == csCircle)
    forme.SetHeight(forme.Width());

  // Subtracting the ink's origin centres the visible strokes rather than the character cell. An
  // odd remainder is rounded up: 25 minus 10 gives 7, then 8.
  int x = forme.Left + (forme.Width() - encre.cx) / 2 - origine.X;
  int y = forme.Top + (forme.Height() - encre.cy) / 2 - origine.Y;
  if (EstImpair(forme.Width() - encre.cx)) ++x;
  if (EstImpair(forme.Height() - encre.cy)) ++y;
  AZones.RectTexte = Rect(x, y, x + encre.cx, y + encre.cy);
  forme.SetWidth(std::min(forme.Width(), ARect.Width()));
  forme.SetHeight(std::min(forme.Height(), ARect.Height()));
  AZones.RectForme = forme;
  if (AMesureSeule) return;

  const int demi = crayon.GetWidth() / 2;
  // The 2 pixel pen is centred on the outline, so the shape moves or shrinks by 1 to make room for
  // the stroke. RectForme keeps the bounds from before this.
  if (ASurface == sEncadree) {
    if (EstRectangle(AForme))
      forme.Offset(demi, demi);
    else
      forme.Inflate(-demi, -demi);
  }
  crayon.SetStyle(psSolid);
  pinceau.SetStyle(bsSolid);
  DessinerForme(ACanvas, AForme, forme, AGdiPlus, !(ASurface == sRemplie && APerimetre == pSans));
  // Without this, TextOut would paint the brush colour behind the text.
  pinceau.SetStyle(bsClear);
  ACanvas.TextOut(x, y, texte);
}
