// The replay of a paint: what a pass drew, drawn again while nothing it depends on changed.
#include <cstdio>
#include <cstdlib>

#include "drawing/Arrondis.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/MiseEnPageHtml.h"
#include "platform/vcl/graphique/Bitmap.h"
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
  c.Contexte = FDoc.FContexte;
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
#ifndef NDEBUG
  VerifierRejeu(ACanvas, ADest, AOptions);
#endif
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

void TMiseEnPageHtml::VerifierRejeu(TCanvas &ACanvas, const TRect &ADest,
                                    TypeDrawOptions AOptions) {
  // What the replay is about to draw, and what the caller reads of the last pass.
  const auto rejeu = FRejeu;
  const int y = FEtat.Y, x = FEtat.X, maxX = FEtat.MaxX;
  const bool commencee = LigneCommencee();
  const int hauteurLigne = commencee ? GetLineHeight() : 0;
  // The pass aside measures as the caller's canvas does (its font at its resolution) and draws
  // into a pixel of its own; the document's helpers draw there too.
  TBitmap brouillon(1, 1);
  TCanvas &b = *brouillon.GetCanvas();
  b.GetFont()->SetPixelsPerInch(ACanvas.GetFont()->GetPixelsPerInch());
  b.GetFont()->Assign(*ACanvas.GetFont());
  b.SetBrush(*ACanvas.GetBrush());
  b.SetPen(*ACanvas.GetPen());
  TCanvas *const canevasDocument = FDoc.FCanvas;
  FDoc.FCanvas = &b;
  const bool fini = PasseEntiere(b, ADest, AOptions);
  FDoc.FCanvas = canevasDocument;
  FCanvas = &ACanvas;
  const std::vector<TOperationPeinte> passe = std::move(FRejeu.Operations);
  // The colour a clear brush keeps is the caller's, and draws nothing.
  const auto identiques = [](TOperationPeinte A, TOperationPeinte B) {
    if (A.StyleFond == bsClear) A.CouleurFond = clNone;
    if (B.StyleFond == bsClear) B.CouleurFond = clNone;
    return A == B;
  };
  size_t i = 0;
  while (i < passe.size() && i < rejeu.Operations.size() &&
         identiques(passe[i], rejeu.Operations[i]))
    ++i;
  const bool rejouable = FRejeu.Valide;
  const bool memes = rejouable && fini == rejeu.Fini && i == passe.size() &&
                     i == rejeu.Operations.size() && FEtat.Y == y && FEtat.X == x &&
                     FEtat.MaxX == maxX && LigneCommencee() == commencee &&
                     (!commencee || GetLineHeight() == hauteurLigne);
  FRejeu = rejeu;
  if (memes) return;
  std::fprintf(stderr,
               "html: the replay of a paint differs from a whole pass (at operation %zu of %zu, "
               "the pass drawing %zu%s): the document changed without its paint hearing of it\n",
               i, rejeu.Operations.size(), passe.size(),
               rejouable ? "" : ", not all of them replayable");
  std::fflush(stderr);
  std::abort();
}
