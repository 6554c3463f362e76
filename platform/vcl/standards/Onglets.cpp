/*
 * A page control keeps its sheets as child windows in an ordered list and shows the active one
 * under a strip of tabs. A sheet joins or leaves through SetPageControl, which updates the list by
 * InsererPage and RetirerPage. Clicks, arrows and Ctrl+Tab end in ChoisirParUtilisateur, which
 * asks OnChanging, switches by SetActivePage and then fires OnChange; a program calls
 * SetActivePage directly. Page indexes count the sheets with hidden tabs, tab indexes do not, so
 * the two must not be mixed. Tab rectangles are not stored but computed on demand from the font
 * and the captions.
 */
#include "platform/vcl/standards/Onglets.h"

#include <algorithm>

#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/graphique/DessinTexte.h"

namespace {
// The frame around the display area.
constexpr int Cadre = 2;
}  // namespace

// ---- Tab sheet ----

TTabSheet::TTabSheet(TComponent *AOwner) : TWinControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  // A sheet stays hidden until SetActivePage shows it.
  SetVisible(false);
}

TTabSheet::~TTabSheet() {
  SetPageControl(nullptr);
}

void TTabSheet::SetPageControl(TPageControl *APageControl) {
  if (APageControl == FPageControl) return;
  // The old control is told first, while FPageControl still points to it, because RetirerPage
  // reads GetPageIndex. The new pointer and parent are in place before InsererPage, which may
  // activate the sheet: SetActivePage ignores a sheet of another control.
  if (FPageControl) FPageControl->RetirerPage(this);
  FPageControl = APageControl;
  SetParent(APageControl);
  if (APageControl) APageControl->InsererPage(this);
}

int TTabSheet::GetPageIndex() const {
  if (!FPageControl) return -1;
  const auto &p = FPageControl->FPages;
  return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(int AValeur) {
  if (!FPageControl) return;
  auto &p = FPageControl->FPages;
  std::erase(p, this);
  // The bound is the count without this sheet: with A, B, C, moving A to 5 clamps to 2 and gives
  // B, C, A. The active page is held by pointer, so it does not change.
  p.insert(p.begin() + std::clamp(AValeur, 0, static_cast<int>(p.size())), this);
  FPageControl->Invalidate();
}

void TTabSheet::SetTabVisible(bool AValeur) {
  if (AValeur == FTabVisible) return;
  // Set before OngletsVisibles is asked below, so that this sheet is no longer a candidate to
  // replace itself.
  FTabVisible = AValeur;
  if (!FPageControl) return;
  // A hidden tab's page cannot stay the active one.
  if (!AValeur && FPageControl->GetActivePage() == this) {
    auto visibles = FPageControl->OngletsVisibles();
    FPageControl->SetActivePage(visibles.empty() ? nullptr : visibles.front());
  }
  FPageControl->Invalidate();
}

int TTabSheet::GetTabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  const auto v = FPageControl->OngletsVisibles();
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void TTabSheet::WndProc(TMessage &Message) {
  // The caption is drawn on the tab and, without a fixed width, sets its width and the place of
  // the tabs after it.
  if (Message.Msg == CM_TEXTCHANGED && FPageControl) FPageControl->Invalidate();
  TWinControl::WndProc(Message);
}

// ---- Page control ----

TPageControl::TPageControl(TComponent *AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
}

// With the back pointer cleared, SetPageControl(nullptr) in the sheet's destructor returns at once
// and does not call RetirerPage on a control being destroyed.
TPageControl::~TPageControl() {
  // The sheets leave as children; they need not tell this control any more.
  for (TTabSheet *p : FPages) p->FPageControl = nullptr;
}

TTabSheet *TPageControl::GetPages(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetPageCount()) return nullptr;
  return FPages[static_cast<size_t>(AIndex)];
}

void TPageControl::InsererPage(TTabSheet *APage) {
  FPages.push_back(APage);
  // The first sheet with a visible tab becomes active by itself, without OnChanging or OnChange.
  if (!FActivePage && APage->GetTabVisible()) SetActivePage(APage);
  Realign();
  Invalidate();
}

void TPageControl::RetirerPage(TTabSheet *APage) {
  // Read before the erasure, which moves the following pages down by one. With A, B, C, removing B
  // (1) leaves C at 1, so C is chosen; removing C (2) finds no index from 2 up, so B is.
  const int i = APage->GetPageIndex();
  std::erase(FPages, APage);
  if (FActivePage == APage) {
    // Cleared first so that SetActivePage does not hide the leaving sheet, which may be in its
    // destructor.
    FActivePage = nullptr;
    // The next page takes its place, else the one before.
    auto visibles = OngletsVisibles();
    TTabSheet *suivante = nullptr;
    for (TTabSheet *p : visibles)
      if (p->GetPageIndex() >= i) {
        suivante = p;
        break;
      }
    if (!suivante && !visibles.empty()) suivante = visibles.back();
    SetActivePage(suivante);
  }
  Invalidate();
}

std::vector<TTabSheet *> TPageControl::OngletsVisibles() const {
  std::vector<TTabSheet *> v;
  for (TTabSheet *p : FPages)
    if (p->GetTabVisible()) v.push_back(p);
  return v;
}

int TPageControl::GetTabCount() const {
  return static_cast<int>(OngletsVisibles().size());
}

void TPageControl::SetActivePage(TTabSheet *APage) {
  if (APage && APage->GetPageControl() != this) return;
  if (APage == FActivePage) return;
  TTabSheet *ancienne = FActivePage;
  FActivePage = APage;
  if (APage) {
    // The new sheet is shown before the old one is hidden, so the display area is not left bare in
    // between.
    APage->BringToFront();
    APage->Show();
  }
  if (ancienne) ancienne->Hide();
  Realign();
  Invalidate();
}

int TPageControl::GetActivePageIndex() const {
  return FActivePage ? FActivePage->GetPageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int AValeur) {
  // An index out of range gives null, which leaves no page active.
  SetActivePage(GetPages(AValeur));
}

bool TPageControl::CanChange() {
  bool permis = true;
  if (OnChanging) OnChanging(this, permis);
  return permis;
}

void TPageControl::Change() {
  if (OnChange) OnChange(this);
}

void TPageControl::ChoisirParUtilisateur(TTabSheet *APage) {
  // Choosing the active page again asks and fires nothing. OnChanging runs while the old page is
  // still active, OnChange once the new one is.
  if (!APage || APage == FActivePage || !CanChange()) return;
  SetActivePage(APage);
  Change();
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible, bool AsIfClicked) {
  const int n = GetPageCount();
  if (n == 0) return;
  int i = GetActivePageIndex();
  for (int pas = 0; pas < n; ++pas) {
    // Wraps at both ends: of 3 pages, forward from 2 gives 3 % 3 = 0 and backward from 0 gives 2 %
    // 3 = 2. Adding n avoids the negative remainder of C++.
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TTabSheet *p = FPages[static_cast<size_t>(i)];
    if (CheckTabVisible && !p->GetTabVisible()) continue;
    if (AsIfClicked)
      ChoisirParUtilisateur(p);
    else
      SetActivePage(p);
    // Stops at the first candidate even when OnChanging refused it; the pages beyond are not
    // tried.
    return;
  }
}

void TPageControl::SetTabHeight(int AValeur) {
  if (AValeur == FTabHeight || AValeur < 0) return;
  FTabHeight = AValeur;
  Realign();
  Invalidate();
}

void TPageControl::SetTabWidth(int AValeur) {
  if (AValeur == FTabWidth || AValeur < 0) return;
  FTabWidth = AValeur;
  // No Realign here: the display area depends on the height of the tabs, not on their width.
  Invalidate();
}

int TPageControl::HauteurOnglets() const {
  if (FTabHeight > 0) return FTabHeight;
  return MesurerTexteEcran(*const_cast<TPageControl *>(this)->GetFont(), QStringLiteral("0")).cy +
         6;
}

TRect TPageControl::TabRect(int ATabIndex) const {
  const auto visibles = OngletsVisibles();
  if (ATabIndex < 0 || ATabIndex >= static_cast<int>(visibles.size())) return TRect();
  const TFont &police = *const_cast<TPageControl *>(this)->GetFont();
  int x = Cadre;
  // Needs no end test, as the index was checked above. With FTabWidth 80, tab 2 runs from 2 + 80 +
  // 80 = 162 to 242.
  for (int i = 0;; ++i) {
    const int largeur =
        FTabWidth > 0
            ? FTabWidth
            : MesurerTexteEcran(police, visibles[static_cast<size_t>(i)]->GetCaption()).cx + 12;
    if (i == ATabIndex) return Rect(x, 0, x + largeur, HauteurOnglets());
    x += largeur;
  }
}

int TPageControl::IndexOfTabAt(int X, int Y) const {
  for (int i = 0; i < GetTabCount(); ++i)
    if (TabRect(i).Contains(Point(X, Y))) return i;
  return -1;
}

TRect TPageControl::GetDisplayRect() const {
  TRect r = GetClientRect();
  r.Top += HauteurOnglets();
  // With a client area of 289 by 193 and tabs 20 high, the result is 2, 22, 287, 191.
  r.Inflate(-Cadre, -Cadre);
  return r;
}

void TPageControl::AdjustClientRect(TRect &Rect) {
  TCustomControl::AdjustClientRect(Rect);
  const TRect d = GetDisplayRect();
  // Applied as insets, so that what the base class already took off is kept.
  Rect.Left += d.Left;
  Rect.Top += d.Top;
  Rect.Right -= GetClientWidth() - d.Right;
  Rect.Bottom -= GetClientHeight() - d.Bottom;
}

void TPageControl::AlignControls(TControl *AControl, TRect &Rect) {
  // Every sheet covers the display area; other children align in what is left of it.
  TRect zone = Rect;
  // Works on a copy, so the base class below still gets the rectangle as it came. Hidden sheets
  // are placed too and have the right size when shown.
  AdjustClientRect(zone);
  for (TTabSheet *p : FPages)
    PlacerParAlignement(p, zone.Left, zone.Top, std::max(0, zone.Width()),
                        std::max(0, zone.Height()));
  TCustomControl::AlignControls(AControl, Rect);
}

void TPageControl::Paint() {
  TCanvas &c = *GetCanvas();
  const TRect client = GetClientRect();
  const int h = HauteurOnglets();
  TColor fondParent = GetParent() ? GetParent()->GetColor() : GetColor();
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(fondParent);
  c.FillRect(Rect(client.Left, client.Top, client.Right, h));
  // The frame of the display area.
  c.GetBrush()->SetColor(GetColor());
  c.GetPen()->SetColor(clBtnShadow);
  // Drawn before the tabs, so that the active one, a pixel longer than the others, can cover the
  // frame's top line.
  c.Rectangle(Rect(client.Left, h - 1, client.Right, client.Bottom));
  c.SetFont(*GetFont());
  const auto visibles = OngletsVisibles();
  for (int i = 0; i < static_cast<int>(visibles.size()); ++i) {
    TRect r = TabRect(i);
    const bool actif = visibles[static_cast<size_t>(i)] == FActivePage;
    // The active tab stands two pixels higher and opens onto its page.
    if (!actif) r.Top += 2;
    c.GetBrush()->SetStyle(bsSolid);
    c.GetBrush()->SetColor(actif ? GetColor() : clBtnFace);
    c.GetPen()->SetColor(clBtnShadow);
    c.Rectangle(Rect(r.Left, r.Top, r.Right, h + (actif ? 1 : 0)));
    c.GetBrush()->SetStyle(bsClear);
    TRect texte = r;
    DrawText(c, visibles[static_cast<size_t>(i)]->GetCaption(), texte,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    const int i = IndexOfTabAt(X, Y);
    if (i >= 0) {
      if (CanFocus() && !Focused()) SetFocus();
      // IndexOfTabAt counts visible tabs, so the sheet is looked up among those and not in FPages.
      ChoisirParUtilisateur(OngletsVisibles()[static_cast<size_t>(i)]);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPageControl::KeyDown(Word &Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // Tested after the base class, which may have changed Key. Zero then marks the arrow as used.
  if (Key != VK_LEFT && Key != VK_RIGHT) return;
  SelectNextPage(Key == VK_RIGHT);
  Key = 0;
}

void TPageControl::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY:
      // Ctrl+Tab and Ctrl+Shift+Tab go through the pages of the control holding the focus.
      if (Message.WParam == VK_TAB && KeyboardStateToShiftState().Contains(ssCtrl) && FActivePage &&
          (Focused() || ContainsControl(GetParentForm(this)->GetActiveControl()))) {
        SelectNextPage(!KeyboardStateToShiftState().Contains(ssShift));
        Message.Result = 1;
        return;
      }
      break;
    case WM_GETDLGCODE:
      // Asks for the arrow keys, which dialog navigation would otherwise take before KeyDown.
      Message.Result = DLGC_WANTARROWS;
      return;
    case CM_FONTCHANGED:
      // Without a fixed tab height the strip follows the font, so the sheets must be placed again.
      Realign();
      Invalidate();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}
