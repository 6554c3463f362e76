/*
 * Scrolls a container by moving its child controls, and provides a separate bar control that only
 * keeps a position within a range. In the container, scroll messages, the wheel and presses on the
 * bars all end in the bar's SetPosition, which clamps the offset, stores it and shifts the
 * unaligned children by the difference. Realignment then places the aligned children from the
 * stored offset, measures the content again and decides which bars show, which in turn changes the
 * client area. The stored position must therefore match the shift already applied to the children.
 * The separate bar passes its gestures through Scroll, where a handler may replace the position
 * before it is clamped.
 */
#include "platform/vcl/controles/Defilement.h"

#include <algorithm>

#include <QPainter>

#include "platform/base/ALaSortie.h"
#include "platform/vcl/controles/Ecran.h"

namespace {
int LargeurBarre() {
  return GetSystemMetrics(SM_CXVSCROLL);
}
// Lines scrolled by one notch of the wheel, the platform's default.
constexpr int LignesParCran = 3;
}  // namespace

// ---- TControlScrollBar ----

void TControlScrollBar::SetRange(int AValeur) {
  // A negative range counts as empty. With AutoScroll on, the next alignment replaces a range set
  // here by the measured extent.
  AValeur = std::max(AValeur, 0);
  if (AValeur == FRange) return;
  FRange = AValeur;
  FControl->MettreAJourBarres();
}

bool TControlScrollBar::IsScrollBarVisible() const {
  return FKind == sbHorizontal ? FControl->FBarreH : FControl->FBarreV;
}

// A range of 500 in a client width of 200 gives 300; content that fits gives 0, which pins the
// position at the start.
int TControlScrollBar::GetMaxPosition() const {
  const TRect c = FControl->GetClientRect();
  return std::max(0, FRange - (FKind == sbHorizontal ? c.Width() : c.Height()));
}

void TControlScrollBar::SetPosition(int AValeur) {
  AValeur = std::clamp(AValeur, 0, GetMaxPosition());
  if (AValeur == FPosition) return;
  // Old minus new, because content moves against the position: going from 0 to 40 shifts the
  // children by -40.
  const int delta = FPosition - AValeur;
  // Stored before ScrollBy, since the realignment it ends with reads FPosition to place the
  // scrolled area and measure the children.
  FPosition = AValeur;
  if (FKind == sbHorizontal)
    FControl->ScrollBy(delta, 0);
  else
    FControl->ScrollBy(0, delta);
  FControl->Invalidate();
}

void TControlScrollBar::SetVisible(bool AValeur) {
  if (AValeur == FVisible) return;
  FVisible = AValeur;
  FControl->MettreAJourBarres();
}

// Targets may lie outside the range here because SetPosition clamps them. A page is the whole
// client size along the bar, and SB_ENDSCROLL moves nothing.
void TControlScrollBar::ScrollMessage(int ACode, int APosition) {
  const TRect c = FControl->GetClientRect();
  const int page = FKind == sbHorizontal ? c.Width() : c.Height();
  switch (ACode) {
    case SB_LINEUP:
      SetPosition(FPosition - FIncrement);
      break;
    case SB_LINEDOWN:
      SetPosition(FPosition + FIncrement);
      break;
    case SB_PAGEUP:
      SetPosition(FPosition - page);
      break;
    case SB_PAGEDOWN:
      SetPosition(FPosition + page);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      SetPosition(APosition);
      break;
    case SB_TOP:
      SetPosition(0);
      break;
    case SB_BOTTOM:
      SetPosition(GetMaxPosition());
      break;
    default:
      break;
  }
}

// ---- TScrollingWinControl ----

TScrollingWinControl::TScrollingWinControl(TComponent *AOwner) : TWinControl(AOwner) {}

void TScrollingWinControl::SetAutoScroll(bool AValeur) {
  if (AValeur == FAutoScroll) return;
  FAutoScroll = AValeur;
  if (!AValeur) {
    // Brings the children back to their unscrolled places. FAutoScroll is already false, so
    // realigning on the way does not measure the ranges again.
    FHorz.SetPosition(0);
    FVert.SetPosition(0);
    FHorz.FRange = FVert.FRange = 0;
    MettreAJourBarres();
  }
  Realign();
}

// These are margin thicknesses, not coordinates: the vertical bar takes space on the right, the
// horizontal one at the bottom.
TRect TScrollingWinControl::GetInsetsNonClients() const {
  return Rect(0, 0, FBarreV ? LargeurBarre() : 0, FBarreH ? LargeurBarre() : 0);
}

void TScrollingWinControl::MettreAJourBarres() {
  // SetPosition below can come back here through ScrollBy and Realign; the flag stops that
  // recursion.
  if (FMiseAJour) return;
  FMiseAJour = true;
  const int l = GetWidth(), h = GetHeight(), b = LargeurBarre();
  // Each bar takes room from the other, so the vertical one is tested again once the horizontal
  // one is known. With a 200 x 100 control, bars of 16 and ranges of 210 x 90, the height fits at
  // first, but the horizontal bar leaves only 84 and the vertical bar appears too.
  bool v = FVert.FVisible && FVert.FRange > h;
  const bool hz = FHorz.FVisible && FHorz.FRange > l - (v ? b : 0);
  if (hz && !v) v = FVert.FVisible && FVert.FRange > h - b;
  const bool change = v != FBarreV || hz != FBarreH;
  // Set before the positions are clamped, because the margins that reduce the client area are
  // computed from these flags.
  FBarreV = v;
  FBarreH = hz;
  // A position past the new end comes back.
  FHorz.SetPosition(FHorz.FPosition);
  FVert.SetPosition(FVert.FPosition);
  // Cleared before NonClientChange, so that an update arising from that call is not skipped.
  FMiseAJour = false;
  if (change) NonClientChange();
}

void TScrollingWinControl::AlignControls(TControl *AControl, TRect &Rect) {
  // Aligned controls take the scrolled area, at least as large as the ranges: a control cut to
  // less than its content (a form kept inside its monitor) scrolls its aligned children with the
  // rest, and a bottom-aligned bar comes after them instead of over them.
  const auto zoneDefilee = [this] {
    const TRect c = GetClientRect();
    return TRect(-FHorz.FPosition, -FVert.FPosition,
                 -FHorz.FPosition + std::max(FHorz.FRange, c.Width()),
                 -FVert.FPosition + std::max(FVert.FRange, c.Height()));
  };
  // Once more when the content's extent changed the area (a bar came or went).
  for (int passe = 0; passe < 2; ++passe) {
    const TRect zone = zoneDefilee();
    Rect = zone;
    TWinControl::AlignControls(AControl, Rect);
    if (FAutoScroll) {
      // The content's extent in unscrolled coordinates.
      int droite = 0, bas = 0;
      // Aligned children are left out: their size comes from the scrolled area, which is at least
      // as large as the range, so counting them would keep the range from shrinking. Adding the
      // position undoes the scroll: a child at -30, 100 wide, with position 30 ends at 100.
      for (int i = 0; i < GetControlCount(); ++i) {
        TControl *c = GetControls(i);
        if (!c->GetVisible() || c->GetAlign() != alNone) continue;
        droite = std::max(droite, c->GetLeft() + c->GetWidth() + FHorz.FPosition);
        bas = std::max(bas, c->GetTop() + c->GetHeight() + FVert.FPosition);
      }
      // Both ranges are written directly rather than through SetRange, so the bars are decided
      // once, from the new pair.
      FHorz.FRange = droite;
      FVert.FRange = bas;
    }
    // Ranges set by hand show or hide their bars as the control's size changes too.
    MettreAJourBarres();
    if (zoneDefilee() == zone) break;
  }
}

// Leaves the bars' positions alone; SetPosition records the new one before calling this.
void TScrollingWinControl::ScrollBy(int DeltaX, int DeltaY) {
  if (DeltaX == 0 && DeltaY == 0) return;
  // Holds back alignment while the children move one by one. The guard lifts it at the end of the
  // inner block, before the single Realign below.
  DisableAlign();
  {
    const auto fin = ALaSortie([this] { EnableAlign(); });
    for (int i = 0; i < GetControlCount(); ++i) {
      TControl *c = GetControls(i);
      if (c->GetAlign() != alNone) continue;  // aligned controls follow the scrolled area
      c->SetBounds(c->GetLeft() + DeltaX, c->GetTop() + DeltaY, c->GetWidth(), c->GetHeight());
    }
  }
  Realign();
}

// Accepts direct children only. With a client width of 200, a child at 180 that is 50 wide moves
// the position forward by 30, just enough to show its right edge.
void TScrollingWinControl::ScrollInView(TControl *AControl) {
  if (!AControl || AControl->GetParent() != this) return;
  const TRect c = GetClientRect();
  if (AControl->GetLeft() < 0)
    FHorz.SetPosition(FHorz.FPosition + AControl->GetLeft());
  else if (AControl->GetLeft() + AControl->GetWidth() > c.Width())
    FHorz.SetPosition(FHorz.FPosition + AControl->GetLeft() + AControl->GetWidth() - c.Width());
  if (AControl->GetTop() < 0)
    FVert.SetPosition(FVert.FPosition + AControl->GetTop());
  else if (AControl->GetTop() + AControl->GetHeight() > c.Height())
    FVert.SetPosition(FVert.FPosition + AControl->GetTop() + AControl->GetHeight() - c.Height());
}

// Refines the base class's border answer into one of the bars. The corner where both bars meet
// belongs to neither and stays HTBORDER.
LRESULT TScrollingWinControl::HitTestNonClient(const TPoint &PointEcran) {
  const LRESULT zone = TWinControl::HitTestNonClient(PointEcran);
  if (zone != HTBORDER) return zone;
  const TPoint p = ScreenToClient(PointEcran);
  const TRect c = GetClientRect();
  if (FBarreV && p.X >= c.Right && p.Y < c.Bottom) return HTVSCROLL;
  if (FBarreH && p.Y >= c.Bottom && p.X < c.Right) return HTHSCROLL;
  return zone;
}

bool TControlScrollBar::PeutDefiler() const {
  return GetMaxPosition() > 0;
}

bool TScrollingWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // A hidden bar still scrolls its content: the wheel goes down the page, or across it when
  // the page is only too wide.
  TControlScrollBar *barre = FVert.PeutDefiler() ? &FVert : &FHorz;
  if (!barre->PeutDefiler()) return false;
  // One notch of 120 with the default increment of 8 moves 24 pixels, and a positive delta goes
  // back towards the start. Multiplying before dividing keeps partial notches: a delta of 30 still
  // moves 6.
  barre->SetPosition(barre->FPosition -
                     WheelDelta * LignesParCran * barre->FIncrement / WHEEL_DELTA);
  return true;
}

void TScrollingWinControl::PeindreBarres(QPainter &APainter) {
  const TRect c = GetClientRect();
  auto peindre = [&](const TControlScrollBar &barre, QRect zone) {
    APainter.fillRect(zone, CouleurQt(clScrollBar));
    const bool h = barre.FKind == sbHorizontal;
    const int longueur = h ? zone.width() : zone.height();
    const int visible = h ? c.Width() : c.Height();
    // The thumb is to the track what the visible part is to the range, but at least 8 pixels: a
    // track and view of 200 over a range of 800 give 50. At position 300 of 600 it then starts at
    // 75, half of the 150 left to travel.
    const int curseur =
        std::max(8, barre.FRange > 0 ? longueur * visible / barre.FRange : longueur);
    const int max = std::max(1, barre.GetMaxPosition());
    const int debut = (longueur - curseur) * barre.FPosition / max;
    APainter.fillRect(h ? QRect(zone.left() + debut, zone.top(), curseur, zone.height())
                        : QRect(zone.left(), zone.top() + debut, zone.width(), curseur),
                      CouleurQt(clBtnFace));
  };
  if (FBarreV) peindre(FVert, QRect(c.Right, 0, LargeurBarre(), c.Bottom));
  if (FBarreH) peindre(FHorz, QRect(0, c.Bottom, c.Right, LargeurBarre()));
}

void TScrollingWinControl::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL: {
      TControlScrollBar &barre = Message.Msg == WM_HSCROLL ? FHorz : FVert;
      // The position goes through an unsigned 16-bit type so that one above 32767 does not turn
      // negative: 40000 would otherwise arrive as -25536 and be clamped to 0.
      barre.ScrollMessage(LoWordSigne(static_cast<LPARAM>(Message.WParam)),
                          static_cast<uint16_t>(HiWordSigne(static_cast<LPARAM>(Message.WParam))));
      return;
    }
    case WM_NCPAINT:
      // WParam carries the painter as a pointer; a null one draws nothing.
      if (auto *p = reinterpret_cast<QPainter *>(Message.WParam)) PeindreBarres(*p);
      return;
    case WM_NCLBUTTONDOWN:
      if (Message.WParam == static_cast<WPARAM>(HTVSCROLL) ||
          Message.WParam == static_cast<WPARAM>(HTHSCROLL)) {
        // A press on the bar pages towards it from the thumb.
        const bool h = Message.WParam == static_cast<WPARAM>(HTHSCROLL);
        TControlScrollBar &barre = h ? FHorz : FVert;
        const TPoint p =
            ScreenToClient(Point(LoWordSigne(Message.LParam), HiWordSigne(Message.LParam)));
        const TRect c = GetClientRect();
        const int longueur = h ? c.Width() : c.Height();
        const int max = std::max(1, barre.GetMaxPosition());
        // The dividing point runs over the full track: at position 0 a press pages down, at the
        // last position it pages up.
        const int curseur = longueur * barre.FPosition / max;
        barre.ScrollMessage((h ? p.X : p.Y) < curseur ? SB_PAGEUP : SB_PAGEDOWN, 0);
        return;
      }
      break;
    default:
      break;
  }
  TWinControl::WndProc(Message);
}

TScrollBox::TScrollBox(TComponent *AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  SetBounds(0, 0, 185, 41);
}

// ---- TScrollBar ----

TScrollBar::TScrollBar(TComponent *AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
}

void TScrollBar::SetKind(TScrollBarKind AValeur) {
  if (AValeur == FKind) return;
  FKind = AValeur;
  // Width and height are swapped so the bar keeps its length and thickness when it turns.
  SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  if (AMax < AMin) AMax = AMin;
  FMin = AMin;
  FMax = AMax;
  // The page cannot exceed the number of positions, both ends included. For 0 to 100 with a page
  // of 10 the position stops at 91, so the last page ends exactly at 100; a page of 0 counts as 1
  // and allows 100.
  FPageSize = std::min(FPageSize, FMax - FMin + 1);
  const int ancienne = FPosition;
  FPosition = std::clamp(APosition, FMin, std::max(FMin, FMax - std::max(FPageSize, 1) + 1));
  Invalidate();
  // Runs last, when all fields agree, and only if the clamped position really differs.
  if (FPosition != ancienne) Change();
}

void TScrollBar::SetPosition(int AValeur) {
  SetParams(AValeur, FMin, FMax);
}

void TScrollBar::SetPageSize(int AValeur) {
  FPageSize = std::clamp(AValeur, 0, FMax - FMin + 1);
  // A larger page lowers the last position: 95 in 0 to 100 becomes 81 when the page grows to 20,
  // and Change follows.
  SetParams(FPosition, FMin, FMax);
}

void TScrollBar::Scroll(TScrollCode ACode, int APosition) {
  int pos = APosition;
  // The handler sees the position before clamping, so a line up from 0 shows it -1, and it may
  // write another value through the reference.
  if (OnScroll) OnScroll(this, ACode, pos);
  SetPosition(pos);
}

// Without a page size the thumb is a tenth of the track, never under 8 pixels. For a length of
// 120, range 0 to 100 and page 20, it is 23 long; at the last position, 81, it starts at 97 and so
// touches the end of the track.
TRect TScrollBar::Curseur() const {
  const bool h = FKind == sbHorizontal;
  const int longueur = h ? GetWidth() : GetHeight();
  const int etendue = FMax - FMin + 1;
  const int taille = std::max(8, FPageSize > 0 ? longueur * FPageSize / etendue : longueur / 10);
  const int course = std::max(1, etendue - std::max(FPageSize, 1));
  const int debut = (longueur - taille) * (FPosition - FMin) / course;
  return h ? Bounds(debut, 0, taille, GetHeight()) : Bounds(0, debut, GetWidth(), taille);
}

void TScrollBar::Paint() {
  TCanvas *c = GetCanvas();
  // A light track and a thumb darker than it, as desktop scroll bars show them: the thumb, drawn
  // flat without the raised edges of a button, would hardly stand out as a light face on grey.
  c->GetBrush()->SetColor(clBtnFace);
  c->FillRect(GetClientRect());
  // Nothing to scroll, no thumb: a thumb the whole track long would read as a grey bar.
  if (!GetEnabled() || FPageSize > FMax - FMin) return;
  c->GetBrush()->SetColor(clBtnShadow);
  c->FillRect(Curseur());
}

void TScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TRect t = Curseur();
  const bool avant = FKind == sbHorizontal ? X < t.Left : Y < t.Top;
  const bool apres = FKind == sbHorizontal ? X >= t.Right : Y >= t.Bottom;
  // Set before Scroll, which runs the handler. A press on the thumb scrolls nothing and records
  // its offset in FPrise: 6 for a press at 60 on a thumb starting at 54.
  FAppuiPiste = avant || apres;
  if (avant) Scroll(scPageUp, FPosition - FLargeChange);
  if (apres) Scroll(scPageDown, FPosition + FLargeChange);
  if (!FAppuiPiste) FPrise = FKind == sbHorizontal ? X - t.Left : Y - t.Top;
}

void TScrollBar::WndProc(TMessage &Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Asks for the arrow keys, which dialog navigation would otherwise use to move the focus.
    Message.Result = DLGC_WANTARROWS;
    return;
  }
  if (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) {
    // The cast relies on TScrollCode listing its values in the order of the SB_ codes, 0 to 8;
    // larger codes are ignored.
    const auto code = static_cast<TScrollCode>(Message.WParam & 0xFFFF);
    if (code > scEndScroll) return;
    Scroll(code, PositionSelonCode(code, static_cast<int>((Message.WParam >> 16) & 0xFFFF)));
    return;
  }
  TCustomControl::WndProc(Message);
}

void TScrollBar::KeyDown(Word &Key, TShiftState Shift) {
  // The base class goes first and receives Key by reference, so the switch acts on whatever it
  // leaves there.
  TCustomControl::KeyDown(Key, Shift);
  switch (Key) {
    case VK_LEFT:
    case VK_UP:
      Scroll(scLineUp, FPosition - FSmallChange);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      Scroll(scLineDown, FPosition + FSmallChange);
      break;
    case VK_PRIOR:
      Scroll(scPageUp, FPosition - FLargeChange);
      break;
    case VK_NEXT:
      Scroll(scPageDown, FPosition + FLargeChange);
      break;
    case VK_HOME:
      Scroll(scTop, FMin);
      break;
    case VK_END:
      // FMax may lie past the last position when there is a page size; SetParams brings it back.
      Scroll(scBottom, FMax);
      break;
    default:
      return;
  }
  // Marks the key as used; other keys returned earlier with their value intact.
  Key = 0;
}
