// The nodes of the B+ tree set and the positions in its leaves: one allocation per node (the
// fields, the key slots, and for an inner node its child array, its children's sizes and the
// running totals of those sizes), every node knowing how many values its subtree holds, each
// level a doubly linked list. The searches here work on any node (the sorted indexes of the
// store call them on the root with searchers of their own).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct Node;

// Compares two values: negative, 0 or positive.
using NodeComparer = std::function<int(uint32_t, uint32_t)>;
// Compares a node key with the sought key: negative when the key comes first.
using NodeSearcher = std::function<int(uint32_t)>;

// A position in a leaf: index may be keysCount (after the last key) or -1 (before the first
// value, or past the very end after Next).
struct LeafNodeRef {
  Node *node = nullptr;
  int32_t index = -1;
  bool found = false;

  // The key at index, 0 outside the keys.
  inline uint32_t Value() const;
  // Advances across leaves; False at the very end (index becomes -1) or when index is negative.
  inline bool Next();
  // A position after the last key of a leaf moves to the first key of the next leaf.
  void NextRealRef();
  bool AfterLastElemFromInnerNode() const;
  bool IsMaxElem() const;
  // The rank of the position (1 = first), from the subtree sizes, without scanning values.
  int32_t GetOrder(int32_t rootSize) const;
};

struct Node {
  Node **children;  // nil for a leaf; else inside this allocation, after the key slots
  // Where the children's sizes and their running totals start in an inner node's allocation
  // (after the children), in bytes from the node. Both offsets and the two fields below take 16
  // bits each so that the leaves do not grow.
  int16_t decalageTailles;
  int16_t decalageTotaux;
  // The index of this node in its parent's children. Keeping a child's size in its parent, and
  // ranking a position, then climb without searching each parent for the child, which cost a
  // scan of up to a node's width of cold pointers per level. A root's is 0: it was made fresh,
  // or it was its parent's only child, so it is already right when a split gives it a parent.
  int16_t placeDansParent;
  // How many of an inner node's leading totals are up to date. A change of a child's size only
  // lowers it (one write a level, where keeping the totals themselves rewrote every total after
  // the child); the next rank of a position that reads the node brings them up to date once, so
  // such ranks read one total a level instead of summing the sizes before the child.
  int16_t totauxValides;
  int32_t size;       // values in the subtree
  int32_t keysCount;  // -1: the children were handed to another node
  Node *pParent;
  Node *pLeft;
  Node *pRight;
  // The key slots follow.

  uint32_t *keys() { return reinterpret_cast<uint32_t *>(this + 1); }
  const uint32_t *keys() const { return reinterpret_cast<const uint32_t *>(this + 1); }
  bool isLeaf() const { return children == nullptr; }
  // An inner node's counts[i] == children[i]->size: a rank is counted from one node per level
  // instead of one cache line per sibling.
  int32_t *counts() {
    return reinterpret_cast<int32_t *>(reinterpret_cast<std::byte *>(this) + decalageTailles);
  }
  const int32_t *counts() const {
    return reinterpret_cast<const int32_t *>(reinterpret_cast<const std::byte *>(this) +
                                             decalageTailles);
  }
  // An inner node's totals()[i]: the values of children 0 to i - 1 (totals()[0] == 0); only the
  // first totauxValides are up to date, RendreTotaux brings them up to a child.
  int32_t *totaux() {
    return reinterpret_cast<int32_t *>(reinterpret_cast<std::byte *>(this) + decalageTotaux);
  }
  const int32_t *totaux() const {
    return reinterpret_cast<const int32_t *>(reinterpret_cast<const std::byte *>(this) +
                                             decalageTotaux);
  }
  // The sizes from child AEnfant on changed, or children from AEnfant + 1 on came or went: the
  // totals after AEnfant are stale.
  void InvaliderTotaux(int32_t AEnfant) {
    // Tested first: a set changed with no rank of a position in between writes nothing here.
    if (totauxValides > AEnfant + 1) totauxValides = int16_t(AEnfant + 1);
  }
  // The totals through child AEnfant up to date. A reading of the tree may call it: a set is
  // read and changed from one thread at a time.
  void RendreTotaux(int32_t AEnfant) {
    if (totauxValides <= AEnfant) CalculerTotaux(AEnfant);
  }
  void CalculerTotaux(int32_t AEnfant);

  // Binary search of the keys; on a miss AIndex is the insertion position.
  bool Search(const NodeSearcher &ASearcher, int32_t &AIndex) const {
    return SearchAvec(ASearcher, AIndex);
  }
  template <class F>
  bool SearchAvec(const F &ASearcher, int32_t &AIndex) const {
    const uint32_t *k = keys();
    return SearchIndexe([&](int32_t i) { return ASearcher(k[i]); }, AIndex);
  }
  // The same search, the searcher getting the slot index (to read what a set keeps beside it).
  template <class F>
  bool SearchIndexe(const F &ASearcher, int32_t &AIndex) const {
    int32_t lo = 0, hi = keysCount - 1;
    while (lo <= hi) {
      int32_t mid = int32_t(uint32_t(lo + hi) >> 1);
      int c = ASearcher(mid);
      if (c < 0) {
        lo = mid + 1;
      } else if (c > 0) {
        hi = mid - 1;
      } else {
        AIndex = mid;
        return true;
      }
    }
    AIndex = lo;
    return false;
  }
  // The same answer for the natural order of unsigned values: the keys being sorted and distinct,
  // the insertion position is the count of smaller keys. Every key is counted, with no branch on
  // what is read, so the processor asks for all the node's lines at once: stopping at the first
  // line holding a key not smaller made each line wait for the guess about the one before, and
  // a wrong guess (one in two on random values) for that line's cache miss.
  bool SearchNaturel(uint32_t AVal, int32_t &AIndex) const {
    const uint32_t *k = keys();
    const int32_t n = keysCount;
    int32_t inferieurs = 0;
    for (int32_t j = 0; j < n; ++j) inferieurs += k[j] < AVal;
    AIndex = inferieurs;
    return inferieurs < n && k[inferieurs] == AVal;
  }
  // Asks for the bytes [this, this + AOctets) (the fields and the slots a search reads) as soon
  // as the node is known: its header and its key lines then arrive together instead of one
  // after the other. Only a hint: nothing is read, so a size past the node's end is harmless.
  void Precharger(int32_t AOctets) const {
    const char *p = reinterpret_cast<const char *>(this);
    for (int32_t o = 0; o < AOctets; o += 64) __builtin_prefetch(p + o);
    __builtin_prefetch(p + AOctets - 1);
  }

  // The position of a value or of its insertion point. A value found in an inner node is the
  // first value of the leftmost leaf of the subtree on the key's right.
  LeafNodeRef FindRef(const NodeSearcher &ASearcher) {
    return FindRefAvec([&](const Node &n, int32_t &i) { return n.Search(ASearcher, i); });
  }
  // AChercher(node, out index) -> found: the search of one node. APrecharge: the bytes of each
  // node the search reads, asked for as soon as the node is chosen (0: none).
  template <class Chercher>
  LeafNodeRef FindRefAvec(const Chercher &AChercher, int32_t APrecharge = 0) {
    Node *n = this;
    for (;;) {
      int32_t i;
      bool trouve = AChercher(*n, i);
      if (n->isLeaf()) return {n, i, trouve};
      if (trouve) {
        n = n->children[i + 1];
        while (!n->isLeaf()) n = n->children[0];
        return {n, 0, true};
      }
      n = n->children[i];
      if (APrecharge) n->Precharger(APrecharge);
    }
  }
  LeafNodeRef FindNThRef(int32_t N);
  // IsLast: the position after rank N - 1 instead of the position of rank N.
  LeafNodeRef FindNThRefForInsert(int32_t N, bool IsLast);
  LeafNodeRef FindLastRefForInsert();
  uint32_t GetMin();
  uint32_t GetMax();
  std::vector<uint32_t> GetItems();
  // The value of rank N (from 1), 0 out of range.
  uint32_t FindNThElement(int32_t N);
  Node *LeftmostLeaf();
  Node *RightmostLeaf();
};
// The child of an inner node holding rank N (from 1) among its ANbEnfants children of sizes
// ATailles; N becomes the rank within that child. N must not pass the sizes' total. The sizes
// are first summed eight at a time: child by child, a rank walk through full nodes (about 25
// steps a level at 10^6 values) cost more than reaching the nodes, even when they were in cache.
inline int32_t EnfantDuRang(const int32_t *ATailles, int32_t ANbEnfants, int32_t &N) {
  int32_t i = 0;
  for (; i + 8 <= ANbEnfants; i += 8) {
    const int32_t *t = ATailles + i;
    const int32_t huit = (t[0] + t[1]) + (t[2] + t[3]) + ((t[4] + t[5]) + (t[6] + t[7]));
    if (N <= huit) break;
    N -= huit;
  }
  for (;; ++i) {
    if (N <= ATailles[i] || i == ANbEnfants - 1) return i;
    N -= ATailles[i];
  }
}

static_assert(sizeof(Node) % alignof(uint32_t) == 0);
static_assert(sizeof(Node) == 48, "a leaf of degree 32 fills 304 bytes, a multiple of 16");

uint32_t LeafNodeRef::Value() const {
  return node && index >= 0 && index < node->keysCount ? node->keys()[index] : 0;
}

bool LeafNodeRef::Next() {
  if (index < 0) return false;
  ++index;
  if (index < node->keysCount) return true;
  if (node->pRight) {
    node = node->pRight;
    index = 0;
    return true;
  }
  index = -1;
  return false;
}
