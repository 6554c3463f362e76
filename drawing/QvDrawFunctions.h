// Small GDI drawing routines on a canvas shared by the list grid, the skinned panels and the
// HTML renderer: the canvas's drawing state kept and put back, translucent fills and colour
// veils, simple and legend shapes, check boxes and radio buttons without anti-aliasing, filled
// triangles and block arrows. Each puts back the pen and brush colours and styles it changes,
// unless said otherwise.
#pragma once
#include <array>
#include <cstdint>

#include "drawing/QvDrawTypes.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Crayons.h"
#include "platform/vcl/graphique/Geometrie.h"

class TCanvas;

struct TypeEtatCanvas {
  TColor CouleurCrayon = clBlack;
  TColor CouleurPinceau = clWhite;
  TBrushStyle StylePinceau = bsSolid;
  TPenStyle StyleCrayon = psSolid;
};
// The pen's and brush's colours and styles (not the pen's width).
void SauverEtatCanvas(TCanvas &ACanvas, TypeEtatCanvas &AEtat);
void RestaurerEtatCanvas(TCanvas &ACanvas, const TypeEtatCanvas &AEtat);

// The translucent colours of the veils: 0 red (a refused drop), 1 green (an accepted one), ...
inline constexpr std::array<TColor, 11> CouleursVoile = {0x0000FF, 0x008000, 0x4F49EF, 0xBBABFA,
                                                         0x46A4E6, 0xA2D0F2, 0x478C20, 0xCCDDC3,
                                                         0xFF9966, 0xFDCEB7, 0xBDBDBD};

// AColor blended over the rectangle at the constant alpha AAlpha (of 255), then framed in
// ACouleurCadre unless it is clNone (the brush's colour is left at it). Nothing for a rectangle
// under one pixel wide or high.
void RemplirRectTransparent(TCanvas &ACanvas, uint8_t AAlpha, const TRect &ARect, TColor AColor,
                            TColor ACouleurCadre);
// The veil of colour ANumero (CouleursVoile) at alpha 80; nothing for a number outside them.
void DessinerVoileCouleur(TCanvas &ACanvas, const TRect &ARect, int ANumero);

// A shape method of the canvas: Rectangle or Ellipse.
using TFormeCanvas = void (TCanvas::*)(int, int, int, int);

// The pen's colour (unless clNone), the brush's (unless clNone), a solid pen, then the shape
// from (X, Y) to (X + W, Y + H), which is ARect. Leaves the canvas so.
void DessinerFormeSimple(TCanvas &ACanvas, int X, int Y, TRect &ARect, TColor ACouleurFond,
                         TColor ACouleurCadre, TFormeCanvas AForme, int H, int W);
// Kinds: 0 square, 1 circle, 2 bar two pixels high, 3 line one pixel high in the frame colour,
// 4 block arrow pointing right; another kind draws nothing and gives an empty ARect.
void DessinerFormeLegende(TCanvas &ACanvas, int X, int Y, TRect &ARect, TColor ACouleurFond,
                          TColor ACouleurCadre, uint8_t AKind, int ATaille);

struct TCouleursCaseGDI {
  TColor Cadre = clBlack;
  TColor Marque = clBlack;
  TColor Fond = clWhite;
};
TCouleursCaseGDI CouleursCaseGDI(const TypeEtatCaseACocher &AEtat);
// The box ATaille x ATaille and, when checked, the same shape inset by AMarge in the mark
// colour (not inset when that would leave less than two pixels).
void DessinerCaseGDI(TCanvas &ACanvas, int X, int Y, TRect &ARect, const TypeEtatCaseACocher &AEtat,
                     TFormeCanvas AForme, int AMarge, int ATaille);
// A circle of the size made odd upwards, its disc inset by a quarter of it plus one.
void DessinerBoutonRadioGDI(TCanvas &ACanvas, int X, int Y, TRect &ARect,
                            const TypeEtatCaseACocher &AEtat, int ATaille);
// A square box and, when checked, a check mark as thick as the pen made of one-pixel lines;
// the pen's width is left at 1.
void DessinerCaseACocherGDI(TCanvas &ACanvas, int X, int Y, TRect &ARect,
                            const TypeEtatCaseACocher &AEtat, int ATaille);

// Directions: 0 left, 1 right, 2 up, 3 down; triangles also 4, a right-angled triangle in the
// bottom-right corner. Another direction draws nothing and gives an empty ARect.
void DessinerTriangle(TCanvas &ACanvas, int X, int Y, TRect &ARect, TColor ACouleurFond,
                      TColor ACouleurCadre, uint8_t ADirection, int ATaille);
// A block arrow of seven points; ARect is their bounds.
void DessinerFleche(TCanvas &ACanvas, int X, int Y, TRect &ARect, TColor ACouleurFond,
                    TColor ACouleurCadre, uint8_t ADirection, int ATaille);
