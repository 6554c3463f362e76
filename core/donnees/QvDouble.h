// A total order on doubles: negative NaNs, minus infinity, the finite numbers, plus infinity,
// positive NaNs. Lists and records sort doubles with it, so NaNs have a place instead of breaking
// the order.
#pragma once
#include <cstdint>

// By the bit pattern read as unsigned: 0 negative NaN, 1 minus infinity, 2 finite (either sign,
// zeros included), 3 plus infinity, 4 positive NaN.
int CategorieDouble(double valeur);
// -1, 0 or 1: identical patterns are equal; otherwise the category decides; finite numbers by
// value (+0 = -0); positive NaNs by pattern, negative NaNs by pattern reversed.
int ComparerDoubles(double gauche, double droite);
inline bool DoublesEgaux(double gauche, double droite) {
  return ComparerDoubles(gauche, droite) == 0;
}

// A double kept by its bit pattern, so that no arithmetic (or signalling-NaN quieting) touches it.
using TDoubleComparable = uint64_t;
TDoubleComparable VersDoubleComparable(double valeur);
double LireDouble(TDoubleComparable valeur);
