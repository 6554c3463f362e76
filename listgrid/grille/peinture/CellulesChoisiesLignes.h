// The selected cells of a band of rows, sorted, for the painter's question "is this cell
// selected?": the band is looked up instead of the whole selection, which a selected column of a
// long list makes as long as the list. Private to the grid's files.
#pragma once
#include <algorithm>
#include <vector>

#include "listgrid/grille/liste/VelmoListe.h"

class TCellulesChoisiesLignes {
 public:
  // The cells of ASelection on rows APremiere to ADerniere.
  TCellulesChoisiesLignes(const TGridCellsSelection &ASelection, int APremiere, int ADerniere) {
    // A run's rows inside the band only: a selected column adds the band's rows, not its own.
    for (const TSuiteCellules &s : ASelection.Suites()) {
      const int64_t debut = std::max<int64_t>(s.Y, APremiere);
      const int64_t fin = std::min<int64_t>(int64_t(s.Y) + s.N - 1, ADerniere);
      for (int64_t y = debut; y <= fin; ++y)
        cellules_.push_back(TListCoord{s.X, static_cast<int32_t>(y)});
    }
    std::sort(cellules_.begin(), cellules_.end(), Avant);
  }
  bool Contains(TListCoord ACellule) const {
    return std::binary_search(cellules_.begin(), cellules_.end(), ACellule, Avant);
  }

 private:
  static bool Avant(const TListCoord &A, const TListCoord &B) {
    return A.Y != B.Y ? A.Y < B.Y : A.X < B.X;
  }
  std::vector<TListCoord> cellules_;
};
