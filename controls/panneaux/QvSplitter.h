// The separator line: a thin etched line between groups of controls, horizontal or vertical,
// always 2 pixels thick whatever it is resized to. Main thread only.
#pragma once
#include "platform/vcl/standards/Cadres.h"

class TQvLineSep : public TBevel {
 public:
  // Horizontal: a top-edge line 2 pixels high.
  explicit TQvLineSep(TComponent *AOwner);

  // True: a left-edge line 2 pixels wide; false: a top-edge line 2 pixels high. The other
  // dimension stays.
  bool GetVertical() const { return FVertical; }
  void SetVertical(bool AValue);
  // The bevel's own shape and style are not the line's to change: they read false.
  bool GetShape() const { return false; }
  bool GetStyle() const { return false; }

  // The thickness goes back to 2 pixels; the other dimension follows the alignment or the
  // caller.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 private:
  bool FVertical = false;
};
