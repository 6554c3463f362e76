// The undo journal of one container of the store: for each change, the operation that undoes it,
// in a chain from newest to oldest, nested transaction levels, and at most one full backup per
// level (taken when the container is emptied). Its records come from its own block allocator.
#pragma once
#include <cstdint>
#include <functional>

#include "listgrid/xi/memoire/AllocateurParBloc.h"

// The operation that undoes a change.
enum TypeGenreRollback : uint8_t {
  opInsert = 0,
  opDel = 1,
  opMove = 2,
  opRestore = 3,
  opSet = 4,
};

// The two values of an operation: a position, rank or count, and a value wide enough for an
// article reference or a saved array.
struct TypeDonneesRollback {
  int32_t Valeur1;
  uint64_t Valeur2;

  void *Pointeur() const { return reinterpret_cast<void *>(uintptr_t(Valeur2)); }
};

// Frees a saved backup (an array, a tree).
using TypeLiberationBackup = std::function<void(void *)>;

// One journal record; its auxiliary data follows it in the same element.
struct TypeOpRollback {
  TypeOpRollback *Next;  // the next older operation
  TypeGenreRollback Genre;

  TypeDonneesRollback *PData() {
    return reinterpret_cast<TypeDonneesRollback *>(reinterpret_cast<std::byte *>(this) +
                                                   sizeof(TypeOpRollback));
  }
  // For an opRestore: frees the saved data (through AMemFree, or the memory manager) unless it
  // is already released; answers whether something was released.
  bool ReleaseBackup(const TypeLiberationBackup &AMemFree);
};

// One open transaction level.
struct TTransaction {
  TTransaction *Next = nullptr;      // the enclosing level
  TypeOpRollback *PrevOp = nullptr;  // the newest operation when the level was opened
  TypeOpRollback *FullBackup = nullptr;
};

class TJournalRollback : public TAllocateurParBloc {
 public:
  // Records of the operation plus ATailleMaxAuxData bytes, first block of 3.
  explicit TJournalRollback(int32_t ATailleMaxAuxData);
  ~TJournalRollback() override;

  void InitNewTrans();
  // Nothing while the current level has a full backup (it restores everything anyway).
  void AddOp(TypeGenreRollback AGenre, int32_t AValeur1, uint64_t AValeur2) {
    if (FTransactionCourante && FTransactionCourante->FullBackup) return;
    auto *op = static_cast<TypeOpRollback *>(Allouer());
    op->Genre = AGenre;
    op->Next = FOp;
    op->PData()->Valeur1 = AValeur1;
    op->PData()->Valeur2 = AValeur2;
    FOp = op;
  }
  // Ends the current level, releasing its backup; its operations stay in the chain.
  void CloseTrans();
  // Drops every operation newer than the current level's backup.
  void ReleaseOpsAfterBackup();
  void ReleaseOp(TypeOpRollback *AOp) { Liberer(AOp); }
  // Releases a backup operation's data through the journal's freeing method.
  bool ReleaseBackup(TypeOpRollback *AOp);
  // Closes every level and releases every operation and the backups still held, keeping the
  // blocks: the journal is then as new, ready for the next outermost level.
  void Reinitialiser();
  // A journal of at most this many bytes is kept for the next level rather than freed.
  static constexpr std::size_t OctetsJournalGarde = 4096;

  int32_t FNbBackups = 0;
  TypeOpRollback *FOp = nullptr;
  TTransaction *FTransactionCourante = nullptr;
  int32_t FNbTrans = 0;
  TypeLiberationBackup FBackupMemFree;

 private:
  TTransaction *FTransactionLibre = nullptr;  // the level closed last, for the next one
};

class TJournalRollbackCollection : public TJournalRollback {
 public:
  using TJournalRollback::TJournalRollback;
  // The full backup of an array being emptied (see the collections: every caller passes 0, the
  // array itself then goes to the journal or is freed, and the caller is left without one).
  void AddRestore(int32_t &ACount, int32_t &ACapacity, void *&AData, int32_t AItemSize);
};
