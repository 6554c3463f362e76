// The text of an item number of an ordered list: decimal, capital letters or capital Roman
// numerals (the list layout lowers the case for the lower-case styles).
#pragma once
#include <QString>

#include "core/objets/ClasseFinalisable.h"

enum TypeNumerotation : uint8_t { n123, nABC, NRoman };

class TNumerotation : public TClasseNonInstanciable {
 public:
  // Decimal with its sign; letters in bijective base 26 on the value taken as an unsigned
  // 16-bit number (0: empty); Roman numerals with one "M" per thousand before the hundreds
  // (0: empty; the value taken as an unsigned 16-bit number).
  static QString IntToTypeNumerotation(int AValue, TypeNumerotation AFormat);
};
