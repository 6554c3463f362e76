// The free numbers of a store below its highest article (as number - base), in a B+ tree: a
// deletion anywhere adds one in logarithmic time, where a sorted array would move every greater
// one, so deleting many articles in any order costs n log n rather than n squared. The tree
// takes part in the store's transactions through its own journal.
#pragma once
#include <cstdint>
#include <vector>

#include "listgrid/xi/arbre/BTreeSet.h"

class TTrousXi : public BTreeSet {
 public:
  TTrousXi() : BTreeSet(DegreStore) {}

  std::vector<uint32_t> Items() const { return GetItems(); }
  // The lowest and the highest free number (0 when there is none).
  uint32_t Premier() const { return Root()->GetMin(); }
  uint32_t Dernier() const { return Root()->GetMax(); }
  // Adds a free number that is not in the set yet. Deleting in ascending order, the most common
  // order, makes each one the highest so far: it then goes to the end without a search.
  void Ajouter(uint32_t AVal);
  // Forgets the free numbers above AVal (the highest article went). When none stays below, the
  // whole tree goes at once rather than one number at a time; raises only before any change.
  void OublierAuDessusDe(uint32_t AVal);
  // How many free numbers are below AVal.
  int32_t NombreAvant(uint32_t AVal) const;
  // How many free numbers come before the article of rank ARang (from 1): the i-th one (from 0)
  // does when it is at most ARang + i, and since that difference never decreases along the
  // set, those are a prefix. Up to ALimiteLineaire of them are scanned; with more, one descent
  // of the tree finds where the prefix ends.
  int32_t NombreAvantRang(int32_t ARang, int32_t ALimiteLineaire) const;
};
