// The grid's selection state, apart from the grid as a selection model is apart from its view:
// the selected data rows, the listed cells, and the row a Shift range runs from. It knows no
// rule of what may be selected and tells nobody: the grid (liste/SelectionListe.cpp) asks the
// owner and the adapter, then changes this state and notifies. Main thread only, like the grid.
#pragma once
#include <cstdint>
#include <vector>

#include "listgrid/grille/liste/CellulesSelection.h"
#include "listgrid/grille/liste/LignesSelectionnees.h"

class TSelectionGrille {
 public:
  const TLignesSelectionnees &Lignes() const { return FLignes; }
  TLignesSelectionnees &Lignes() { return FLignes; }
  const TGridCellsSelection &Cellules() const { return FCellules; }
  TGridCellsSelection &Cellules() { return FCellules; }

  bool EstLigneSelectionnee(uint32_t N) const { return FLignes.Contains(N); }
  // The I-th selected number from 1; 0 out of range.
  uint32_t LigneSelectionnee(int I) const;
  int NbLignes() const { return FLignes.Count(); }

  // The rows become ANumeros (ascending, without repeats), left as they are when equal; the
  // cells go.
  void RemplacerLignes(const std::vector<uint32_t> &ANumeros);
  // The rows go, and the range anchor with them.
  void ViderLignes();

  // The row a Shift range runs from: the anchor while it stays selected, else the first
  // selected row, which becomes the anchor; 0 without a selected row.
  uint32_t AncreLignes();
  void SetAncreLignes(uint32_t N) { FAncreLignes = N; }

 private:
  TLignesSelectionnees FLignes;
  TGridCellsSelection FCellules;
  uint32_t FAncreLignes = 0;
};

// ANumeros ascending already: each number goes at the end, without the sort a general
// assignment runs (most of the cost of selecting a million rows).
TypeEnsemble<uint32_t> EnsembleCroissant(const std::vector<uint32_t> &ANumeros);
