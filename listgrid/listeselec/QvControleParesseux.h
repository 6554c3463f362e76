// A control of a selection list's cell made only when the list shows it: the frame registers it
// (made over the grid), places it again as the rows scroll and lets it go once it hides itself.
#pragma once
#include <cstdint>

class TControl;
class TWinControl;

class TControleParesseuxBase {
 public:
  virtual ~TControleParesseuxBase() = default;
  // Makes the control over AParent (the list's grid) for the cell AId; ALockVisibilite while the
  // rows scroll, so that it does not show in passing.
  virtual void DoCreer(TWinControl *AParent, int32_t AId, bool ALockVisibilite) = 0;
  // Places the control again after the rows moved.
  virtual void DoReplacer(bool ALockVisibilite) = 0;
  // Lets the control go; the frame frees this object right after.
  virtual void Liberer() = 0;
  // Whether the control is no longer needed (its cell left the view): the frame then lets it go.
  virtual bool Cacher() = 0;
  virtual TControl *GetControle() = 0;
};
