// The canvas's pen and brush turned into GDI+ pens and brushes for one call, and the fills and
// outlines the owned controls draw anti-aliased with them. The canvas stays the drawing state:
// its pen says the colour, width and dashes, its brush the colour and whether to fill.
#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/GdiPlus.h"
#include "platform/vcl/graphique/Geometrie.h"

class TCanvas;
class TPen;

// The hatch argument that asks for a solid brush (GDI+'s hatch styles run from 0 to 52).
constexpr int HachureSolide = 53;

// On the canvas's context, anti-aliased (8 x 8), high-quality compositing, pixel offset "half".
std::unique_ptr<TGPGraphics> CreerGraphicsGdiPlus(TCanvas &ACanvas);

// The colour resolved to RGB; opaque when AAlpha is 0, else of that alpha.
ARGB CouleurVersARGB(TColor AColor, uint8_t AAlpha);

// The pen's colour (opaque), width and dashes; psClear and psInsideFrame give a solid pen.
TGPPen CrayonGdiPlus(const TPen &APen);

// HachureSolide: the brush's colour at the alpha. Another style: that hatch in the pen's colour
// (opaque) over the brush's colour at the alpha.
std::unique_ptr<TGPBrush> PinceauGdiPlus(TCanvas &ACanvas, int AHachure, uint8_t AAlpha);

// ARect inset by half the pen's width rounded up on each side, so that a stroke on it stays
// inside ARect.
TGPRect RectInterieurCrayon(TCanvas &ACanvas, const TRect &ARect);

// Points 0..ADernier (within the span) joined with the canvas's pen.
void DessinerLignesGdiPlus(TGPGraphics &AGraphics, TCanvas &ACanvas,
                           std::span<const TPoint> APoints, int ADernier);
// The polygon of points 0..ADernier filled; nothing with a clear brush.
void RemplirPolygoneGdiPlus(TGPGraphics &AGraphics, TCanvas &ACanvas,
                            std::span<const TPoint> APoints, int AHachure, uint8_t AAlpha,
                            int ADernier);
// The ellipse of the rectangle filled; nothing with a clear brush.
void RemplirEllipseGdiPlus(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect,
                           int AHachure, uint8_t AAlpha);
// The ellipse's outline in RectInterieurCrayon.
void DessinerEllipseGdiPlus(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect);
// A line with integer coordinates on pixel centres (pixel offset mode 0 during the call), so
// that a one-pixel horizontal line covers exactly its row.
void DessinerLigneGdiPlus(TGPGraphics &AGraphics, TCanvas &ACanvas, TPoint P1, TPoint P2);
// With pixel offset mode 0 during the call: the rectangle filled unless the brush is clear,
// then its outline in RectInterieurCrayon unless the pen is clear.
void RemplirRectangleGdiPlus(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect,
                             int AHachure, uint8_t AAlpha);
