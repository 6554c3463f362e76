// The class library's comparison options (TCompareOptions), in its ordinal order, and the
// 32-bit code under which ciphered logins and passwords store the two of them they use.
#pragma once
#include <cstdint>

#include "platform/base/Set.h"

enum TCompareOption {
  coLingIgnoreCase,
  coLingIgnoreDiacritic,
  coIgnoreCase,
  coIgnoreKanatype,
  coIgnoreNonSpace,
  coIgnoreSymbols,
  coIgnoreWidth,
  coLingCasing,
  coDigitAsNumbers,
  coStringSort,
};
DECLARER_BORNES_ENUM(TCompareOption, coLingIgnoreCase, coStringSort);
using TCompareOptions = TSet<TCompareOption>;

// Bit 0 ignores case, bit 1 ignores accents; the other options are not stored.
uint32_t CodeModeComparaison(const TCompareOptions &AMode);
TCompareOptions ModeComparaisonDepuisCode(uint32_t ACode);
