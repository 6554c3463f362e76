/*
 * Checks the text TNumerotation::IntToTypeNumerotation gives for a number as decimal, letters or
 * Roman numerals, running one table of value, format and expected text.
 */
#include <gtest/gtest.h>

#include "html/Numerotations.h"

// Letters have no zero digit, so 0 gives an empty text, 26 is Z, 27 = 1*26+1 is AA and 702 =
// 26*26+26 is ZZ.
TEST(Numerotations, TexteDUnNumeroSelonLeFormat) {
  const struct {
    int valeur;
    TypeNumerotation format;
    const char *attendu;
  } cas[] = {
      {-3, n123, "-3"},
      {0, n123, "0"},
      {42, n123, "42"},
      {0, nABC, ""},
      {1, nABC, "A"},
      {26, nABC, "Z"},
      {27, nABC, "AA"},
      {52, nABC, "AZ"},
      {53, nABC, "BA"},
      {702, nABC, "ZZ"},
      {703, nABC, "AAA"},
      {65535, nABC, "CRXO"},
      {65536, nABC, "CRWZ"},
      {65537, nABC, "A"},
      {0, NRoman, ""},
      {4, NRoman, "IV"},
      {9, NRoman, "IX"},
      {14, NRoman, "XIV"},
      {40, NRoman, "XL"},
      {90, NRoman, "XC"},
      {400, NRoman, "CD"},
      {944, NRoman, "CMXLIV"},
      {999, NRoman, "CMXCIX"},
      // Thousands keep their hundreds: one "M" per thousand.
      {1000, NRoman, "M"},
      {1004, NRoman, "MIV"},
      {3999, NRoman, "MMMCMXCIX"},
      {4000, NRoman, "MMMM"},
      {2024, NRoman, "MMXXIV"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.valeur);
    EXPECT_EQ(TNumerotation::IntToTypeNumerotation(c.valeur, c.format),
              QString::fromLatin1(c.attendu));
  }
}
