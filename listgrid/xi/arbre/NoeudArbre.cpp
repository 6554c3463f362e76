#include "listgrid/xi/arbre/NoeudArbre.h"

#include <algorithm>

namespace {
// Every inner node of a tree keeps its children's sizes at the same offset. A rank walk that
// has chosen an inner child asks for the child's sizes at once, at its parent's offset, so they
// arrive with the child's fields instead of after them (their place was read from the fields).
// A leaf holds fewer than 2·degree values and an inner node's subtree more (each of its degree
// or more children holds degree - 1 values or more), so the size the parent keeps tells which
// the child is, without reading it.
inline void PrechargerTaillesEnfant(const Node *AParent, const Node *AEnfant, int32_t ATaille) {
  const auto *base = reinterpret_cast<const char *>(AParent);
  const int32_t enfantsMax = int32_t(
      (AParent->decalageTailles - (reinterpret_cast<const char *>(AParent->children) - base)) /
      int32_t(sizeof(Node *)));
  if (ATaille < enfantsMax - 1) return;
  const char *t = reinterpret_cast<const char *>(AEnfant) + AParent->decalageTailles;
  const int32_t octets = enfantsMax * int32_t(sizeof(int32_t));
  for (int32_t o = 0; o < octets; o += 64) __builtin_prefetch(t + o);
  __builtin_prefetch(t + octets - 1);
}
}  // namespace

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
  // The left neighbours under the same parent are that parent's children before this node,
  // whose sizes the parent keeps side by side; the walk then climbs to the parent, whose own
  // left neighbours hold everything further left. Only the ancestors are read, never a sibling.
  int32_t rang = index + 1;
  const Node *n = node;
  // The same offset in every inner node: each ancestor's sizes are read at once, alongside its
  // fields, rather than after them.
  int32_t decalage = 0;
  while (const Node *p = n->pParent) {
    if (!decalage) decalage = p->decalageTailles;
    const int32_t *t =
        reinterpret_cast<const int32_t *>(reinterpret_cast<const char *>(p) + decalage);
    for (int32_t j = 0; j < n->placeDansParent; ++j) rang += t[j];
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
  while (!n->isLeaf()) {
    const int32_t *t = n->counts();
    int32_t i = 0;
    for (;; ++i) {
      int32_t s = t[i];
      if (N <= s || i == n->keysCount) break;
      N -= s;
    }
    Node *c = n->children[i];
    PrechargerTaillesEnfant(n, c, t[i]);
    n = c;
  }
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
    const int32_t *t = n->counts();
    int32_t i = 0;
    for (;; ++i) {
      int32_t s = t[i];
      if (N <= s || i == n->keysCount) break;
      N -= s;
    }
    // The first value of a subtree other than the first is the separator before it.
    if (N == 1 && i > 0) return n->keys()[i - 1];
    Node *c = n->children[i];
    PrechargerTaillesEnfant(n, c, t[i]);
    n = c;
  }
  return n->keys()[N - 1];
}
