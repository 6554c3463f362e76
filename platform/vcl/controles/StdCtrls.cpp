/*
 * Implements a text label, a base for clickable controls, a push button and a check box, painted
 * through the canvas each one holds. Messages enter through the WndProc methods, which answer a
 * few themselves and hand the rest to the base class. Space, an accelerator or BM_CLICK leads to
 * Click, which the button precedes with a message to its form and the check box turns into a state
 * change. Label sizes come from a shared memo, and the flags used to measure a caption are also
 * those used to draw it.
 */
#include "platform/vcl/controles/StdCtrls.h"

#include <algorithm>
#include <unordered_map>

#include <QHash>

#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/graphique/DessinTexte.h"
#include "platform/vcl/graphique/Polices.h"

bool IsAccel(QChar AChar, const QString &AText) {
  // Stopping one short of the end keeps AText[i + 1] valid, so a trailing "&" marks nothing.
  for (int i = 0; i + 1 < AText.size(); ++i) {
    if (AText[i] != u'&') continue;
    if (AText[i + 1] == u'&') {
      ++i;  // "&&": a plain "&"
      continue;
    }
    // The first marked character decides alone, whatever its case: "A&&B &Copy" skips the pair and
    // answers to C, and "&Open &File" answers to O but not to F.
    return AText[i + 1].toUpper() == AChar.toUpper();
  }
  return false;
}

// ---- Label ----

namespace {
// The sizes captions were measured at, keyed by all a measure depends on (the resolved face, its
// decorations and DPI, the text, the wrapping width, the format), not by the colour: moving a
// label, recolouring it or showing the same caption again measures nothing. The face is keyed by
// the values it was resolved from, compared and hashed as they are: building a text key from the
// Qt font cost more than the measures it saved. Forgotten when a face is registered or removed
// (a name may then stand for another face). Main thread only, like the labels.
class TMemoMesuresLibelles {
 public:
  TRect Mesurer(const TFont &AFont, const QString &ATexte, int ALargeur, UINT AFormat) {
    if (const uint32_t g = GenerationFaces(); g != FGeneration) {
      FGeneration = g;
      FTailles.clear();
    }
    const TFontStyles style = AFont.GetStyle();
    // Underline is bit 0 and strike-out bit 1, so a font with both gives 3.
    const TCle cle{TIdentiteFace::De(*AFont.Face()),
                   (style.Contains(fsUnderline) ? 1 : 0) | (style.Contains(fsStrikeOut) ? 2 : 0),
                   AFont.GetPixelsPerInch(),
                   ALargeur,
                   AFormat,
                   ATexte};
    if (auto it = FTailles.find(cle); it != FTailles.end()) return it->second;
    // Bounded: a program that measures ever new texts starts over rather than grows.
    if (FTailles.size() >= TailleMaximale) FTailles.clear();
    const TRect r = CalculerTexteEcran(AFont, ATexte, Rect(0, 0, ALargeur, 0), AFormat);
    FTailles.emplace(cle, r);
    return r;
  }

 private:
  struct TCle {
    TIdentiteFace Face;
    int Decorations;
    int Ppi;
    int Largeur;
    UINT Format;
    QString Texte;
    bool operator==(const TCle &B) const = default;
  };
  // Equality is defaulted and takes in a new field of TCle by itself, but this list is kept by
  // hand. A field missing here only costs collisions; one missing from TCle would return another
  // caption's size.
  struct THacheCle {
    size_t operator()(const TCle &C) const noexcept {
      return qHashMulti(0, C.Face, C.Decorations, C.Ppi, C.Largeur, C.Format, C.Texte);
    }
  };
  static constexpr size_t TailleMaximale = 1024;
  std::unordered_map<TCle, TRect, THacheCle> FTailles;
  uint32_t FGeneration = GenerationFaces();
};

TMemoMesuresLibelles &MemoMesuresLibelles() {
  static TMemoMesuresLibelles memo;
  return memo;
}
}  // namespace

TCustomLabel::TCustomLabel(TComponent *AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csOpaque);
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 65, 17);
  SetAutoSize(true);
}

// The free notification is what lets Notification clear the pointer when the linked control is
// destroyed. The old link is withdrawn before the new one is registered; null simply unlinks.
void TCustomLabel::SetFocusControl(TWinControl *AValeur) {
  if (FFocusControl == AValeur) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = AValeur;
  if (AValeur) AValeur->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent *AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::SetShowAccelChar(bool AValeur) {
  if (AValeur == FShowAccelChar) return;
  FShowAccelChar = AValeur;
  // The size changes with the flag: "&Ok" takes three characters when the "&" is shown, two when
  // it is a prefix.
  AdjustSize();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool AValeur) {
  if (AValeur == FTransparent) return;
  FTransparent = AValeur;
  if (AValeur)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

// Alignment moves the text inside the same bounds, so a repaint is enough and nothing is measured
// here.
void TCustomLabel::SetAlignment(TAlignment AValeur) {
  if (AValeur == FAlignment) return;
  FAlignment = AValeur;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool AValeur) {
  if (AValeur == FWordWrap) return;
  FWordWrap = AValeur;
  AdjustSize();
  Invalidate();
}

UINT TCustomLabel::FormatTexte() const {
  UINT f = DT_EXPANDTABS;
  if (FWordWrap) f |= DT_WORDBREAK;
  if (!FShowAccelChar) f |= DT_NOPREFIX;
  if (FAlignment == taCenter) f |= DT_CENTER;
  if (FAlignment == taRightJustify) f |= DT_RIGHT;
  return f;
}

// Without wrapping, both dimensions come from the text. With wrapping, the proposed width is kept
// and only the height follows: a NewWidth of 65 stays 65. An empty caption is measured as one
// space so that the label keeps the height of a line.
bool TCustomLabel::CanAutoSize(int &NewWidth, int &NewHeight) {
  const TRect r = MemoMesuresLibelles().Mesurer(
      *GetFont(), GetCaption().isEmpty() ? QStringLiteral(" ") : GetCaption(),
      FWordWrap ? NewWidth : 0, FormatTexte());
  if (!FWordWrap) NewWidth = r.Width();
  NewHeight = r.Height();
  return true;
}

void TCustomLabel::Paint() {
  TCanvas *c = GetCanvas();
  c->SetFont(*GetFont());
  // A transparent label skips the fill, leaving visible what its parent painted before it.
  if (!FTransparent) {
    c->GetBrush()->SetColor(GetColor());
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(GetClientRect());
  }
  c->GetBrush()->SetStyle(bsClear);
  TRect r = GetClientRect();
  DrawText(*c, GetCaption(), r, FormatTexte());
}

void TCustomLabel::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      // A label passes its accelerator on to the linked control. Result stays untouched unless
      // that control can take the focus.
      if (FFocusControl && GetEnabled() && FShowAccelChar &&
          IsAccel(QChar(static_cast<char16_t>(Message.WParam)), GetCaption()) &&
          FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
      }
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AdjustSize();
      Invalidate();
      return;
    default:
      TGraphicControl::WndProc(Message);
  }
}

// ---- Button control ----

TButtonControl::TButtonControl(TComponent *AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
}

void TButtonControl::KeyUp(Word &Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  // The base runs first and receives Key by reference, so a key it changes no longer clicks.
  if (Key == VK_SPACE) Click();
}

void TButtonControl::Accelerateur() {
  SetFocus();
  Click();
}

void TButtonControl::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_BUTTON | CodeDialogue();
      return;
    case BM_CLICK:
      Click();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(QChar(static_cast<char16_t>(Message.WParam)), GetCaption()) && CanFocus()) {
        Accelerateur();
        Message.Result = 1;
      }
      return;
    case CM_TEXTCHANGED:
      Invalidate();
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}

// Shared painting for a control with a mark at its left; returns the square where the caller draws
// that mark. For a client height of 17 the side is 13, the caption starts at x = 17 and the
// square's top is (17 - 13) / 2 = 2. At a height of 10 the side shrinks to 10 and the top is 0.
// The brush is left solid so that the caller's box is filled.
TRect TButtonControl::PeindreFondEtLibelle() {
  TCanvas *c = GetCanvas();
  c->GetBrush()->SetColor(GetColor());
  c->GetBrush()->SetStyle(bsSolid);
  c->FillRect(GetClientRect());
  const int cote = std::min(13, GetClientHeight());
  c->SetFont(*GetFont());
  c->GetBrush()->SetStyle(bsClear);
  TRect r = Rect(cote + 4, 0, GetClientWidth(), GetClientHeight());
  DrawText(*c, GetCaption(), r, DT_VCENTER | DT_SINGLELINE);
  c->GetBrush()->SetStyle(bsSolid);
  return Bounds(0, (GetClientHeight() - cote) / 2, cote, cote);
}

// ---- Button ----

TButton::TButton(TComponent *AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool AValeur) {
  if (AValeur == FDefault) return;
  FDefault = AValeur;
  // Active at once unless another button has the focus.
  TWinControl *racine = GetParentForm(this);
  // Without a parent form no control counts as focused, and the result is simply FDefault.
  FActive = ActifAvecFocusSur(racine ? racine->GetActiveControl() : nullptr);
  Invalidate();
}

// A focused button is active itself and takes that role from the default one. When the focus is on
// anything else, a check box or nothing at all, the default button is active.
bool TButton::ActifAvecFocusSur(TWinControl *AFocalise) const {
  return AFocalise == this || (FDefault && !dynamic_cast<TButton *>(AFocalise));
}

LRESULT TButton::CodeDialogue() const {
  return FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
}

// The form receives the modal result before the base click runs, so code run by that click comes
// after it.
void TButton::Click() {
  if (TWinControl *racine = GetParentForm(this); racine && racine != this)
    racine->Perform(CM_MODALRESULTBOUTON, static_cast<WPARAM>(FModalResult));
  TButtonControl::Click();
}

void TButton::Paint() {
  TCanvas *c = GetCanvas();
  const bool actif = IsEnabledAvecParents();
  c->GetBrush()->SetColor(GetColor());
  c->GetPen()->SetColor(FActive && actif ? clBlack : clGray);
  c->Rectangle(GetClientRect());
  c->SetFont(*GetFont());
  // A button that would not answer says so: its caption greyed, as the system draws it.
  if (!actif) c->GetFont()->SetColor(clGrayText);
  c->GetBrush()->SetStyle(bsClear);
  TRect r = GetClientRect();
  DrawText(*c, GetCaption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The keyboard's button shows it: a dotted frame inside the border, as the system's.
  if (actif && Focused()) {
    c->GetPen()->SetColor(clWindowText);
    c->GetPen()->SetStyle(psDot);
    TRect f = GetClientRect();
    f.Inflate(-3, -3);
    // The brush is still clear here, so the frame does not cover the caption.
    c->Rectangle(f);
    // The border sets only the pen's colour, so a dotted style left behind would carry into the
    // next paint.
    c->GetPen()->SetStyle(psSolid);
  }
}

void TButton::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: {
      const Word key = static_cast<Word>(Message.WParam);
      const bool sansModificateur =
          (KeyboardStateToShiftState() * TShiftState{ssShift, ssCtrl, ssAlt}).Empty();
      // Return goes to the active button, which may differ from the default one; Escape goes to a
      // cancel button whether active or not. Shift, Ctrl or Alt held down rules out both.
      if (((key == VK_RETURN && FActive) || (key == VK_ESCAPE && FCancel)) && sansModificateur &&
          CanFocus()) {
        Click();
        Message.Result = 1;
      }
      return;
    }
    case CM_FOCUSCHANGED: {
      auto *focalise = reinterpret_cast<TWinControl *>(Message.LParam);
      // LParam carries the newly focused control, null included, so a default button becomes
      // active again once the focus leaves the other buttons.
      const bool actif = ActifAvecFocusSur(focalise);
      if (actif != FActive) {
        FActive = actif;
        Invalidate();
      }
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();  // the focus frame comes or goes
      TButtonControl::WndProc(Message);
      return;
    default:
      TButtonControl::WndProc(Message);
  }
}

// ---- Check box ----

TCheckBox::TCheckBox(TComponent *AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 97, 17);
}

// An assignment from code clicks just as the user does, but only on a real change. The state is
// stored first, so code run by the click reads the new value.
void TCheckBox::SetState(TCheckBoxState AValeur) {
  if (AValeur == FState) return;
  FState = AValeur;
  Invalidate();
  // Calls the base version by name: this class's own Click would advance the state again and come
  // back here.
  TButtonControl::Click();
}

// Does not call the base Click itself, since SetState does so once for the change.
void TCheckBox::Click() {
  // Unchecked, checked, then grayed when allowed.
  switch (FState) {
    case cbUnchecked:
      SetState(cbChecked);
      break;
    case cbChecked:
      SetState(FAllowGrayed ? cbGrayed : cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbUnchecked);
      break;
  }
}

void TCheckBox::Paint() {
  TCanvas *c = GetCanvas();
  const TRect boite = PeindreFondEtLibelle();
  c->GetBrush()->SetColor(FState == cbGrayed ? clBtnFace : clWindow);
  c->GetPen()->SetColor(clWindowText);
  c->Rectangle(boite);
  if (FState == cbChecked) {
    // With the box at left 0 and top 2, the tick runs from (3, 8) down to (5, 11) and up to (10,
    // 5).
    c->MoveTo(boite.Left + 3, boite.Top + 6);
    c->LineTo(boite.Left + 5, boite.Top + 9);
    c->LineTo(boite.Left + 10, boite.Top + 3);
  }
}
