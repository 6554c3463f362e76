/*
 * Provides the skinned list box, a pop-up list that closes itself, and a linker through which
 * drawn controls use that list. DropDown fills, measures, places and shows the list, then takes
 * the keyboard; from there WndProc turns keys, clicks and focus changes into Accepter or Fermer.
 * FBornes and FPlacement hold the open list in place, FIndexHaut follows its first visible row,
 * and FClicHorsClient tells a scroll-bar press from a choice.
 */
#include "controls/listes/QvListBox.h"

#include <algorithm>

#include "controls/outils/OutilsControles.h"
#include "core/objets/ClasseFinalisable.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/ALaSortie.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/StyleHooks.h"
#include "platform/vcl/fiches/Styles.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/standards/FenetreConseil.h"

namespace {
// Posted to itself when the keyboard went elsewhere: the list closes once the focus change that
// told it has finished.
constexpr uint32_t WM_FERMER_LISTE = WM_USER + 0x2000;

bool GStyleListBoxInscrit = false;

// Registered with its C++ class, so that the style-hook table serves the program's list boxes.
TClasseControleStyle ClasseQvListBox() {
  return ClasseControleStyle<TQvListBox>("TQvListBox");
}
TClasseStyleHook ClasseListBoxStyleHook() {
  return ClasseStyleHook<TListBoxStyleHook>("TListBoxStyleHook");
}

void RetirerStyleListBox() {
  if (!GStyleListBoxInscrit) return;
  GStyleListBoxInscrit = false;
  TStyleManager::UnRegisterStyleHook(ClasseQvListBox(), ClasseListBoxStyleHook());
}
}  // namespace

void InscrireStyleListBox() {
  // A repeated call stops here, so the hook and its removal are each registered once.
  if (GStyleListBoxInscrit) return;
  TStyleManager::RegisterStyleHook(ClasseQvListBox(), ClasseListBoxStyleHook());
  GStyleListBoxInscrit = true;
  TClasseFinalisable::EnregistrerFinalisation(&RetirerStyleListBox, cfFinalisationPrecoce);
}

TQvListBox::TQvListBox(TComponent *AOwner) : TCustomListBox(AOwner) {
  PreparerStyleControle(this, StylesBordure);
  InitialiserPoliceSaisie(GetFont(), clWindowText);
  SetColor(CouleurFondSaisie(false));
}

bool TQvListBox::DonnerLeFocus() {
  // The leading :: reaches the free function, which the member of the same name hides.
  return ::DonnerLeFocus(this);
}

// --- Self-closing list ---

TAutoCloseListBox::TAutoCloseListBox(TComponent *AOwner, TWinControl *AParent)
    : TQvListBox(AOwner), FParentFenetre(AParent) {
  PreparerSurgissanteClavier(*this);
  SetVisible(false);
  FControlStyle.Include(csCaptureMouse);
  FControlStyle.Include(csClickEvents);
  SetStyle(lbOwnerDrawFixed);
  SetMultiSelect(false);
  SetExtendedSelect(false);
  // Asks the parent window to announce its destruction, on which Notification clears the pointer.
  if (FParentFenetre) FParentFenetre->FreeNotification(this);
}

TAutoCloseListBox::~TAutoCloseListBox() {
  // Withdraws the request, so that the parent does not later notify a destroyed list.
  if (FParentFenetre) FParentFenetre->RemoveFreeNotification(this);
}

void TAutoCloseListBox::Notification(TComponent *AComponent, TOperation Operation) {
  TQvListBox::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FParentFenetre) FParentFenetre = nullptr;
}

int TAutoCloseListBox::LargeurNecessaire() {
  TCanvas &c = *GetCanvas();
  c.SetFont(*GetFont());
  const int hauteur0 = c.TextHeight(QStringLiteral("0"));
  TStrings &items = *GetItems();
  if (items.GetCount() == 0) return 5 * hauteur0;
  int largeur = 0;
  for (int i = 0; i < items.GetCount(); ++i) largeur = std::max(largeur, c.TextWidth(items.Get(i)));
  // Room for the scroll bar, needed only when there are more items than rows shown. With a widest
  // text of 80, a bar of 17 and a digit height of 16, the result is 113, or 96 without the bar.
  if (items.GetCount() > FDropDownCount) largeur += GetSystemMetrics(SM_CXVSCROLL);
  return largeur + hauteur0;
}

void TAutoCloseListBox::DropDown(const TPoint &APos, TStrings *AItems, int ARefWidth,
                                 int ARefHeight, int AItemIndex) {
  TCanvas &c = *GetCanvas();
  c.SetFont(*GetFont());
  const int p = MettreALEchelleDPI(4, GetCurrentPPI());
  const int hauteurElement = p + c.TextHeight(QStringLiteral("0"));
  if (AItems)
    GetItems()->Assign(*AItems);
  else
    GetItems()->Clear();
  // APos is in the parent's client coordinates, or already in screen coordinates when there is no
  // parent.
  const TPoint haut = FParentFenetre ? FParentFenetre->ClientToScreen(APos) : APos;
  const int largeur = std::max(LargeurNecessaire(), ARefWidth);
  // With p = 4 and a text height of 16 a row takes 20, so 8 visible rows give 4 + 8 * 20 = 164.
  int hauteur = p + std::min(GetItems()->GetCount(), FDropDownCount) * hauteurElement;
  int y = haut.Y + ARefHeight + 1;
  const TRect zone = FParentFenetre ? Screen().MonitorFromWindow(FParentFenetre).WorkareaRect
                                    : Screen().MonitorFromPoint(haut).WorkareaRect;
  // The room above is measured from the cell's top, where an upward list ends: measured from
  // under the cell it would let the list pass the work area's top by the cell's height.
  const int dessous = zone.Bottom - y;
  const int dessus = haut.Y - zone.Top;
  // Too tall for the room below, the list is cut to the larger side and opens upward only if that
  // side is above. With a work area from 0 to 1000, a cell at 900 of height 20 and a list of 164,
  // there is 79 below and 900 above, so y becomes 736.
  if (y + hauteur > zone.Bottom) {
    hauteur = std::min(hauteur, std::max(dessus, dessous));
    if (dessous < dessus) y = haut.Y - hauteur;
  }
  SetItemHeight(hauteurElement);
  // Recorded before the window is placed, because SetBounds returns to these bounds whenever
  // something else tries to move the visible list.
  FBornes = Bounds(haut.X, y, largeur, hauteur);
  FPlacement = true;
  {
    const auto fin = ALaSortie([this] { FPlacement = false; });
    SetBounds(haut.X, y, largeur, hauteur);
  }
  SetVisible(true);
  BringToFront();
  Show();
  FIndexHaut = GetTopIndex();
  SetItemIndex(AItemIndex);
  PrendreClavierSurgissante(*this);
}

void TAutoCloseListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // While the list is open, bounds asked for outside DropDown's own placement are replaced by
  // FBornes.
  if (GetVisible() && !FPlacement) {
    TQvListBox::SetBounds(FBornes.Left, FBornes.Top, FBornes.Width(), FBornes.Height());
    return;
  }
  TQvListBox::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TAutoCloseListBox::Fermer() {
  // The combo's rectangle serves for one opening only; it must be given again for the next.
  FRectCombo = TRect{};
  const bool visible = GetVisible();
  // Only a visible list gives the focus back, so closing one that is already hidden does not pull
  // the focus to the parent.
  if (visible && FParentFenetre) ::DonnerLeFocus(FParentFenetre);
  Hide();
  if (FOnHide) FOnHide(this);
}

void TAutoCloseListBox::Accepter() {
  // Closes first: FOnHide runs before FOnCloseAccept, whose handler finds the list already hidden.
  Fermer();
  if (FOnCloseAccept) FOnCloseAccept(this);
}

void TAutoCloseListBox::DeplacerSelection(bool ASuivant) {
  const int n = GetCount();
  if (n == 0) return;
  const int i = GetItemIndex();
  // Stops at both ends without wrapping. With no selection (-1), either direction selects item 0.
  SetItemIndex(ASuivant ? std::min(n - 1, i + 1) : std::max(0, i - 1));
}

void TAutoCloseListBox::DrawItem(int Index, const TRect &Rect, TOwnerDrawState State) {
  if (FOnDrawItem) {
    FOnDrawItem(this, Index, Rect, State);
    return;
  }
  TQvListBox::DrawItem(Index, Rect, State);
}

void TAutoCloseListBox::DessinerCadreSurvol(int X, int Y) {
  TCanvas &c = *GetCanvas();
  c.Lock();
  const auto deverrouiller = ALaSortie([&c] { c.Unlock(); });
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(CouleurFondSaisie(false));
  const int basClient = GetClientHeight();
  // Repaints the visible rows' frames in the background colour, which erases the previous
  // highlight. It starts from FIndexHaut, so that field must follow every scroll.
  for (int i = FIndexHaut; i < GetCount(); ++i) {
    const TRect r = ItemRect(i);
    if (r.Top >= basClient) break;
    c.FrameRect(r);
  }
  // With true, a point below the last item gives -1 and no row is highlighted.
  const int survol = ItemAtPos(Point(X, Y), true);
  if (survol >= 0) {
    c.GetBrush()->SetColor(clHighlight);
    c.FrameRect(ItemRect(survol));
  }
}

void TAutoCloseListBox::WndProc(TMessage &Message) {
  // A key the list consumes never reaches the platform's handling.
  if (Message.Msg == WM_KEYUP && GetVisible()) {
    // Acting on the release rather than the press means the list itself receives it, not the
    // window that gets the focus next.
    if (Message.WParam == VK_RETURN) {
      Message.WParam = 0;
      Accepter();
      return;
    }
    if (Message.WParam == VK_ESCAPE) {
      Message.WParam = 0;
      Fermer();
      return;
    }
  }
  if (Message.Msg == WM_FERMER_LISTE) {
    Fermer();
    return;
  }
  // Decided before the inherited handling, which may change the visibility. A release that follows
  // a press outside the client area does not count as a choice.
  const bool accepter = Message.Msg == WM_LBUTTONUP && GetVisible() && !FClicHorsClient;
  TQvListBox::WndProc(Message);
  // The inherited handling may have closed the list; what follows concerns an open one only.
  if (!GetVisible()) return;
  switch (Message.Msg) {
    case WM_KILLFOCUS: {
      if (DetientClavierSurgissante(*this)) return;
      const TPoint souris =
          FParentFenetre ? FParentFenetre->ScreenToClient(GetCursorPos()) : GetCursorPos();
      // FRectCombo is compared in the parent's client coordinates. With the mouse over it, the
      // list stays open and the parent gets the focus back, leaving the closing to the owner.
      if (!FRectCombo.IsEmpty() && FRectCombo.Contains(souris)) {
        if (FParentFenetre) ::DonnerLeFocus(FParentFenetre);
        return;
      }
      // Posted rather than called, since Fermer moves the focus itself and would do so in the
      // middle of this change.
      PostMessage(GetHandle(), WM_FERMER_LISTE, 0, 0);
      return;
    }
    case WM_ACTIVATEAPP:
      // WParam is 0 when the application is being deactivated.
      if (Message.WParam == 0) Fermer();
      return;
    case WM_NCLBUTTONDOWN:
      FClicHorsClient = true;
      FIndexHaut = GetTopIndex();
      return;
    case WM_LBUTTONDOWN:
      FClicHorsClient = false;
      return;
    case WM_LBUTTONUP:
      if (accepter) Accepter();
      return;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case CM_SHOWINGCHANGED:
    case WM_KEYDOWN:
      // Read after the inherited handling, so the index already reflects the scroll.
      FIndexHaut = GetTopIndex();
      return;
    case WM_MOUSEMOVE:
      // The coordinates are signed: with the mouse captured, a pointer left of the list or above
      // it gives negative values, for instance 0xFFFB for -5.
      DessinerCadreSurvol(LoWordSigne(Message.LParam), HiWordSigne(Message.LParam));
      return;
    default:
      return;
  }
}

// --- The drawn controls' drop-down ---

TAutoCloseListBoxAbstractLinker::~TAutoCloseListBoxAbstractLinker() = default;

// Must run before the other methods, which use FListBox without testing it. A second call destroys
// the previous list along with its handlers and items.
void TAutoCloseListBoxAbstractLinker::CreateControl(TWinControl *AOwner) {
  // Owned here alone: the owner's window is where it opens, not what frees it.
  FListBox = std::make_unique<TAutoCloseListBox>(nullptr, AOwner);
}

TNotifyEvent TAutoCloseListBoxAbstractLinker::GetOnCloseAccept() {
  return FListBox->FOnCloseAccept;
}

void TAutoCloseListBoxAbstractLinker::SetOnCloseAccept(TNotifyEvent AValeur) {
  FListBox->FOnCloseAccept = std::move(AValeur);
}

TNotifyEvent TAutoCloseListBoxAbstractLinker::GetOnHide() {
  return FListBox->FOnHide;
}

void TAutoCloseListBoxAbstractLinker::SetOnHide(TNotifyEvent AValeur) {
  FListBox->FOnHide = std::move(AValeur);
}

TDrawItemEvent TAutoCloseListBoxAbstractLinker::GetOnDrawItem() {
  return FListBox->FOnDrawItem;
}

void TAutoCloseListBoxAbstractLinker::SetOnDrawItem(TDrawItemEvent AValeur) {
  FListBox->FOnDrawItem = std::move(AValeur);
}

int TAutoCloseListBoxAbstractLinker::GetItemIndex() {
  return FListBox->GetItemIndex();
}

void TAutoCloseListBoxAbstractLinker::SetItemIndex(int AValeur) {
  FListBox->SetItemIndex(AValeur);
}

TFont *TAutoCloseListBoxAbstractLinker::GetFont() {
  return FListBox->GetFont();
}

TCanvas *TAutoCloseListBoxAbstractLinker::GetCanvas() {
  return FListBox->GetCanvas();
}

void TAutoCloseListBoxAbstractLinker::SetDropDownCount(int AValeur) {
  FListBox->SetDropDownCount(AValeur);
}

void TAutoCloseListBoxAbstractLinker::SetBoundsRect(const TRect &AValeur) {
  FListBox->SetBornes(AValeur);
}

void TAutoCloseListBoxAbstractLinker::SetComboRect(const TRect &AValeur) {
  FListBox->SetRectCombo(AValeur);
}

bool TAutoCloseListBoxAbstractLinker::DroppedDown() {
  return FListBox->GetVisible();
}

void TAutoCloseListBoxAbstractLinker::Hide() {
  // Goes through Fermer rather than just hiding the window, so the focus returns to the owner and
  // FOnHide is called.
  FListBox->Fermer();
}

void TAutoCloseListBoxAbstractLinker::DropDown(const TPoint &APos, TStrings *AItems, int ARefWidth,
                                               int ARefHeight, int AItemIndex) {
  FListBox->DropDown(APos, AItems, ARefWidth, ARefHeight, AItemIndex);
}
