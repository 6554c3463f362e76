// The drawn check box, radio button and toggle switch.
#include <algorithm>

#include "drawing/GardesCanvas.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvFormesGdiPlus.h"
#include "drawing/QvGdiPlus.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/ALaSortie.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// The state change of a click, then OnClick, then the release and a repaint; the release also
// when the change or OnClick raises.
void CliquerCase(TDrawControl &AControle, TShiftState AShift, const std::function<void()> &AChanger,
                 const TDrawClickEvent &AOnClick) {
  // The release clears the press, so one press changes the state at most once.
  if (!AControle.GetEnabled() || !AControle.GetAppuye()) return;
  // The release repaints.
  const auto relacher = ALaSortie([&] { AControle.MouseUp(mbLeft, AShift, 0, 0); });
  // The state changes before OnClick, so the handler reads the new value.
  AChanger();
  if (AOnClick) AOnClick(&AControle, AShift);
}

TypeEtatCaseACocher EtatCase(bool ACoche, bool AActif, bool ASurvole) {
  TypeEtatCaseACocher etat;
  etat.Coche = ACoche;
  etat.Actif = AActif;
  etat.Survole = ASurvole;
  return etat;
}
}  // namespace

// --- Box and text ---

void TDrawCBRB::CalculerTaille() {
  if (TCanvas *c = GetCanvas()) FTailleTexte = FTexte.isEmpty() ? TSize{} : c->TextExtent(FTexte);
}

int TDrawCBRB::LargeurCalculee() {
  const int cote = TailleCase();
  // The second box width is spacing: a box of 13 and a text of 50 give 76.
  return FTexte.isEmpty() ? cote : cote + cote + FTailleTexte.cx;
}

int TDrawCBRB::GetHauteur() {
  // An explicit height is used as it stands; otherwise the taller of the box and the reference
  // line decides.
  return FHauteur != 0 ? FHauteur : std::max(TailleCase(), FTailleRef.cy);
}

void TDrawCBRB::SetChecked(bool AValeur) {
  FChecked = AValeur;
  Redessiner();
}

void TDrawCBRB::Peindre() {
  PreparerCanvas();
  TCanvas &c = *GetCanvas();
  const TRect r = GetRect();
  const int cote = TailleCase();
  PeindreCase(Bounds(r.Left, r.Top, cote, cote));
  // The active look paints the box alone, without the text.
  if (FTexte.isEmpty() || FAspectActif) return;
  TGardeCrayonPinceau garde(c);
  if (!EstActif()) c.GetFont()->SetColor(CouleurTexte(false));
  c.GetBrush()->SetStyle(bsClear);
  // The gap after the box is a third of the line height: with a box of 13 and a line of 15, the
  // text starts 18 pixels in.
  FRectTexte = Rect(r.Left + cote + FTailleRef.cy / 3, r.Top, r.Right, r.Bottom);
  DessinerTexteCentreV(c, FRectTexte, FTexte, clNone, OptionTexteUneLigne, taLeftJustify);
}

void TDrawCheckbox::PeindreCase(const TRect &ACase) {
  TCanvas &c = *GetCanvas();
  auto g = CreerGraphicsGdiPlus(c);
  DessinerCaseACocher(*g, c, ACase, EtatCase(FChecked, EstActif(), FAspectActif));
}

void TDrawCheckbox::Click(TShiftState AShift) {
  CliquerCase(
      *this, AShift, [this] { FChecked = !FChecked; }, OnClick);
}

void TDrawRadioButton::PeindreCase(const TRect &ACase) {
  TCanvas &c = *GetCanvas();
  auto g = CreerGraphicsGdiPlus(c);
  DessinerBoutonRadio(*g, c, ACase, EtatCase(FChecked, EstActif(), FAspectActif));
}

// When OnChecked is set, the repaint is left to its handler; only without one does the button
// redraw itself here.
void TDrawRadioButton::SetChecked(bool AValeur) {
  FChecked = AValeur;
  if (OnChecked)
    OnChecked(this);
  else
    Redessiner();
}

void TDrawRadioButton::Click(TShiftState AShift) {
  CliquerCase(
      *this, AShift, [this] { SetChecked(true); }, OnClick);
}

void TDrawRadioButton::SetGroupe(int AValeur) {
  FGroupe = AValeur;
  // Sends the unchanged state again, so that OnChecked runs with the new group in place.
  SetChecked(FChecked);
}

// --- Toggle switch ---

void TDrawToggleSwitch::SetChecked(bool AValeur) {
  FChecked = AValeur;
  Redessiner();
}

void TDrawToggleSwitch::SetLibelles(const QString &AGauche, const QString &ADroite) {
  FGauche = AGauche;
  FDroite = ADroite;
  // Comes before the repaint, since the calculated width is built from these measures.
  CalculerTaille();
  Redessiner();
}

// Measures each label in both normal and bold, because the bold one changes sides with FChecked.
// SetChecked can then repaint without measuring again. The guard puts the font style back.
void TDrawToggleSwitch::CalculerTaille() {
  TCanvas *c = GetCanvas();
  if (!c) return;
  TGardePolice garde(*c);
  auto mesurer = [c](const QString &ATexte, TFontStyles AStyle) {
    if (ATexte.isEmpty()) return TSize{};
    c->GetFont()->SetStyle(AStyle);
    return c->TextExtent(ATexte);
  };
  const TFontStyles normal = c->GetFont()->GetStyle();
  TFontStyles gras = normal;
  gras.Include(fsBold);
  FGaucheNormal = mesurer(FGauche, normal);
  FGaucheGras = mesurer(FGauche, gras);
  FDroiteNormal = mesurer(FDroite, normal);
  FDroiteGras = mesurer(FDroite, gras);
}

// The switch is twice as wide as it is high, and each label adds half a height of spacing.
// Unchecked, with a height of 20, a bold left label of 30 and a normal right one of 25: 40 + 10 +
// 30 + 10 + 25 = 115.
int TDrawToggleSwitch::LargeurCalculee() {
  const int h = GetHauteur();
  int largeur = 2 * h;
  if (!FGauche.isEmpty()) largeur += h / 2 + (FChecked ? FGaucheNormal.cx : FGaucheGras.cx);
  if (!FDroite.isEmpty()) largeur += h / 2 + (FChecked ? FDroiteGras.cx : FDroiteNormal.cx);
  return largeur;
}

void TDrawToggleSwitch::Peindre() {
  PreparerCanvas();
  TCanvas &c = *GetCanvas();
  TGardePolice gardePolice(c);
  TGardeCrayonPinceau garde(c);
  const TRect r = GetRect();
  const int h = GetHauteur();
  const TFontStyles normal = c.GetFont()->GetStyle();
  TFontStyles gras = normal;
  gras.Include(fsBold);
  c.GetFont()->SetColor(CouleurTexte(EstActif()));
  auto libelle = [&](const TRect &ARect, const QString &ATexte, bool AGras) {
    if (FAspectActif) return;
    c.GetFont()->SetStyle(AGras ? gras : normal);
    c.GetBrush()->SetStyle(bsClear);
    DessinerTexteCentreV(c, ARect, ATexte, clNone, OptionTexteUneLigne, taLeftJustify);
  };
  // Emptied first, so that a part not drawn this time leaves no old rectangle for GetHintPoint to
  // hit.
  FRectGauche = FRectDroite = FRectInterrupteur = TRect{};
  int x = r.Left;
  if (!FGauche.isEmpty()) {
    // Reserves the bold width even when the label is drawn in normal style, so the switch does not
    // shift sideways when toggled. The clamp keeps the width from going negative.
    const int largeur = std::max(0, std::min(r.Right - x, FGaucheGras.cx));
    FRectGauche = Rect(x, r.Top, x + largeur, r.Top + h);
    libelle(FRectGauche, FGauche, !FChecked);
    x += largeur + h / 3;
  }
  const TRect interrupteur = Rect(x, r.Top, x + 2 * h, r.Top + h);
  // The switch is drawn whole or not at all; when it does not fit, its rectangle stays empty.
  if (interrupteur.Right <= r.Right) {
    FRectInterrupteur = interrupteur;
    auto g = CreerGraphicsGdiPlus(c);
    DessinerInterrupteur(*g, c, interrupteur, AuRatio(1), [&] {
      TypeEtatCaseACocher etat;
      etat.Coche = FChecked;
      etat.Actif = EstActif();
      etat.Survole = FAspectActif;
      return etat;
    }());
  }
  if (!FDroite.isEmpty()) {
    const int gauche = interrupteur.Right + h / 3;
    // The maximum gives an empty rectangle, not an inverted one, when no room is left.
    FRectDroite = Rect(gauche, r.Top, std::max(gauche, r.Right), r.Top + h);
    libelle(FRectDroite, FDroite, FChecked);
  }
}

void TDrawToggleSwitch::Click(TShiftState AShift) {
  CliquerCase(
      *this, AShift, [this] { FChecked = !FChecked; }, OnClick);
}

// The control's own hint wins everywhere. Otherwise a label is offered only under the pointer and
// only when cut: a text of 60 in a rectangle of 40 qualifies. The width compared is that of the
// style the label currently has.
void TDrawToggleSwitch::GetHintPoint(int X, int Y, QString &ATexte) {
  ATexte.clear();
  if (!FHint.isEmpty()) {
    ATexte = FHint;
    return;
  }
  const TPoint p = Point(X, Y);
  if (!FGauche.isEmpty() && FRectGauche.Contains(p) &&
      FRectGauche.Width() < (FChecked ? FGaucheNormal.cx : FGaucheGras.cx))
    ATexte = FGauche;
  else if (!FDroite.isEmpty() && FRectDroite.Contains(p) &&
           FRectDroite.Width() < (FChecked ? FDroiteGras.cx : FDroiteNormal.cx))
    ATexte = FDroite;
}
