/*
 * Keeps a list of strings, lays the items out by height and draws and selects them. A change of
 * the items reaches ElementsModifies, which brings the selection flags to the right count and has
 * Disposer rebuild FHauts, the running tops that drawing, hit testing and scrolling read. Mouse
 * and keys meet in Choisir, which applies the selection rules and fires Click. With a single
 * choice the selection is FItemIndex alone; with MultiSelect it is the flags, and FItemIndex is
 * the current item.
 */
#include "platform/vcl/standards/Listes.h"

#include <algorithm>

#include <QPainter>

#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/AidesControles.h"

// The items, with the selection state of each (it follows its item through insertions and
// deletions, as the platform's list keeps it).
class TCustomListBox::TElements final : public TStringList {
 public:
  explicit TElements(TCustomListBox *AListe) : liste_(AListe) {
    OnChange = [this](TStringList *) { liste_->ElementsModifies(); };
  }
  std::vector<bool> Selections;

  void InsertObject(int AIndex, const QString &S, void *AObject) override {
    // Text and flag change in one group: if ElementsModifies ran between them, its resize would
    // pad the end and the insertion would then add one flag too many. With B selected in A, B,
    // inserting at 0 turns the flags 0, 1 into 0, 0, 1.
    EnGroupe([&] {
      TStringList::InsertObject(AIndex, S, AObject);
      Selections.insert(Selections.begin() + AIndex, false);
    });
  }
  int Add(const QString &S) override {
    // Unsorted, the text goes last, where a new false flag is right without more work. Sorted, its
    // place is known only once the base has chosen it, so the flag follows at that index.
    if (!GetSorted()) return TStringList::Add(S);
    int i = -1;
    EnGroupe([&] {
      i = TStringList::Add(S);
      Selections.insert(Selections.begin() + i, false);
    });
    return i;
  }
  void Delete(int AIndex) override {
    EnGroupe([&] {
      TStringList::Delete(AIndex);
      // Removes the flag of that item, not the last one: 0, 1, 1 without item 1 becomes 0, 1.
      Selections.erase(Selections.begin() + AIndex);
    });
  }
  void Clear() override {
    Selections.clear();
    TStringList::Clear();
  }

 private:
  TCustomListBox *liste_;
};

TCustomListBox::TCustomListBox(TComponent *AOwner)
    : TScrollingWinControl(AOwner),
      FItems(std::make_unique<TElements>(this)),
      FCanvas(std::make_unique<TControlCanvas>(this)) {
  FControlStyle.Exclude(csAcceptsControls);
  // OnClick tells a choice (the selection moved), not a release of the button.
  FControlStyle.Exclude(csClickEvents);
  SetAutoScroll(false);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() {
  // The items are destroyed after this body and must not notify a list box already partly gone.
  FItems->OnChange = nullptr;
}

TStrings *TCustomListBox::GetItems() {
  return FItems.get();
}

int TCustomListBox::GetCount() const {
  return FItems->GetCount();
}

void TCustomListBox::ElementsModifies() {
  // Makes one flag per item whatever the change was; GetSelected and SetSelected index the flags
  // after checking only the item count.
  FItems->Selections.resize(static_cast<size_t>(FItems->GetCount()), false);
  if (FItemIndex >= GetCount()) FItemIndex = -1;
  Disposer();
  Invalidate();
}

void TCustomListBox::Disposer() {
  const int n = GetCount();
  // One entry more than there are items: entry i is the top of item i and the last is the total
  // height. Heights 16, 20 and 16 give 0, 16, 36, 52.
  FHauts.assign(static_cast<size_t>(n) + 1, 0);
  const int hauteur = GetItemHeight();
  for (int i = 0; i < n; ++i) {
    int h = hauteur;
    // h already holds the default height, which stays when no handler changes it.
    if (FStyle == lbOwnerDrawVariable) MeasureItem(i, h);
    // A negative height counts as 0, since the binary search in ItemAtPos needs tops that never
    // decrease.
    FHauts[static_cast<size_t>(i) + 1] = FHauts[static_cast<size_t>(i)] + std::max(0, h);
  }
  GetVertScrollBar().SetIncrement(std::max(1, hauteur));
  GetVertScrollBar().SetRange(FHauts.back());
}

void TCustomListBox::AlignControls(TControl *AControl, TRect &Rect) {
  TScrollingWinControl::AlignControls(AControl, Rect);
  // The range is set again after the base alignment, so that it stays the height of the items.
  // FHauts is empty until the first Disposer.
  GetVertScrollBar().SetRange(FHauts.empty() ? 0 : FHauts.back());
}

void TCustomListBox::MeasureItem(int Index, int &Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListBox::SetStyle(TListBoxStyle AValeur) {
  if (AValeur == FStyle) return;
  FStyle = AValeur;
  Disposer();
  Invalidate();
}

int TCustomListBox::GetItemHeight() const {
  // FItemHeight serves only the styles drawn by the owner; a standard list measures its font at
  // each call.
  if (FStyle != lbStandard) return FItemHeight;
  return MesurerTexteEcran(*const_cast<TCustomListBox *>(this)->GetFont(), QStringLiteral("0")).cy;
}

void TCustomListBox::SetItemHeight(int AValeur) {
  if (AValeur <= 0 || AValeur == FItemHeight) return;
  FItemHeight = AValeur;
  Disposer();
  Invalidate();
}

int TCustomListBox::GetTopIndex() const {
  // ItemAtPos gives -1 for an empty list, which becomes 0 here.
  return std::max(0, ItemAtPos(Point(0, 0), true));
}

void TCustomListBox::SetTopIndex(int AValeur) {
  if (AValeur < 0 || AValeur >= GetCount()) return;
  GetVertScrollBar().SetPosition(FHauts[static_cast<size_t>(AValeur)]);
}

void TCustomListBox::SetMultiSelect(bool AValeur) {
  if (AValeur == FMultiSelect) return;
  FMultiSelect = AValeur;
  // The two modes keep the selection in different places, so a switch starts with the flags
  // cleared.
  ClearSelection();
}

bool TCustomListBox::GetSelected(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) return false;
  if (!FMultiSelect) return AIndex == FItemIndex;
  return FItems->Selections[static_cast<size_t>(AIndex)];
}

void TCustomListBox::SetSelected(int AIndex, bool AValeur) {
  if (AIndex < 0 || AIndex >= GetCount()) return;
  if (!FMultiSelect) {
    if (AValeur)
      SetItemIndex(AIndex);
    else if (AIndex == FItemIndex)
      SetItemIndex(-1);
    return;
  }
  FItems->Selections[static_cast<size_t>(AIndex)] = AValeur;
  Invalidate();
}

int TCustomListBox::GetSelCount() const {
  if (!FMultiSelect) return FItemIndex >= 0 ? 1 : 0;
  return static_cast<int>(std::count(FItems->Selections.begin(), FItems->Selections.end(), true));
}

bool TCustomListBox::GetSorted() const {
  return FItems->GetSorted();
}

void TCustomListBox::SetSorted(bool AValeur) {
  FItems->SetSorted(AValeur);
}

void TCustomListBox::SetBorderStyle(TBorderStyle AValeur) {
  if (AValeur == FBorderStyle) return;
  FBorderStyle = AValeur;
  NonClientChange();
}

void TCustomListBox::Clear() {
  // Reset first, because emptying the items can already call back into the list.
  FItemIndex = -1;
  FItems->Clear();
}

void TCustomListBox::ClearSelection() {
  std::fill(FItems->Selections.begin(), FItems->Selections.end(), false);
  // With MultiSelect the current item survives, only its selection goes.
  if (!FMultiSelect) FItemIndex = -1;
  Invalidate();
}

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  std::fill(FItems->Selections.begin(), FItems->Selections.end(), true);
  Invalidate();
}

void TCustomListBox::SetItemIndex(int AValeur) {
  if (AValeur < -1 || AValeur >= GetCount()) AValeur = -1;
  // With MultiSelect, a valid index becomes the sole selection, while -1 leaves the flags
  // untouched.
  if (FMultiSelect && AValeur >= 0) {
    std::fill(FItems->Selections.begin(), FItems->Selections.end(), false);
    FItems->Selections[static_cast<size_t>(AValeur)] = true;
  }
  FItemIndex = AValeur;
  // The next choice made with Shift extends from this item.
  FAncre = AValeur;
  if (AValeur >= 0) RendreVisible(AValeur);
  Invalidate();
}

void TCustomListBox::RendreVisible(int AIndex) {
  TControlScrollBar &barre = GetVertScrollBar();
  // Indexes FHauts without a check: callers pass a valid index, with the layout up to date.
  const int haut = FHauts[static_cast<size_t>(AIndex)];
  const int bas = FHauts[static_cast<size_t>(AIndex) + 1];
  const int visible = GetClientHeight();
  if (haut < barre.GetPosition())
    barre.SetPosition(haut);
  else if (bas > barre.GetPosition() + visible)
    barre.SetPosition(bas - visible);
}

int TCustomListBox::ItemAtPos(const TPoint &Pos, bool Existing) const {
  // From the client area to the height of the whole list, the scale FHauts uses.
  const int y = Pos.Y + const_cast<TCustomListBox *>(this)->GetVertScrollBar().GetPosition();
  if (FHauts.size() > 1 && y >= 0 && y < FHauts.back() && Pos.X >= 0 && Pos.X < GetClientWidth()) {
    // Finds the first top beyond y; the item is the one before it. With 0, 16, 36, 52, y = 16
    // finds 36 at entry 2, hence item 1. An item of height 0 is passed over.
    auto it = std::upper_bound(FHauts.begin(), FHauts.end(), y);
    return static_cast<int>(it - FHauts.begin()) - 1;
  }
  // Off the items, a caller who does not ask for an existing one gets the count, the place after
  // the last.
  return Existing ? -1 : GetCount();
}

TRect TCustomListBox::ItemRect(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) return TRect();
  // An item scrolled out above gets a negative top; callers compare with the client area or the
  // clip.
  const int decalage = const_cast<TCustomListBox *>(this)->GetVertScrollBar().GetPosition();
  return Rect(0, FHauts[static_cast<size_t>(AIndex)] - decalage, GetClientWidth(),
              FHauts[static_cast<size_t>(AIndex) + 1] - decalage);
}

TRect TCustomListBox::GetInsetsNonClients() const {
  const int b = FBorderStyle == bsSingle ? 2 : 0;
  const TRect barres = TScrollingWinControl::GetInsetsNonClients();
  // The bars take room on the right and at the bottom only: a border of 2 with a bar 17 wide gives
  // 2, 2, 19, 2.
  return Rect(b, b, b + barres.Right, b + barres.Bottom);
}

void TCustomListBox::DrawItem(int Index, const TRect &Rect, TOwnerDrawState State) {
  if (FStyle != lbStandard && OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems->Get(Index));
}

void TCustomListBox::PaintWindow(QPainter &APainter) {
  APainter.save();
  PeindreAvecCanvas(*FCanvas, APainter, GetCurrentPPI(), [this] {
    const TRect client = GetClientRect();
    FCanvas->GetBrush()->SetStyle(bsSolid);
    FCanvas->GetBrush()->SetColor(GetColor());
    FCanvas->FillRect(client);
    const TRect clip = FCanvas->GetClipRect();
    // Starts at the item under the top of the area to repaint, so a long list does not draw the
    // ones above it.
    for (int i = std::max(0, ItemAtPos(Point(0, clip.Top), true)); i < GetCount(); ++i) {
      const TRect r = ItemRect(i);
      // The tops only grow, so no later item can reach the area either.
      if (r.Top >= clip.Bottom) break;
      TOwnerDrawState etat;
      if (GetSelected(i)) etat.Include(odSelected);
      if (!IsEnabledAvecParents()) etat.Include(odDisabled);
      if (i == FItemIndex && Focused()) etat.Include(odFocused);
      // The canvas as the owner finds it: the control's font and colour, the highlight when
      // selected.
      FCanvas->SetFont(*GetFont());
      // Set again for each item, since OnDrawItem may have left another brush or font after the
      // one before.
      FCanvas->GetBrush()->SetStyle(bsSolid);
      FCanvas->GetBrush()->SetColor(GetColor());
      if (etat.Contains(odSelected)) {
        FCanvas->GetBrush()->SetColor(clHighlight);
        FCanvas->GetFont()->SetColor(clHighlightText);
      }
      DrawItem(i, r, etat);
    }
  });
  APainter.restore();
}

void TCustomListBox::Choisir(int AIndex, TShiftState Shift, bool AClic) {
  if (AIndex < 0 || AIndex >= GetCount()) return;
  // Taken before the branches change it, to tell below whether a single choice moved.
  const int ancien = FItemIndex;
  if (!FMultiSelect) {
    SetItemIndex(AIndex);
  } else if (FExtendedSelect && Shift.Contains(ssShift) && FAncre >= 0) {
    const int ancre = FAncre;
    // Shift alone replaces the selection by the range; with Ctrl as well, the range is added to
    // it.
    if (!Shift.Contains(ssCtrl))
      std::fill(FItems->Selections.begin(), FItems->Selections.end(), false);
    for (int i = std::min(ancre, AIndex); i <= std::max(ancre, AIndex); ++i)
      FItems->Selections[static_cast<size_t>(i)] = true;
    // FAncre stays put, so a further Shift starts from the same end: from anchor 2, Shift on 5
    // selects 2 to 5, then Shift on 3 selects 2 to 3.
    FItemIndex = AIndex;
    RendreVisible(AIndex);
  } else if (!FExtendedSelect || Shift.Contains(ssCtrl)) {
    // In an extended list, Ctrl with an arrow key comes with AClic false: the current item and the
    // anchor move without changing a flag.
    if (AClic || !FExtendedSelect) {
      const auto i = static_cast<size_t>(AIndex);
      FItems->Selections[i] = !FItems->Selections[i];
    }
    FItemIndex = AIndex;
    FAncre = AIndex;
    RendreVisible(AIndex);
  } else {
    // A plain choice in an extended list: SetItemIndex clears the other flags and moves the
    // anchor.
    SetItemIndex(AIndex);
  }
  Invalidate();
  // The platform reports a choice, not a press on the chosen item.
  if (FItemIndex != ancien || FMultiSelect) Click();
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (!Focused() && CanFocus()) SetFocus();
    // A press below the last item gives -1, which Choisir ignores, keeping the selection.
    Choisir(ItemAtPos(Point(X, Y), true), Shift, true);
  }
  TScrollingWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
  // Dragging with the button down follows the pointer in a single choice list.
  if (Shift.Contains(ssLeft) && !FMultiSelect && !Dragging()) {
    const int i = ItemAtPos(Point(X, std::clamp(Y, 0, GetClientHeight() - 1)), true);
    // A pointer off to the side gives -1 and changes nothing; the second test avoids choosing the
    // same item again at each small move.
    if (i >= 0 && i != FItemIndex) Choisir(i, Shift, false);
  }
  TScrollingWinControl::MouseMove(Shift, X, Y);
}

void TCustomListBox::KeyDown(Word &Key, TShiftState Shift) {
  TScrollingWinControl::KeyDown(Key, Shift);
  const int n = GetCount();
  if (n == 0) return;
  // At least one item, and no division by zero. A client height of 93 with items of 16 gives 5;
  // with variable heights this is only an estimate from the default height.
  const int parPage = std::max(1, GetClientHeight() / std::max(1, GetItemHeight()));
  int i = FItemIndex;
  switch (Key) {
    case VK_UP:
      // With nothing chosen, -1, Up goes to the first item, as Down does.
      i = std::max(0, i - 1);
      break;
    case VK_DOWN:
      i = std::min(n - 1, i + 1);
      break;
    case VK_HOME:
      i = 0;
      break;
    case VK_END:
      i = n - 1;
      break;
    case VK_PRIOR:
      i = std::max(0, i - parPage);
      break;
    case VK_NEXT:
      // Counts from 0 when nothing is chosen: from -1 with 5 per page and 20 items, it goes to 5.
      i = std::min(n - 1, std::max(0, i) + parPage);
      break;
    default:
      return;
  }
  Choisir(i, Shift, false);
  // Reached only for the keys handled above; the others return with Key intact.
  Key = 0;
}

void TCustomListBox::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_NCPAINT:
      // The painter travels in WParam; without one nothing is drawn.
      if (auto *p = reinterpret_cast<QPainter *>(Message.WParam)) {
        if (FBorderStyle == bsSingle) {
          p->save();
          p->setPen(CouleurQt(clBtnShadow));
          p->setBrush(Qt::NoBrush);
          // Qt's outline covers one pixel more than the size given, hence the - 1; this rectangle
          // and the next fill the 2 pixels that GetInsetsNonClients reserves.
          p->drawRect(0, 0, GetWidth() - 1, GetHeight() - 1);
          p->setPen(CouleurQt(cl3DDkShadow));
          p->drawRect(1, 1, GetWidth() - 3, GetHeight() - 3);
          p->restore();
        }
        // The bars lie right and below the client area, inside the border.
        const int b = FBorderStyle == bsSingle ? 2 : 0;
        p->save();
        p->translate(b, b);
        TScrollingWinControl::WndProc(Message);
        p->restore();
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The odFocused state given to the current item depends on the focus, so it must be redrawn.
      Invalidate();
      break;
    case CM_FONTCHANGED:
      // The base handles the new font first; Disposer then measures the items again, as a standard
      // list takes its height from the font.
      TScrollingWinControl::WndProc(Message);
      Disposer();
      Invalidate();
      return;
    default:
      break;
  }
  TScrollingWinControl::WndProc(Message);
}
