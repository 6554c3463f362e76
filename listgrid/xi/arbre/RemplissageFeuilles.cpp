// Keeping the leaves full: before a full leaf splits, it hands values to a sibling under the same
// parent that has room. A split leaves two half-full leaves that random insertions fill to about
// two thirds on average, and appends at the end never fill again; sharing with a neighbour first
// keeps the leaves fuller, so a set takes fewer bytes per value and fewer cache lines per search.
#include <algorithm>

#include "listgrid/xi/arbre/BTreeSet.h"

bool BTreeSet::Deverser(Node *ALeaf, int32_t &AIndex) {
  Node *p = ALeaf->pParent;
  const int32_t d = ALeaf->placeDansParent;
  const int32_t nb = ALeaf->keysCount;
  const int32_t max = FParams.maxkeys;
  // Only the values before the insertion point go left, and only those after it go right: the
  // new value stays in this leaf. Inserting at an end fills the sibling, so ascending appends
  // leave full leaves behind them; elsewhere the room is shared.
  if (d > 0) {
    Node *g = p->children[d - 1];
    const int32_t m = std::min((max - g->keysCount) / (AIndex < nb ? 2 : 1), AIndex);
    if (m > 0) {
      Copier(g, g->keysCount, ALeaf, 0, m);
      g->keysCount += m;
      g->size += m;
      Deplacer(ALeaf, 0, m, nb - m);
      ALeaf->keysCount -= m;
      ALeaf->size -= m;
      p->counts()[d - 1] = g->size;
      p->counts()[d] = ALeaf->size;
      p->InvaliderTotaux(d - 1);
      // The leaf's first value changed: it is the separator just before it.
      Copier(p, d - 1, ALeaf, 0, 1);
      AIndex -= m;
      return true;
    }
  }
  if (d < p->keysCount) {
    Node *dr = p->children[d + 1];
    const int32_t m = std::min((max - dr->keysCount) / (AIndex > 0 ? 2 : 1), nb - AIndex);
    if (m > 0) {
      Deplacer(dr, m, 0, dr->keysCount);
      Copier(dr, 0, ALeaf, nb - m, m);
      dr->keysCount += m;
      dr->size += m;
      ALeaf->keysCount -= m;
      ALeaf->size -= m;
      p->counts()[d] = ALeaf->size;
      p->counts()[d + 1] = dr->size;
      p->InvaliderTotaux(d);
      Copier(p, d, dr, 0, 1);
      return true;
    }
  }
  return false;
}
