// The common base of fonts, pens and brushes: a change notifies OnChange (the owner's
// handler) and the canvas that uses the object, each through its own hook.
#pragma once
#include <functional>

class TGraphicsObject {
 public:
  TGraphicsObject() = default;
  virtual ~TGraphicsObject() = default;
  TGraphicsObject(const TGraphicsObject &) = delete;
  TGraphicsObject &operator=(const TGraphicsObject &) = delete;

  std::function<void(TGraphicsObject *Sender)> OnChange;

 protected:
  void Changed() {
    if (FNotifierCanvas) FNotifierCanvas();
    if (OnChange) OnChange(this);
  }

 private:
  friend class TCanvas;
  // Set by the canvas that owns the object: marks what it must apply again before drawing.
  std::function<void()> FNotifierCanvas;
};
