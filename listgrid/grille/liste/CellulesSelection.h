// The selected cells of the grid in cell-selection mode, in the order they were selected (the
// first one anchors a range), kept as runs of following rows of one column: a selected column of
// a million rows is one run, not a million coordinates. Readers walk the cells one by one, as a
// list, or the runs when they can answer a whole run at once (statistics, captions, painting);
// every change keeps the runs as long as they can be, so two equal lists hold equal runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "listgrid/types/liste/TypesListeVelmo.h"

// Rows Y to Y + N - 1 of column X, listed downwards; N is at least 1.
struct TSuiteCellules {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t N = 0;
  friend bool operator==(const TSuiteCellules &, const TSuiteCellules &) = default;
};

class TGridCellsSelection {
 public:
  // Walks the cells in their order; a cell is given by value.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TListCoord;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TListCoord;

    const_iterator() = default;
    TListCoord operator*() const { return TListCoord{FSuite->X, FSuite->Y + FRang}; }
    const_iterator &operator++() {
      if (++FRang == FSuite->N) {
        ++FSuite;
        FRang = 0;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator avant = *this;
      ++*this;
      return avant;
    }
    friend bool operator==(const const_iterator &A, const const_iterator &B) {
      return A.FSuite == B.FSuite && A.FRang == B.FRang;
    }

   private:
    friend class TGridCellsSelection;
    const_iterator(const TSuiteCellules *ASuite, int32_t ARang) : FSuite(ASuite), FRang(ARang) {}
    const TSuiteCellules *FSuite = nullptr;
    int32_t FRang = 0;
  };
  using iterator = const_iterator;
  using value_type = TListCoord;
  using size_type = size_t;

  TGridCellsSelection() = default;
  TGridCellsSelection(std::initializer_list<TListCoord> ACellules) { assign(ACellules); }

  size_t size() const { return FTaille; }
  bool empty() const { return FTaille == 0; }
  // The first and last cells; the selection must not be empty.
  TListCoord front() const { return TListCoord{FSuites.front().X, FSuites.front().Y}; }
  TListCoord back() const {
    const TSuiteCellules &s = FSuites.back();
    return TListCoord{s.X, s.Y + s.N - 1};
  }
  const_iterator begin() const { return const_iterator(FSuites.data(), 0); }
  const_iterator end() const { return const_iterator(FSuites.data() + FSuites.size(), 0); }

  void clear() {
    FSuites.clear();
    FTaille = 0;
  }
  // The cell at the end: it lengthens the last run when it is the next row of its column.
  void push_back(TListCoord ACellule) { AjouterSuite(ACellule.X, ACellule.Y, 1); }
  // ANombre following rows of column AX from row AY at the end (nothing for ANombre <= 0).
  void AjouterSuite(int32_t AX, int32_t AY, int32_t ANombre);
  void assign(size_t ANombre, TListCoord ACellule);
  void assign(std::initializer_list<TListCoord> ACellules) {
    assign(ACellules.begin(), ACellules.end());
  }
  template <class It>
  void assign(It APremier, It ADernier) {
    clear();
    for (; APremier != ADernier; ++APremier) push_back(*APremier);
  }
  // Kept for the callers of a list; runs need no room ahead.
  void reserve(size_t) {}
  // Takes the cell at APosition out; the cell after it, or end().
  const_iterator erase(const_iterator APosition);
  // Takes out the cells APredicat(TListCoord) holds for, the others keeping their order; how
  // many went.
  template <class Predicat>
  friend size_t erase_if(TGridCellsSelection &ASelection, Predicat APredicat) {
    TGridCellsSelection gardees;
    for (const TSuiteCellules &s : ASelection.FSuites)
      for (int32_t k = 0; k < s.N; ++k)
        if (!APredicat(TListCoord{s.X, s.Y + k})) gardees.AjouterSuite(s.X, s.Y + k, 1);
    const size_t parties = ASelection.FTaille - gardees.FTaille;
    ASelection = std::move(gardees);
    return parties;
  }
  // Takes out every cell of column AX, a run at a time.
  void RetirerColonne(int32_t AX);

  const std::vector<TSuiteCellules> &Suites() const { return FSuites; }
  bool Contains(TListCoord AListCoord) const;
  // Any selected cell on row AY.
  bool ContainsY(int AY) const;
  // Any selected cell in column AX.
  bool ContainsX(int AX) const;

  // The same cells in the same order: runs as long as they can be make equal lists equal runs.
  friend bool operator==(const TGridCellsSelection &A, const TGridCellsSelection &B) {
    return A.FTaille == B.FTaille && A.FSuites == B.FSuites;
  }

 private:
  std::vector<TSuiteCellules> FSuites;
  size_t FTaille = 0;
};
