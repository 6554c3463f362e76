/*
 * Records the emptying of a set as one undo entry that keeps the old tree's root and size, so
 * nothing is copied.
 */
#include "listgrid/xi/arbre/JournalRollbackTree.h"

#include "listgrid/xi/arbre/NoeudArbre.h"

void TJournalRollbackTree::AddClearRestore(Node *ARoot) {
  TTransaction *t = FTransactionCourante;
  if (t && !t->FullBackup) {
    auto *op = static_cast<TypeOpRollback *>(Allouer());
    op->Genre = opRestore;
    op->Next = FOp;
    op->PData()->Valeur1 = ARoot->size;
    op->PData()->Valeur2 = uint64_t(uintptr_t(ARoot));
    FOp = op;
    t->FullBackup = op;
    ++FNbBackups;
  } else {
    // Also reached with no transaction open, when no rollback could want the tree back.
    FBackupMemFree(ARoot);
  }
}
