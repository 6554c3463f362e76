// The drawn pictures and buttons: a six-state strip or icon-font characters, and the button's
// glyph and text laid out together.
#include <algorithm>

#include "drawing/CodesGlyvon.h"
#include "drawing/GardesCanvas.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvDraw6Etats.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvFormesGdiPlus.h"
#include "drawing/QvGestionPngImage.h"
#include "drawing/QvJeuxCouleurs.h"
#include "drawing/QvPNGImage.h"
#include "platform/base/Ressources.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// The placeholder strip's height, as the state images' class draws it.
constexpr int HauteurImageAttente = 16;
}  // namespace

// --- Picture strip or characters ---

TDrawPictoClass::TDrawPictoClass(TVelmoListe *AListe, int ACurseur, bool AToujoursAlterne,
                                 TCanvas *ACanvasAlterne, TCanvas *ACanvas)
    : TDrawControl(AListe, ACurseur, AToujoursAlterne, ACanvasAlterne, ACanvas) {}

TDrawPictoClass::~TDrawPictoClass() = default;

// Loads a strip of six states side by side and drops the characters, so that the picture takes
// their place. A missing resource is replaced by a placeholder strip instead of an error.
void TDrawPictoClass::ChargerImageRessource(const QString &ANom) {
  auto image = std::make_unique<TQvPngImage>();
  FCaractere.Reset();
  FCaractereAlterne.Reset();
  try {
    image->LoadFromResourceNameNoDPI(ANom);
  } catch (const EResNotFound &) {
    TGestionPngImage::GenericPngLoadFromRessError(image.get(), HauteurImageAttente);
  }
  // One state is a sixth of the strip: 96 pixels wide gives 16. It is read before the move below,
  // which empties the local pointer.
  FTailleEtat = TSize{image->GetWidth() / 6, image->GetHeight()};
  FImage = std::move(image);
}

void TDrawPictoClass::SetCodeCaractere(TypeCodeChar ACode, int AHeight, int AWidth) {
  TypeInfoChar info;
  info.CreateBasic(ACode, clNone, efsNormal, rNormal);
  SetCaracteres(info, TypeInfoChar{}, AHeight, AWidth);
}

void TDrawPictoClass::SetCaractere(const TypeInfoChar &ACaractere, int AHeight, int AWidth) {
  SetCaracteres(ACaractere, TypeInfoChar{}, AHeight, AWidth);
}

// A width of 0 asks for a square: a height of 20 alone gives 20 by 20. Both sizes are stored as
// explicit ones, so GetLargeur returns the width without scaling it.
void TDrawPictoClass::SetCaracteres(const TypeInfoChar &ACaractere, const TypeInfoChar &AAlterne,
                                    int AHeight, int AWidth) {
  FCaractere = ACaractere;
  FCaractereAlterne = AAlterne;
  const int largeur = AWidth == 0 ? AHeight : AWidth;
  FHauteur = AHeight;
  FLargeur = largeur;
  FTailleEtat = TSize{largeur, AHeight};
  Redessiner();
}

int TDrawImage::LargeurCalculee() {
  return AuRatio(MettreALEchelle(FTailleEtat.cx));
}

// A picture's height is scaled by DPI and ratio, whereas a character keeps the height it was
// given. With neither, the height is 0.
int TDrawImage::GetHauteur() {
  if (FImage) return AuRatio(MettreALEchelle(FImage->GetHeight()));
  return FCaractere.Initialized() ? FHauteur : 0;
}

void TDrawImage::Peindre() {
  PreparerCanvas();
  TCanvas &c = *GetCanvas();
  const TRect r = GetRect();
  if (FImage) {
    c.StretchDraw(Bounds(r.Left, r.Top, AuRatio(MettreALEchelle(FImage->GetWidth())), GetHauteur()),
                  FImage.get());
    return;
  }
  if (!FCaractere.Initialized()) return;
  // Works on a copy, so that the background and ratio of this paint do not stick to the stored
  // character.
  TypeInfoChar info = FCaractere;
  info.BkgColor = c.GetBrush()->GetColor();
  info.FRatio = rMoyen;
  TRect place;
  DessinerCaractereGlyvon(c, r, info, place, clNone, taVerticalCenter, taCenter);
}

// --- Button ---

TDrawButton::TDrawButton(TVelmoListe *AListe, int ACurseur, bool AToujoursAlterne,
                         TCanvas *ACanvasAlterne, TCanvas *ACanvas)
    : TDrawPictoClass(AListe, ACurseur, AToujoursAlterne, ACanvasAlterne, ACanvas),
      FMarge(std::max(2, MettreALEchelle(2))) {}

TDrawButton::~TDrawButton() = default;

void TDrawButton::SetTexte(const QString &AValeur) {
  // Set before the base call, which repaints. Emptying the text later does not take the border
  // away.
  if (!AValeur.isEmpty()) FBordure = true;
  TDrawPictoClass::SetTexte(AValeur);
}

void TDrawButton::SetEllipsis(bool AValeur) {
  FEllipsis = AValeur;
  if (AValeur) FCaractere.CreateBasic(C_icon_ellipsis_horizontal, clNone, efsNormal, rNormal);
  Redessiner();
}

// Runs when the text changes and, through PreparerCanvas, when the font size does. Without a
// canvas the last measure is kept.
void TDrawButton::CalculerTaille() {
  TCanvas *c = GetCanvas();
  if (!c) return;
  FTailleTexte = FTexte.isEmpty() ? TSize{} : c->TextExtent(FTexte);
}

int TDrawButton::LargeurCalculee() {
  // One line height is added to the text as side padding: a text of 60 by 14 gives 74.
  if (!FTexte.isEmpty()) return FTailleTexte.cx + FTailleTexte.cy;
  if (FImage || FCaractere.Initialized()) return AuRatio(MettreALEchelle(FTailleEtat.cx));
  return FTailleRef.cy;
}

int TDrawButton::GetHauteur() {
  int hauteur = AuRatio(MettreALEchelle(FTailleEtat.cy));
  if (!FImage) hauteur = std::max(hauteur, 2 * MettreALEchelle(AuRatio(2)) + FTailleRef.cy);
  // FHauteur acts as a ceiling, not as a fixed height: with 24 calculated, 20 gives 20 but 30
  // still gives 24.
  return FHauteur > 0 ? std::min(hauteur, FHauteur) : hauteur;
}

void TDrawButton::Peindre() {
  const auto etat = static_cast<EnumFBITypeImage>(
      EtatBouton(EstActif(), FAppuye || FSurbrillance, false, FAspectActif));
  const bool appuye = etat == FBITI_Click || etat == FBITI_Down || etat == FBITI_DownMouseOn;
  const TRect r = GetRect();
  TRect contenu = r;
  // Keeps the glyph and the text two pixels inside the border.
  if (FBordure && !FImage) contenu = Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
  // Has to run before FEtats[etat] is read below, as it fills the entry for this state.
  if (FImage) TGestionPngImage::AddOrUpdateState(FEtats, FImage.get(), 6, etat);
  // Sets the font before any text or glyph is measured, otherwise the layout would use the
  // previous font.
  PreparerCanvas();
  TCanvas &c = *GetCanvas();
  TGardeCrayonPinceau garde(c);
  const TypeInfoChar &caractere =
      appuye && FCaractereAlterne.Initialized() ? FCaractereAlterne : FCaractere;
  // In ellipsis mode the stored character is ignored and the three dots are drawn as shapes.
  const bool avecCaractere = !FEllipsis && caractere.Initialized();
  TQvPngImage *bitmapEtat = FImage ? FEtats[etat].get() : nullptr;

  // The glyph's size, then the glyph and the text centred together.
  TSize glyphe{};
  // The glyph needs a size only when it shares the space with a text; alone, it gets the whole
  // content rectangle.
  if (!FTexte.isEmpty()) {
    const int hauteurTexte = c.TextHeight(FTexte);
    if (FEllipsis) {
      glyphe = TSize{hauteurTexte, hauteurTexte};
    } else if (avecCaractere) {
      TRect mesure;
      MesurerCaractereGlyvonDansRect(c, contenu, caractere, mesure);
      glyphe = TSize{mesure.Width(), mesure.Height()};
    } else if (bitmapEtat) {
      glyphe = TSize{bitmapEtat->GetWidth(), bitmapEtat->GetHeight()};
    }
  }
  TRect rectTexte;
  if (!FTexte.isEmpty()) {
    const bool avecGlyphe = glyphe.cx > 0;
    // Traced with a content width of 100 from 0, a glyph of 16, a margin of 2 and a text of 40:
    // the block is 20, the start (100 - 60) / 2 = 20, the glyph goes to 22 and the text to 40.
    // With the glyph on the right, the text goes to 22 and the glyph to 64. A text of 200 is cut
    // to 100 - 20 - 2 = 78.
    const int bloc = avecGlyphe ? glyphe.cx + 2 * FMarge : 0;
    const int largeurTexte = std::max(
        0,
        std::min(c.TextWidth(FTexte), contenu.Width() - bloc - (avecGlyphe ? FMarge : 2 * FMarge)));
    const int debut = contenu.Left + (contenu.Width() - (bloc + largeurTexte)) / 2;
    int gaucheTexte = 0, gaucheGlyphe = 0;
    if (FGlypheAGauche) {
      gaucheGlyphe = debut + FMarge;
      gaucheTexte = debut + bloc;
    } else {
      gaucheTexte = debut + FMarge;
      gaucheGlyphe = gaucheTexte + largeurTexte + FMarge;
    }
    rectTexte = Rect(gaucheTexte, contenu.Top, gaucheTexte + largeurTexte, contenu.Bottom);
    const int hautGlyphe = contenu.Top + (contenu.Height() - glyphe.cy) / 2;
    FRectGlyphe = avecGlyphe ? Bounds(gaucheGlyphe, hautGlyphe, glyphe.cx, glyphe.cy) : TRect{};
  } else {
    FRectGlyphe = contenu;
  }

  if (FEllipsis || avecCaractere || !FImage) {
    // The face goes down first, since it would cover the glyph and the text. A plain picture strip
    // skips it and shows only its state's image.
    DessinerFondBouton(c, r, etat, clNone, clNone, clNone, FBordure);
    // The face leaves the glyph's colour of its state; the owner's font colour wins.
    if (FCouleurs.FFontColor != CouleurControleAucune) c.GetFont()->SetColor(FCouleurs.FFontColor);
  }
  if (FEllipsis) {
    const int m = 2 * FMarge;
    const TRect points = FTexte.isEmpty() ? Rect(FRectGlyphe.Left + m, FRectGlyphe.Top + m,
                                                 FRectGlyphe.Right - m, FRectGlyphe.Bottom - m)
                                          : FRectGlyphe;
    // Four diameters fit across the width: 16 by 16 gives dots of 4, and never less than 2.
    const int diametre = std::max(2, std::min(points.Height(), points.Width() / 4));
    DessinerTroisPoints(c, points, diametre, CouleurTexte(EstActif()));
  } else if (avecCaractere) {
    TypeInfoChar info = caractere;
    info.BkgColor = appuye ? c.GetBrush()->GetColor() : FCouleurs.FClientColor;
    // The character's own colour comes first, then the owner's font colour.
    if (info.FontColor == clNone) info.FontColor = FCouleurs.FFontColor;
    info.FRatio = rMoyen;
    TRect place;
    DessinerCaractereGlyvon(c, FRectGlyphe, info, place, clNone, taVerticalCenter, taCenter);
  } else if (bitmapEtat) {
    const TPoint coin = FTexte.isEmpty() ? contenu.TopLeft() : FRectGlyphe.TopLeft();
    c.Draw(coin.X, coin.Y, bitmapEtat);
  }
  if (!FTexte.isEmpty()) {
    c.GetBrush()->SetStyle(bsClear);
    DessinerTexteCentreV(c, rectTexte, FTexte, clNone, OptionTexteUneLigne, taLeftJustify);
    // Kept for GetHintPoint, which offers the full text when this rectangle is narrower than it.
    FRectTexte = rectTexte;
  }
}

void TDrawButton::Click(TShiftState AShift) {
  // Read before the base call, which ends the press and would leave FAppuye false. The menu opens
  // after OnClick has run and the button has been released.
  const bool clic = EstActif() && FAppuye;
  TDrawPictoClass::Click(AShift);
  if (clic && FPopupMenu) OuvrirPopup(GetPointBasGaucheEcran());
}
