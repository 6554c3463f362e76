#include "listgrid/xi/arbre/NoeudArbre.h"

#include <algorithm>

void LeafNodeRef::NextRealRef() {
  if (index == node->keysCount && node->pRight) {
    node = node->pRight;
    index = 0;
  }
}

bool LeafNodeRef::AfterLastElemFromInnerNode() const {
  return index >= node->keysCount && node->pRight;
}

bool LeafNodeRef::IsMaxElem() const {
  return index >= node->keysCount && !node->pRight;
}

int32_t LeafNodeRef::GetOrder(int32_t rootSize) const {
  if (!node->pRight && node->pLeft) return rootSize - node->size + index + 1;
  // Everything left of a node under its parent is that parent's total before it; the parent's
  // own left neighbours hold everything further left. Only the ancestors are read.
  int32_t rang = index + 1;
  const Node *n = node;
  while (Node *p = n->pParent) {
    const int32_t place = n->placeDansParent;
    p->RendreTotaux(place);
    rang += p->totaux()[place];
    n = p;
  }
  return rang;
}

void Node::CalculerTotaux(int32_t AEnfant) {
  int32_t *t = totaux();
  const int32_t *c = counts();
  int32_t i = totauxValides;
  int32_t somme = i > 0 ? t[i - 1] + c[i - 1] : 0;
  for (; i <= AEnfant; ++i) {
    t[i] = somme;
    somme += c[i];
  }
  totauxValides = int16_t(AEnfant + 1);
}

Node *Node::LeftmostLeaf() {
  Node *n = this;
  while (!n->isLeaf()) n = n->children[0];
  return n;
}

Node *Node::RightmostLeaf() {
  Node *n = this;
  while (!n->isLeaf()) n = n->children[n->keysCount];
  return n;
}

LeafNodeRef Node::FindNThRef(int32_t N) {
  if (N < 1) return {LeftmostLeaf(), -1, false};
  if (N > size) {
    Node *d = RightmostLeaf();
    return {d, N + d->size - size - 1, false};
  }
  Node *n = this;
  while (!n->isLeaf()) n = n->children[EnfantDuRang(n->counts(), n->keysCount + 1, N)];
  return {n, N - 1, true};
}

LeafNodeRef Node::FindNThRefForInsert(int32_t N, bool IsLast) {
  LeafNodeRef r;
  if (IsLast) {
    if (N - 1 < 1) return {LeftmostLeaf(), 0, false};
    r = FindNThRef(N - 1);
    ++r.index;
  } else {
    r = FindNThRef(N);
  }
  r.found = false;
  return r;
}

LeafNodeRef Node::FindLastRefForInsert() {
  Node *d = RightmostLeaf();
  return {d, d->keysCount, false};
}

uint32_t Node::GetMin() {
  Node *g = LeftmostLeaf();
  return g->keysCount > 0 ? g->keys()[0] : 0;
}

uint32_t Node::GetMax() {
  Node *d = RightmostLeaf();
  return d->keysCount > 0 ? d->keys()[d->keysCount - 1] : 0;
}

std::vector<uint32_t> Node::GetItems() {
  std::vector<uint32_t> v;
  v.reserve(std::size_t(size));
  // The leaf level runs on past this subtree when this is not the root.
  for (Node *f = LeftmostLeaf(); f && int32_t(v.size()) < size; f = f->pRight)
    v.insert(
        v.end(), f->keys(),
        f->keys() + std::min<std::size_t>(std::size_t(f->keysCount), std::size_t(size) - v.size()));
  return v;
}

uint32_t Node::FindNThElement(int32_t N) {
  if (N < 1 || N > size) return 0;
  Node *n = this;
  while (!n->isLeaf()) {
    const int32_t i = EnfantDuRang(n->counts(), n->keysCount + 1, N);
    // The first value of a subtree other than the first is the separator before it.
    if (N == 1 && i > 0) return n->keys()[i - 1];
    n = n->children[i];
  }
  return n->keys()[N - 1];
}
