// The free numbers of a store below its highest article (as number - base). The highest of them,
// when consecutive, are kept as one run (its first number and its length) above a B+ tree that
// holds the others: deleting in ascending order, the most common order, then lengthens the run
// and costs no tree insertion at all, and deleting anywhere else adds one value to the tree in
// logarithmic time, where a sorted array would move every greater one. Both parts take part in
// the store's transactions: the tree through its own journal, the run saved when a level opens.
#pragma once
#include <cstdint>
#include <vector>

#include "listgrid/xi/arbre/BTreeSet.h"

class TTrousXi {
 public:
  TTrousXi() : FArbre(BTreeSet::DegreStore) {}

  int32_t Count() const { return FArbre.Count() + FNbSuite; }
  bool IsEmpty() const { return FNbSuite == 0 && FArbre.IsEmpty(); }
  // Ascending.
  std::vector<uint32_t> Items() const;
  // The lowest and the highest free number (0 when there is none).
  uint32_t Premier() const {
    return FArbre.IsEmpty() ? (FNbSuite ? FDebutSuite : 0) : FArbre.Root()->GetMin();
  }
  uint32_t Dernier() const {
    return FNbSuite ? FDebutSuite + uint32_t(FNbSuite) - 1 : FArbre.Root()->GetMax();
  }
  // Adds a free number that is not in the set yet; the set is as before when it raises.
  void Ajouter(uint32_t AVal);
  // Takes the lowest free number out (there is one).
  void RetirerPremier();
  // Forgets the free numbers above AVal (the highest article went). When none stays below, the
  // whole tree goes at once rather than one number at a time; raises only before any change.
  void OublierAuDessusDe(uint32_t AVal);
  // The first number of the run of highest free numbers when that run ends at AVal (every number
  // from it to AVal is free), AVal + 1 otherwise: where a search down for a number that is not
  // free may start.
  uint32_t SousLaSuite(uint32_t AVal) const {
    return FNbSuite > 0 && FDebutSuite + uint32_t(FNbSuite) - 1 == AVal ? FDebutSuite : AVal + 1;
  }
  void Clear();
  // How many free numbers are below AVal.
  int32_t NombreAvant(uint32_t AVal) const;
  // How many free numbers come before the article of rank ARang (from 1): the i-th one (from 0)
  // does when it is at most ARang + i, and since that difference never decreases along the
  // set, those are a prefix (a run's numbers all come before it, or none). Up to
  // ALimiteLineaire of the tree's are scanned; with more, one descent of the tree finds where
  // the prefix ends.
  int32_t NombreAvantRang(int32_t ARang, int32_t ALimiteLineaire) const;

  // Opens a level (when it raises, none was opened); each of the others ends the innermost one
  // (EInvalidOperation without one).
  void InitTrans();
  void Commit();
  void Rollback();

 private:
  struct TSuite {
    uint32_t Debut;
    int32_t Nb;
  };
  // Moves the run into the tree, one number at a time, so that a failing insertion leaves the
  // same set of free numbers.
  void VerserSuite();

  BTreeSet FArbre;  // every free number below the run
  uint32_t FDebutSuite = 0;
  int32_t FNbSuite = 0;
  std::vector<TSuite> FSuitesSauvees;  // the run when each open level began
};
