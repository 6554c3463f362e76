#include "core/donnees/Type_Note.h"

#include <cstring>
#include <limits>

#include "core/donnees/QvDouble.h"

TypeNote NoteSpeciale(uint64_t motif) {
  double d;
  std::memcpy(&d, &motif, sizeof d);
  return d;
}

bool EstNoteNumerique(TypeNote note) { return CategorieDouble(note) == 2; }

double ValeurComparable(TypeNote note) {
  if (EstNoteNumerique(note)) return note;
  uint64_t m;
  std::memcpy(&m, &note, sizeof m);
  if (m == MotifNoteSpeciale1 || m == MotifNoteSpeciale2) return -0.0;
  if (m == MotifNoteSpeciale3) return std::numeric_limits<double>::infinity();
  return note;
}

int TCompareTypeNote::Compare(TypeNote a, TypeNote b) {
  return ComparerDoubles(ValeurComparable(a), ValeurComparable(b));
}
