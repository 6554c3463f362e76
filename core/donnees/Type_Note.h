// Grades: a double, with three special values coded as quiet NaNs. For ordering the first two
// count as zero and the third as plus infinity.
#pragma once
#include <cstdint>

using TypeNote = double;

constexpr uint64_t MotifNoteSpeciale1 = 0x7FF8000000000010ull;
constexpr uint64_t MotifNoteSpeciale2 = 0x7FF8000000000011ull;
constexpr uint64_t MotifNoteSpeciale3 = 0x7FF8000000000012ull;
TypeNote NoteSpeciale(uint64_t motif);

bool EstNoteNumerique(TypeNote note);
// A finite note itself; the first two special values give -0.0, the third plus infinity; any
// other value itself.
double ValeurComparable(TypeNote note);

// Start-up registration: makes TCompareTypeNote the class comparer of the framework's lists and
// sets of TypeNote (done once; later calls do nothing).
void InitialiserTypeNote();

struct TCompareTypeNote {
  static int Compare(TypeNote a, TypeNote b);
  int operator()(TypeNote a, TypeNote b) const { return Compare(a, b); }
};
