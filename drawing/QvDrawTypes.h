// Small placement helpers of the owned controls (a picture or a box inside a rectangle, odd and
// even sizes) and the records that describe the shapes they draw.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"

class TCanvas;
class TGraphic;

enum TypeCharShape : uint8_t {
  csInvalid,
  csRect,
  csFixedRect,
  csRoundRect,
  csLosange,
  csCircle,
  csTriangle,
  csFicheT,
  csPentagon,
  csHexagon,
  csOctogon,
};
enum TypeSurface : uint8_t { sEncadree, sRemplie };
enum TypePerimetre : uint8_t { pLisere, pSans };

struct TCtrlColors {
  TColor FFontColor = clBlack;
  TColor FClientColor = clBlack;
  TColor FBorderColor = clBlack;
  static TCtrlColors CreateMulti(TColor AFontColor, TColor AClientColor, TColor ABorderColor);
  static TCtrlColors CreateOne(TColor AColor);
};

struct TShapeInfos {
  TypeCharShape FShape = csInvalid;
  TCtrlColors FColors;
  TypeSurface FSurface = sEncadree;
  TypePerimetre FPerimetre = pLisere;
  QString FText;
  QString FHint;
  bool Initialized() const { return FShape != csInvalid; }
};

// The dark grey of a check box's mark and frame (disabled, or under the mouse), the same for the
// GDI and the GDI+ painters.
constexpr TColor GrisFonceCaseACocher = 0x776E6B;

// A check box's state, compared byte for byte to know whether it must be painted again.
struct TypeEtatCaseACocher {
  bool Coche = false;
  bool Partiel = false;
  bool Actif = false;
  bool Surligne = false;
  bool Enfonce = false;
  bool Survole = false;
};
bool InfosCaseACocherDifferentes(const TypeEtatCaseACocher &A, const TypeEtatCaseACocher &B);

// Horizontal 0 left, 1 right, 2 centred; vertical 0 top, 1 bottom, 2 centred; any other value
// keeps the rectangle's whole extent in that direction.
void PlacerRectDansRect(int AWidth, int AHeight, const TRect &ARect, TRect &AResult,
                        uint8_t AVertical, uint8_t AHorizontal);
// The bitmap's size, shrunk to fit with its aspect ratio, placed in ARect. False (an empty
// result at the rectangle's left edge) for no bitmap, an empty one or a rectangle under 1 pixel.
bool PlacerBitmapDansRect(const TRect &ARect, TGraphic *ABitmap, uint8_t AHorizontal,
                          TRect &AResult, uint8_t AVertical);
// Placed as above; drawn at its size when it fits, stretched down otherwise.
void DessinerBitmapDansRect(TCanvas &ACanvas, const TRect &ARect, TGraphic *ABitmap, TRect &AResult,
                            uint8_t AVertical, uint8_t AHorizontal);

constexpr bool EstImpair(int N) {
  return (N & 1) != 0;
}
constexpr bool EstPair(int N) {
  return (N & 1) == 0;
}
constexpr int RendreImpair(int N, bool AVersLeHaut) {
  return EstImpair(N) ? N : (AVersLeHaut ? N + 1 : N - 1);
}
constexpr int RendrePair(int N, bool AVersLeHaut) {
  return EstPair(N) ? N : (AVersLeHaut ? N + 1 : N - 1);
}
