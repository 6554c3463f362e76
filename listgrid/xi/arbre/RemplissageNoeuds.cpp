// Keeping the nodes full: before a full leaf splits, it hands values to a sibling under the same
// parent that has room, and when it must split, the new leaf and the split one share the values
// of their full siblings as well; an inner node gives children to a sibling with room the same
// way. A split of one leaf leaves two half-full leaves that random insertions fill to about two
// thirds on average, and appends at the end never fill again; sharing with the neighbours keeps
// the nodes fuller, so a set takes fewer bytes per value and fewer cache lines per search. The
// same moves of values and children serve the rebalancing after a removal.
#include <algorithm>
#include <cstring>

#include "listgrid/xi/arbre/BTreeSet.h"

void BTreeSet::Transferer(Node *AParent, int32_t AEnfant, int32_t ANbGauche) {
  Node *g = AParent->children[AEnfant];
  Node *d = AParent->children[AEnfant + 1];
  const int32_t m = ANbGauche - g->keysCount;
  if (m == 0) return;
  if (g->isLeaf()) {
    if (m > 0) {
      Copier(g, g->keysCount, d, 0, m);
      Deplacer(d, 0, m, d->keysCount - m);
    } else {
      Deplacer(d, -m, 0, d->keysCount);
      Copier(d, 0, g, ANbGauche, -m);
    }
    g->size += m;
    d->size -= m;
    g->keysCount += m;
    d->keysCount -= m;
    // The right leaf's first value changed: it is the separator just before it.
    Copier(AParent, AEnfant, d, 0, 1);
  } else {
    TransfererEnfants(AParent, AEnfant, m);
  }
  AParent->counts()[AEnfant] = g->size;
  AParent->counts()[AEnfant + 1] = d->size;
  AParent->InvaliderTotaux(AEnfant);
}

void BTreeSet::TransfererEnfants(Node *AParent, int32_t AEnfant, int32_t ANombre) {
  Node *g = AParent->children[AEnfant];
  Node *d = AParent->children[AEnfant + 1];
  const int32_t ng = g->keysCount, nd = d->keysCount;
  int32_t deplaces = 0;
  if (ANombre > 0) {
    // d's first ANombre children go to g's end; the parent's separator comes down before them
    // and d's key ANombre - 1 goes up in its place.
    const int32_t k = ANombre;
    Poser(g, ng, AParent->keys()[AEnfant], CleA(AParent, AEnfant));
    Copier(g, ng + 1, d, 0, k - 1);
    Copier(AParent, AEnfant, d, k - 1, 1);
    Deplacer(d, 0, k, nd - k);
    for (int32_t i = 0; i < k; ++i) {
      Node *e = d->children[i];
      g->children[ng + 1 + i] = e;
      g->counts()[ng + 1 + i] = d->counts()[i];
      deplaces += d->counts()[i];
      e->pParent = g;
      e->placeDansParent = int16_t(ng + 1 + i);
    }
    std::memmove(d->children, d->children + k, std::size_t(nd + 1 - k) * sizeof(Node *));
    std::memmove(d->counts(), d->counts() + k, std::size_t(nd + 1 - k) * sizeof(int32_t));
    g->InvaliderTotaux(ng);
  } else {
    // g's last -ANombre children go to d's front, the separators rotating the other way.
    const int32_t k = -ANombre;
    Deplacer(d, k, 0, nd);
    Poser(d, k - 1, AParent->keys()[AEnfant], CleA(AParent, AEnfant));
    Copier(d, 0, g, ng - k + 1, k - 1);
    Copier(AParent, AEnfant, g, ng - k, 1);
    std::memmove(d->children + k, d->children, std::size_t(nd + 1) * sizeof(Node *));
    std::memmove(d->counts() + k, d->counts(), std::size_t(nd + 1) * sizeof(int32_t));
    for (int32_t i = 0; i < k; ++i) {
      Node *e = g->children[ng + 1 - k + i];
      d->children[i] = e;
      d->counts()[i] = g->counts()[ng + 1 - k + i];
      deplaces -= d->counts()[i];
      e->pParent = d;
    }
    g->InvaliderTotaux(ng - k);
  }
  g->keysCount += ANombre;
  d->keysCount -= ANombre;
  g->size += deplaces;
  d->size -= deplaces;
  d->InvaliderTotaux(0);
  Replacer(d, 0);
}

bool BTreeSet::Deverser(Node *ALeaf, int32_t &AIndex) {
  Node *p = ALeaf->pParent;
  const int32_t d = ALeaf->placeDansParent;
  const int32_t nb = ALeaf->keysCount;
  const int32_t max = FParams.maxkeys;
  // Only the values before the insertion point go left, and only those after it go right: the
  // new value stays in this leaf. Inserting at an end fills the sibling, so ascending appends
  // leave full leaves behind them; elsewhere the room is shared, one value at least, so that a
  // leaf splits only beside full siblings.
  if (d > 0) {
    Node *g = p->children[d - 1];
    const int32_t place = max - g->keysCount;
    const int32_t m = std::min(std::max(place / (AIndex < nb ? 2 : 1), std::min(place, 1)), AIndex);
    if (m > 0) {
      Transferer(p, d - 1, g->keysCount + m);
      AIndex -= m;
      return true;
    }
  }
  if (d < p->keysCount) {
    Node *dr = p->children[d + 1];
    const int32_t place = max - dr->keysCount;
    const int32_t m =
        std::min(std::max(place / (AIndex > 0 ? 2 : 1), std::min(place, 1)), nb - AIndex);
    if (m > 0) {
      Transferer(p, d, nb - m);
      return true;
    }
  }
  return false;
}

void BTreeSet::RepartirAvecVoisines(Node *AParent, int32_t AEnfant) {
  const bool gauche = AEnfant > 0, droite = AEnfant + 2 <= AParent->keysCount;
  if (!gauche && !droite) return;
  Node *const *e = AParent->children;
  const int32_t premier = gauche ? AEnfant - 1 : AEnfant;
  const int32_t nb = 2 + int32_t(gauche) + int32_t(droite);
  int32_t total = 0;
  for (int32_t i = premier; i < premier + nb; ++i) total += e[i]->keysCount;
  const int32_t part = total / nb;
  // The full neighbours give first, each to the half-full leaf beside it, so that no leaf holds
  // more than its slots in between; the two halves then share what they hold.
  if (gauche) Transferer(AParent, AEnfant - 1, part);
  if (droite)
    Transferer(AParent, AEnfant + 1, e[AEnfant + 1]->keysCount + e[AEnfant + 2]->keysCount - part);
  Transferer(AParent, AEnfant, e[AEnfant]->keysCount + e[AEnfant + 1]->keysCount - part);
}

bool BTreeSet::VoisinAvecPlace(const Node *ANode, int32_t AEnfant) const {
  const Node *p = ANode->pParent;
  if (!p) return false;
  const int32_t d = ANode->placeDansParent;
  return (AEnfant == ANode->keysCount && d > 0 &&
          p->children[d - 1]->keysCount < FParams.maxkeys) ||
         (AEnfant == 0 && d < p->keysCount && p->children[d + 1]->keysCount < FParams.maxkeys);
}

void BTreeSet::DeverserInterne(Node *ANode, int32_t AEnfantScinde) {
  Node *p = ANode->pParent;
  const int32_t d = ANode->placeDansParent;
  const int32_t nb = ANode->keysCount;
  // All the room of the sibling on the other side of the split: nodes growing in order stay full
  // behind them.
  if (AEnfantScinde + 1 == nb && d > 0 && p->children[d - 1]->keysCount < FParams.maxkeys)
    Transferer(p, d - 1, FParams.maxkeys);
  else
    Transferer(p, d, nb - (FParams.maxkeys - p->children[d + 1]->keysCount));
}
