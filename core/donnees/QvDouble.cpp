/*
 * Orders doubles by sorting their bit patterns into five ranges, then comparing within a range.
 * CategorieDouble finds the range and ComparerDoubles uses it before looking at values.
 */
#include "core/donnees/QvDouble.h"

#include <cstring>

namespace {
uint64_t Motif(double v) {
  uint64_t m;
  std::memcpy(&m, &v, sizeof m);
  return m;
}
}  // namespace

int CategorieDouble(double valeur) {
  const uint64_t m = Motif(valeur);
  if (m < 0x7FF0000000000000ull) return 2;
  if (m == 0x7FF0000000000000ull) return 3;
  if (m < 0x8000000000000000ull) return 4;
  // The sign bit puts negative numbers above positive ones when read as unsigned, so finite
  // numbers fill two ranges: 1.0 is 0x3FF0000000000000, -1.0 is 0xBFF0000000000000.
  if (m < 0xFFF0000000000000ull) return 2;
  if (m == 0xFFF0000000000000ull) return 1;
  return 0;
}

int ComparerDoubles(double gauche, double droite) {
  const uint64_t a = Motif(gauche), b = Motif(droite);
  // Makes a NaN equal to itself, which == on doubles would not.
  if (a == b) return 0;
  const int ca = CategorieDouble(gauche), cb = CategorieDouble(droite);
  if (ca != cb) return ca < cb ? -1 : 1;
  switch (ca) {
    case 2:
      return gauche < droite ? -1 : (gauche > droite ? 1 : 0);
    case 4:
      return a < b ? -1 : 1;
    case 0:
      return a > b ? -1 : 1;
    default:
      return 0;
  }
}

TDoubleComparable VersDoubleComparable(double valeur) {
  return Motif(valeur);
}

double LireDouble(TDoubleComparable valeur) {
  double d;
  std::memcpy(&d, &valeur, sizeof d);
  return d;
}
