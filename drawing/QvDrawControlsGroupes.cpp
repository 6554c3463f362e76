// The drawn row of toggle buttons.
#include <algorithm>
#include <cmath>

#include "drawing/Arrondis.h"
#include "drawing/GardesCanvas.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDraw6Etats.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/Format.h"
#include "platform/vcl/graphique/Canvas.h"

// The grey case breaks out to the final return, so a value outside the enumeration gets the same
// neutral grey.
TColor CouleurGroupButton(TGroupButtonColor ACouleur) {
  switch (ACouleur) {
    case clrRed:
      return RGB(239, 73, 79);
    case clrLightRed:
      return RGB(250, 171, 187);
    case clrOrange:
      return RGB(230, 164, 70);
    case clrLightOrange:
      return RGB(242, 208, 162);
    case clrGreen:
      return RGB(32, 140, 71);
    case clrLightGreen:
      return RGB(195, 221, 204);
    case clrBlue:
      return RGB(102, 153, 255);
    case clrLightBlue:
      return RGB(183, 206, 253);
    case clrGray:
      break;
  }
  return RGB(189, 189, 189);
}

// The number stored is the list's size before the push, which is also the index returned: the
// first button gets 0 for both.
int TDrawGroupButtons::AjouterBouton(const QString &ACaption, TGroupButtonColor ACouleur,
                                     const QString &AHint) {
  TGroupButton b;
  b.FCaption = ACaption;
  b.FActiveClr = ACouleur;
  b.FHint = AHint;
  b.FNumero = static_cast<uint32_t>(FBoutons.size());
  FBoutons.push_back(b);
  return static_cast<int>(FBoutons.size()) - 1;
}

// In mode 1 the value is forced to true, so the checked button can't be released through this
// call. Mode 2 leaves the other buttons alone; the remaining modes clear the row first, so at most
// one stays checked. OnChange isn't raised here: MouseDown does that after calling this method.
void TDrawGroupButtons::SetChecked(int AIndex, bool AValeur) {
  if (AIndex < 0 || AIndex >= NombreBoutons()) return;
  if (FModeSelection == 1) AValeur = true;
  // This exit must precede the clearing: in mode 0, unchecking a button that is already unchecked
  // would otherwise release the one that is checked.
  if (FBoutons[static_cast<size_t>(AIndex)].FChecked == AValeur) return;
  if (FModeSelection != 2)
    for (TGroupButton &b : FBoutons) b.FChecked = false;
  FBoutons[static_cast<size_t>(AIndex)].FChecked = AValeur;
  Redessiner();
}

bool TDrawGroupButtons::GetChecked(int AIndex) const {
  return AIndex >= 0 && AIndex < NombreBoutons() && FBoutons[static_cast<size_t>(AIndex)].FChecked;
}

QString TDrawGroupButtons::GetCaption(int AIndex) const {
  if (AIndex < 0 || AIndex >= NombreBoutons()) return {};
  return FBoutons[static_cast<size_t>(AIndex)].FCaption;
}

// A caption "Lot" with a counter of 3 gives "Lot x3". Peindre draws the two parts separately, so
// this joined form serves to measure the text and to show it as a hint.
QString TDrawGroupButtons::TexteBouton(const TGroupButton &ABouton) const {
  if (ABouton.FCompteurMulti >= 1)
    return Format(QStringLiteral("%s x%d"), ABouton.FCaption, ABouton.FCompteurMulti);
  return ABouton.FCaption;
}

// Captions are measured in bold because checked buttons are painted that way, and each button gets
// the widest one plus 40 %. With three buttons, a widest caption of 50 and a scaled gap of 2, the
// result is 2 * 4 + 3 * 70 = 218.
int TDrawGroupButtons::LargeurCalculee() {
  TCanvas *c = GetCanvas();
  const int n = NombreBoutons();
  if (!c || n == 0) return 0;
  TGardePolice garde(*c);
  TFontStyles gras = c->GetFont()->GetStyle();
  gras.Include(fsBold);
  c->GetFont()->SetStyle(gras);
  int plusLarge = 0;
  for (const TGroupButton &b : FBoutons) plusLarge = std::max(plusLarge, c->TextWidth(b.FCaption));
  const int ecart = MettreALEchelle(2);
  return ecart * (2 * n - 2) + n * static_cast<int>(Round(plusLarge * 1.4));
}

int TDrawGroupButtons::GetHauteur() {
  return FHauteur != 0 ? FHauteur : 2 * MettreALEchelle(AuRatio(2)) + FTailleRef.cy;
}

// The clamps keep a control that is too narrow from producing inverted rectangles: a button beyond
// the right edge gets an empty one. For a width of 100, three buttons and a gap of 2, the share is
// 92 / 3, rounded to 31; the buttons start at 0, 35 and 70, and the last is 30 wide.
void TDrawGroupButtons::Disposer() {
  const int n = NombreBoutons();
  if (n == 0) return;
  const TRect r = GetRect();
  const int ecart = MettreALEchelle(2);
  // Buttons two gaps apart share what is left equally; the last one takes the rounding so that
  // it ends on the control's right edge.
  const int largeur = std::max(
      1, static_cast<int>(Round(static_cast<double>(r.Width() - (n - 1) * 2 * ecart) / n)));
  for (int i = 0; i < n; ++i) {
    const int gauche = r.Left + i * (largeur + 2 * ecart);
    const int droite = i == n - 1 ? r.Right : std::min(r.Right, gauche + largeur);
    FBoutons[static_cast<size_t>(i)].FRect =
        Rect(gauche, r.Top, std::max(gauche, droite), r.Bottom);
  }
}

void TDrawGroupButtons::AppliquerCouleurFond() {
  TCanvas *c = GetCanvas();
  if (!c) return;
  Disposer();
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(FCouleurs.FClientColor != CouleurControleAucune ? FCouleurs.FClientColor
                                                                          : CouleurFondFiche());
  // Just the button faces are filled, so the gaps between them keep what was already drawn there.
  for (const TGroupButton &b : FBoutons) c->FillRect(b.FRect);
}

void TDrawGroupButtons::Peindre() {
  if (!FAspectActif) FSurvole = -1;
  PreparerCanvas();
  Disposer();
  TCanvas &c = *GetCanvas();
  TGardeCrayonPinceau garde(c);
  TGardePolice gardePolice(c);
  const TFontStyles normal = c.GetFont()->GetStyle();
  TFontStyles gras = normal;
  gras.Include(fsBold);
  const int ecart = MettreALEchelle(2);
  for (int i = 0; i < NombreBoutons(); ++i) {
    TGroupButton &b = FBoutons[static_cast<size_t>(i)];
    // A disabled button, or one in an inactive control, is painted without the hover look even if
    // FSurvole designates it.
    const bool survole = i == FSurvole && b.FEnabled && EstActif();
    if (b.FChecked) {
      const TColor couleur = CouleurGroupButton(b.FActiveClr);
      c.GetPen()->SetStyle(psSolid);
      c.GetBrush()->SetStyle(bsSolid);
      c.GetPen()->SetWidth(b.FCompteurMulti > 0 ? 2 : 1);
      c.GetBrush()->SetColor(b.FCompteurMulti > 0 ? CouleurPastel(couleur) : couleur);
      // The hovered button stands out by a border in the contrasting colour of its face.
      c.GetPen()->SetColor(survole ? CouleurTexteContrastee(c.GetBrush()->GetColor()) : couleur);
      // A two-pixel pen straddles the outline, so the left and top edges move in by one pixel to
      // keep the stroke inside the button.
      const int retrait = c.GetPen()->GetWidth() - 1;
      c.Rectangle(
          Rect(b.FRect.Left + retrait, b.FRect.Top + retrait, b.FRect.Right, b.FRect.Bottom));
      c.GetFont()->SetStyle(gras);
      // The contrast is taken from the brush, not from the button's colour, because a button with
      // a counter has the pastel face.
      c.GetFont()->SetColor(CouleurTexteContrastee(c.GetBrush()->GetColor()));
    } else {
      const auto etat = static_cast<EnumFBITypeImage>(
          EtatBouton(EstActif() && b.FEnabled, false, false, survole));
      DessinerFondBouton(c, b.FRect, etat, clNone, clNone, clNone, true);
      // A checked button earlier in the row may have left the font bold.
      c.GetFont()->SetStyle(normal);
    }
    c.GetBrush()->SetStyle(bsClear);
    // Kept in the button because GetHintPoint later compares the text with this width to see
    // whether it was cut.
    b.FDrawTextRect =
        Rect(b.FRect.Left + ecart, b.FRect.Top, b.FRect.Right - ecart, b.FRect.Bottom);
    TRect reste = b.FDrawTextRect;
    if (b.FCompteurMulti > 0) {
      const QString compte = Format(QStringLiteral(" x%d"), b.FCompteurMulti);
      DessinerTexteCentreV(c, b.FDrawTextRect, compte, clNone, OptionTexteUneLigne, taRightJustify);
      // The caption is centred in what the counter leaves free, and the bound avoids a negative
      // width when the counter alone fills the button.
      reste.Right = std::max(reste.Left, reste.Right - c.TextWidth(compte));
    }
    DessinerTexteCentreV(c, reste, b.FCaption, clNone, OptionTexteUneLigne, taCenter);
  }
}

// Relies on the rectangles set by Disposer, which the callers run first. A disabled button gives
// -1, just like a point outside the row.
int TDrawGroupButtons::BoutonA(int X, int Y) {
  for (int i = 0; i < NombreBoutons(); ++i) {
    const TGroupButton &b = FBoutons[static_cast<size_t>(i)];
    if (b.FRect.Contains(Point(X, Y))) return b.FEnabled ? i : -1;
  }
  return -1;
}

void TDrawGroupButtons::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TDrawControl::MouseDown(AButton, AShift, X, Y);
  if (!EstActif()) return;
  Disposer();
  const int i = BoutonA(X, Y);
  if (i < 0) return;
  // The whole row is saved, since SetChecked may release other buttons too and a refusal by
  // OnChange has to bring them all back.
  std::vector<bool> avant;
  for (const TGroupButton &b : FBoutons) avant.push_back(b.FChecked);
  SetChecked(i, FModeSelection == 1 ? true : !FBoutons[static_cast<size_t>(i)].FChecked);
  bool accepter = true;
  if (OnChange) OnChange(this, i, accepter);
  if (accepter) return;
  for (size_t k = 0; k < FBoutons.size(); ++k) FBoutons[k].FChecked = avant[k];
  Redessiner();
}

void TDrawGroupButtons::MouseMove(TShiftState AShift, int X, int Y) {
  TDrawControl::MouseMove(AShift, X, Y);
  Disposer();
  const int i = BoutonA(X, Y);
  // Redrawing only when the hovered index changes avoids a repaint for each pixel the mouse
  // travels.
  if (i == FSurvole) return;
  FSurvole = i;
  Dessiner(true, FTailleRef);
}

int TDrawGroupButtons::GetCurseurPoint(int X, int Y) {
  Disposer();
  return BoutonA(X, Y) >= 0 ? GetCurseur() : 0;
}

// A button's own hint wins. Otherwise the text is offered only when it doesn't fit: 60 pixels of
// text in a 50-pixel area gives a hint, 40 pixels gives none.
void TDrawGroupButtons::GetHintPoint(int X, int Y, QString &ATexte) {
  ATexte.clear();
  Disposer();
  const int i = BoutonA(X, Y);
  if (i < 0) return;
  const TGroupButton &b = FBoutons[static_cast<size_t>(i)];
  if (!b.FHint.isEmpty()) {
    ATexte = b.FHint;
    return;
  }
  TCanvas *c = GetCanvas();
  if (!c) return;
  TGardePolice garde(*c);
  // Measured in the style Peindre uses, since bold text can overflow where normal text fits.
  if (b.FChecked) {
    TFontStyles gras = c->GetFont()->GetStyle();
    gras.Include(fsBold);
    c->GetFont()->SetStyle(gras);
  }
  const QString texte = TexteBouton(b);
  if (c->TextWidth(texte) > b.FDrawTextRect.Width()) ATexte = texte;
}
