// An array of small values (numbers, article references) whose changes can be undone by nested
// transactions: insert, delete, move and replace are journaled while a transaction is open, and
// a collection outside any transaction has no journal and pays nothing for it.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "listgrid/xi/journal/JournalRollback.h"
#include "platform/base/ALaSortie.h"

namespace xi_detail {
[[noreturn]] void PositionHorsLimites(int32_t APos, int32_t ACount);
[[noreturn]] void SansTransaction();
}  // namespace xi_detail

template <class T>
class TCollection_Transactionnelle {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(uint64_t));

 public:
  // The first array holds this many items.
  static constexpr int32_t CapaciteInitiale = 20;

  TCollection_Transactionnelle() = default;
  virtual ~TCollection_Transactionnelle() {
    std::free(FItems);
    delete FJournal;
    delete FJournalLibre;
  }
  TCollection_Transactionnelle(const TCollection_Transactionnelle &) = delete;
  TCollection_Transactionnelle &operator=(const TCollection_Transactionnelle &) = delete;

  int32_t Count() const { return FCount; }
  int32_t Capacity() const { return FCapacity; }
  // The item at APos (ERangeError out of 0..Count-1).
  T Item(int32_t APos) const {
    VerifierPosition(APos, FCount - 1);
    return FItems[APos];
  }
  std::vector<T> Items() const { return std::vector<T>(begin(), end()); }
  const T *begin() const { return FItems; }
  const T *end() const { return FItems + FCount; }

  // Positions are checked (ERangeError) before anything changes.
  void Insert(int32_t APos, T AVal) {
    VerifierPosition(APos, FCount);
    // Room and journal record first: once the array changes nothing can fail, so a change that
    // raises leaves nothing behind that a rollback could not undo.
    if (FCount == FCapacity) Agrandir();
    if (FJournal) JournaliserInsertion(APos);
    if (APos < FCount)
      std::memmove(FItems + APos + 1, FItems + APos, std::size_t(FCount - APos) * sizeof(T));
    FItems[APos] = AVal;
    ++FCount;
  }

  T Delete(int32_t APos) {
    VerifierPosition(APos, FCount - 1);
    T v = FItems[APos];
    if (FJournal) FJournal->AddOp(opInsert, APos, VersJournal(v));
    --FCount;
    if (APos < FCount) {
      std::memmove(FItems + APos, FItems + APos + 1, std::size_t(FCount - APos) * sizeof(T));
      std::memset(static_cast<void *>(FItems + FCount), 0, sizeof(T));
    }
    return v;
  }

  void MoveItem(int32_t ADe, int32_t AVers) {
    VerifierPosition(ADe, FCount - 1);
    VerifierPosition(AVers, FCount - 1);
    if (ADe == AVers) return;
    if (FJournal) FJournal->AddOp(opMove, AVers, uint64_t(uint32_t(ADe)));
    T v = FItems[ADe];
    if (ADe < AVers)
      std::memmove(FItems + ADe, FItems + ADe + 1, std::size_t(AVers - ADe) * sizeof(T));
    else
      std::memmove(FItems + AVers + 1, FItems + AVers, std::size_t(ADe - AVers) * sizeof(T));
    FItems[AVers] = v;
  }

  // Replaces the item at APos and answers the former one.
  T RemplacerArticle(int32_t APos, T AArticle) {
    VerifierPosition(APos, FCount - 1);
    T ancien = FItems[APos];
    if (FJournal) FJournal->AddOp(opSet, APos, VersJournal(ancien));
    FItems[APos] = AArticle;
    return ancien;
  }

  // Inside a transaction the array goes to the journal as the level's backup (or is freed when
  // the level already has one); outside, it is kept for reuse.
  void Clear() {
    if (FJournal) {
      void *donnees = FItems;
      FJournal->AddRestore(FCount, FCapacity, donnees, 0);
      FItems = static_cast<T *>(donnees);
    } else {
      FCount = 0;
    }
  }

  // Room for ACapacite items: inserts up to it then never fail for want of memory.
  void Reserver(int32_t ACapacite) {
    if (ACapacite <= FCapacity) return;
    void *p = std::realloc(FItems, std::size_t(ACapacite) * sizeof(T));
    if (!p) throw std::bad_alloc();
    FItems = static_cast<T *>(p);
    FCapacity = ACapacite;
  }

  // Opens a level; when it raises, no level was opened.
  void InitTrans() {
    if (FJournal) {
      FJournal->InitNewTrans();
      return;
    }
    TJournalRollbackCollection *j =
        FJournalLibre ? FJournalLibre
                      : new TJournalRollbackCollection(int32_t(sizeof(TypeDonneesRollback)));
    auto oublier = ALaSortie([&] {
      if (j != FJournalLibre) delete j;
    });
    j->InitNewTrans();
    oublier.release();
    if (j == FJournalLibre) FJournalLibre = nullptr;
    FJournal = j;
  }

  // Ends the innermost level keeping its changes (EInvalidOperation without an open level).
  void Commit() {
    if (!FJournal) xi_detail::SansTransaction();
    if (FJournal->FNbTrans == 1) {
      TJournalRollbackCollection *j = FJournal;
      FJournal = nullptr;
      FinirJournal(j);
      return;
    }
    TTransaction *t = FJournal->FTransactionCourante;
    if (t->FullBackup) {
      if (!t->Next->FullBackup) {
        t->Next->FullBackup = t->FullBackup;
      } else {
        t->FullBackup->ReleaseBackup(nullptr);
        --FJournal->FNbBackups;
      }
      t->FullBackup = nullptr;
    }
    FJournal->CloseTrans();
  }

  // Ends the innermost level undoing its changes (EInvalidOperation without an open level).
  void Rollback() {
    if (!FJournal) xi_detail::SansTransaction();
    TJournalRollbackCollection *j = FJournal;
    FJournal = nullptr;  // the undo steps are not journaled
    j->ReleaseOpsAfterBackup();
    TTransaction *t = j->FTransactionCourante;
    // The records of an outermost level whose journal is freed next go with its blocks: handing
    // them back one by one would write to each of them once more, and in a long transaction they
    // have long left the cache.
    const bool rendreUnParUn = j->FNbTrans > 1 || JournalGarde(j);
    while (j->FOp && j->FOp != t->PrevOp) {
      TypeOpRollback *op = j->FOp;
      j->FOp = op->Next;
      if (op->Genre == opRestore) {
        t->FullBackup = nullptr;
        std::free(FItems);
        FItems = static_cast<T *>(op->PData()->Pointeur());
        FCount = FCapacity = op->PData()->Valeur1;
        op->PData()->Valeur1 = -1;
        op->PData()->Valeur2 = 0;
        --j->FNbBackups;
      } else {
        UndoOp(op->Genre, *op->PData());
      }
      if (rendreUnParUn) j->ReleaseOp(op);
    }
    if (j->FNbTrans == 1) {
      FinirJournal(j);
      return;
    }
    j->FOp = t->PrevOp;
    j->CloseTrans();
    FJournal = j;
  }

  const TJournalRollbackCollection *Journal() const { return FJournal; }

 protected:
  virtual void UndoOp(TypeGenreRollback AGenre, const TypeDonneesRollback &AData) {
    switch (AGenre) {
      case opInsert:
        Insert(AData.Valeur1, DepuisJournal(AData.Valeur2));
        break;
      case opDel:
        if (AData.Valeur2 == 1) {
          Delete(AData.Valeur1);
        } else {
          // A run of appends: they are the last items again once the later changes are undone.
          if (AData.Valeur1 < 0 || uint64_t(FCount - AData.Valeur1) != AData.Valeur2)
            xi_detail::PositionHorsLimites(AData.Valeur1, FCount - 1);
          FCount = AData.Valeur1;
        }
        break;
      case opMove:
        MoveItem(AData.Valeur1, int32_t(uint32_t(AData.Valeur2)));
        break;
      case opSet:
        VerifierPosition(AData.Valeur1, FCount - 1);
        FItems[AData.Valeur1] = DepuisJournal(AData.Valeur2);
        break;
      case opRestore:
        break;
    }
  }

  // The record that takes an inserted item out again (opDel: its position, and how many items
  // from there). Items appended one after another in a level share one record, which a rollback
  // undoes by cutting the array back: a level adding many items reads one record back instead of
  // one each (a long journal read back costs its size in memory traffic).
  void JournaliserInsertion(int32_t APos) {
    TypeOpRollback *dernier = FJournal->FOp;
    const TTransaction *t = FJournal->FTransactionCourante;
    if (APos == FCount && dernier && t && dernier != t->PrevOp && !t->FullBackup &&
        dernier->Genre == opDel) {
      TypeDonneesRollback *d = dernier->PData();
      if (uint64_t(APos - d->Valeur1) == d->Valeur2) {
        ++d->Valeur2;
        return;
      }
    }
    FJournal->AddOp(opDel, APos, 1);
  }

  static uint64_t VersJournal(T v) {
    if constexpr (std::is_pointer_v<T>)
      return uint64_t(reinterpret_cast<uintptr_t>(v));
    else
      return uint64_t(v);
  }
  static T DepuisJournal(uint64_t v) {
    if constexpr (std::is_pointer_v<T>)
      return reinterpret_cast<T>(uintptr_t(v));
    else
      return T(v);
  }

  static void VerifierPosition(int32_t APos, int32_t AMax) {
    if (APos < 0 || APos > AMax) xi_detail::PositionHorsLimites(APos, AMax);
  }

  // The first array holds CapaciteInitiale items, then each growth adds half plus one.
  void Agrandir() {
    int32_t capacite = FItems ? FCount + FCount / 2 + 1 : CapaciteInitiale;
    void *p = std::realloc(FItems, std::size_t(capacite) * sizeof(T));
    if (!p) throw std::bad_alloc();
    FItems = static_cast<T *>(p);
    FCapacity = capacite;
  }

  // Whether the journal of an outermost level is kept, once emptied, for the next one.
  bool JournalGarde(const TJournalRollbackCollection *AJournal) const {
    return !FJournalLibre && AJournal->OctetsObtenus() <= TJournalRollback::OctetsJournalGarde;
  }

  // Ends the journal of an outermost level that has been committed or rolled back: a small one is
  // kept, emptied, for the next level (a store opens one around many single changes).
  void FinirJournal(TJournalRollbackCollection *AJournal) noexcept {
    if (!JournalGarde(AJournal)) {
      delete AJournal;
      return;
    }
    AJournal->Reinitialiser();
    FJournalLibre = AJournal;
  }

  int32_t FCount = 0;
  int32_t FCapacity = 0;
  T *FItems = nullptr;
  TJournalRollbackCollection *FJournal = nullptr;
  TJournalRollbackCollection *FJournalLibre = nullptr;
};

using TCollection_Transactionnelle_Cardinal = TCollection_Transactionnelle<uint32_t>;
