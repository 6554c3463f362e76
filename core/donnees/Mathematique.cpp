// Built with -frounding-math (see CMakeLists.txt) so the compiler keeps the conversions inside
// the window where the rounding mode is changed.
#include "core/donnees/Mathematique.h"

#include <cfenv>
#include <cmath>

namespace {
// Absolute, not relative to the value: near 1e6, where doubles lie about 1e-10 apart, adding it
// changes nothing.
constexpr double Tolerance = 1e-12;

int ModeFenv(TRoundingMode mode) {
  switch (mode) {
    case TRoundingMode::rmDown:
      return FE_DOWNWARD;
    case TRoundingMode::rmUp:
      return FE_UPWARD;
    case TRoundingMode::rmTruncate:
      return FE_TOWARDZERO;
    default:
      return FE_TONEAREST;
  }
}
}  // namespace

int64_t ArrondirAvecMode(TRoundingMode mode, double valeur) {
  const int ancien = std::fegetround();
  std::fesetround(ModeFenv(mode));
  // The volatile read keeps the conversion at run time, between the two mode changes; llrint
  // follows the mode in force.
  volatile double v = valeur;
  const int64_t r = std::llrint(v);
  std::fesetround(ancien);
  return r;
}

int64_t ArrondirTolere(TRoundingMode mode, double valeur) {
  switch (mode) {
    case TRoundingMode::rmDown:
    case TRoundingMode::rmNearest:
      valeur += Tolerance;
      break;
    case TRoundingMode::rmUp:
      // 3.0000000000001 falls just below 3 and rounds up to 3, not 4.
      valeur -= Tolerance;
      break;
    case TRoundingMode::rmTruncate:
      valeur += (valeur > 0 ? Tolerance : (valeur < 0 ? -Tolerance : 0));
      break;
  }
  return ArrondirAvecMode(mode, valeur);
}

int64_t Arrondir(TRoundingMode mode, double valeur) {
  // The processor's nearest mode takes halves to the even number, 2.5 to 2. Adding 0.5 and
  // rounding down gives 3, and -2.5 gives -2.
  if (mode == TRoundingMode::rmNearest) return ArrondirTolere(TRoundingMode::rmDown, valeur + 0.5);
  return ArrondirTolere(mode, valeur);
}
