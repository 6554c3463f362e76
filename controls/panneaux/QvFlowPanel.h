// The program's flow panel: the toolkit's (children one after the other, wrapping) with the
// program's look and a skin holder. Main thread only.
#pragma once
#include "controls/panneaux/PanneauDispositionSkinne.h"

class TQvCustomFlowPanel : public TPanneauDispositionSkinne<TCustomFlowPanel> {
 public:
  explicit TQvCustomFlowPanel(TComponent *AOwner)
      : TPanneauDispositionSkinne<TCustomFlowPanel>(AOwner, false) {}
};

class TQvFlowPanel : public TQvCustomFlowPanel {
 public:
  using TQvCustomFlowPanel::TQvCustomFlowPanel;
};
