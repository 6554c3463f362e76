// The program's grid panel: the toolkit's (children in the cells of rows and columns) with the
// program's look, a skin holder, and the cells of its controls framed when asked. Main thread
// only.
#pragma once
#include "controls/panneaux/PanneauDispositionSkinne.h"

class TQvCustomGridPanel : public TPanneauDispositionSkinne<TCustomGridPanel> {
 public:
  explicit TQvCustomGridPanel(TComponent *AOwner)
      : TPanneauDispositionSkinne<TCustomGridPanel>(AOwner, true) {}

  // Frames the cell of every control item in the border colour.
  bool GetDrawBorders() const { return FDrawBorders; }
  void SetDrawBorders(bool AValue);
  // The cells an item covers (its spans, capped at the last column and row), empty for no
  // item or a column or row of size value 0. Off the first column or row the rectangle starts
  // one pixel left or up, so that neighbouring frames share their lines.
  void RectCellule(TControlItem *AItem, TRect &ARect);

 protected:
  void Paint() override;

 private:
  bool FDrawBorders = false;
};

class TQvGridPanel : public TQvCustomGridPanel {
 public:
  using TQvCustomGridPanel::TQvCustomGridPanel;
};
