/*
 * Translates the canvas's current pen and brush into GDI+ objects at each drawing call and hands
 * them to the graphics. Nothing is cached, so a change to the canvas's pen or brush takes effect
 * at the very next call. The graphics carries the modes set by CreerGraphicsGdiPlus; the line and
 * rectangle routines switch its pixel offset for their own duration, while curves and polygons use
 * whatever is set. Fills test for a clear brush before building one.
 */
#include "drawing/QvGdiPlus.h"

#include <algorithm>
#include <vector>

#include "platform/vcl/graphique/Canvas.h"

namespace {

// ADernier is the index of the last point, not a count, hence the + 1. It is capped by the span: 5
// points with ADernier 9 give 5 points, and ADernier -1 gives an empty vector.
std::vector<TGPPointF> PointsF(std::span<const TPoint> APoints, int ADernier) {
  const int n = std::min(ADernier + 1, static_cast<int>(APoints.size()));
  std::vector<TGPPointF> points;
  points.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i)
    points.push_back({static_cast<float>(APoints[i].X), static_cast<float>(APoints[i].Y)});
  return points;
}

// The graphics's pixel offset mode for the scope, put back after.
class TModeDecalage {
 public:
  // The old mode is read in the initialiser list, before the body replaces it.
  TModeDecalage(TGPGraphics &AGraphics, PixelOffsetMode AMode)
      : FGraphics(AGraphics), FAncien(AGraphics.GetPixelOffsetMode()) {
    FGraphics.SetPixelOffsetMode(AMode);
  }
  // Runs on every exit from the scope, including the early return of RemplirRectangleGdiPlus when
  // the pen is clear.
  ~TModeDecalage() { FGraphics.SetPixelOffsetMode(FAncien); }
  // A copy would put the old mode back a second time, possibly in the middle of another scope.
  TModeDecalage(const TModeDecalage &) = delete;
  TModeDecalage &operator=(const TModeDecalage &) = delete;

 private:
  TGPGraphics &FGraphics;
  PixelOffsetMode FAncien;
};

}  // namespace

std::unique_ptr<TGPGraphics> CreerGraphicsGdiPlus(TCanvas &ACanvas) {
  auto graphics = std::make_unique<TGPGraphics>(ACanvas.GetHandle());
  graphics->SetSmoothingMode(SmoothingModeAntiAlias8x8);
  graphics->SetCompositingQuality(CompositingQualityHighQuality);
  // With "half", integer coordinates fall on pixel edges, so a filled shape from x = 2 to x = 5
  // covers columns 2, 3 and 4 without blurred borders.
  graphics->SetPixelOffsetMode(PixelOffsetModeHalf);
  return graphics;
}

ARGB CouleurVersARGB(TColor AColor, uint8_t AAlpha) {
  const TColorRef rgb = ColorToRGB(AColor);
  // Since 0 stands for opaque, no argument gives a fully transparent colour; the fills skip the
  // drawing through bsClear instead. An alpha of 1 is the faintest possible.
  return MakeARGB(AAlpha == 0 ? 255 : AAlpha, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TGPPen CrayonGdiPlus(const TPen &APen) {
  TGPPen crayon(CouleurVersARGB(APen.GetColor(), 0), static_cast<float>(APen.GetWidth()));
  switch (APen.GetStyle()) {
    case psDash:
      crayon.SetDashStyle(DashStyleDash);
      break;
    case psDot:
      crayon.SetDashStyle(DashStyleDot);
      break;
    case psDashDot:
      crayon.SetDashStyle(DashStyleDashDot);
      break;
    case psDashDotDot:
      crayon.SetDashStyle(DashStyleDashDotDot);
      break;
    case psUserStyle: {
      // The pen's dashes are in pixels, GDI+'s in pen widths.
      std::vector<float> motif;
      // The floor of 1 avoids a division by zero. With a pen 2 pixels wide, a dash of 6 pixels
      // becomes 3 pen widths.
      const float largeur = static_cast<float>(std::max(APen.GetWidth(), 1));
      for (int longueur : APen.GetUserStyle()) motif.push_back(longueur / largeur);
      crayon.SetDashStyle(DashStyleCustom);
      crayon.SetDashPattern(motif);
      break;
    }
    // psClear ends here as well, so a caller that wants no outline has to test the style itself
    // before asking for a pen.
    default:
      crayon.SetDashStyle(DashStyleSolid);
  }
  return crayon;
}

std::unique_ptr<TGPBrush> PinceauGdiPlus(TCanvas &ACanvas, int AHachure, uint8_t AAlpha) {
  const ARGB fond = CouleurVersARGB(ACanvas.GetBrush()->GetColor(), AAlpha);
  if (AHachure == HachureSolide) return std::make_unique<TGPSolidBrush>(fond);
  return std::make_unique<TGPHatchBrush>(AHachure, CouleurVersARGB(ACanvas.GetPen()->GetColor(), 0),
                                         fond);
}

TGPRect RectInterieurCrayon(TCanvas &ACanvas, const TRect &ARect) {
  const int largeur = ACanvas.GetPen()->GetWidth();
  // Width 1 gives 1, width 2 gives 1 and width 3 gives 2. For a rectangle 20 wide at Left 0 and a
  // pen of 3, the result starts at 2 and is 16 wide; the stroke then reaches 1.5 beyond it on each
  // side, still within the 20.
  const int i = largeur / 2 + largeur % 2;
  return {ARect.Left + i, ARect.Top + i, ARect.Width() - 2 * i, ARect.Height() - 2 * i};
}

void DessinerLignesGdiPlus(TGPGraphics &AGraphics, TCanvas &ACanvas,
                           std::span<const TPoint> APoints, int ADernier) {
  // DrawLines leaves the figure open: to close it, the first point must be repeated at the end.
  AGraphics.DrawLines(CrayonGdiPlus(*ACanvas.GetPen()), PointsF(APoints, ADernier));
}

void RemplirPolygoneGdiPlus(TGPGraphics &AGraphics, TCanvas &ACanvas,
                            std::span<const TPoint> APoints, int AHachure, uint8_t AAlpha,
                            int ADernier) {
  // The brush's style also governs hatched fills, even though the hatch lines take the pen's
  // colour.
  if (ACanvas.GetBrush()->GetStyle() == bsClear) return;
  AGraphics.FillPolygon(*PinceauGdiPlus(ACanvas, AHachure, AAlpha), PointsF(APoints, ADernier));
}

void RemplirEllipseGdiPlus(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect,
                           int AHachure, uint8_t AAlpha) {
  if (ACanvas.GetBrush()->GetStyle() == bsClear) return;
  AGraphics.FillEllipse(*PinceauGdiPlus(ACanvas, AHachure, AAlpha), static_cast<float>(ARect.Left),
                        static_cast<float>(ARect.Top), static_cast<float>(ARect.Width()),
                        static_cast<float>(ARect.Height()));
}

// RemplirEllipseGdiPlus uses the whole of ARect, whereas this outline is inset, so a fill of the
// same rectangle must be drawn first for the stroke to lie over its edge.
void DessinerEllipseGdiPlus(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect) {
  const TGPRect r = RectInterieurCrayon(ACanvas, ARect);
  AGraphics.DrawEllipse(CrayonGdiPlus(*ACanvas.GetPen()), static_cast<float>(r.X),
                        static_cast<float>(r.Y), static_cast<float>(r.Width),
                        static_cast<float>(r.Height));
}

void DessinerLigneGdiPlus(TGPGraphics &AGraphics, TCanvas &ACanvas, TPoint P1, TPoint P2) {
  TModeDecalage mode(AGraphics, PixelOffsetModeDefault);
  AGraphics.DrawLine(CrayonGdiPlus(*ACanvas.GetPen()), static_cast<float>(P1.X),
                     static_cast<float>(P1.Y), static_cast<float>(P2.X), static_cast<float>(P2.Y));
}

void RemplirRectangleGdiPlus(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect,
                             int AHachure, uint8_t AAlpha) {
  TModeDecalage mode(AGraphics, PixelOffsetModeDefault);
  if (ACanvas.GetBrush()->GetStyle() != bsClear)
    AGraphics.FillRectangle(*PinceauGdiPlus(ACanvas, AHachure, AAlpha),
                            static_cast<float>(ARect.Left), static_cast<float>(ARect.Top),
                            static_cast<float>(ARect.Width()), static_cast<float>(ARect.Height()));
  // The outline comes after the fill, which would otherwise cover it.
  if (ACanvas.GetPen()->GetStyle() == psClear) return;
  const TGPRect r = RectInterieurCrayon(ACanvas, ARect);
  AGraphics.DrawRectangle(CrayonGdiPlus(*ACanvas.GetPen()), static_cast<float>(r.X),
                          static_cast<float>(r.Y), static_cast<float>(r.Width),
                          static_cast<float>(r.Height));
}
