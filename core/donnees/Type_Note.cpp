/*
 * Gives grades a usable order by turning the special NaN patterns into ordinary doubles before
 * comparing, an order that lists and sets of TypeNote use once InitialiserTypeNote has run.
 */
#include "core/donnees/Type_Note.h"

#include <cstring>
#include <limits>
#include <mutex>

#include "core/donnees/QvDouble.h"
#include "core/texte/Generics_Ensemble.h"
#include "core/texte/Generics_Liste.h"

// Copies the bits unchanged; converting motif as a number would give a huge ordinary double
// instead of a NaN.
TypeNote NoteSpeciale(uint64_t motif) {
  double d;
  std::memcpy(&d, &motif, sizeof d);
  return d;
}

bool EstNoteNumerique(TypeNote note) {
  return CategorieDouble(note) == 2;
}

double ValeurComparable(TypeNote note) {
  if (EstNoteNumerique(note)) return note;
  uint64_t m;
  // A NaN is unequal even to itself, so the special values can only be told apart by their bits.
  std::memcpy(&m, &note, sizeof m);
  if (m == MotifNoteSpeciale1 || m == MotifNoteSpeciale2) return -0.0;
  if (m == MotifNoteSpeciale3) return std::numeric_limits<double>::infinity();
  return note;
}

int TCompareTypeNote::Compare(TypeNote a, TypeNote b) {
  return ComparerDoubles(ValeurComparable(a), ValeurComparable(b));
}

void InitialiserTypeNote() {
  static std::once_flag once;
  std::call_once(once, [] {
    TypeListe<TypeNote>::ReassignComparator(&TCompareTypeNote::Compare);
    TypeEnsemble<TypeNote>::ReassignComparator(&TCompareTypeNote::Compare);
  });
}
