// The objects a node of an HTML text may name with its attribute "tobject". The text only ever
// carries a number; the number resolves to an object through this process's table of live
// objects, so a number that was forged, came from another process or outlived its object gives
// nil, never a stale reference.
#pragma once
#include <cstdint>

// An object that HTML text may name. It enters the table when first numbered and leaves it when
// it is destroyed; numbers are never given twice.
class TObjetNoeudHtml {
 public:
  TObjetNoeudHtml() = default;
  TObjetNoeudHtml(const TObjetNoeudHtml &) = delete;
  TObjetNoeudHtml &operator=(const TObjetNoeudHtml &) = delete;
  virtual ~TObjetNoeudHtml();
  // The number to write in "tobject" (in hexadecimal).
  uint64_t NumeroNoeudHtml();

 private:
  uint64_t numero_ = 0;
};

// The live object of that number, nil for 0, an unknown number or a destroyed object.
TObjetNoeudHtml *ObjetNoeudHtml(uint64_t ANumero);
