/*
 * Edits and searches the selection as runs of rows. Additions reach AjouterSuite, which lengthens
 * the last run when it can; erase shortens, splits or rejoins runs; the lookups scan runs, not
 * cells. FTaille counts cells and must change together with FSuites. Iterators point into FSuites,
 * so after a change only the one erase returns may be used.
 */
#include "listgrid/grille/liste/CellulesSelection.h"

#include <algorithm>
#include <limits>

// Cells already selected are not looked for, so a duplicate is kept and counted.
void TGridCellsSelection::AjouterSuite(int32_t AX, int32_t AY, int32_t ANombre) {
  if (ANombre <= 0) return;
  FTaille += static_cast<size_t>(ANombre);
  if (!FSuites.empty()) {
    TSuiteCellules &s = FSuites.back();
    // Rows counted in 64 bits: a run never ends past the last int.
    if (s.X == AX && int64_t(s.Y) + s.N == AY &&
        int64_t(s.N) + ANombre <= std::numeric_limits<int32_t>::max()) {
      // With rows 5 to 7 last, adding 2 rows from row 8 of that column fits, since 5 + 3 = 8, and
      // N becomes 5.
      s.N += ANombre;
      return;
    }
  }
  FSuites.push_back(TSuiteCellules{AX, AY, ANombre});
}

void TGridCellsSelection::assign(size_t ANombre, TListCoord ACellule) {
  clear();
  // A cell does not follow itself, so each copy makes its own run.
  for (size_t i = 0; i < ANombre; ++i) push_back(ACellule);
}

// APosition must be on a cell, not end(), as its run is read at once.
TGridCellsSelection::const_iterator TGridCellsSelection::erase(const_iterator APosition) {
  const auto i = static_cast<size_t>(APosition.FSuite - FSuites.data());
  const int32_t k = APosition.FRang;
  TSuiteCellules &s = FSuites[i];
  --FTaille;
  if (s.N == 1) {
    FSuites.erase(FSuites.begin() + static_cast<ptrdiff_t>(i));
    // The runs on either side may now follow each other.
    if (i > 0 && i < FSuites.size()) {
      TSuiteCellules &avant = FSuites[i - 1];
      const TSuiteCellules &apres = FSuites[i];
      if (avant.X == apres.X && int64_t(avant.Y) + avant.N == apres.Y &&
          int64_t(avant.N) + apres.N <= std::numeric_limits<int32_t>::max()) {
        // The old length is the rank, in the joined run, of the cell after the erased one.
        const int32_t rang = avant.N;
        avant.N += apres.N;
        FSuites.erase(FSuites.begin() + static_cast<ptrdiff_t>(i));
        return const_iterator(FSuites.data() + i - 1, rang);
      }
    }
    return const_iterator(FSuites.data() + i, 0);
  }
  if (k == 0) {
    ++s.Y;
    --s.N;
    return const_iterator(FSuites.data() + i, 0);
  }
  if (k == s.N - 1) {
    --s.N;
    return const_iterator(FSuites.data() + i + 1, 0);
  }
  // Cut in two: the rows after the cell make a run of their own.
  const TSuiteCellules suite{s.X, s.Y + k + 1, s.N - k - 1};
  // The tail was copied first because it needs the old length. Erasing rank 2 of rows 10 to 14
  // leaves 10 to 11 and 13 to 14, and row 13 is returned.
  s.N = k;
  FSuites.insert(FSuites.begin() + static_cast<ptrdiff_t>(i) + 1, suite);
  return const_iterator(FSuites.data() + i + 1, 0);
}

// Rebuilding through AjouterSuite rejoins runs that only cells of AX kept apart.
void TGridCellsSelection::RetirerColonne(int32_t AX) {
  if (!ContainsX(AX)) return;
  std::vector<TSuiteCellules> suites;
  suites.swap(FSuites);
  FTaille = 0;
  for (const TSuiteCellules &s : suites)
    if (s.X != AX) AjouterSuite(s.X, s.Y, s.N);
}

bool TGridCellsSelection::Contains(TListCoord AListCoord) const {
  return std::any_of(FSuites.begin(), FSuites.end(), [AListCoord](const TSuiteCellules &s) {
    // The end is computed in 64 bits, as Y + N may pass the last int.
    return s.X == AListCoord.X && AListCoord.Y >= s.Y && int64_t(AListCoord.Y) < int64_t(s.Y) + s.N;
  });
}

bool TGridCellsSelection::ContainsY(int AY) const {
  return std::any_of(FSuites.begin(), FSuites.end(), [AY](const TSuiteCellules &s) {
    return AY >= s.Y && int64_t(AY) < int64_t(s.Y) + s.N;
  });
}

bool TGridCellsSelection::ContainsX(int AX) const {
  return std::any_of(FSuites.begin(), FSuites.end(),
                     [AX](const TSuiteCellules &s) { return s.X == AX; });
}
