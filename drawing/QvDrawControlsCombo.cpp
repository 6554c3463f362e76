// The drawn combo box and its drop-down through the host's self-closing list.
#include <algorithm>

#include "drawing/GardesCanvas.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvDrawFunctions.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/ALaSortie.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// The arrow square while hovered or dropped down: the normal and the hovered face of the image
// buttons' faces, framed by their hovered border.
constexpr TColor CouleurFlecheHaut = 0xF8F8F8;
constexpr TColor CouleurFlecheBas = 0xE2E2E2;
constexpr TColor CouleurFlecheCadre = 0x776E6B;
}  // namespace

TDrawCombobox::TDrawCombobox(TVelmoListe *AListe, int ACurseur, bool AToujoursAlterne,
                             TCanvas *ACanvasAlterne, TCanvas *ACanvas)
    : TDrawControl(AListe, ACurseur, AToujoursAlterne, ACanvasAlterne, ACanvas),
      FItems(std::make_unique<TStringList>()) {}

TDrawCombobox::~TDrawCombobox() {
  // The list outlives the control in the host: it must not call back into a dead one.
  if (FListeDeroulante && FDroppedDown) {
    // The handlers capture this control, so they are removed before Hide, which could otherwise
    // bring them into play during destruction.
    FListeDeroulante->SetOnHide(nullptr);
    FListeDeroulante->SetOnCloseAccept(nullptr);
    FListeDeroulante->SetOnDrawItem(nullptr);
    FListeDeroulante->Hide();
  }
}

// Stores the index without a range check and without calling OnChange. An index outside the list
// reads as an empty text and paints an empty field.
void TDrawCombobox::SetItemIndex(int AValeur) {
  FItemIndex = AValeur;
  Redessiner();
}

bool TDrawCombobox::GetChecked(int AIndex) const {
  // The range test makes -1 answer false even when nothing is selected and FItemIndex is -1 too.
  return AIndex >= 0 && AIndex < FItems->GetCount() && AIndex == FItemIndex;
}

QString TDrawCombobox::GetCaption(int AIndex) const {
  if (AIndex < 0 || AIndex >= FItems->GetCount()) return {};
  return FItems->Get(AIndex);
}

QString TDrawCombobox::GetTexte() {
  return GetCaption(FItemIndex);
}

int TDrawCombobox::LargeurCalculee() {
  // The arrow square, as wide as the control is high, plus at least two characters: a height of 20
  // and 10 characters of 7 give 90.
  return GetHauteur() + std::max(2, FLargeurCaracteres) * FTailleRef.cx;
}

int TDrawCombobox::GetHauteur() {
  const int calculee = 2 * MettreALEchelle(AuRatio(2)) + FTailleRef.cy;
  return FHauteur != 0 ? FHauteur : calculee;
}

void TDrawCombobox::Peindre() {
  PreparerCanvas();
  TCanvas &c = *GetCanvas();
  TGardeCrayonPinceau garde(c);
  const TRect r = GetRect();
  // Stays hot while the list is down, even if the control is painted in its normal look.
  const bool chaud = FAspectActif || FDroppedDown;
  c.GetPen()->SetWidth(1);
  c.GetPen()->SetStyle(psSolid);
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(CouleurFondSaisie(false));
  c.GetPen()->SetColor(chaud ? CouleurSelection() : CouleurBordureSaisie());
  c.Rectangle(r);
  const int h = r.Height();
  // The square is cut at the left edge when the control is narrower than it is high.
  FRectFleche = Rect(std::max(r.Left, r.Right - h), r.Top, r.Right, r.Bottom);
  // Centres one reference line: a height of 22 and a line of 16 put the text from 3 to 19.
  const int haut = r.Top + (h - FTailleRef.cy) / 2;
  FRectTexte = Rect(r.Left + 2, haut, FRectFleche.Left, haut + FTailleRef.cy);
  c.GetBrush()->SetStyle(bsClear);
  if (FItemIndex >= 0 && FItemIndex < FItems->GetCount()) {
    c.GetFont()->SetColor(CouleurTexte(EstActif()));
    if (OnDrawItem)
      OnDrawItem(this, 0, FRectTexte, FItemIndex, &c);
    else
      DessinerTexteCentreV(c, FRectTexte, FItems->Get(FItemIndex), clNone, OptionTexteUneLigne,
                           taLeftJustify);
  }
  // One pixel is left at the top, right and bottom so that the outer frame stays visible.
  const TRect interieur = Rect(FRectFleche.Left, r.Top + 1, r.Right - 1, r.Bottom - 1);
  c.GetBrush()->SetStyle(bsSolid);
  if (chaud) {
    const int milieu = interieur.Top + interieur.Height() / 2;
    c.GetBrush()->SetColor(CouleurFlecheHaut);
    c.FillRect(Rect(interieur.Left, interieur.Top, interieur.Right, milieu));
    c.GetBrush()->SetColor(CouleurFlecheBas);
    c.FillRect(Rect(interieur.Left, milieu, interieur.Right, interieur.Bottom));
    c.GetBrush()->SetColor(CouleurFlecheCadre);
    c.FrameRect(interieur);
  } else {
    c.GetBrush()->SetColor(CouleurFondSaisie(false));
    c.FillRect(interieur);
  }
  // The arrow is a third of the height wide: 22 gives 7, placed 7 pixels from the left of the
  // square and 9 from its top.
  const int taille = h / 3;
  const TColor couleur = CouleurTexte(EstActif());
  TRect triangle;
  DessinerTriangle(c, FRectFleche.Left + (FRectFleche.Width() - taille - 1) / 2,
                   FRectFleche.Top + (h - taille / 2 - 1) / 2, triangle, couleur, couleur, 3,
                   taille);
}

// Replaces the base click and does not call OnClick; a choice is reported through OnChange. All
// the list's handlers are set before DropDown, since they may be needed as soon as it opens.
void TDrawCombobox::Click(TShiftState AShift) {
  if (!EstActif() || !FAppuye) return;
  const TPoint pointAppui = FPointAppui;
  // Releases the press on every way out, including when there is no list. If OnHide has already
  // cancelled the press, MouseUp does nothing.
  const auto relacher = ALaSortie([&] { MouseUp(mbLeft, AShift, pointAppui.X, pointAppui.Y); });
  if (!FListeDeroulante) return;
  PreparerCanvas();
  FDroppedDown = true;
  FListeDeroulante->SetOnCloseAccept([this](TComponent *) {
    // Taken over before OnChange, so the handler finds the new choice in the control.
    FItemIndex = FListeDeroulante->GetItemIndex();
    if (OnChange) OnChange(this, FItemIndex);
    Redessiner();
  });
  FListeDeroulante->SetOnHide([this](TComponent *) {
    FDroppedDown = false;
    AnnulerAppui();
    Dessiner(false, FTailleRef);
  });
  FListeDeroulante->SetComboRect(GetRect());
  if (OnDrawItem)
    FListeDeroulante->SetOnDrawItem(
        [this](TWinControl *, int AIndex, const TRect &ARect, TOwnerDrawState) {
          OnDrawItem(this, 1, ARect, AIndex, FListeDeroulante->GetCanvas());
        });
  else
    FListeDeroulante->SetOnDrawItem(nullptr);
  if (TCanvas *c = GetCanvas()) FListeDeroulante->GetFont()->SetSize(c->GetFont()->GetSize());
  // A copy, so whatever the handler does to place the list leaves the control where it is.
  TPoint position = FPosition;
  if (OnAvantDerouler) OnAvantDerouler(this, position);
  FListeDeroulante->DropDown(position, FItems.get(), GetLargeur(), GetHauteur(), FItemIndex);
}

void TDrawCombobox::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  // A press while the list is down only closes it. No press is recorded, so the Click that follows
  // returns at once instead of opening the list again.
  if (FDroppedDown) {
    if (FListeDeroulante) FListeDeroulante->Hide();
    FDroppedDown = false;
    AnnulerAppui();
    return;
  }
  TDrawControl::MouseDown(AButton, AShift, X, Y);
}

void TDrawCombobox::GetHintPoint(int, int, QString &ATexte) {
  QString tronque;
  const QString choix = GetTexte();
  // The choice counts as cut when it is wider than the field last painted. With a hint as well,
  // both are shown, the hint on the first line.
  if (TCanvas *c = GetCanvas(); c && !choix.isEmpty() && c->TextWidth(choix) > FRectTexte.Width())
    tronque = choix;
  if (tronque.isEmpty())
    ATexte = FHint;
  else if (FHint.isEmpty())
    ATexte = tronque;
  else
    ATexte = FHint + QStringLiteral("\r\n") + tronque;
}
