// Scrolling: TScrollingWinControl (the container whose content is larger than its client area:
// bars in its non-client area, their range, position, visibility and increment, AutoScroll from
// the children's extent, the platform's scroll codes), TScrollBox, and the TScrollBar control.
#pragma once
#include "platform/vcl/controles/Controls.h"

// Scroll codes (LoWord of WM_HSCROLL / WM_VSCROLL's WParam; HiWord: the thumb position).
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

// Hit-test answers of the bars.
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};

class TScrollingWinControl;

// One bar of a scrolling control: Range is the content's size, Position the first visible pixel
// (0 to Range - client size).
class TControlScrollBar {
 public:
  TControlScrollBar(TScrollingWinControl *AControle, TScrollBarKind AKind)
      : FControl(AControle), FKind(AKind) {}
  TScrollBarKind GetKind() const { return FKind; }
  int GetRange() const { return FRange; }
  void SetRange(int AValeur);
  int GetPosition() const { return FPosition; }
  void SetPosition(int AValeur);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool AValeur);
  int GetIncrement() const { return FIncrement; }
  void SetIncrement(int AValeur) { FIncrement = AValeur; }
  // Shown now: visible and the range exceeds the client size.
  bool IsScrollBarVisible() const;
  // The range exceeds the client size, the bar shown or not: the wheel and the keys scroll.
  bool PeutDefiler() const;
  // The largest position.
  int GetMaxPosition() const;
  // The platform's scroll message.
  void ScrollMessage(int ACode, int APosition);

 private:
  friend class TScrollingWinControl;
  TScrollingWinControl *FControl;
  TScrollBarKind FKind;
  int FRange = 0;
  int FPosition = 0;
  bool FVisible = true;
  int FIncrement = 8;
};

class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent *AOwner);
  TControlScrollBar &GetHorzScrollBar() { return FHorz; }
  TControlScrollBar &GetVertScrollBar() { return FVert; }
  // Ranges follow the children's extent (plus the scrolled offset) on every realignment.
  bool GetAutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool AValeur);
  // Moves the children by (DeltaX, DeltaY).
  void ScrollBy(int DeltaX, int DeltaY);
  // Scrolls so that the child is wholly visible.
  void ScrollInView(TControl *AControl);

 protected:
  void WndProc(TMessage &Message) override;
  TRect GetInsetsNonClients() const override;
  LRESULT HitTestNonClient(const TPoint &PointEcran) override;
  void AlignControls(TControl *AControl, TRect &Rect) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool SuitSesEnfants() const override { return FAutoScroll || TWinControl::SuitSesEnfants(); }

 private:
  friend class TControlScrollBar;
  void MettreAJourBarres();
  void PeindreBarres(QPainter &APainter);

  TControlScrollBar FHorz{this, sbHorizontal};
  TControlScrollBar FVert{this, sbVertical};
  bool FAutoScroll = true;
  bool FMiseAJour = false;
  // The bars shown now.
  bool FBarreH = false;
  bool FBarreV = false;
};

class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent *AOwner);
};

using TScrollEvent =
    std::function<void(TComponent *Sender, TScrollCode ScrollCode, int &ScrollPos)>;

// A bar as a control of its own. Its gestures arrive as the platform's scroll codes: a press on
// the track pages (SB_PAGEUP, SB_PAGEDOWN), dragging the thumb tracks (SB_THUMBTRACK, then
// SB_THUMBPOSITION at the release), the release of a press ends with SB_ENDSCROLL; the arrow,
// page, Home and End keys step without an end. WM_HSCROLL / WM_VSCROLL sent to the bar itself
// (LoWord of WParam: the code, HiWord: the thumb position) act as the same gesture would.
class TScrollBar : public TCustomControl {
 public:
  explicit TScrollBar(TComponent *AOwner);
  TScrollBarKind GetKind() const { return FKind; }
  void SetKind(TScrollBarKind AValeur);
  int GetMin() const { return FMin; }
  int GetMax() const { return FMax; }
  int GetPosition() const { return FPosition; }
  void SetPosition(int AValeur);
  // Min, Max and Position at once; Position is kept between Min and Max - PageSize + 1.
  void SetParams(int APosition, int AMin, int AMax);
  int GetPageSize() const { return FPageSize; }
  void SetPageSize(int AValeur);
  int GetSmallChange() const { return FSmallChange; }
  void SetSmallChange(int AValeur) { FSmallChange = AValeur; }
  int GetLargeChange() const { return FLargeChange; }
  void SetLargeChange(int AValeur) { FLargeChange = AValeur; }
  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word &Key, TShiftState Shift) override;
  void WndProc(TMessage &Message) override;
  // Applies a scroll code: OnScroll may change the new position.
  void Scroll(TScrollCode ACode, int APosition);
  // The position moved: OnChange.
  virtual void Change();

 private:
  TRect Curseur() const;
  // The position a code leads to (APouce: the thumb position of SB_THUMBTRACK/SB_THUMBPOSITION).
  int PositionSelonCode(TScrollCode ACode, int APouce) const;
  // The position under a point of the track while the thumb is held at FPrise of its start.
  int PositionSousPouce(int X, int Y) const;
  // The offset of the press within the thumb while it is dragged, -1 otherwise.
  int FPrise = -1;
  // A press on the track is held: its release ends the gesture.
  bool FAppuiPiste = false;

  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0;
  int FSmallChange = 1, FLargeChange = 1;
};
