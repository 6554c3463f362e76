/*
 * Gives controls their common behaviour: bounds, parenting, inherited colour and font, scaling,
 * and the turning of messages into events. State changes are stored first, then announced through
 * Perform, which goes through the replaceable WindowProc to WndProc, so a derived class can react
 * by handling the message. A change of bounds passes through SetBounds, which filters the size,
 * records the anchoring reference and asks the parent to align again. FAncrageEnCours marks bounds
 * that come from alignment or scaling, and FCopiePolice marks font changes that are not the
 * program's own. Mouse capture is one pointer shared by all controls.
 */
#include "platform/vcl/controles/Controls.h"

#include <QWidget>

#include "platform/base/ALaSortie.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/controles/WidgetControle.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/fiches/Menus.h"

RESOURCESTRING(Controls_RS_ParentSoiMeme, u"Un contrôle ne peut pas être son propre parent");

namespace {
TControl *GCapture = nullptr;

// Relies on the platform numbering these messages consecutively; WM_MOUSEWHEEL lies just past the
// range and is handled in WndProc.
bool EstMessageSouris(uint32_t msg) {
  return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK;
}
}  // namespace

// ---- TMargins, TSizeConstraints ----

void TMargins::Changer(int &AChamp, int AValeur) {
  if (AChamp == AValeur) return;
  AChamp = AValeur;
  if (OnChange) OnChange();
}

// One notification for the four sides, so that a control with margins asks for a single alignment.
void TMargins::SetBounds(int ALeft, int ATop, int ARight, int ABottom) {
  if (FLeft == ALeft && FTop == ATop && FRight == ARight && FBottom == ABottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  if (OnChange) OnChange();
}

// A new bound that crosses its partner drags the partner with it (0 is "no maximum").
void TSizeConstraints::Regler(int &ABorne, int AValeur, int &AMin, int &AMax, bool ABorneMin) {
  // ABorne is the same variable as AMin or AMax, so the comparison below already sees the new
  // value. With a maximum of 80, a minimum set to 100 makes the maximum 100 as well; with a
  // maximum of 0 nothing is dragged.
  if (AValeur == ABorne) return;
  ABorne = AValeur;
  if (AMax > 0 && AMin > AMax) (ABorneMin ? AMax : AMin) = ABorne;
  Changer();
}
void TSizeConstraints::SetMinWidth(int AValeur) {
  Regler(FMinWidth, AValeur, FMinWidth, FMaxWidth, true);
}
void TSizeConstraints::SetMinHeight(int AValeur) {
  Regler(FMinHeight, AValeur, FMinHeight, FMaxHeight, true);
}
void TSizeConstraints::SetMaxWidth(int AValeur) {
  Regler(FMaxWidth, AValeur, FMinWidth, FMaxWidth, false);
}
void TSizeConstraints::SetMaxHeight(int AValeur) {
  Regler(FMaxHeight, AValeur, FMinHeight, FMaxHeight, false);
}
void TSizeConstraints::Changer() {
  if (OnChange) OnChange();
}

// ---- TControl ----

TControl::TControl(TComponent *AOwner) : TComponent(AOwner) {
  // WndProc is looked up when the message arrives, so overrides in derived classes receive it.
  WindowProc = [this](TMessage &m) { WndProc(m); };
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FMargins.OnChange = [this] {
    if (FAlignWithMargins) RequestAlign();
  };
  // The bounds are unchanged, but SetBounds runs them through the new limits and resizes if they
  // no longer fit.
  FConstraints.OnChange = [this] { SetBounds(FLeft, FTop, FWidth, FHeight); };
  FFont.OnChange = [this](TGraphicsObject *) {
    // A font changed by the program stops following the parent's; while FCopiePolice is set, the
    // change is a copy or a scaling and the link stays.
    if (!FCopiePolice) FParentFont = false;
    Perform(CM_FONTCHANGED);
  };
}

void TControl::SetColor(TColor AValeur) {
  // Cleared even when the colour is the same: giving a colour explicitly ends the inheritance.
  FParentColor = false;
  if (AValeur == FColor) return;
  FColor = AValeur;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool AValeur) {
  if (AValeur == FParentColor) return;
  FParentColor = AValeur;
  // Turning the link on fetches the parent's colour at once; turning it off keeps the current one.
  if (AValeur) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool AValeur) {
  if (AValeur == FParentFont) return;
  FParentFont = AValeur;
  if (AValeur) Perform(CM_PARENTFONTCHANGED);
}

TControl::~TControl() {
  FActionLink.reset();
  // The shared capture pointer must not outlive the control it names.
  if (GCapture == this) GCapture = nullptr;
  if (FParent) FParent->RemoveControl(this);
}

LRESULT TControl::Perform(uint32_t Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  // From a copy: a handler may replace WindowProc while it runs.
  const TWndMethod methode = WindowProc;
  if (methode) methode(m);
  return m.Result;
}

bool TControl::EstFenetre() const {
  return dynamic_cast<const TWinControl *>(this) != nullptr;
}

void TControl::SetParent(TWinControl *AParent) {
  // The control leaves its old parent before it enters the new one, so it is never in the lists of
  // both. A null parent just takes it out.
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation(QString(Controls_RS_ParentSoiMeme));
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

// The size is filtered first and can come back different, so the test for "nothing changed"
// compares the corrected one. The fields are then stored before anyone is told, which lets
// handlers and the parent's alignment read the new bounds. A refusal by CanResize drops the move
// along with the size.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!VerifierNouvelleTaille(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool tailleChangee = AWidth != FWidth || AHeight != FHeight;
  const TRect ancien = GetBoundsRect();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // Bounds given by alignment or scaling skip this block: they must not become a new anchoring
  // reference, nor count as a place chosen by the program.
  if (!FAncrageEnCours) {
    MettreAJourAncrage();
    if (ALeft != ancien.Left || ATop != ancien.Top) {
      FPlaceDonnee = true;
      // Only a move across its edge gives an aligned control a new rank: a button of a top row
      // that widens to the left keeps its row.
      const bool verticale = FAlign == alTop || FAlign == alBottom;
      const bool horizontale = FAlign == alLeft || FAlign == alRight;
      if (FParent && FAlign != alNone &&
          ((!verticale && !horizontale) || (verticale && ATop != ancien.Top) ||
           (horizontale && ALeft != ancien.Left)))
        FParent->ReclasserDansOrdreAlignes(this);
    }
  }
  AppliquerBornes();
  if (auto *w = dynamic_cast<TWinControl *>(this)) {
    if (tailleChangee) w->Invalidate();
  } else if (FParent && FVisible) {
    // A control without a window is painted on its parent, so both the place it left and the one
    // it takes need repainting.
    FParent->InvalidateRect(ancien);
    FParent->InvalidateRect(GetBoundsRect());
  }
  Perform(WM_WINDOWPOSCHANGED);
  // When the parent is itself aligning, its level is above zero: the request is merely noted, and
  // dropped at the end of that alignment, so this does not recurse.
  RequestAlign();
  if (tailleChangee) {
    // Children are aligned before Resize, so an OnResize handler finds them in place unless
    // alignment is held back.
    if (auto *w = dynamic_cast<TWinControl *>(this)) w->Realign();
    if (!GetComponentState().Contains(csLoading)) Resize();
  }
}

// Rewrites both arguments with the size to use. CanResize may adjust or refuse the size, automatic
// sizing may replace it, and the constraints have the last word. Negative sizes become 0 before
// and after.
bool TControl::VerifierNouvelleTaille(int &AWidth, int &AHeight) {
  int w = std::max(AWidth, 0);
  int h = std::max(AHeight, 0);
  if (!CanResize(w, h)) return false;
  if (FAutoSize) {
    int wa = w, ha = h;
    if (CanAutoSize(wa, ha)) {
      w = wa;
      h = ha;
    }
  }
  AppliquerContraintes(w, h);
  AWidth = std::max(w, 0);
  AHeight = std::max(h, 0);
  return true;
}

void TControl::AppliquerContraintes(int &AWidth, int &AHeight) {
  int minW = FConstraints.GetMinWidth(), minH = FConstraints.GetMinHeight();
  int maxW = FConstraints.GetMaxWidth(), maxH = FConstraints.GetMaxHeight();
  // The handler works on local copies: it can change the limits for this call without altering
  // FConstraints.
  ConstrainedResize(minW, minH, maxW, maxH);
  // Minimums are applied after maximums and win a conflict: with a maximum of 80 and a minimum of
  // 100 from the handler, 90 becomes 80, then 100.
  if (maxW > 0 && AWidth > maxW) AWidth = maxW;
  if (minW > 0 && AWidth < minW) AWidth = minW;
  if (maxH > 0 && AHeight > maxH) AHeight = maxH;
  if (minH > 0 && AHeight < minH) AHeight = minH;
}

bool TControl::CanResize(int &NewWidth, int &NewHeight) {
  bool ok = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, ok);
  return ok;
}

bool TControl::CanAutoSize(int &, int &) {
  return false;
}

void TControl::ConstrainedResize(int &MinWidth, int &MinHeight, int &MaxWidth, int &MaxHeight) {
  if (OnConstrainedResize) OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TControl::AdjustSize() {
  if (FAutoSize) {
    // SetBounds asks CanAutoSize; the size it proposes is the current one.
    int w = FWidth, h = FHeight;
    if (CanAutoSize(w, h)) SetBounds(FLeft, FTop, w, h);
  }
}

void TControl::SetAutoSize(bool AValeur) {
  if (AValeur == FAutoSize) return;
  FAutoSize = AValeur;
  if (AValeur) AdjustSize();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// Records the control's bounds together with the parent's client size at that moment.
// PositionnerAncre later works from this pair rather than from the last bounds, so rounding does
// not build up over successive resizes. Without a parent the size is 0 by 0, which
// PositionnerAncre takes as "not known yet".
void TControl::MettreAJourAncrage() {
  FAncrageBornes = GetBoundsRect();
  if (FParent) {
    const TRect c = FParent->GetClientRect();
    FAncrageParent = TSize{c.Width(), c.Height()};
  } else {
    FAncrageParent = TSize{};
  }
}

void TControl::RequestAlign() {
  if (!FParent) return;
  // A control placed by its top-left corner neither moves others nor is moved: nothing to do
  // unless its parent sizes itself to its content.
  if (FAlign == alNone && FAnchors == TAnchors{akLeft, akTop} && !FParent->SuitSesEnfants()) return;
  FParent->AlignerControles(this);
}

TRect TControl::GetClientRect() const {
  return Rect(0, 0, FWidth, FHeight);
}

// A control smaller than its non-client area has an empty client area, which hides the size of
// that area: the second step sees it once the control has grown.
void TControl::SetClientWidth(int AValeur) {
  // With a width of 2 and borders totalling 4, the client width reads 0. Asking for 10 gives a
  // width of 12 and a client width of 8; the second step gives 12 - 8 + 10 = 14.
  SetWidth(FWidth - GetClientWidth() + AValeur);
  if (GetClientWidth() != AValeur) SetWidth(FWidth - GetClientWidth() + AValeur);
}
void TControl::SetClientHeight(int AValeur) {
  SetHeight(FHeight - GetClientHeight() + AValeur);
  if (GetClientHeight() != AValeur) SetHeight(FHeight - GetClientHeight() + AValeur);
}

// Adds up positions through the chain of parents; a control without a parent takes its own
// position as the screen's.
TPoint TControl::GetClientOrigin() const {
  if (!FParent) return Point(FLeft, FTop);
  return FParent->GetClientOrigin() + Point(FLeft, FTop);
}

TPoint TControl::ClientToScreen(const TPoint &P) const {
  return P + GetClientOrigin();
}

TPoint TControl::ScreenToClient(const TPoint &P) const {
  return P - GetClientOrigin();
}

TPoint TControl::ClientToParent(const TPoint &P, TWinControl *AParent) const {
  // A null argument means the direct parent; with no parent at all the point is returned
  // unchanged.
  if (!AParent) AParent = FParent;
  if (!AParent) return P;
  return AParent->ScreenToClient(ClientToScreen(P));
}

TPoint TControl::ParentToClient(const TPoint &P, TWinControl *AParent) const {
  if (!AParent) AParent = FParent;
  if (!AParent) return P;
  return ScreenToClient(AParent->ClientToScreen(P));
}

void TControl::SetVisible(bool AValeur) {
  if (AValeur == FVisible) {
    // VisibiliteChangee runs even when the value is the same, but no message is sent and nothing
    // is aligned.
    VisibiliteChangee();
    return;
  }
  FVisible = AValeur;
  VisibiliteChangee();
  Perform(CM_VISIBLECHANGED, AValeur ? 1 : 0);
  if (FParent) {
    // An aligned control that comes or goes moves the others.
    if (FAlign != alNone || FParent->SuitSesEnfants()) FParent->AlignerControles(this);
  }
}

void TControl::VisibiliteChangee() {
  if (FParent) FParent->InvalidateRect(GetBoundsRect());
}

// A control without a parent is not showing by this rule, whatever its FVisible.
bool TControl::GetShowing() const {
  return FVisible && FParent && FParent->GetShowing();
}

void TControl::SetEnabled(bool AValeur) {
  if (AValeur == FEnabled) return;
  FEnabled = AValeur;
  // The widget's state is set before the message, so handlers find both in agreement.
  if (auto *w = dynamic_cast<TWinControl *>(this)) w->GetWidget()->setEnabled(AValeur);
  Perform(CM_ENABLEDCHANGED);
}

// FEnabled holds the control's own setting; a disabled ancestor makes the answer false without
// changing it.
bool TControl::IsEnabledAvecParents() const {
  for (const TControl *c = this; c; c = c->FParent)
    if (!c->FEnabled) return false;
  return true;
}

void TControl::SetAlign(TAlign AValeur) {
  if (AValeur == FAlign) return;
  const TAlign ancien = FAlign;
  FAlign = AValeur;
  // The anchors follow the alignment: the edges it ties the control to.
  switch (AValeur) {
    case alTop:
      FAnchors = {akLeft, akTop, akRight};
      break;
    case alBottom:
      FAnchors = {akLeft, akRight, akBottom};
      break;
    case alLeft:
      FAnchors = {akLeft, akTop, akBottom};
      break;
    case alRight:
      FAnchors = {akTop, akRight, akBottom};
      break;
    case alClient:
      FAnchors = {akLeft, akTop, akRight, akBottom};
      break;
    default:
      // From alNone to alCustom the program's own anchors are kept; on leaving another alignment,
      // the anchors it had imposed give way to the top-left default.
      if (ancien != alNone) FAnchors = {akLeft, akTop};
      break;
  }
  if (FParent) {
    // The rank must be updated first: AlignControls takes the edge-aligned controls from that
    // list, and one missing from it would not be placed.
    FParent->EntrerDansOrdreAlignes(this);
    FParent->AlignerControles(this);
  }
}

void TControl::SetAnchors(TAnchors AValeur) {
  if (AValeur == FAnchors) return;
  FAnchors = AValeur;
  // The new rule starts from the present bounds and parent size; the old reference would make the
  // control jump at the next alignment.
  MettreAJourAncrage();
}

void TControl::SetAlignWithMargins(bool AValeur) {
  if (AValeur == FAlignWithMargins) return;
  FAlignWithMargins = AValeur;
  RequestAlign();
}

void TControl::SetText(const QString &AValeur) {
  if (AValeur == FText) return;
  FText = AValeur;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetCursor(int AValeur) {
  if (AValeur == FCursor) return;
  FCursor = AValeur;
  Perform(CM_CURSORCHANGED);
}

void TControl::BringToFront() {
  ChangerPlan(true);
}

void TControl::SendToBack() {
  ChangerPlan(false);
}

void TControl::ChangerPlan(bool AuDessus) {
  if (!FParent) return;
  // Among the controls of its kind: windowed ones stay above the graphic ones.
  auto deplacer = [this, AuDessus](auto &liste) {
    auto it = std::find(liste.begin(), liste.end(), this);
    if (it == liste.end()) return;
    auto *moi = *it;
    liste.erase(it);
    liste.insert(AuDessus ? liste.end() : liste.begin(), moi);
  };
  if (auto *w = dynamic_cast<TWinControl *>(this)) {
    deplacer(FParent->FWinControls);
    if (AuDessus)
      w->GetWidget()->raise();
    else
      w->GetWidget()->lower();
  } else {
    deplacer(FParent->FControls);
    Invalidate();
  }
}

void TControl::Invalidate() {
  if (FParent && FVisible) FParent->InvalidateRect(GetBoundsRect());
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

int TControl::GetCurrentPPI() const {
  return FCurrentPPI;
}

// Scales everything by M / D: at 144 / 96, a resolution of 96 becomes 144 and a margin of 10
// becomes 15. Equal values or a zero divisor leave the control untouched.
void TControl::ChangeScale(int M, int D) {
  if (M == D || D == 0) return;
  auto echelle = [M, D](int v) { return MulDiv(v, M, D); };
  FCurrentPPI = echelle(FCurrentPPI);
  FMargins.SetBounds(echelle(FMargins.GetLeft()), echelle(FMargins.GetTop()),
                     echelle(FMargins.GetRight()), echelle(FMargins.GetBottom()));
  // Constraints first, so that the new bounds are checked against the new limits.
  TSizeConstraints &c = FConstraints;
  const auto surveillant = std::move(c.OnChange);
  c.SetMaxWidth(echelle(c.GetMaxWidth()));
  c.SetMaxHeight(echelle(c.GetMaxHeight()));
  c.SetMinWidth(echelle(c.GetMinWidth()));
  c.SetMinHeight(echelle(c.GetMinHeight()));
  // Put back without being called: the SetBounds below checks the new limits once, with the scaled
  // bounds.
  c.OnChange = surveillant;
  // A control that follows its parent's font does not scale it here; it gets the result by copying
  // the parent's font on CM_PARENTFONTCHANGED.
  if (!FParentFont || !FParent) {
    FCopiePolice = true;
    const bool parentFont = FParentFont;
    // The resolution first: whoever hears of the new height (a control reading its point size)
    // reads the same size as before.
    FFont.SetPixelsPerInch(GetCurrentPPI());
    FFont.SetHeight(echelle(FFont.GetHeight()));
    FParentFont = parentFont;
    FCopiePolice = false;
  }
  // A top-level control keeps its place on the screen; children scale from the parent's origin.
  const int gauche = FParent ? echelle(FLeft) : FLeft;
  const int haut = FParent ? echelle(FTop) : FTop;
  // The same places at another scale: neither a place of the program's nor a new order.
  // Edges scale, so that neighbours stay side by side; but the place of a control aligned to an
  // edge is its parent's to give, and its own size scales alone: a column is as wide at any
  // place (47 at 5 would round to 70 where the picture filling it takes 71 at 144 DPI).
  const int largeur = FParent && (FAlign == alLeft || FAlign == alRight)
                          ? echelle(FWidth)
                          : echelle(FLeft + FWidth) - echelle(FLeft);
  const int hauteur = FParent && (FAlign == alTop || FAlign == alBottom)
                          ? echelle(FHeight)
                          : echelle(FTop + FHeight) - echelle(FTop);
  // The earlier value is restored rather than false, so scaling inside an alignment does not end
  // that alignment's protection.
  const bool ancrage = FAncrageEnCours;
  FAncrageEnCours = true;
  {
    const auto retablir = ALaSortie([this, ancrage] { FAncrageEnCours = ancrage; });
    SetBounds(gauche, haut, largeur, hauteur);
  }
  // SetBounds left the reference alone under the flag, so it is taken here; otherwise anchoring
  // would start from the unscaled bounds.
  MettreAJourAncrage();
}

void TControl::Changed() {
  Perform(CM_CHANGED);
}

void TControl::Loaded() {
  TComponent::Loaded();
  // Bounds and parent sizes may arrive in any order during loading, so the reference is taken
  // again once the values are in.
  MettreAJourAncrage();
}

// Mouse buttons and moves go to TraiterSouris; messages with no case here end in DefaultHandler.
// An override that does not pass a message on also suppresses the events raised from it.
void TControl::WndProc(TMessage &Message) {
  if (EstMessageSouris(Message.Msg)) {
    TraiterSouris(Message);
    return;
  }
  switch (Message.Msg) {
    // The widget's own enter and leave and the idle step's tracking may both tell of one
    // crossing: the control hears it once.
    case WM_CONTEXTMENU:
      WMContextMenu(Message);
      return;
    case CM_MOUSEENTER:
      if (FSourisDedans) return;
      FSourisDedans = true;
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (!FSourisDedans) return;
      FSourisDedans = false;
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
      Invalidate();
      DefaultHandler(Message);
      return;
    case CM_PARENTCOLORCHANGED:
      // The message is sent only on a real difference, and goes through Perform so that derived
      // classes repaint or pass it on as for a direct change.
      if (FParentColor && FParent && FParent->FColor != FColor) {
        FColor = FParent->FColor;
        Perform(CM_COLORCHANGED);
      }
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont && FParent) {
        FCopiePolice = true;
        // Released on scope exit, so an exception during the copy does not leave later font
        // changes taken for inherited ones.
        const auto fin = ALaSortie([this] { FCopiePolice = false; });
        // The parent's font as it is, at its resolution: a copy converted to this control's
        // resolution would halve or double it while a DPI change reaches the two in turn.
        FFont.SetPixelsPerInch(FParent->FFont.GetPixelsPerInch());
        FFont.Assign(FParent->FFont);
      }
      return;
    case WM_MOUSEWHEEL: {
      const TShiftState shift = ShiftStateDeMessageSouris(Message.WParam & 0xFFFF);
      // The high word is signed: 0xFF88 reads as -120, a notch towards the user.
      const int delta = HiWordSigne(static_cast<LPARAM>(Message.WParam));
      const TPoint pos(LoWordSigne(Message.LParam), HiWordSigne(Message.LParam));
      // The wheel climbs from this control through its parents until one reports it handled; each
      // gets the same unconverted position. Result stays 0 when none takes it.
      for (TControl *c = this; c; c = c->FParent)
        if (c->DoMouseWheel(shift, delta, pos)) {
          Message.Result = 1;
          return;
        }
      return;
    }
    default:
      DefaultHandler(Message);
  }
}

void TControl::DefaultHandler(TMessage &Message) {
  if (Message.Msg == CM_HITTEST) Message.Result = HTCLIENT;
}

// Translates the message into a button, a press or release and a double-click flag, then runs a
// common sequence. Coordinates are signed words, so a captured mouse left of or above the control
// gives negative values.
void TControl::TraiterSouris(TMessage &Message) {
  const int x = LoWordSigne(Message.LParam);
  const int y = HiWordSigne(Message.LParam);
  TShiftState shift = ShiftStateDeMessageSouris(Message.WParam);
  TMouseButton bouton = mbLeft;
  bool appui = false, relache = false, double_ = false;
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      return;
    case WM_LBUTTONDOWN:
      appui = true;
      break;
    case WM_LBUTTONDBLCLK:
      appui = double_ = true;
      break;
    case WM_LBUTTONUP:
      relache = true;
      break;
    case WM_RBUTTONDOWN:
      bouton = mbRight;
      appui = true;
      break;
    case WM_RBUTTONDBLCLK:
      bouton = mbRight;
      appui = double_ = true;
      break;
    case WM_RBUTTONUP:
      bouton = mbRight;
      relache = true;
      break;
    case WM_MBUTTONDOWN:
      bouton = mbMiddle;
      appui = true;
      break;
    case WM_MBUTTONDBLCLK:
      bouton = mbMiddle;
      appui = double_ = true;
      break;
    case WM_MBUTTONUP:
      bouton = mbMiddle;
      relache = true;
      break;
    default:
      return;
  }
  if (appui) {
    if (bouton == mbLeft) {
      if (FDragMode == dmAutomatic && !double_) BeginDrag(false);
      if (FControlStyle.Contains(csCaptureMouse)) SetCaptureControl(this);
      FControlState.Include(csLButtonDown);
      // A second press of a double-click does not arm csClicked, so its release raises no further
      // Click.
      if (!double_ && FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    }
    if (double_) {
      shift.Include(ssDouble);
      if (bouton == mbLeft && FControlStyle.Contains(csClickEvents)) DblClick();
    }
    MouseDown(bouton, shift, x, y);
  } else if (relache) {
    if (bouton == mbLeft) {
      FControlState.Exclude(csLButtonDown);
      // Capture is given up before Click runs, so a handler that opens another window or takes the
      // capture itself is not undone afterwards.
      if (GCapture == this) SetCaptureControl(nullptr);
      if (FControlState.Contains(csClicked)) {
        // Disarmed before the call, so a release processed while the handler runs cannot click
        // again. A release outside the client rectangle disarms without clicking.
        FControlState.Exclude(csClicked);
        if (GetClientRect().Contains(Point(x, y))) Click();
      }
    }
    MouseUp(bouton, shift, x, y);
  }
}

void TControl::Click() {
  // A handler on OnClick takes precedence: the linked action is executed only when there is none.
  if (OnClick)
    OnClick(this);
  else if (FActionLink)
    FActionLink->Execute(this);
}

void TControl::Notification(TComponent *AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The menu belongs to another component and may be destroyed first; dropping the pointer keeps
  // it from dangling.
  if (Operation == TOperation::opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::SetStyleElements(TStyleElements AValeur) {
  if (AValeur == FStyleElements) return;
  FStyleElements = AValeur;
  Invalidate();
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool traite = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, traite);
  return traite;
}

// ---- Free functions ----

TControl *GetCaptureControl() {
  return GCapture;
}

// Replaces the pointer without telling the previous holder; null releases the capture.
void SetCaptureControl(TControl *AControl) {
  GCapture = AControl;
}

// Climbs to the topmost ancestor, which may be the control itself; the result is null if that one
// is not windowed.
TWinControl *GetParentForm(TControl *AControl) {
  if (!AControl) return nullptr;
  TControl *c = AControl;
  while (c->GetParent()) c = c->GetParent();
  return dynamic_cast<TWinControl *>(c);
}

// Climbs the Qt parents from the handle, so a plain widget inside a control's widget still leads
// to that control. A null handle gives null.
TWinControl *FindControl(HWND AHandle) {
  for (QObject *o = AHandle; o; o = o->parent())
    if (auto *w = dynamic_cast<TWidgetControle *>(o)) return w->Controle();
  return nullptr;
}
