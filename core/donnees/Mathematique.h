// Rounding with the processor's rounding modes, and with a tolerance of 1e-12 that absorbs the
// binary representation error of decimal values (2.4999999999999 rounds as 2.5).
#pragma once
#include <cstdint>

enum class TRoundingMode { rmNearest, rmDown, rmUp, rmTruncate };

// Rounds with the processor's rounding mode set to the mode for the call only.
int64_t ArrondirAvecMode(TRoundingMode mode, double valeur);
// Down and nearest: value + 1e-12 first; up: value - 1e-12; toward zero: value + sign × 1e-12.
int64_t ArrondirTolere(TRoundingMode mode, double valeur);
// Nearest rounds a half up (with the tolerance); the other modes as ArrondirTolere.
int64_t Arrondir(TRoundingMode mode, double valeur);
