/*
 * Control that shows one glyph, optionally framed, centred horizontally in its area. The setters
 * store the value and repaint; DessinerZone recomputes the glyph's square from the current size
 * each time, so no layout is kept between paints.
 */
#include "drawing/QvGlyvonImage.h"

#include <algorithm>

#include "drawing/CodesGlyvon.h"
#include "drawing/GardesCanvas.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/graphique/Canvas.h"

TQvGlyvonImage::TQvGlyvonImage(TComponent *AOwner) : TQvCustomDrawingZone(AOwner) {
  FCaractere.CreateBasic(C_icon_bug, clNone, efsNormal, rNormal);
  FVerticalAlignment = taVerticalCenter;
}

void TQvGlyvonImage::SetCaractere(const TypeInfoChar &AInfo) {
  FCaractere = AInfo;
  Repaint();
}

void TQvGlyvonImage::SetEncadre(bool AValeur) {
  FEncadre = AValeur;
  Repaint();
}

void TQvGlyvonImage::SetGlyphSize(uint16_t AValeur) {
  FGlyphSize = AValeur;
  Repaint();
}

void TQvGlyvonImage::SetVerticalAlignment(TVerticalAlignment AValeur) {
  FVerticalAlignment = AValeur;
  Repaint();
}

void TQvGlyvonImage::ChangeScale(int M, int D) {
  TQvCustomDrawingZone::ChangeScale(M, D);
  // Size 0 means "fit the control" and must stay 0. MulDiv rounds to nearest: 15 scaled by 120/96
  // gives 19. The clamp keeps the result within 16 bits and turns MulDiv's -1 on overflow into 0.
  if (FGlyphSize != 0 && D != 0)
    FGlyphSize = static_cast<uint16_t>(std::clamp(MulDiv(FGlyphSize, M, D), 0, 0xFFFF));
}

void TQvGlyvonImage::DessinerZone() {
  TQvCustomDrawingZone::DessinerZone();
  TCanvas &c = *CanvasDessin();
  const TRect r(0, 0, GetWidth(), GetHeight());
  if (FEncadre) {
    TGardeCrayonPinceau garde(c);
    c.GetBrush()->SetStyle(bsSolid);
    c.GetBrush()->SetColor(CouleurFondFiche());
    c.GetPen()->SetColor(CouleurBordure());
    c.Rectangle(r);
  }
  // Without a set size the shorter side is used: a 40 x 24 control gets a square of 24.
  const int cote = FGlyphSize != 0 ? FGlyphSize : std::min(r.Width(), r.Height());
  TRect carre;
  PlacerRectDansRect(cote, cote, r, carre, static_cast<uint8_t>(FVerticalAlignment),
                     static_cast<uint8_t>(taCenter));
  // Works on a copy, so the stored state returns when the control is enabled again.
  TypeInfoChar info = FCaractere;
  if (!GetEnabled()) info.PictoState = efsDisabled;
  // A transparent background lets the frame's fill show around the glyph.
  info.BkgColor = clNone;
  TRect place;
  DessinerCaractereGlyvon(c, carre, info, place, clNone, taVerticalCenter, taCenter);
}
