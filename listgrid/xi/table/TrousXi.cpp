#include "listgrid/xi/table/TrousXi.h"

int32_t TTrousXi::NombreAvant(uint32_t AVal) const {
  if (IsEmpty()) return 0;
  // The rank a position would have is one more than the count of the values before it.
  return FindNodeRef(AVal).GetOrder(Count()) - 1;
}

int32_t TTrousXi::NombreAvantRang(int32_t ARang, int32_t ALimiteLineaire) const {
  const int32_t nb = Count();
  auto avant = [&](int32_t i) { return int64_t(FindNThElement(i + 1)) <= int64_t(ARang) + i; };
  if (nb == 0) return 0;
  if (avant(nb - 1)) return nb;
  if (nb <= ALimiteLineaire) {
    LeafNodeRef r = FindNThElementNodeRef(1);
    int32_t k = 0;
    while (k < nb && int64_t(r.Value()) <= int64_t(ARang) + k) {
      ++k;
      r.Next();
    }
    return k;
  }
  int32_t k = 0, hi = nb - 1;
  while (k < hi) {
    const int32_t mid = k + (hi - k) / 2;
    if (avant(mid))
      k = mid + 1;
    else
      hi = mid;
  }
  return k;
}
