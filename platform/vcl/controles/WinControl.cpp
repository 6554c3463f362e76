/*
 * Keeps a windowed control, its Qt widget and its tree of children in step, and gives window
 * messages their default treatment. Graphic children, which have no widget, and windowed children
 * sit in two lists that InsertControl and RemoveControl maintain together with the widgets' own
 * parent links. Mouse messages are offered in WndProc to the graphic child under the pointer, and
 * keys, dialog navigation, cursor and DPI changes are settled in DefaultHandler. Bounds flow both
 * ways: AppliquerBornes pushes them to the widget, and SynchroniserFenetre brings back what the
 * window manager changed. The form at the root holds the active control, so removing a subtree
 * must clear it there.
 */
#include <cstdlib>

#include <QWidget>

#include "platform/base/ALaSortie.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/controles/WidgetControle.h"
#include "platform/vcl/graphique/SurfaceFenetre.h"

RESOURCESTRING(Controls_RS_FocusImpossible,
               u"Impossible de focaliser une fenêtre désactivée ou invisible");
RESOURCESTRING(Controls_RS_IndexControle_D, u"Index de contrôle hors limites (%d)");

// The widget and the surface exist from construction on, before a handle is asked for;
// FHandleAllocated only records whether CreateWnd has run.
TWinControl::TWinControl(TComponent *AOwner)
    : TControl(AOwner),
      FWidget(std::make_unique<TWidgetControle>(this)),
      FSurface(std::make_shared<TSurfaceFenetre>()) {
  FColor = clBtnFace;
  // Both registrations are keyed by the widget's address, so the destructor must withdraw them
  // before the widget is freed.
  EnregistrerFenetreMessages(FWidget.get());
  EnregistrerSurface(FWidget.get(), FSurface);
  FPadding.OnChange = [this] { Realign(); };
}

TWinControl::~TWinControl() {
  // Comes first: RemoveControl reads csDestroying on the parent to skip notifications, repainting
  // and realignment while the children go.
  Destroying();
  // Posted messages and timers stop here: the control part of the window is going.
  RetirerFenetreMessages(FWidget.get());
  RetirerSurface(FWidget.get());
  while (!FCanvasHors.empty()) FCanvasHors.back()->FreeHandle();
  if (TWinControl *racine = GetParentForm(this); racine && racine != this) {
    for (TControl *c = this; c; c = c->GetParent())
      if (racine->FActiveControl == c) racine->FActiveControl = nullptr;
  }
  // RemoveControl takes the child out of its list, which is what ends the loop, and clears its
  // FParent, so the child's own destructor does not call back into this one. Windowed children go
  // first, the last inserted before the others.
  while (!FControls.empty() || !FWinControls.empty()) {
    TControl *c =
        !FWinControls.empty() ? static_cast<TControl *>(FWinControls.back()) : FControls.back();
    RemoveControl(c);
    delete c;
  }
  if (GetParent()) GetParent()->RemoveControl(this);
  // The widget may still receive events while it is destroyed; once detached, it handles them as a
  // plain QWidget and does not reach the half-destroyed control.
  FWidget->Detacher();
  FWidget.reset();
}

// The handle is the widget's address, so it stays the same across RecreateWnd; the first request
// is what runs CreateWnd.
HWND TWinControl::GetHandle() {
  if (!FHandleAllocated) CreateHandle();
  return FWidget.get();
}

QWidget *TWinControl::GetWidget() const {
  return FWidget.get();
}

void TWinControl::CreateHandle() {
  if (FHandleAllocated) return;
  // Set before CreateWnd, so that a GetHandle made from inside it returns the widget instead of
  // starting the creation again.
  FHandleAllocated = true;
  CreateWnd();
}

void TWinControl::CreateWnd() {}
void TWinControl::DestroyWnd() {}

// Replays DestroyWnd and CreateWnd around the same widget, with csRecreating set so that code run
// meanwhile can tell this from a real end. Without a handle there is nothing to replay.
void TWinControl::RecreateWnd() {
  if (!FHandleAllocated) return;
  FControlState.Include(csRecreating);
  DestroyWnd();
  FHandleAllocated = false;
  CreateHandle();
  FControlState.Exclude(csRecreating);
  Invalidate();
}

int TWinControl::GetControlCount() const {
  return static_cast<int>(FControls.size() + FWinControls.size());
}

// Graphic children come first, then windowed ones. With 2 graphic and 3 windowed children, index 3
// gives FWinControls[1]; index 5 or a negative one throws EListError.
TControl *TWinControl::GetControls(int AIndex) const {
  const int n = static_cast<int>(FControls.size());
  if (AIndex < 0 || AIndex >= GetControlCount())
    throw EListError(Format(Controls_RS_IndexControle_D, AIndex));
  if (AIndex < n) return FControls[static_cast<size_t>(AIndex)];
  return FWinControls[static_cast<size_t>(AIndex - n)];
}

// Climbs the parents from AControl, so a control contains itself, and null gives false.
bool TWinControl::ContainsControl(const TControl *AControl) const {
  for (const TControl *c = AControl; c; c = c->GetParent())
    if (c == this) return true;
  return false;
}

// Expects a control that is in no other parent's lists, since FParent is simply overwritten. The
// parent link, the lists and the bounds are in place before any message goes out, so handlers see
// a finished insertion.
void TWinControl::InsertControl(TControl *AControl) {
  AControl->FParent = this;
  if (auto *w = dynamic_cast<TWinControl *>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
    // Qt hides a widget when its parent changes, hence the explicit setVisible, made after the
    // bounds so that it does not show at its old place. raise() puts it above its siblings,
    // matching the end of FWinControls, which ControlAtPos searches first.
    w->FWidget->setParent(FWidget.get());
    w->AppliquerBornes();
    w->FWidget->setVisible(w->GetVisible());
    w->FWidget->raise();
  } else {
    FControls.push_back(AControl);
  }
  EntrerDansOrdreAlignes(AControl);
  // Sizes given in code are at the DPI the control was made at (96 until it is scaled): one put
  // into a parent at another DPI is scaled with all its children, as a form is when it lands
  // on a monitor of another DPI.
  if (AControl->GetCurrentPPI() != GetCurrentPPI())
    AControl->ChangeScale(GetCurrentPPI(), AControl->GetCurrentPPI());
  AControl->MettreAJourAncrage();
  AControl->Perform(CM_PARENTCOLORCHANGED);
  AControl->Perform(CM_PARENTFONTCHANGED);
  // LParam 1 announces an insertion; RemoveControl sends the same message with 0.
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  AControl->Perform(CM_PARENTVISIBLECHANGED);
  if (AControl->GetVisible()) {
    AControl->Invalidate();
    if (AControl->GetAlign() != alNone || SuitSesEnfants()) AlignerControles(AControl);
  }
}

// Unlinks the child without freeing it; a control whose parent is not this one is left alone.
void TWinControl::RemoveControl(TControl *AControl) {
  if (AControl->FParent != this) return;
  // Both pointers are used by the next mouse message, so neither may outlive the child's stay
  // here.
  if (FCaptureGraphique == AControl) FCaptureGraphique = nullptr;
  if (FSourisGraphique == AControl) FSourisGraphique = nullptr;
  // A parent being freed frees the child next: nobody is left to hear of it, nothing to repaint
  // or realign, and the child's widget goes with the child.
  const bool parentLibere = GetComponentState().Contains(csDestroying);
  if (!parentLibere) {
    // Sent while the child is still in the lists with its parent set, so that a handler can still
    // query it; the area to repaint is also taken before the links go.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    if (AControl->GetVisible()) InvalidateRect(AControl->GetBoundsRect());
  }
  if (auto *w = dynamic_cast<TWinControl *>(AControl)) {
    if (TWinControl *racine = GetParentForm(this)) {
      // The active control may be deep inside the removed subtree, not just the removed control
      // itself.
      if (racine->FActiveControl && w->ContainsControl(racine->FActiveControl))
        racine->FActiveControl = nullptr;
    }
    std::erase(FWinControls, w);
    std::erase(FTabList, w);
    if (!parentLibere) {
      w->FWidget->hide();
      // A Qt parent deletes its child widgets, while this one belongs to its control: leaving it
      // attached would let it be freed twice.
      w->FWidget->setParent(nullptr);
    }
  } else {
    std::erase(FControls, AControl);
  }
  std::erase(FOrdreAlignes, AControl);
  AControl->FParent = nullptr;
  if ((AControl->GetAlign() != alNone || SuitSesEnfants()) && AControl->GetVisible() &&
      !parentLibere)
    AlignerControles(nullptr);
}

// Children share one Message, and the first to set a nonzero Result stops the round. The count is
// read again at each step because a handler may add or remove children.
void TWinControl::Broadcast(TMessage &Message) {
  for (int i = 0; i < GetControlCount(); ++i) {
    TControl *c = GetControls(i);
    const TWndMethod methode = c->WindowProc;
    if (methode) methode(Message);
    if (Message.Result != 0) return;
  }
}

// Pos is in client coordinates. Windowed children are tried first because their widgets cover the
// graphic ones, and each list is read from its end, where the topmost child is. CM_HITTEST gets
// the point relative to the child and can refuse it by answering 0.
TControl *TWinControl::ControlAtPos(const TPoint &Pos, bool AllowDisabled, bool AllowWinControls) {
  auto convient = [&](TControl *c) {
    return c->GetVisible() && (AllowDisabled || c->GetEnabled()) &&
           c->GetBoundsRect().Contains(Pos) &&
           c->Perform(CM_HITTEST, 0, MakeLParam(Pos.X - c->GetLeft(), Pos.Y - c->GetTop())) != 0;
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (convient(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (convient(*it)) return *it;
  return nullptr;
}

// Starts at 0,0 whatever the insets, and does not go negative: a width of 100 with insets of 2 on
// each side gives 96, a width of 3 gives 0.
TRect TWinControl::GetClientRect() const {
  const TRect i = GetInsetsNonClients();
  return Rect(0, 0, std::max(0, GetWidth() - i.Left - i.Right),
              std::max(0, GetHeight() - i.Top - i.Bottom));
}

TPoint TWinControl::GetClientOrigin() const {
  const TRect i = GetInsetsNonClients();
  return TPoint(FWidget->mapToGlobal(QPoint(i.Left, i.Top)));
}

void TWinControl::AppliquerBornes() {
  QRect r(GetLeft(), GetTop(), GetWidth(), GetHeight());
  if (GetParent()) {
    const TRect i = GetParent()->GetInsetsNonClients();
    // A child's Left and Top count from its parent's client area, but Qt counts from the widget's
    // corner: Left 10 under a left inset of 2 puts the widget at x = 12.
    r.translate(i.Left, i.Top);
  }
  if (!GetParent()) {
    // Before the geometry, which the old limits would clamp.
    if (TailleFixeFenetre()) {
      FWidget->setFixedSize(r.size());
    } else if (FWidget->minimumSize() != QSize(0, 0) ||
               FWidget->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
      FWidget->setMinimumSize(0, 0);
      FWidget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
  }
  // Compared before setGeometry, after which the old position is lost.
  const bool deplacee = FWidget->geometry().topLeft() != r.topLeft();
  if (FWidget->geometry() != r) FWidget->setGeometry(r);
  MettreAJourSurface();
  // A window takes the DPI of its monitor when shown there or moved there: a form that its code
  // builds and sizes (without moving it) stays at the DPI of its sizes until it shows, so that
  // every control it makes is scaled with it, never half of them.
  if (!GetParent() && (deplacee || FWidget->isVisible())) VerifierDpi();
}

void TWinControl::NonClientChange() {
  MettreAJourSurface();
  // The children's widget positions include this control's insets, so they must be placed again
  // even though their own Left and Top have not changed.
  for (TWinControl *w : FWinControls) w->AppliquerBornes();
  Realign();
  Invalidate();
}

void TWinControl::VerifierDpi() {
  const TMonitor m = Screen().MonitorFromRect(GetBoundsRect());
  if (m.Ecran) AdopterDpi(m.PixelsPerInch);
}

// Only a top-level window takes a new DPI by itself; children follow through ChangeScale.
void TWinControl::AdopterDpi(int ADpi) {
  const int ancien = GetCurrentPPI();
  if (GetParent() || ADpi <= 0 || ADpi == ancien) return;
  // The DPI goes into both words of WParam, as X and Y; DefaultHandler reads the low one and takes
  // the old DPI from LParam as the divisor.
  Perform(WM_DPICHANGED, static_cast<WPARAM>(ADpi | (ADpi << 16)), static_cast<LPARAM>(ancien));
}

void TWinControl::ChangeScale(int M, int D) {
  if (M == D || D == 0) return;
  // Alignment waits until all children are scaled, otherwise it would mix old and new sizes; the
  // guard enables it again on every way out, exceptions included.
  DisableAlign();
  const auto fin = ALaSortie([this] { EnableAlign(); });
  // Read before TControl::ChangeScale changes them: the edge tests below compare unscaled children
  // with the unscaled client area.
  const int largeur = GetClientWidth(), hauteur = GetClientHeight();
  TControl::ChangeScale(M, D);
  FPadding.SetBounds(MulDiv(FPadding.GetLeft(), M, D), MulDiv(FPadding.GetTop(), M, D),
                     MulDiv(FPadding.GetRight(), M, D), MulDiv(FPadding.GetBottom(), M, D));
  // A copy, since scaling a child can run code that changes the lists; a child that has left by
  // then is not adjusted.
  std::vector<TControl *> enfants(FControls.begin(), FControls.end());
  enfants.insert(enfants.end(), FWinControls.begin(), FWinControls.end());
  for (TControl *c : enfants) {
    const bool aDroite = c->GetLeft() + c->GetWidth() == largeur;
    const bool enBas = c->GetTop() + c->GetHeight() == hauteur;
    c->ChangeScale(M, D);
    // A child that reached this control's edge still reaches it: the two sizes, scaled from
    // different origins, may round a pixel apart (a picture filling its panel past it).
    if (c->GetParent() != this || c->GetAlign() != alNone) continue;
    // From 96 to 120 DPI, with each value rounded separately, left 50 and width 51 become 63 and
    // 64, ending at 127, while a client width of 101 becomes 126. The gap is 1, so the width is
    // set to 63.
    const int l = aDroite && std::abs(c->GetLeft() + c->GetWidth() - GetClientWidth()) <= 1
                      ? GetClientWidth() - c->GetLeft()
                      : c->GetWidth();
    const int h = enBas && std::abs(c->GetTop() + c->GetHeight() - GetClientHeight()) <= 1
                      ? GetClientHeight() - c->GetTop()
                      : c->GetHeight();
    if (l != c->GetWidth() || h != c->GetHeight()) c->SetBounds(c->GetLeft(), c->GetTop(), l, h);
  }
}

// Qt's answer takes the ancestors into account: a visible control in a hidden form is not showing.
bool TWinControl::GetShowing() const {
  return FWidget->isVisible();
}

void TWinControl::VisibiliteChangee() {
  if (GetParent()) {
    FWidget->setVisible(GetVisible());
  } else if (GetVisible()) {
    // A top-level window gets its handle before it shows, and its DPI is checked only afterwards,
    // because AppliquerBornes leaves a hidden form that has not moved at the DPI of its sizes.
    HandleNeeded();
    FWidget->show();
    VerifierDpi();
  } else {
    FWidget->hide();
  }
}

void TWinControl::SetParentBackground(bool AValeur) {
  if (AValeur == GetParentBackground()) return;
  if (AValeur)
    FControlStyle.Include(csParentBackground);
  else
    FControlStyle.Exclude(csParentBackground);
  Invalidate();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

LRESULT TWinControl::HitTestNonClient(const TPoint &PointEcran) {
  const TPoint p = ScreenToClient(PointEcran);
  if (GetClientRect().Contains(p)) return HTCLIENT;
  const TPoint o = GetClientOrigin();
  const TRect i = GetInsetsNonClients();
  // The outer rectangle is rebuilt in screen coordinates from the client origin. With that origin
  // at 102,202 and insets of 2, it starts at 100,200, so a point at 101,210 is HTBORDER.
  const TRect bornes = Bounds(o.X - i.Left, o.Y - i.Top, GetWidth(), GetHeight());
  return bornes.Contains(PointEcran) ? HTBORDER : HTNOWHERE;
}

// ---- Messages ----

void TWinControl::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: {
      // When a graphic child takes the mouse message, this control's own mouse handling does not
      // run.
      bool traite = false;
      TraiterSourisGraphique(Message, traite);
      if (traite) return;
      break;
    }
    case WM_NCHITTEST:
      // The coordinates are read as signed, since a monitor left of or above the primary one has
      // negative ones.
      Message.Result =
          HitTestNonClient(Point(LoWordSigne(Message.LParam), HiWordSigne(Message.LParam)));
      return;
    default:
      break;
  }
  TControl::WndProc(Message);
}

void TWinControl::TraiterSourisGraphique(TMessage &Message, bool &ATraite) {
  const TPoint p(LoWordSigne(Message.LParam), HiWordSigne(Message.LParam));
  // A captured child keeps the mouse wherever the pointer goes; otherwise a disabled child is
  // passed over and the message goes to what lies beneath.
  TControl *cible = FCaptureGraphique ? FCaptureGraphique : ControlAtPos(p, false);
  if (cible != FSourisGraphique) {
    TControl *ancien = FSourisGraphique;
    // Updated before the two messages, so that a handler causing another mouse message does not
    // trigger the same leave and enter again.
    FSourisGraphique = cible;
    if (ancien) ancien->Perform(CM_MOUSELEAVE);
    if (cible) cible->Perform(CM_MOUSEENTER);
  }
  // ATraite stays false here, and the window handles the message itself.
  if (!cible) return;
  const bool appui = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN ||
                     Message.Msg == WM_MBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK ||
                     Message.Msg == WM_RBUTTONDBLCLK || Message.Msg == WM_MBUTTONDBLCLK;
  const bool relache =
      Message.Msg == WM_LBUTTONUP || Message.Msg == WM_RBUTTONUP || Message.Msg == WM_MBUTTONUP;
  if (appui && cible->GetControlStyle().Contains(csCaptureMouse)) FCaptureGraphique = cible;
  // The child gets a copy in its own coordinates: for a child at 30,20, the point 35,28 becomes
  // 5,8. The original keeps its LParam, and only Result comes back.
  TMessage m = Message;
  m.LParam = MakeLParam(p.X - cible->GetLeft(), p.Y - cible->GetTop());
  // The graphic control's capture ends with the last button released.
  if (relache && (Message.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0)
    FCaptureGraphique = nullptr;
  // Called through a local copy, which stays valid if the handler replaces WindowProc.
  const TWndMethod methode = cible->WindowProc;
  if (methode) methode(m);
  Message.Result = m.Result;
  ATraite = true;
}

// Null when this control is the form itself, so that the form does not hear its own keys twice.
TWinControl *TWinControl::ControleApercuClavier() {
  TWinControl *racine = GetParentForm(this);
  return racine && racine != this && racine->ApercuClavier() ? racine : nullptr;
}

void TWinControl::DefaultHandler(TMessage &Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = 0;
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Handlers get the key by reference and set it to 0 to take it. A key taken by the
      // previewing form does not reach this control, and the 0 written back to WParam tells
      // TWidgetControle to send no characters for it.
      Word key = static_cast<Word>(Message.WParam);
      // A form that previews the keys hears them before its focused control.
      TWinControl *apercu = ControleApercuClavier();
      if (apercu) apercu->KeyDown(key, KeyboardStateToShiftState());
      if (key != 0) KeyDown(key, KeyboardStateToShiftState());
      Message.WParam = key;
      Message.Result = key == 0 ? 1 : 0;
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      Word key = static_cast<Word>(Message.WParam);
      TWinControl *apercu = ControleApercuClavier();
      if (apercu) apercu->KeyUp(key, KeyboardStateToShiftState());
      if (key != 0) KeyUp(key, KeyboardStateToShiftState());
      Message.WParam = key;
      // TWidgetControle reads this result when Alt is released: a taken key does not open the
      // menu.
      Message.Result = key == 0 ? 1 : 0;
      return;
    }
    case WM_CHAR: {
      QChar c(static_cast<char16_t>(Message.WParam));
      TWinControl *apercu = ControleApercuClavier();
      if (apercu) apercu->KeyPress(c);
      if (c.unicode() != 0) KeyPress(c);
      // A handler may also replace the character, and the replacement is what the sender finds in
      // WParam.
      Message.WParam = c.unicode();
      Message.Result = c.unicode() == 0 ? 1 : 0;
      return;
    }
    case CN_KEYDOWN:
      // The widget sends CN_KEYDOWN ahead of WM_KEYDOWN; answering 1 means the key served the
      // dialog, and WM_KEYDOWN is not sent.
      Message.Result =
          TraiterToucheDialogue(static_cast<Word>(Message.WParam), KeyboardStateToShiftState()) ? 1
                                                                                                : 0;
      return;
    case CM_DIALOGKEY:
      // Only the top-level window moves the focus for Tab and the arrows; other keys, and controls
      // lower down, pass the message on to the children.
      if (!GetParent()) {
        const Word key = static_cast<Word>(Message.WParam);
        const TShiftState shift = KeyboardStateToShiftState();
        if (key == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
          SelectNext(FActiveControl, !shift.Contains(ssShift), true);
          Message.Result = 1;
          return;
        }
        if ((key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) &&
            FActiveControl && FActiveControl->GetParent()) {
          TWinControl *avant = FActiveControl;
          // Arrows move among the children of the active control's own parent, unlike Tab, which
          // goes through the whole form.
          avant->GetParent()->SelectNext(avant, key == VK_RIGHT || key == VK_DOWN, false);
          // As the system's dialogs do: a radio button reached by an arrow is chosen.
          TWinControl *apres = FActiveControl;
          if (apres && apres != avant && (apres->Perform(WM_GETDLGCODE) & DLGC_RADIOBUTTON) &&
              apres->Perform(BM_GETCHECK) == 0)
            apres->Perform(BM_CLICK);
          Message.Result = 1;
          return;
        }
      }
      Broadcast(Message);
      return;
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
      Broadcast(Message);
      return;
    case WM_ERASEBKGND:
      EffacerFond(Message);
      return;
    case CM_COLORCHANGED:
      NotifierEnfants(CM_PARENTCOLORCHANGED);
      return;
    case CM_FONTCHANGED:
      NotifierEnfants(CM_PARENTFONTCHANGED);
      return;
    case WM_SETCURSOR: {
      // The screen's cursor first, then the one of the control under the pointer.
      int curseur = Screen().GetCursor();
      if (curseur == crDefault) {
        const TPoint p = ScreenToClient(GetCursorPos());
        TControl *sous = ControlAtPos(p, false);
        // A child left at crDefault shows this control's cursor, and so does a disabled child,
        // which ControlAtPos skips here.
        curseur = sous && sous->GetCursor() != crDefault ? sous->GetCursor() : GetCursor();
      }
      FWidget->setCursor(CurseurQt(curseur));
      Message.Result = 1;
      return;
    }
    case CM_SURFACEMODIFIEE:
      // A worker's layer on a window that kept no image goes over the picture now.
      if (TVerrouRecursif l(FSurface->Verrou); !FSurface->Calque.isNull())
        ConserverSurface(QRegion());
      // The surface's lock ends with the if statement above, so it is not held during the repaint
      // request.
      FWidget->update();
      return;
    case WM_DPICHANGED:
      // WParam: the new DPI; LParam (the stand-in's): the DPI the sizes are at now.
      ChangeScale(static_cast<int>(Message.WParam & 0xFFFF), static_cast<int>(Message.LParam));
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    default:
      TControl::DefaultHandler(Message);
  }
}

// Unlike Broadcast, it goes on whatever a child answers.
void TWinControl::NotifierEnfants(uint32_t AMsg) {
  // A copy: a handler may add or remove children.
  std::vector<TControl *> enfants(FControls.begin(), FControls.end());
  enfants.insert(enfants.end(), FWinControls.begin(), FWinControls.end());
  for (TControl *c : enfants)
    if (c->GetParent() == this) c->Perform(AMsg);
}

void TWinControl::QuitterSouris() {
  if (FSourisGraphique) {
    TControl *ancien = FSourisGraphique;
    // Cleared before the message, so that a handler leading back here does not send a second
    // leave.
    FSourisGraphique = nullptr;
    ancien->Perform(CM_MOUSELEAVE);
  }
  Perform(CM_MOUSELEAVE);
}

void TWinControl::SynchroniserFenetre() {
  const QRect g = FWidget->geometry();
  // Qt also reports the moves made by AppliquerBornes; those already match the control's bounds
  // and stop here instead of looping.
  if (g.x() == GetLeft() && g.y() == GetTop() && g.width() == GetWidth() &&
      g.height() == GetHeight())
    return;
  SetBounds(g.x(), g.y(), g.width(), g.height());
  // A size the checks refused goes back to the window.
  AppliquerBornes();
}

// Measures the visible children. An alTop or alBottom child does not count for the width, nor an
// alLeft or alRight one for the height, nor alClient for either, since those sizes come from this
// control and would hold it at its present size.
bool TWinControl::CanAutoSize(int &NewWidth, int &NewHeight) {
  int droite = 0, bas = 0;
  bool enfant = false;
  for (int i = 0; i < GetControlCount(); ++i) {
    TControl *c = GetControls(i);
    if (!c->GetVisible()) continue;
    enfant = true;
    int mr = 0, mb = 0;
    if (c->GetAlignWithMargins()) {
      mr = c->GetMargins().GetRight();
      mb = c->GetMargins().GetBottom();
    }
    if (c->GetAlign() != alTop && c->GetAlign() != alBottom && c->GetAlign() != alClient)
      droite = std::max(droite, c->GetLeft() + c->GetWidth() + mr);
    if (c->GetAlign() != alLeft && c->GetAlign() != alRight && c->GetAlign() != alClient)
      bas = std::max(bas, c->GetTop() + c->GetHeight() + mb);
  }
  if (!enfant) return false;
  const TRect i = GetInsetsNonClients();
  // A rightmost edge at 60, a right padding of 5 and insets of 2 and 2 give 69. If no child counts
  // for a direction, the proposed size is kept.
  if (droite > 0) NewWidth = droite + FPadding.GetRight() + i.Left + i.Right;
  if (bas > 0) NewHeight = bas + FPadding.GetBottom() + i.Top + i.Bottom;
  return true;
}
