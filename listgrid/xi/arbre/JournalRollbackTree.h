// The undo journal of a B+ tree set: a rollback journal whose full backup is a whole saved tree,
// released through the set's own tree-freeing method.
#pragma once
#include "listgrid/xi/journal/JournalRollback.h"

struct Node;

class TJournalRollbackTree : public TJournalRollback {
 public:
  TJournalRollbackTree() : TJournalRollback(int32_t(sizeof(TypeDonneesRollback))) {}
  // Keeps the tree being emptied as the current level's backup (opRestore: size, root), or frees
  // it when the level already has an older, sufficient one.
  void AddClearRestore(Node *ARoot);
};
