#include "listgrid/xi/table/TrousXi.h"

void TTrousXi::Ajouter(uint32_t AVal) {
  // One descent to the last leaf tells whether the number goes last and where it goes (it took
  // two, one to read the highest number and one to append).
  Node *dernier = Root()->RightmostLeaf();
  if (dernier->keysCount == 0 || AVal > dernier->keys()[dernier->keysCount - 1])
    InsertAt({dernier, dernier->keysCount, false}, AVal);
  else
    Add(AVal);
}

void TTrousXi::OublierAuDessusDe(uint32_t AVal) {
  if (IsEmpty()) return;
  if (Premier() > AVal) {
    Clear();
    return;
  }
  while (Dernier() > AVal) DeleteNth(Count());
}

int32_t TTrousXi::NombreAvant(uint32_t AVal) const {
  if (IsEmpty()) return 0;
  // The rank a position would have is one more than the count of the values before it.
  return FindNodeRef(AVal).GetOrder(Count()) - 1;
}

int32_t TTrousXi::NombreAvantRang(int32_t ARang, int32_t ALimiteLineaire) const {
  // The hole of index i (from 0) and value h comes before the rank when h <= rank + i.
  auto avant = [&](uint32_t AValeur, int32_t AIndex) {
    return int64_t(AValeur) <= int64_t(ARang) + AIndex;
  };
  const int32_t nb = Count();
  if (nb == 0) return 0;
  if (nb <= ALimiteLineaire) {
    LeafNodeRef r = FindNThElementNodeRef(1);
    int32_t k = 0;
    while (k < nb && avant(r.Value(), k)) {
      ++k;
      r.Next();
    }
    return k;
  }
  // One descent: those holes are a prefix, so each node sends the search to its last child whose
  // first hole (the separator before it) still comes before the rank.
  const Node *n = Root();
  int32_t gauche = 0;  // the holes of the subtrees left of n
  while (!n->isLeaf()) {
    int32_t j = 0;
    while (j < n->keysCount) {
      const int32_t suivant = gauche + n->counts()[j];
      if (!avant(n->keys()[j], suivant)) break;
      gauche = suivant;
      ++j;
    }
    n = n->children[j];
  }
  int32_t k = 0;
  while (k < n->keysCount && avant(n->keys()[k], gauche + k)) ++k;
  return gauche + k;
}
