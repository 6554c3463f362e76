// The program's combo box.
#include <algorithm>

#include <QHash>

#include "controls/outils/OutilsControles.h"
#include "controls/saisies/QvComCtrls.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/graphique/Bitmap.h"

// The height is set last, from the base of 20 pixels scaled to the control's DPI.
TQvCustomComboBox::TQvCustomComboBox(TComponent *AOwner) : TCustomComboBox(AOwner) {
  InitialiserControleSaisie(this, StylesTous);
  SetStyle(csDropDownList);
  SetShowHint(true);
  SetDropDownCount(30);
  InitialiserPoliceSaisie(GetFont(), clWindowText);
  SetHeight(HauteurFixe());
}

int TQvCustomComboBox::HauteurFixe() const {
  return MettreALEchelleDPI(FHauteurBase, GetCurrentPPI());
}

void TQvCustomComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  InitialiserPoliceSaisie(GetFont(), clWindowText);
  SetHeight(HauteurFixe());
}

// The inherited scaling multiplies the current height; computing it afresh from the base value
// keeps rounding from building up over several DPI changes.
void TQvCustomComboBox::ChangeScale(int M, int D) {
  TCustomComboBox::ChangeScale(M, D);
  SetHeight(HauteurFixe());
}

// A positive requested height is replaced by the fixed one, while zero or less passes through
// untouched; the width and the answer stay the inherited ones.
bool TQvCustomComboBox::CanResize(int &NewWidth, int &NewHeight) {
  const bool r = TCustomComboBox::CanResize(NewWidth, NewHeight);
  if (NewHeight > 0) NewHeight = HauteurFixe();
  return r;
}

void TQvCustomComboBox::SetDefaultText(const QString &AValeur) {
  FDefaultText = AValeur;
  if (HandleAllocated()) Invalidate();
}

void TQvCustomComboBox::SetItemIndex(int AValeur) {
  TCustomComboBox::SetItemIndex(AValeur);
  Invalidate();
}

bool TQvCustomComboBox::DonnerLeFocus() {
  return ::DonnerLeFocus(this);
}

bool TQvCustomComboBox::TexteParDefautVisible() const {
  return GetItemIndex() < 0 && !GetDroppedDown() && GetStyle() != csSimple && !GetEditPart() &&
         !FDefaultText.isEmpty();
}

// The hash starts from the item count and mixes in the texts in order, so adding, replacing or
// moving an item normally changes it.
size_t TQvCustomComboBox::SignatureElements() {
  TStrings *elements = GetItems();
  size_t h = qHash(elements->GetCount());
  for (int i = 0; i < elements->GetCount(); ++i) h = qHashMulti(h, elements->Get(i));
  return h;
}

// A getter with an effect: a changed signature raises the flag, which then stays up until DropDown
// clears it. It walks the whole list at each call.
bool TQvCustomComboBox::GetLargeurListeAJour() const {
  const size_t signature = const_cast<TQvCustomComboBox *>(this)->SignatureElements();
  if (signature != FSignature) FLargeurListeAJour = true;
  return FLargeurListeAJour;
}

int TQvCustomComboBox::LargeurIdeale() {
  TBitmap brouillon;
  brouillon.SetSize(1, 1);
  TCanvas *c = brouillon.GetCanvas();
  // The control's font is copied and given the current DPI, so the measure follows the monitor the
  // combo is on without touching the font itself.
  TFont police;
  police.Assign(*GetFont());
  police.SetPixelsPerInch(GetCurrentPPI());
  c->SetFont(police);
  TStrings *elements = GetItems();
  int largeur = 0;
  if (elements->GetCount() > 0) {
    for (int i = 0; i < elements->GetCount(); ++i)
      largeur = std::max(
          largeur, OnCalcItemWidth ? OnCalcItemWidth(this, c, i) : c->TextWidth(elements->Get(i)));
  } else {
    largeur = c->TextWidth(GetText());
  }
  // With a widest item of 120 pixels and a scroll bar of 17, the answer is 147.
  return largeur + GetSystemMetricsForDpi(SM_CXVSCROLL, GetCurrentPPI()) + 10;
}

void TQvCustomComboBox::DropDown() {
  if (GetLargeurListeAJour()) {
    // The flag and the signature are settled together, so later drop-downs skip the measure until
    // the items change. The flag starts true, which forces a first measure.
    FLargeurListeAJour = false;
    FSignature = SignatureElements();
    SetDroppedWidth(std::max(GetWidth(), LargeurIdeale()));
  }
  TCustomComboBox::DropDown();
}

void TQvCustomComboBox::Paint() {
  TCustomComboBox::Paint();
  if (!TexteParDefautVisible()) return;
  TCanvas &c = *GetCanvas();
  const TRect r = ZoneTexte();
  // Filling the text zone wipes what the inherited paint left there before the default text is
  // drawn.
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(GetColor());
  c.FillRect(r);
  TFont police;
  police.SetPixelsPerInch(GetCurrentPPI());
  InitialiserPolice(&police, TFontStyles{fsItalic}, 8, CouleurTexte(false));
  police.SetName(QStringLiteral("Arial"));
  c.SetFont(police);
  c.GetBrush()->SetStyle(bsClear);
  const int h = c.TextHeight(FDefaultText);
  // Centred vertically: a zone 18 high and a text 14 high give an offset of 2; a taller text
  // starts at the top instead of above it.
  c.TextOut(r.Left + 2, r.Top + std::max(0, (r.Height() - h) / 2), FDefaultText);
  c.GetBrush()->SetStyle(bsSolid);
}

void TQvCustomComboBox::DrawItem(int Index, const TRect &Rect, TOwnerDrawState State) {
  const bool boite = State.Contains(odComboBoxEdit);
  // Recorded even when no draw event is set, because the hint in WndProc compares the text's width
  // with this rectangle.
  FRectDernierElement = Rect;
  FRectDernierElement.Left += boite ? 1 : 2;
  TCanvas *c = boite ? GetCanvas() : GetListe()->GetCanvas();
  // The closed box uses its own event only while the list is up; with the list down, or without
  // that event, it shares the list's.
  const TQvDrawItem &gestionnaire =
      boite && !GetDroppedDown() && OnClosedBoxDrawItem ? OnClosedBoxDrawItem : OnComboBoxDrawItem;
  if (!gestionnaire) {
    TCustomComboBox::DrawItem(Index, Rect, State);
    return;
  }
  c->FillRect(Rect);
  gestionnaire(this, c, Index, Rect.Width(), Rect.Height(), FRectDernierElement, State);
}

bool TQvCustomComboBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // Swallowed: neither the combo nor its parents scroll.
  if (FIgnorerMolette) return true;
  return TCustomComboBox::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TQvCustomComboBox::WndProc(TMessage &Message) {
  if (Message.Msg == CM_HINTSHOW && !GetComponentState().Contains(csDesigning)) {
    auto *info = reinterpret_cast<THintInfo *>(Message.LParam);
    const QString texte = TexteParDefautVisible() ? FDefaultText : GetText();
    // A text 150 pixels wide in a rectangle of 130 becomes the hint, with an existing hint kept on
    // the line below. This runs before the inherited handling so that it receives the completed
    // text.
    if (info && !texte.isEmpty() &&
        MesurerTexte(GetFont(), texte, GetCurrentPPI()).cx > FRectDernierElement.Width())
      info->HintStr =
          info->HintStr.isEmpty() ? texte : texte + QStringLiteral("\r\n") + info->HintStr;
  }
  TCustomComboBox::WndProc(Message);
}

int SelectionnerDansComboBox(TCustomComboBox *ACombo, const QString &ATexte) {
  if (!ACombo) return -1;
  const int i = ACombo->GetItems()->IndexOf(ATexte);
  if (i >= 0) {
    // The cast reaches the SetItemIndex of this class, whose repaint removes the default text.
    if (auto *qv = dynamic_cast<TQvCustomComboBox *>(ACombo))
      qv->SetItemIndex(i);
    else
      ACombo->SetItemIndex(i);
  }
  return i;
}
