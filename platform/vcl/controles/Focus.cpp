// Focus, tab order and keyboard of windowed controls: the top-level control keeps the active
// control and sends CM_EXIT up from the old one, then CM_ENTER down to the new one.
#include <QWidget>

#include "platform/base/ALaSortie.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/controles/WidgetControle.h"

DECLARE_RESOURCESTRING(Controls_RS_FocusImpossible);

bool TWinControl::CanFocus() const {
  for (const TControl *c = this; c; c = c->GetParent())
    if (!c->GetVisible() || !c->GetEnabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  // Checked first, so a refusal leaves the focus untouched and no handler has run.
  if (!CanFocus()) throw EInvalidOperation(QString(Controls_RS_FocusImpossible));
  if (TWinControl *racine = GetParentForm(this)) racine->ChangerFocus(this);
  // Handlers run by ChangerFocus may have moved the focus on; the Qt widget takes it only if this
  // control is still the active one.
  if (GetParentForm(this)->FActiveControl == this) FWidget->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
  const TWinControl *racine = GetParentForm(const_cast<TWinControl *>(this));
  return racine && racine->FActiveControl == this;
}

TWinControl *TWinControl::GetActiveControl() const {
  return FActiveControl;
}

// Runs on the top-level control. With the old control in panel P and the new one in panel Q, the
// old one and P hear CM_EXIT, then Q and the new one CM_ENTER; if both are in P, P hears neither.
void TWinControl::ChangerFocus(TWinControl *ANouveau) {
  TWinControl *ancien = FActiveControl;
  if (ancien == ANouveau) return;
  if (ancien)
    ancien->Perform(WM_KILLFOCUS,
                    reinterpret_cast<WPARAM>(ANouveau ? ANouveau->FWidget.get() : nullptr));
  // The old control and its parents that do not hold the new one leave, innermost first. An
  // exception of OnExit keeps the focus where it was.
  TWinControl *c = ancien;
  {
    auto retablir = ALaSortie([this, ancien] { FActiveControl = ancien; });
    // Stops at the nearest parent that also holds the new control, or at the top level; c keeps
    // that place for the entering half.
    while (c && c != this && !(ANouveau && c->ContainsControl(ANouveau))) {
      c->Perform(CM_EXIT);
      c = c->GetParent();
    }
    // Past the exits nothing is put back, so a focus moved by an exit handler stands.
    retablir.release();
  }
  if (FActiveControl != ancien) return;  // a handler moved the focus itself
  // Set before any CM_ENTER, so Focused is already true for the new control in its handlers.
  FActiveControl = ANouveau;
  if (!ANouveau) return;
  // Then the new one's parents below the common one, outermost first, and the new one.
  std::vector<TWinControl *> entrees;
  for (TWinControl *e = ANouveau; e && e != this && e != c; e = e->GetParent())
    entrees.push_back(e);
  for (auto it = entrees.rbegin(); it != entrees.rend(); ++it) {
    (*it)->Perform(CM_ENTER);
    // An enter handler that moved the focus has already run a whole change of its own; going on
    // would announce a control that is no longer active.
    if (FActiveControl != ANouveau) return;
  }
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(ANouveau));
  if (FActiveControl == ANouveau)
    ANouveau->Perform(WM_SETFOCUS,
                      reinterpret_cast<WPARAM>(ancien ? ancien->FWidget.get() : nullptr));
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

int TWinControl::GetTabOrder() const {
  if (!GetParent()) return -1;
  const auto &liste = GetParent()->FTabList;
  auto it = std::find(liste.begin(), liste.end(), this);
  return it == liste.end() ? -1 : static_cast<int>(it - liste.begin());
}

// The position counts among the siblings left after removal: in A, B, C, giving A the value 2
// yields B, C, A. A negative or too large value puts the control last.
void TWinControl::SetTabOrder(int AValeur) {
  if (!GetParent()) return;
  auto &liste = GetParent()->FTabList;
  std::erase(liste, this);
  const int n = static_cast<int>(liste.size());
  const int position = AValeur < 0 || AValeur > n ? n : AValeur;
  liste.insert(liste.begin() + position, this);
}

void TWinControl::SetTabStop(bool AValeur) {
  if (AValeur == FTabStop) return;
  FTabStop = AValeur;
  Perform(CM_TABSTOPCHANGED);
}

std::vector<TWinControl *> TWinControl::GetTabOrderList() const {
  return FTabList;
}

namespace {
// Depth first: each control comes just before its own children, which gives the order Tab follows
// through nested parents.
void AjouterOrdreTabulation(const TWinControl *AControle, std::vector<TWinControl *> &AListe) {
  for (TWinControl *c : AControle->GetTabOrderList()) {
    AListe.push_back(c);
    AjouterOrdreTabulation(c, AListe);
  }
}
}  // namespace

TWinControl *TWinControl::FindNextControl(TWinControl *CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent) {
  std::vector<TWinControl *> liste;
  AjouterOrdreTabulation(this, liste);
  const int n = static_cast<int>(liste.size());
  if (n == 0) return nullptr;
  int depart = static_cast<int>(std::find(liste.begin(), liste.end(), CurControl) - liste.begin());
  // An unknown or null CurControl starts one step outside the range: going forward from n - 1
  // reaches 0 first, going backward from 0 reaches n - 1.
  if (depart == n) depart = GoForward ? n - 1 : 0;
  int i = depart;
  for (int pas = 0; pas < n; ++pas) {
    // Adding n - 1 steps back without a negative remainder: with 4 controls, 0 leads to (0 + 3) %
    // 4 = 3. The last step returns to the start, so CurControl itself is found if it alone
    // qualifies.
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl *c = liste[static_cast<size_t>(i)];
    if ((!CheckTabStop || c->GetTabStop()) && (!CheckParent || c->GetParent() == this) &&
        c->CanFocus())
      return c;
    if (i == depart && CurControl) break;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl *CurControl, bool GoForward, bool CheckTabStop) {
  // With tab stops the whole tree is searched; without them, only this control's direct children.
  // When none qualifies the focus stays.
  TWinControl *c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (c) c->SetFocus();
}

// Key is passed by reference, here and in KeyUp and KeyPress, so a handler's change reaches the
// caller.
void TWinControl::KeyDown(Word &Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word &Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(QChar &Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

// True when the top-level control consumed the key. The focused control is asked first: one that
// answers WM_GETDLGCODE with DLGC_WANTARROWS keeps the arrows, while Tab still goes to the top
// level.
bool TWinControl::TraiterToucheDialogue(Word AKey, TShiftState) {
  LRESULT masque = 0;
  switch (AKey) {
    case VK_TAB:
      masque = DLGC_WANTTAB;
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      masque = DLGC_WANTARROWS;
      break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
      masque = DLGC_WANTALLKEYS;
      break;
    default:
      return false;
  }
  if (Perform(CM_WANTSPECIALKEY, AKey) != 0) return false;
  if ((Perform(WM_GETDLGCODE) & masque) != 0) return false;
  TWinControl *racine = GetParentForm(this);
  return racine && racine->Perform(CM_DIALOGKEY, AKey) != 0;
}
