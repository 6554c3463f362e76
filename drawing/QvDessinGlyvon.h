// The pictograms of the program: a glyph of the icon font, or a short plain text, scaled to
// fill a box and aligned in it, on an optional background, with an optional sign superposed in
// a corner (a half-size glyph or text on its own small background); the same layout measured
// without drawing; the colour rules of glyphs and signs and the table of the signs' glyphs.
// Every routine gives the canvas back as it found it, also when an exception passes.
#pragma once
#include <cstdint>
#include <memory>

#include <QString>

#include "drawing/QvFormeCaractere.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "platform/vcl/controles/Alignements.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"
#include "platform/vcl/graphique/Polices.h"

class TBitmap;
class TCanvas;

// What is drawn and where: the box, then the placed rectangle; the ink's offset in the text's
// cell; the size drawn; the font to draw it with; the text.
struct TypeDrawInfo {
  TRect ZoneRect;
  TPoint Origin;
  TSize Size;
  int FontHeight = 0;
  QString FontName;
  TFontStyles FontStyles;
  QString Texte;

  // The width is Size.cx, or with ASquare the larger of Size.cx and the smaller of FontHeight
  // and Size.cy.
  void HAlign(TAlignment AAlignH, bool ASquare);
  void VAlign(TVerticalAlignment AAlignV);
};

// Sign background styles: 0 a rectangle a pixel larger on each side, 1 a rectangle two pixels
// wider and one higher, 2 an ellipse a tenth larger, 3 a circle around the sign's centre, 4 none
// (the sign gets a halo instead).
constexpr uint8_t FondSigneRectangle = 0;
constexpr uint8_t FondSigneRectangleLarge = 1;
constexpr uint8_t FondSigneEllipse = 2;
constexpr uint8_t FondSigneCercle = 3;
constexpr uint8_t FondSigneAucun = 4;

// True when one character lies above U+E000 (strictly).
bool EstTexteGlyvon(const QString &ATexte);
// Disabled: CouleurPicto(False) whatever the colour; pressed (efsDown) asks the light variants.
TColor CouleurGlyvon(TypeGlyvonColor ACouleur, TypeGlyvonState AEtat);
// The colour a sign always takes (the check marks, delete, the staff sign), else fcNone.
TypeGlyvonColor CouleurImposeeSigne(TypeGlyvonSuperposition ASigne);
// Lock and do-not-disturb are red when the descriptor sets no colour.
bool EstSigneRougeParDefaut(TypeGlyvonSuperposition ASigne);
bool EstCaractereSuperpose(const TypeInfoChar &AInfo);
// The sign's glyph (0 for fsNone), its colour in that state and its background style.
void CombinerGlyphe(TCanvas &ACanvas, TypeGlyvonSuperposition ASigne, TypeGlyvonColor ACouleurSigne,
                    TypeCodeChar &ACode, TColor &ACouleur, uint8_t &AStyle, TypeGlyvonState AEtat);

// ASize: the width to fit (cx) from the font height cy; answers whether the text fits and
// leaves the size measured. The canvas's font is given back.
bool MesurerCaractereGlyvon(TCanvas &ACanvas, TSize &ASize, const QString &ATexte);
// A bitmap of that size in the key colour, the descriptor drawn centred on it, the key colour
// transparent. The caller owns it.
std::unique_ptr<TBitmap> BitmapCaractereGlyvon(const TypeInfoChar &AInfo, TSize ASize,
                                               TColor ACouleurCle);

// Lays out ATexte (a glyph text or a plain text) in ABoite, with a sign given as a text
// (ATexteSigne, drawn on style 0) or a glyph (ACodeSigne, not 0) in half the box; ARect receives
// the placed rectangle (the box for an empty text). With AMesureSeule nothing is drawn.
void DessinerTexteOuGlyphe(TCanvas &ACanvas, const TRect &ABoite, const QString &ATexte,
                           TRect &ARect, bool AMesureSeule, TColor ACouleurFond,
                           TColor ACouleurFondSigne, TVerticalAlignment AVAlignSigne,
                           uint8_t AStyleSigne, TColor ACouleurSigne, const QString &ATexteSigne,
                           TypeCodeChar ACodeSigne, TVerticalAlignment AVAlign, TAlignment AHAlign);
// A descriptor: its font colour (unless clNone), its sign, background and texts.
void DessinerCaractereGlyvon(TCanvas &ACanvas, const TRect &ABoite, const TypeInfoChar &AInfo,
                             TRect &ARect, TColor ACouleurFondSigne, TVerticalAlignment AVAlign,
                             TAlignment AHAlign);
// The rectangle DessinerCaractereGlyvon would fill, aligned top and left.
void MesurerCaractereGlyvonDansRect(TCanvas &ACanvas, const TRect &ABoite,
                                    const TypeInfoChar &AInfo, TRect &ARect);
// A text or code with a sign given by its kind and colour in that state, without sign text.
void DessinerCaractereGlyvonDansRect(TCanvas &ACanvas, const TRect &ABoite, const QString &ATexte,
                                     TRect &ARect, TColor ACouleurFond, TColor ACouleurFondSigne,
                                     TypeGlyvonState AEtat, TypeGlyvonColor ACouleurSigne,
                                     TVerticalAlignment AVAlignSigne,
                                     TypeGlyvonSuperposition ASigne, TVerticalAlignment AVAlign,
                                     TAlignment AHAlign);
// A descriptor in a shaped badge, the canvas's font set to the icon font for the call. With a
// sign (and ASigneSurForme), the empty badge's text box made square receives the whole
// descriptor in the badge's colours; otherwise the badge holds the glyph alone.
void DessinerCaractereGlyvonForme(TCanvas &ACanvas, const TRect &ARect, const TypeInfoChar &AInfo,
                                  TypeZonesForme &AZones, const TShapeInfos &AForme, bool AGdiPlus,
                                  bool ASigneSurForme = true);
