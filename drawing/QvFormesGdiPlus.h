// The round and oblique shapes of the owned controls, drawn anti-aliased with GDI+ from the
// canvas's pen and brush: pills, rounded rectangles, check boxes, radio buttons, the toggle
// switch, the arrow-shaped text tag, the pill button, three dots, the circled plus and the
// points of regular polygons. Each leaves the canvas's pen and brush as it found them.
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

#include "drawing/QvDrawTypes.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"

class TCanvas;
class TGPGraphics;
class TGraphic;

// A pill filled with the brush (solid, at the alpha) and outlined with the pen; nothing when
// both are clear.
void DessinerPilule(TCanvas &ACanvas, const TRect &ARect, uint8_t AAlpha);
// Corners of diameter MettreALEchelle(ARayon); a pen wider than one pixel is imitated by
// outlines on rectangles shrunk a pixel at a time.
void DessinerRectangleArrondiGdiPlus(TCanvas &ACanvas, const TRect &ARect, uint8_t AAlpha,
                                     int ARayon);

struct TCouleursCase {
  TColor Cadre = clBlack;
  TColor Marque = clBlack;
  TColor Fond = clWhite;
};
// The frame, mark and fill colours of a check box, radio button or switch in that state.
TCouleursCase CouleursCaseACocher(const TypeEtatCaseACocher &AEtat);
// The box is the rectangle's left square: framed and filled, hatched inside when indeterminate,
// with a check mark when checked.
void DessinerCaseACocher(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect,
                         const TypeEtatCaseACocher &AEtat);
void DessinerBoutonRadio(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect,
                         const TypeEtatCaseACocher &AEtat);
// A pill with its knob at the right end when checked, at the left otherwise.
void DessinerInterrupteur(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect,
                          int ALargeurTrait, const TypeEtatCaseACocher &AEtat);
// A text tag shaped as an arrow whose tip is at APoint: the tag lies to the right of the point
// (tip on the left) or, with APointeADroite, to its left; its width is capped by ALargeurMax
// when that is positive. ARect receives the tag.
void DessinerEtiquetteFleche(TGPGraphics &AGraphics, TCanvas &ACanvas, TPoint APoint, TRect &ARect,
                             TColor ACouleurCadre, TColor ACouleurFond, bool APointeADroite,
                             const QString &ATexte, int ALargeurMax);
// Nothing when AAlignement is 2. The bitmap sits at the left (0) or right (1) of the text.
void DessinerBoutonPilule(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect,
                          uint8_t AAlignement, TGraphic *ABitmap, const QString &ATexte);
// Three dots of diameter ADiametre centred in the rectangle, in the active text colour when
// AColor is clNone.
void DessinerTroisPoints(TCanvas &ACanvas, const TRect &ARect, int ADiametre, TColor AColor);
// A circle and a plus inside it, in the square at the rectangle's top-left.
void DessinerCerclePlus(TGPGraphics &AGraphics, TCanvas &ACanvas, TColor AColor,
                        const TRect &ARect);
// N points on the circle inscribed in the rectangle's width, from AAngleDepart (radians,
// clockwise on screen), and the first again to close the figure.
std::vector<TPoint> PointsPolygoneRegulier(const TRect &ARect, int N, double AAngleDepart);
