// The replay of a paint: what a pass drew, drawn again while nothing it depends on changed.
#include "drawing/Arrondis.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/MiseEnPageHtml.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/DessinTexte.h"

TMiseEnPageHtml::TCleRejeu TMiseEnPageHtml::CleRejeu(TCanvas &ACanvas, const TRect &ADest,
                                                     TypeDrawOptions AOptions) const {
  const TFont &f = *ACanvas.GetFont();
  TCleRejeu c;
  c.Generation = FDoc.Generation();
  c.Faces = GenerationFaces();
  c.Sombre = ModeSombre();
  c.Dest = ADest;
  c.Options = AOptions;
  c.Zoom = FDoc.ZoomFactor();
  c.Ratio = FDoc.GetCanvasRatio();
  c.Interligne = FDoc.LineSpacing();
  c.Surcharge = FDoc.OverrideFontColor();
  c.CouleursAuto = FDoc.CouleursAuto();
  c.Actif = FDoc.VCLEnabled();
  c.Url = FDoc.UrlType();
  c.Couleurs = FDoc.FColors;
  c.Police = FDoc.FDefaultFontName;
  c.Taille = FDoc.FDefaultFontSize;
  c.Styles = FDoc.FDefaultFontStyles;
  // What the pass leaves of the caller's font: it sets its name, style and size.
  c.Jeu = f.GetCharset();
  c.Chasse = f.GetPitch();
  c.Orientation = f.GetOrientation();
  return c;
}

void TMiseEnPageHtml::GarderRejeu(TCanvas &ACanvas, const TRect &ADest, TypeDrawOptions AOptions,
                                  bool AFini) {
  if (!FRejeu.Enregistre) {
    FRejeu.Operations.clear();
    return;
  }
  // Taken after the pass: its first one gives the document the canvas's font when it has none,
  // and it writes to nodes itself.
  FRejeu.Cle = CleRejeu(ACanvas, ADest, AOptions);
  FRejeu.Fini = AFini;
  FRejeu.Valide = true;
  FRejeu.Enregistre = false;
}

void TMiseEnPageHtml::TexteRejouable(const QString &ATexte, TRect ARect, uint32_t ADrapeaux) {
  TCanvas &c = *FCanvas;
  if (FRejeu.Enregistre) {
    const TFont &f = *c.GetFont();
    const TBrush &b = *c.GetBrush();
    FRejeu.Operations.push_back({true, ARect, ATexte, ADrapeaux, f.GetName(), f.GetHeight(),
                                 f.GetStyle(), f.GetColor(), b.GetStyle(), b.GetColor()});
  }
  DrawText(c, ATexte, ARect, ADrapeaux);
}

void TMiseEnPageHtml::FondRejouable(const TRect &ARect) {
  TCanvas &c = *FCanvas;
  if (FRejeu.Enregistre) {
    TOperationPeinte o;
    o.Rect = ARect;
    o.StyleFond = c.GetBrush()->GetStyle();
    o.CouleurFond = c.GetBrush()->GetColor();
    FRejeu.Operations.push_back(std::move(o));
  }
  c.FillRect(ARect);
}

void TMiseEnPageHtml::NonRejouable() {
  FRejeu.Enregistre = false;
}

bool TMiseEnPageHtml::Rejouer(TCanvas &ACanvas, const TRect &ADest, TypeDrawOptions AOptions) {
  // Pages are cut by the pass itself, and a measure paints nothing worth keeping.
  if (!FRejeu.Valide || AOptions.Contains(doCalcSize) || AOptions.Contains(doMultiPages) ||
      !(FRejeu.Cle == CleRejeu(ACanvas, ADest, AOptions)))
    return false;
  FCanvas = &ACanvas;
  TCanvas &c = ACanvas;
  TFont &f = *c.GetFont();
  TBrush &b = *c.GetBrush();
  // The resolution the pass drew at (Initialiser), which its heights are in.
  if (!FOptions.Contains(doPrintMode)) f.SetPixelsPerInch(Round(96 * FRatio));
  for (const TOperationPeinte &o : FRejeu.Operations) {
    // A colour given to a clear brush makes it solid: the style comes after.
    b.SetColor(o.CouleurFond);
    b.SetStyle(o.StyleFond);
    if (!o.Texte) {
      c.FillRect(o.Rect);
      continue;
    }
    if (f.GetName() != o.Police) f.SetName(o.Police);
    f.SetStyle(o.Styles);
    f.SetHeight(o.Hauteur);
    f.SetColor(o.CouleurPolice);
    TRect r = o.Rect;
    DrawText(c, o.Chaine, r, o.Drapeaux);
  }
  return true;
}
