/*
 * Chains undo records from newest to oldest and notes on that chain where each transaction level
 * began. Closing a level leaves its records in the chain for the enclosing one to undo. A backup's
 * data belongs to its opRestore record until released, and FNbBackups counts the backups still
 * held.
 */
#include "listgrid/xi/journal/JournalRollback.h"

#include <cstdlib>
#include <cstring>

bool TypeOpRollback::ReleaseBackup(const TypeLiberationBackup &AMemFree) {
  TypeDonneesRollback *d = PData();
  // A negative count marks a backup already released: one freed when its level closed is met again
  // in the chain by Reinitialiser and must not be freed twice.
  if (d->Valeur1 < 0) return false;
  if (void *p = d->Pointeur()) {
    if (AMemFree)
      AMemFree(p);
    else
      std::free(p);
  }
  d->Valeur1 = -1;
  d->Valeur2 = 0;
  return true;
}

TJournalRollback::TJournalRollback(int32_t ATailleMaxAuxData)
    : TAllocateurParBloc(int32_t(sizeof(TypeOpRollback)) + ATailleMaxAuxData, 3) {}

TJournalRollback::~TJournalRollback() {
  while (FTransactionCourante) CloseTrans();
  delete FTransactionLibre;
}

void TJournalRollback::InitNewTrans() {
  // The level closed last is reused: a store opens one around many single changes.
  TTransaction *t = FTransactionLibre ? FTransactionLibre : new TTransaction;
  FTransactionLibre = nullptr;
  *t = TTransaction{};
  t->Next = FTransactionCourante;
  // The head of the chain at this moment bounds the level: a rollback undoes the records newer
  // than it and stops there.
  t->PrevOp = FOp;
  FTransactionCourante = t;
  ++FNbTrans;
}

bool TJournalRollback::ReleaseBackup(TypeOpRollback *AOp) {
  bool libere = AOp->ReleaseBackup(FBackupMemFree);
  if (libere) --FNbBackups;
  return libere;
}

void TJournalRollback::CloseTrans() {
  TTransaction *t = FTransactionCourante;
  if (!t) return;
  if (t->FullBackup) ReleaseBackup(t->FullBackup);
  FTransactionCourante = t->Next;
  if (FTransactionLibre)
    delete t;
  else
    FTransactionLibre = t;
  --FNbTrans;
}

void TJournalRollback::Reinitialiser() {
  while (FTransactionCourante) CloseTrans();
  while (TypeOpRollback *op = FOp) {
    FOp = op->Next;
    if (op->Genre == opRestore) ReleaseBackup(op);
    ReleaseOp(op);
  }
}

void TJournalRollback::ReleaseOpsAfterBackup() {
  TTransaction *t = FTransactionCourante;
  if (!t || !t->FullBackup) return;
  // The backup itself stays at the head, so that the rollback restores the array first and then
  // undoes the older records.
  while (FOp && FOp != t->FullBackup) {
    TypeOpRollback *op = FOp;
    FOp = op->Next;
    // An inner level's backup released at its commit has nothing left to free.
    if (op->Genre == opRestore) ReleaseBackup(op);
    ReleaseOp(op);
  }
}

void TJournalRollbackCollection::AddRestore(int32_t &ACount, int32_t &ACapacity, void *&AData,
                                            int32_t AItemSize) {
  TTransaction *t = FTransactionCourante;
  // Only the first emptying in a level is saved: later contents of the array vanish when that
  // backup is restored.
  if (t && !t->FullBackup) {
    uint64_t sauve;
    if (AItemSize != 0) {
      std::size_t octets = std::size_t(AItemSize) * std::size_t(ACount);
      void *copie = octets ? std::malloc(octets) : nullptr;
      if (octets) std::memcpy(copie, AData, octets);
      sauve = uintptr_t(copie);
    } else {
      sauve = uintptr_t(AData);
    }
    auto *op = static_cast<TypeOpRollback *>(Allouer());
    op->Genre = opRestore;
    op->Next = FOp;
    op->PData()->Valeur1 = ACount;
    op->PData()->Valeur2 = sauve;
    FOp = op;
    t->FullBackup = op;
    ++FNbBackups;
  } else if (AItemSize == 0) {
    std::free(AData);
  }
  if (AItemSize == 0) {
    ACount = 0;
    ACapacity = 0;
    AData = nullptr;
  }
}
