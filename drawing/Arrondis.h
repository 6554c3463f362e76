// The rounding of the drawing routines' arithmetic: a half goes to the even neighbour (2.5
// gives 2, 3.5 gives 4), as the class library's Round does, not away from zero as qRound.
#pragma once
#include <cmath>

inline int Round(double AValeur) {
  return static_cast<int>(std::nearbyint(AValeur));
}
