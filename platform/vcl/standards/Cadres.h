// Frames and containers of the toolkit stand-in: the bevel (a graphic control of lines and
// boxes), the panel (bevels, border and a caption around its children) and the group box (a
// frame with a caption, its children below the caption).
#pragma once
#include "platform/vcl/controles/Alignements.h"
#include "platform/vcl/controles/Controls.h"

// Draws AWidth nested frames inside ARect, top and left in ATopColor, bottom and right in
// ABottomColor, and shrinks ARect by AWidth on every side.
void Frame3D(TCanvas &ACanvas, TRect &ARect, TColor ATopColor, TColor ABottomColor, int AWidth);

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent *AOwner);
  TBevelShape GetShape() const { return FShape; }
  void SetShape(TBevelShape AValeur);
  TBevelStyle GetStyle() const { return FStyle; }
  void SetStyle(TBevelStyle AValeur);

 protected:
  void Paint() override;

 private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
using TPanelBevel = TBevelCut;
using TBevelWidth = int;
using TBorderWidth = int;

// The edge a windowed control may keep in its non-client area, on the sides it names.
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
DECLARER_BORNES_ENUM(TBevelEdge, beLeft, beBottom);
using TBevelEdges = TSet<TBevelEdge>;

class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent *AOwner);
  TPanelBevel GetBevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel AValeur);
  TPanelBevel GetBevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel AValeur);
  TBevelWidth GetBevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth AValeur);
  TBorderWidth GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TBorderWidth AValeur);
  // bsSingle: a one-pixel frame in the non-client area.
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValeur);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValeur);
  TVerticalAlignment GetVerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment AValeur);
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool AValeur);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValeur);
  // Besides the panel's own bevels, an etched edge two pixels wide in the non-client area (inside
  // the bsSingle frame) on the sides of BevelEdges, which takes its room from the client
  // rectangle: a lowered line outside a raised one; bkSoft draws their upper and left sides in
  // the dark shadow and the 3D light, bkFlat a shadow line outside a face line.
  TBevelKind GetBevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind AValeur);
  TBevelEdges GetBevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(TBevelEdges AValeur);

 protected:
  void Paint() override;
  void WndProc(TMessage &Message) override;
  // The border width and the bevels are inside the client rectangle, around the children.
  void AdjustClientRect(TRect &Rect) override;
  TRect GetInsetsNonClients() const override;
  // A change of the frame moves the children: realign and repaint.
  void CadreChange();

 private:
  TPanelBevel FBevelOuter = bvRaised;
  TPanelBevel FBevelInner = bvNone;
  TBevelWidth FBevelWidth = 1;
  TBorderWidth FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  TAlignment FAlignment = taCenter;
  TVerticalAlignment FVerticalAlignment = taVerticalCenter;
  bool FShowCaption = true;
  bool FWordWrap = false;
  TBevelKind FBevelKind = bkNone;
  TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
};

class TPanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
};

class TCustomGroupBox : public TCustomControl {
 public:
  explicit TCustomGroupBox(TComponent *AOwner);

 protected:
  void Paint() override;
  void WndProc(TMessage &Message) override;
  // Below the caption's line and inside the frame.
  void AdjustClientRect(TRect &Rect) override;
  // The height of a line of the caption's font.
  int HauteurLigne();
};

class TGroupBox : public TCustomGroupBox {
 public:
  using TCustomGroupBox::TCustomGroupBox;
};
