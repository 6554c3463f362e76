// An ordered set of 32-bit values in a B+ tree whose nodes count the values below them, so that
// besides membership it answers the value of rank N and the rank of a position in logarithmic
// time. The order is a comparison method (unsigned order without one). The set takes part in
// the store's transactions through its own rollback journal.
//
// A set may also keep beside each value a 32-bit key computed from it when it enters (the
// sorted indexes keep there the first key field of the article a number stands for): a search
// then decides most steps on the node it already holds instead of fetching the value's record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "listgrid/xi/arbre/JournalRollbackTree.h"
#include "listgrid/xi/arbre/NoeudArbre.h"
#include "listgrid/xi/memoire/AllocateurParBloc.h"

struct TreeParams {
  std::function<Node *()> allocInner;
  std::function<void(Node *)> releaseInner;
  std::function<Node *()> allocLeaf;
  std::function<void(Node *)> releaseLeaf;
  int32_t innerSize = 0;
  int32_t leafSize = 0;
  int32_t minkeys = 0;
  int32_t maxkeys = 0;
  NodeComparer comparer;  // empty: unsigned order
};

class BTreeSet {
 public:
  // The degree of every set of the store (31 to 63 keys per node but the root).
  static constexpr int32_t DegreStore = 32;
  // The largest degree: an inner node's offsets to its sizes and totals are kept in 16 bits,
  // and an inner node of this degree with keys is 28,864 bytes.
  static constexpr int32_t DegreMax = 600;
  // More levels than a tree of 2^31 values of the smallest degree can have.
  static constexpr int32_t ProfondeurMax = 64;
  // Nodes come in blocks of this many at first, fewer when so many would pass the blocks' limit.
  static constexpr int32_t NoeudsPremierBloc = 16;
  // The node blocks stop growing at this size. A tree's nodes take about 6 bytes per value, and
  // under the allocators' usual limit (1 MiB) the part of the last block not handed out yet
  // added up to half a byte per value at 10^6 values, more below while the blocks still grew.
  static constexpr std::size_t OctetsBlocNoeudsMax = std::size_t(16) << 10;

  // The key kept beside a value, read when the value enters the set.
  using FonctionCle = std::function<uint32_t(uint32_t)>;

  // degree from 3 to DegreMax (EArgumentOutOfRangeException otherwise). With ACle, every value
  // keeps its key.
  explicit BTreeSet(int32_t degree = DegreStore, NodeComparer AComparer = {},
                    FonctionCle ACle = {});
  virtual ~BTreeSet();
  BTreeSet(const BTreeSet &) = delete;
  BTreeSet &operator=(const BTreeSet &) = delete;

  int32_t Count() const { return root->size; }
  bool IsEmpty() const { return root->size == 0; }
  int32_t Len() const { return root->size; }

  bool Contains(uint32_t AVal) const;
  // False (nothing changed) when an equal value is present.
  bool Add(uint32_t AVal);
  // False when absent.
  bool Remove(uint32_t AVal);
  void Clear();
  std::vector<uint32_t> GetItems() const { return root->GetItems(); }
  // The value of rank N (from 1); 0 out of range.
  uint32_t FindNThElement(int32_t N) const { return root->FindNThElement(N); }
  LeafNodeRef FindNodeRef(uint32_t ASearchVal) const;
  LeafNodeRef FindNThElementNodeRef(int32_t N) const { return root->FindNThRef(N); }
  // Inserts AVal at a position found by the caller's own search (or FindNThRefForInsert); the
  // caller answers for the order. The position is stale after any other change.
  void InsertAt(const LeafNodeRef &ARef, uint32_t AVal);
  // The same with the value's key given (a caller that already holds it spares its reading).
  void InsertAt(const LeafNodeRef &ARef, uint32_t AVal, uint32_t ACle);
  // Appends AVal after the greatest value; the caller answers for the order.
  void Append(uint32_t AVal) { InsertAt(root->FindLastRefForInsert(), AVal); }
  void Append(uint32_t AVal, uint32_t ACle) { InsertAt(root->FindLastRefForInsert(), AVal, ACle); }
  // Removes the value of rank N (from 1) and answers it; False when N is out of range.
  bool DeleteNth(int32_t N);
  // Gives the value of rank N a new kept key (with AvecCles only), the caller answering for the
  // order: a key change that leaves the value at its rank costs no removal, insertion nor
  // rebalancing. A rollback gives the former key back. False when N is out of range.
  bool ChangerCle(int32_t N, uint32_t ACle);
  // The same for the value at APlace, a position in a leaf of rank N that the caller holds from
  // a search since which nothing changed: no descent.
  void ChangerCle(const LeafNodeRef &APlace, int32_t N, uint32_t ACle);

  void InitTrans();
  // Each ends the innermost level (EInvalidOperation without one).
  void Commit();
  void Rollback();

  Node *Root() const { return root; }
  bool AvecCles() const { return bool(FCle); }
  // The keys beside a node's values (inner nodes' separators included), with AvecCles only.
  uint32_t *Cles(Node *ANode) const { return ANode->keys() + 2 * degre_; }
  const uint32_t *Cles(const Node *ANode) const { return ANode->keys() + 2 * degre_; }
  const TreeParams &Params() const { return FParams; }
  const TJournalRollbackTree *Journal() const { return FJournal; }
  // The bytes of a node a search by value reads: its fields, its value slots and the keys kept
  // beside them (a leaf's whole allocation; an inner node's part before its children).
  int32_t OctetsRecherche() const { return FParams.leafSize; }
  // Bytes the two node allocators obtained from the memory manager.
  std::size_t OctetsNoeuds() const {
    return FAllocInner.OctetsObtenus() + FAllocLeaf.OctetsObtenus();
  }

 protected:
  // Called before every change (the store's index overrides it).
  virtual void AvantModification() {}

 private:
  // The first block's count of nodes of ATailleNoeud bytes.
  static int32_t NoeudsPremierBlocDe(int32_t ATailleNoeud);
  Node *NouvelleFeuille();
  Node *NouveauNoeudInterne();
  void LibererNoeud(Node *ANode);
  void LibererArbre(Node *ANode);
  uint32_t CleDe(uint32_t AVal) const { return FCle ? FCle(AVal) : 0; }
  uint32_t CleA(const Node *ANode, int32_t AIndex) const { return FCle ? Cles(ANode)[AIndex] : 0; }
  // The slot moves below carry the keys along with the values.
  void Deplacer(Node *ANode, int32_t ADest, int32_t ASource, int32_t ANombre);
  void Copier(Node *ADest, int32_t AIndexDest, const Node *ASource, int32_t AIndexSource,
              int32_t ANombre);
  void Poser(Node *ANode, int32_t AIndex, uint32_t AVal, uint32_t ACle);
  // The size of ANode and of its ancestors, each also where its parent keeps it.
  void AjouterATailles(Node *ANode, int32_t ADelta);
  // Nothing changes when it raises (the split nodes are obtained first).
  void InsererA(Node *ALeaf, int32_t AIndex, uint32_t AVal, uint32_t ACle);
  // InsererA with its undo record in the journal.
  void InsererJournalise(const LeafNodeRef &ARef, uint32_t AVal, uint32_t ACle);
  void SupprimerA(Node *ALeaf, int32_t AIndex);
  void MettreAJourSeparateurMin(Node *ANode, uint32_t AVal, uint32_t ACle);
  // ANouveau: the node (of the child's kind) that takes the child's upper half.
  void Scinder(Node *AParent, int32_t AEnfant, Node *ANouveau);
  void Equilibrer(Node *ANode);
  void Fusionner(Node *AParent, int32_t AEnfant);
  void ReduireRacine();
  // Leaves kept full: a full leaf about to split first hands values to a sibling with room.
  // ALeaf is full and has a parent; AIndex (the insertion point) follows the values that stay.
  // True when room was made (nothing is allocated: it cannot fail).
  bool Deverser(Node *ALeaf, int32_t &AIndex);
  // Moves values between the leaves AEnfant and AEnfant + 1 of AParent until the left one holds
  // ANbGauche, sizes and separator following.
  void Transferer(Node *AParent, int32_t AEnfant, int32_t ANbGauche);
  // Child AEnfant of AParent, a leaf, has just split into AEnfant + 1: the two share evenly with
  // their neighbours under the same parent, so that the split of a leaf between full ones leaves
  // four leaves three quarters full (three two thirds full at an end of the parent) instead of
  // two half full.
  void RepartirAvecVoisines(Node *AParent, int32_t AEnfant);
  // The inner node's children move with their sizes, the separators rotating through the
  // parent; ANombre > 0 moves the right node's first children to the left one, < 0 the left
  // one's last children to the right one.
  void TransfererEnfants(Node *AParent, int32_t AEnfant, int32_t ANombre);
  // Whether ANode, a full inner node whose child AEnfant is about to split, gives children to a
  // sibling instead of splitting: only when that child is its last (its first) and the sibling on
  // its left (its right) has room, as values coming in order make it. Under random insertions
  // inner nodes split as before: fuller ones made every search count more keys a level (about
  // a tenth slower at 10^6 values) for a quarter of a byte per value.
  bool VoisinAvecPlace(const Node *ANode, int32_t AEnfant) const;
  // ANode, an inner node one key over its maximum whose child AEnfantScinde has just split (and
  // for which VoisinAvecPlace answered True), fills that sibling.
  void DeverserInterne(Node *ANode, int32_t AEnfantScinde);
  // The children from ADe on are at their index: each tells its parent's counts where it stands.
  static void Replacer(Node *AParent, int32_t ADe);

  int32_t degre_;
  Node *root = nullptr;
  TAllocNodes FAllocInner;
  TAllocNodes FAllocLeaf;
  TreeParams FParams;
  FonctionCle FCle;
  // Ends the journal of an outermost level that has been committed or rolled back.
  void FinirJournal(TJournalRollbackTree *AJournal);
  static constexpr std::size_t OctetsJournalGarde = 4096;

  TJournalRollbackTree *FJournal = nullptr;
  TJournalRollbackTree *FJournalLibre = nullptr;  // emptied, kept for the next level
};
