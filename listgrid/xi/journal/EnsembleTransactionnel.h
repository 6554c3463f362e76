// A set of 32-bit unsigned numbers kept in ascending order in a transactional collection, so
// that its changes are undone with the store's transactions.
#pragma once
#include "listgrid/xi/journal/CollectionTransactionnelle.h"

class TEnsemble_Transactionnel : public TCollection_Transactionnelle_Cardinal {
 public:
  // Binary search comparing as unsigned; on a miss APos is the insertion position.
  bool Find(uint32_t AVal, int32_t &APos) const;
  // True when the value was added (False: already present, nothing changed).
  bool Add(uint32_t AVal);
  // True when the value was present and is removed.
  virtual bool Remove(uint32_t AVal);
  bool Contains(uint32_t AVal) const {
    int32_t pos;
    return Find(AVal, pos);
  }
  // Item N, from 0 (ERangeError out of range).
  uint32_t GetVal(int32_t N) const { return Item(N); }
};
