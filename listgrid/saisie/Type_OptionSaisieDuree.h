// The options of an in-place duration edit: how its text reads (hours and minutes, hours with
// decimals, a count of sequences, a time of day) and whether it may stay empty.
#pragma once
#include <cstdint>

#include "platform/base/Set.h"

// Each option's bit in the stored form is 1 << its ordinal (1, 2, 4, 8, 16).
enum TypeOptionSaisieDuree : uint8_t {
  SD_EnCentieme,                // hours with decimals
  SD_TraitementHeure,           // a time of day instead of a duration
  SD_AutoriserValeurVide,       // an empty text is allowed
  SD_AutoriserValeurIndefinie,  // an empty text means the undefined duration
  SD_EnSequence,                // a number of sequences of a given length
};
DECLARER_BORNES_ENUM(TypeOptionSaisieDuree, SD_EnCentieme, SD_EnSequence);
using TypeOptionsSaisieDuree = TSet<TypeOptionSaisieDuree>;

// The stored form: bits 1..16; bits above 16 are ignored.
uint8_t BitsOptionsSaisieDuree(const TypeOptionsSaisieDuree &AOptions);
TypeOptionsSaisieDuree OptionsSaisieDureeDeBits(uint8_t ABits);
