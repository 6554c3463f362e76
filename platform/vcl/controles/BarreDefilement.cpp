// The scroll bar control's gestures as the platform's scroll codes: the position each code leads
// to, the thumb dragged with the mouse and the end of a gesture at the release.
#include <algorithm>

#include "platform/vcl/controles/Defilement.h"

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

// The result is not clamped to FMin..FMax here: a line up from FMin gives a value below it.
// scEndScroll moves nothing.
int TScrollBar::PositionSelonCode(TScrollCode ACode, int APouce) const {
  switch (ACode) {
    case scLineUp:
      return FPosition - FSmallChange;
    case scLineDown:
      return FPosition + FSmallChange;
    case scPageUp:
      return FPosition - FLargeChange;
    case scPageDown:
      return FPosition + FLargeChange;
    case scPosition:
    case scTrack:
      return APouce;
    case scTop:
      return FMin;
    case scBottom:
      return FMax;
    case scEndScroll:
      break;
  }
  return FPosition;
}

int TScrollBar::PositionSousPouce(int X, int Y) const {
  const bool h = FKind == sbHorizontal;
  const TRect t = Curseur();
  const int taille = h ? t.Width() : t.Height();
  const int course = std::max(1, (h ? GetWidth() : GetHeight()) - taille);
  const int debut = std::clamp((h ? X : Y) - FPrise, 0, course);
  const int etendue = std::max(1, FMax - FMin + 1 - std::max(FPageSize, 1));
  return FMin + static_cast<int>((static_cast<int64_t>(debut) * etendue + course / 2) / course);
}

void TScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FPrise >= 0) Scroll(scTrack, PositionSousPouce(X, Y));
}

// The final position is computed before FPrise is reset, since it depends on it; scEndScroll comes
// last, after a drag or a press on the track.
void TScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FPrise >= 0) {
    Scroll(scPosition, PositionSousPouce(X, Y));
    FPrise = -1;
  } else if (!FAppuiPiste) {
    return;
  }
  FAppuiPiste = false;
  Scroll(scEndScroll, FPosition);
}
