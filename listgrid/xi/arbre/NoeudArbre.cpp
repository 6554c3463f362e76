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
  // The values left of a node under its parent are one running total of the parent's; the
  // climb then adds the parent's own left part. Only the ancestors are read, one line each for
  // the total, never a sibling. The child's fields give the total's place in the parent (every
  // node holds the inner nodes' offset), so the parent's total and fields arrive together.
  int32_t rang = index + 1;
  const Node *n = node;
  while (const Node *p = n->pParent) {
    rang += reinterpret_cast<const int32_t *>(reinterpret_cast<const std::byte *>(p) +
                                              n->decalageTailles)[n->placeDansParent - 1];
    n = p;
  }
  return rang;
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
  while (!n->isLeaf()) n = n->children[EnfantDuRang(n->cumuls(), n->keysCount + 1, N)];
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
    const int32_t i = EnfantDuRang(n->cumuls(), n->keysCount + 1, N);
    // The first value of a subtree other than the first is the separator before it.
    if (N == 1 && i > 0) return n->keys()[i - 1];
    n = n->children[i];
  }
  return n->keys()[N - 1];
}
