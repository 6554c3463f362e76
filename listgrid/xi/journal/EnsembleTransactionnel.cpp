/*
 * Keeps the set sorted and free of duplicates: a binary search gives each position, and the
 * inherited Insert and Delete journal the change.
 */
#include "listgrid/xi/journal/EnsembleTransactionnel.h"

bool TEnsemble_Transactionnel::Find(uint32_t AVal, int32_t &APos) const {
  int32_t lo = 0, hi = FCount - 1;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    uint32_t v = FItems[mid];
    if (v < AVal) {
      lo = mid + 1;
    } else if (v > AVal) {
      hi = mid - 1;
    } else {
      APos = mid;
      return true;
    }
  }
  // Items before lo are smaller: 5 sought in {2, 4, 9} ends with lo at 2.
  APos = lo;
  return false;
}

bool TEnsemble_Transactionnel::Add(uint32_t AVal) {
  int32_t pos;
  if (Find(AVal, pos)) return false;
  Insert(pos, AVal);
  return true;
}

bool TEnsemble_Transactionnel::Remove(uint32_t AVal) {
  if (FCount == 0) return false;
  int32_t pos;
  if (!Find(AVal, pos)) return false;
  Delete(pos);
  return true;
}
