/*
 * Joins a closed box, an optional edit part and a pop-up list box into one combo. The list's
 * visibility is the open or closed state; while it is down, an application event filter watches
 * for presses elsewhere. The arrows then move only the list's own index, and FItemIndex follows
 * when Fermer accepts it. Choices of the user pass through ChoixUtilisateur, which fires the
 * events, while SetItemIndex only updates the index, the list and the text.
 */
#include "platform/vcl/standards/ListeDeroulante.h"

#include <algorithm>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/base/ALaSortie.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Crochets.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/FenetreConseil.h"

namespace {
// The drop-down list: the owner's item drawing, and a release on an item chooses it.
class TListeSurgissante final : public TCustomListBox {
 public:
  explicit TListeSurgissante(TCustomComboBox *ACombo) : TCustomListBox(ACombo) {
    PreparerSurgissante(*this);
    NommerClasseFenetre(GetWidget(), QStringLiteral("ComboLBox"));
    // Hidden from the start, because GetDroppedDown reads this visibility as the whole state of
    // the combo.
    SetVisible(false);
    SetTabStop(false);
  }
  std::function<void(int Index, const TRect &Rect, TOwnerDrawState State)> Dessiner;
  std::function<void(int Index)> Relacher;

 protected:
  void DrawItem(int Index, const TRect &Rect, TOwnerDrawState State) override {
    if (Dessiner) Dessiner(Index, Rect, State);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    // The list never takes the focus: the combo keeps the keyboard.
    if (Button == mbLeft) Choisir(ItemAtPos(Point(X, Y), true), Shift, true);
    // Goes past TCustomListBox's MouseDown, which would take the focus and choose a second time.
    TControl::MouseDown(Button, Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomListBox::MouseUp(Button, Shift, X, Y);
    const int i = ItemAtPos(Point(X, Y), true);
    // A release off the items, ItemAtPos giving -1, leaves the list down.
    if (Button == mbLeft && i >= 0 && Relacher) Relacher(i);
  }
};
}  // namespace

// While the list is down, a press outside it and outside the box closes it without choosing, and
// is swallowed with its release, as the platform's list holding the mouse does; a press in the
// edit part closes it too but reaches the edit. The box's own presses open and close it
// themselves. Losing the activation closes it as well.
class TGuetteurDeroulante final : public QObject {
 public:
  explicit TGuetteurDeroulante(TCustomComboBox *ACombo) : FCombo(ACombo) {}
  ~TGuetteurDeroulante() override {
    // The application object may already be gone when the last controls are destroyed at exit.
    if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
  }
  void Armer() {
    FArme = true;
    // Qt moves a filter installed twice to the front instead of calling it twice, so arming again
    // while a release is still awaited is harmless.
    qApp->installEventFilter(this);
  }
  // The filter stays until the release of a swallowed press has come.
  void Desarmer() {
    FArme = false;
    if (!FAvalerRelachement) qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *ACible, QEvent *AEvenement) override {
    // Closing the list from here runs OnCloseUp, whose exceptions must not travel through Qt's
    // event dispatch.
    return ResultatSansException(
        false, [&] { return Filtrer(ACible, AEvenement); }, TraiterExceptionEnCoursApplication);
  }

 private:
  bool Filtrer(QObject *ACible, QEvent *AEvenement) {
    switch (AEvenement->type()) {
      case QEvent::ApplicationDeactivate:
        if (FArme) FCombo->SetDroppedDown(false);
        return false;
      case QEvent::MouseButtonRelease:
        if (!FAvalerRelachement || !ACible->isWidgetType()) return false;
        FAvalerRelachement = false;
        // Desarmer left the filter in place for this release; unless the list has been opened
        // again meanwhile, its work is over.
        if (!FArme) qApp->removeEventFilter(this);
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        break;
      default:
        return false;
    }
    // An application filter also sees the press on its way through the window object; only the
    // delivery to a widget counts, which also makes the cast below valid.
    if (!FArme || !ACible->isWidgetType()) return false;
    auto *cible = static_cast<QWidget *>(ACible);
    auto dans = [cible](const QWidget *w) { return w == cible || w->isAncestorOf(cible); };
    QWidget *boite = FCombo->GetWidget();
    // A press on the box itself must pass with the list still down: closed here, the list would be
    // opened again by the box's MouseDown, which toggles it.
    if (dans(FCombo->GetListe()->GetWidget()) || cible == boite) return false;
    // What remains inside the box is a child such as the edit part, whose press goes through;
    // outside the box it is swallowed.
    const bool avaler = !dans(boite);
    // Set before closing: SetDroppedDown ends in Desarmer, which reads this flag to decide whether
    // the filter must wait for the release.
    FAvalerRelachement = avaler;
    FCombo->SetDroppedDown(false);
    return avaler;
  }

  TCustomComboBox *FCombo;
  bool FArme = false;
  bool FAvalerRelachement = false;
};

TCustomComboBox::TCustomComboBox(TComponent *AOwner) : TCustomControl(AOwner) {
  // OnClick tells a choice, not a press on the box.
  FControlStyle.Exclude(csClickEvents);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  auto *liste = new TListeSurgissante(this);
  // The list's items go through the combo's virtual DrawItem, so one override draws both the list
  // and the closed box.
  liste->Dessiner = [this](int i, const TRect &r, TOwnerDrawState e) { DrawItem(i, r, e); };
  liste->Relacher = [this](int i) {
    // The item under the release wins over the one pressed; Fermer then reads it back from the
    // list.
    FListe->SetItemIndex(i);
    Fermer(true);
  };
  // The owner's handler receives the combo as sender, not the inner list.
  liste->OnMeasureItem = [this](TWinControl *, int i, int &h) {
    if (OnMeasureItem) OnMeasureItem(this, i, h);
  };
  FListe = liste;
  FGuetteur = std::make_unique<TGuetteurDeroulante>(this);
  SetBounds(0, 0, 145, 21);
  // Comes after SetBounds, since the edit part is placed from the combo's size.
  CreerEdition();
}

// Defined here, where TGuetteurDeroulante is complete, as the unique_ptr needs in order to delete
// it.
TCustomComboBox::~TCustomComboBox() = default;

TStrings *TCustomComboBox::GetItems() {
  return FListe->GetItems();
}

bool TCustomComboBox::GetSorted() const {
  return FListe->GetSorted();
}

void TCustomComboBox::SetSorted(bool AValeur) {
  FListe->SetSorted(AValeur);
}

void TCustomComboBox::SetMaxLength(int AValeur) {
  // Kept even without an edit part: CreerEdition hands it to the one it makes later.
  FMaxLength = std::max(0, AValeur);
  if (FEdit) FEdit->SetMaxLength(FMaxLength);
}

int TCustomComboBox::GetItemHeight() const {
  return FListe->GetItemHeight();
}

void TCustomComboBox::SetItemHeight(int AValeur) {
  FListe->SetItemHeight(AValeur);
  Invalidate();
}

void TCustomComboBox::SetStyle(TComboBoxStyle AValeur) {
  if (AValeur == FStyle) return;
  FStyle = AValeur;
  // The styles that are not drawn by the owner all give a standard list; they differ only in the
  // box.
  FListe->SetStyle(AValeur == csOwnerDrawFixed      ? lbOwnerDrawFixed
                   : AValeur == csOwnerDrawVariable ? lbOwnerDrawVariable
                                                    : lbStandard);
  CreerEdition();
  Invalidate();
}

void TCustomComboBox::CreerEdition() {
  const bool avecEdition = FStyle == csDropDown || FStyle == csSimple;
  if (!avecEdition) {
    delete FEdit;
    FEdit = nullptr;
    return;
  }
  // Going between csDropDown and csSimple keeps the same edit part.
  if (FEdit) return;
  FEdit = new TEdit(this);
  FEdit->SetBorderStyle(bsNone);
  FEdit->SetTabStop(false);
  FEdit->SetMaxLength(FMaxLength);
  // The text is written before OnChange is assigned, so creating the edit part does not report a
  // change.
  FEdit->SetText(GetText());
  FEdit->SetParent(this);
  FEdit->OnChange = [this](TComponent *) {
    // The base SetText keeps the combo's own text in step with what is typed.
    TCustomControl::SetText(FEdit->GetText());
    if (!FParProgramme) Change();
  };
  // The arrows and F4 belong to the combo.
  FEdit->OnKeyDown = [this](TComponent *, Word &Key, TShiftState Shift) {
    // Key goes by reference: the zero that KeyDown stores for a key it used comes back to the edit
    // part, while Enter and Escape return unchanged when the list is closed.
    if (Key == VK_UP || Key == VK_DOWN || Key == VK_F4 || Key == VK_RETURN || Key == VK_ESCAPE)
      KeyDown(Key, Shift);
  };
  PlacerEdition();
}

void TCustomComboBox::PlacerEdition() {
  if (!FEdit) return;
  const TRect r = ZoneTexte();
  FEdit->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TCustomComboBox::EcrireEdition(const QString &ATexte) {
  FParProgramme = true;
  // Lowers the flag on each way out, an exception from SetText included.
  const auto fin = ALaSortie([this] { FParProgramme = false; });
  FEdit->SetText(ATexte);
}

void TCustomComboBox::Resize() {
  PlacerEdition();
  TCustomControl::Resize();
}

TRect TCustomComboBox::ZoneBouton() const {
  const int l = GetSystemMetrics(SM_CXVSCROLL);
  // With a scroll bar 17 wide and a client area of 145 x 21, the button spans 126 to 143 across
  // and 2 to 19 down, and ZoneTexte ends at 125.
  return Rect(GetClientWidth() - 2 - l, 2, GetClientWidth() - 2, GetClientHeight() - 2);
}

TRect TCustomComboBox::ZoneTexte() const {
  return Rect(3, 3, ZoneBouton().Left - 1, GetClientHeight() - 3);
}

void TCustomComboBox::SetItemIndex(int AValeur) {
  if (AValeur < -1 || AValeur >= GetItems()->GetCount()) AValeur = -1;
  // Written before the text, because the CM_TEXTCHANGED case compares the text's item with this
  // index and would otherwise set it again.
  FItemIndex = AValeur;
  FListe->SetItemIndex(AValeur);
  const QString texte = AValeur >= 0 ? GetItems()->Get(AValeur) : QString();
  if (FEdit) {
    // With an edit part, -1 leaves the typed text alone; without one, the text is emptied below.
    if (AValeur >= 0) EcrireEdition(texte);
  } else {
    TCustomControl::SetText(texte);
  }
  Invalidate();
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::ChoixUtilisateur(int AIndex) {
  // Choosing the current item again fires nothing, so an arrow held at the end of the list stays
  // silent.
  if (AIndex < 0 || AIndex >= GetItems()->GetCount() || AIndex == FItemIndex) return;
  // The index and the text are in place before the handlers run, so they read the new choice.
  SetItemIndex(AIndex);
  Click();
  Select();
}

bool TCustomComboBox::GetDroppedDown() const {
  return FListe->GetVisible();
}

void TCustomComboBox::SetDroppedDown(bool AValeur) {
  if (AValeur == GetDroppedDown()) return;
  if (!AValeur) {
    Fermer(false);
    return;
  }
  // Runs before anything is measured, so a handler may fill the items at this moment.
  DropDown();
  // Under the box, as wide as it or DroppedWidth, as high as DropDownCount items; above it when
  // the work area has more room there.
  const int n = std::clamp(GetItems()->GetCount(), 1, FDropDownCount);
  // The 4 makes room for a border of 2 above and below. Twenty items 16 high with FDropDownCount
  // at 8 give 4 + 8 * 16 = 132.
  int hauteur = 4;
  for (int i = 0; i < n; ++i)
    hauteur += i < GetItems()->GetCount() ? FListe->ItemRect(i).Height() : GetItemHeight();
  // An empty list still opens, one blank row high.
  if (GetItems()->GetCount() == 0) hauteur = GetItemHeight() + 4;
  const int largeur = std::max(GetWidth(), FDroppedWidth);
  const TPoint haut = ClientToScreen(Point(0, 0));
  const TRect zone =
      Screen().MonitorFromRect(Bounds(haut.X, haut.Y, GetWidth(), GetHeight())).WorkareaRect;
  int y = haut.Y + GetHeight();
  // In a work area from 0 to 1040, a box 21 high at 1000 leaves 19 below it; a list of 132 does
  // not fit and 1000 are free above, so it goes to 868.
  if (y + hauteur > zone.Bottom && haut.Y - zone.Top > zone.Bottom - y) y = haut.Y - hauteur;
  FListe->SetFont(*GetFont());
  FListe->SetBounds(haut.X, y, largeur, hauteur);
  // After SetBounds, since making the item visible depends on the height of the list. Each opening
  // starts from the current choice, whatever index an abandoned one left.
  FListe->SetItemIndex(FItemIndex);
  FListe->Show();
  FGuetteur->Armer();
  Invalidate();
}

void TCustomComboBox::Fermer(bool AAccepter) {
  // Makes the call harmless when the list is closed, as on each loss of focus, and when OnCloseUp
  // comes back here.
  if (!GetDroppedDown()) return;
  FGuetteur->Desarmer();
  FListe->Hide();
  Invalidate();
  // Runs before the choice is applied: in OnCloseUp, GetItemIndex still gives the former item.
  CloseUp();
  if (AAccepter) ChoixUtilisateur(FListe->GetItemIndex());
}

void TCustomComboBox::DrawItem(int Index, const TRect &Rect, TOwnerDrawState State) {
  TCanvas *c = State.Contains(odComboBoxEdit) ? GetCanvas() : FListe->GetCanvas();
  if (EstDessinProprietaire() && OnDrawItem) {
    // The owner draws on the canvas of where the item is (the box's or the list's).
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  c->FillRect(Rect);
  // With -1, nothing chosen, the area is only filled.
  if (Index >= 0) c->TextOut(Rect.Left + 2, Rect.Top, GetItems()->Get(Index));
}

void TCustomComboBox::Paint() {
  TCanvas &c = *GetCanvas();
  const TRect client = GetClientRect();
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(GetColor());
  c.GetPen()->SetColor(clBtnShadow);
  c.Rectangle(client);
  // The button and its arrow.
  const TRect b = ZoneBouton();
  c.GetBrush()->SetColor(clBtnFace);
  c.FillRect(b);
  c.GetBrush()->SetColor(IsEnabledAvecParents() ? clBtnText : clGrayText);
  c.GetPen()->SetColor(IsEnabledAvecParents() ? clBtnText : clGrayText);
  const int cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2;
  // For a button from 126 to 143 and 2 to 19, the centre is (134, 10) and the points are (130, 8),
  // (138, 8) and (134, 12).
  const TPoint fleche[] = {Point(cx - 4, cy - 2), Point(cx + 4, cy - 2), Point(cx, cy + 2)};
  c.Polygon(fleche);
  // The edit part covers the text area and draws its own text.
  if (FEdit) return;
  // The chosen item, highlighted while the combo has the focus and the list is closed.
  TOwnerDrawState etat{odComboBoxEdit};
  if (Focused() && !GetDroppedDown()) {
    etat.Include(odSelected);
    etat.Include(odFocused);
  }
  if (!IsEnabledAvecParents()) etat.Include(odDisabled);
  c.SetFont(*GetFont());
  c.GetBrush()->SetColor(GetColor());
  if (etat.Contains(odSelected)) {
    c.GetBrush()->SetColor(clHighlight);
    c.GetFont()->SetColor(clHighlightText);
  }
  const TRect r = ZoneTexte();
  // An owner who draws the items is not called for the closed box when nothing is chosen, so it
  // need not expect -1 from here.
  if (FItemIndex >= 0 || !EstDessinProprietaire())
    DrawItem(FItemIndex, r, etat);
  else
    c.FillRect(r);
}

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (!Focused() && CanFocus()) SetFocus();
    // The filter lets this press through, so the same button that opens the list closes it.
    SetDroppedDown(!GetDroppedDown());
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomComboBox::KeyDown(Word &Key, TShiftState Shift) {
  // The base goes first; if it leaves Key at zero, the switch falls to default and the combo does
  // nothing.
  TCustomControl::KeyDown(Key, Shift);
  const bool deroulee = GetDroppedDown();
  const int n = GetItems()->GetCount();
  switch (Key) {
    case VK_F4:
      SetDroppedDown(!deroulee);
      break;
    case VK_DOWN:
    case VK_UP: {
      if (Key == VK_DOWN && Shift.Contains(ssAlt)) {
        SetDroppedDown(!deroulee);
        break;
      }
      // With the list down, the arrows start from its own index and move only that; Escape can
      // then drop the move, and FItemIndex has not changed.
      const int courant = deroulee ? FListe->GetItemIndex() : FItemIndex;
      const int i = std::clamp(courant + (Key == VK_DOWN ? 1 : -1), 0, n - 1);
      if (n == 0) break;
      if (deroulee)
        FListe->SetItemIndex(i);
      else
        ChoixUtilisateur(i);
      break;
    }
    case VK_RETURN:
      // Returns without clearing Key, so that Enter stays available to others when there is no
      // list to close; Escape does the same.
      if (!deroulee) return;
      Fermer(true);
      break;
    case VK_ESCAPE:
      if (!deroulee) return;
      Fermer(false);
      break;
    default:
      return;
  }
  Key = 0;
}

void TCustomComboBox::KeyPress(QChar &Key) {
  TCustomControl::KeyPress(Key);
  if (FEdit || Key.isNull() || !Key.isPrint()) return;
  // Without an edit part, a character chooses the next item it starts.
  const int n = GetItems()->GetCount();
  for (int pas = 1; pas <= n; ++pas) {
    // Starts after the current item and wraps round: with 5 items and item 3 chosen, it tries 4,
    // 0, 1, 2, then 3 itself. An empty list never enters the loop, hence no division by zero.
    const int i = (std::max(FItemIndex, -1) + pas) % n;
    if (GetItems()->Get(i).startsWith(Key, Qt::CaseInsensitive)) {
      if (GetDroppedDown())
        FListe->SetItemIndex(i);
      else
        ChoixUtilisateur(i);
      break;
    }
  }
  // The character counts as used even when no item starts with it.
  Key = QChar();
}

bool TCustomComboBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Not handled with the list down or no items; past this test the count is at least 1, so the
  // bounds below are valid.
  if (GetDroppedDown() || GetItems()->GetCount() == 0) return false;
  // Turning towards the user, a negative delta, goes to the next item. At either end the clamped
  // index is the current one and nothing fires, yet the wheel counts as handled.
  ChoixUtilisateur(
      std::clamp(FItemIndex + (WheelDelta < 0 ? 1 : -1), 0, GetItems()->GetCount() - 1));
  return true;
}

void TCustomComboBox::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // Enter and Escape close a dropped list rather than reach the form.
      if (GetDroppedDown()) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case CM_WANTSPECIALKEY:
      Message.Result =
          GetDroppedDown() && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) ? 1 : 0;
      return;
    case CM_TEXTCHANGED:
      if (FEdit) {
        // Text set on the combo is passed on to the edit part; the item index is left as it is.
        EcrireEdition(GetText());
      } else {
        const int i = GetItems()->IndexOf(GetText());
        // Only a different item is set, which stops the round trip through SetText and this
        // message.
        if (i != FItemIndex) SetItemIndex(i);
        // Needed when the index was already -1: SetItemIndex has not run, and a text matching no
        // item would stay.
        if (i < 0 && !GetText().isEmpty()) TCustomControl::SetText(QString());
      }
      return;
    case WM_SETFOCUS:
      if (FEdit) FEdit->SelectAll();
      Invalidate();
      break;
    case WM_KILLFOCUS:
    case CM_CANCELMODE:
      // Losing the keyboard or the mouse gives up the choice in progress, as Escape does.
      Fermer(false);
      Invalidate();
      break;
    case CM_FONTCHANGED:
      FListe->SetFont(*GetFont());
      Invalidate();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}
