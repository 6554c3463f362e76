// Comparison of two records on an ordered list of fields, as an index or a sort field declares
// it: "nom" ascending, "!nom" descending, "nom^" a text compared without case and accents.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include <QString>
#include <QStringList>

#include "listgrid/xi/champs/InfosChamps.h"
#include "platform/base/Exceptions.h"

// A comparer cannot be built from an index declaration.
DECLARE_EXCEPTION(EExceptionErreurCreationIndex, Exception);

// One sort criterion. Its comparer is set through FixerComparateur.
struct TypeComparateur {
  TInfoChamp *FField = nullptr;
  std::size_t FOffset = 0;
  ComPtr<IComparateurNonType> FComparateur;
  bool FInverse = false;

  int32_t AppliquerComparateur(const void *a, const void *b) const {
    const void *champA = static_cast<const unsigned char *>(a) + FOffset;
    const void *champB = static_cast<const unsigned char *>(b) + FOffset;
    const int32_t r =
        fonction_ ? fonction_(champA, champB) : FComparateur->Comparer(champA, champB);
    return FInverse ? -r : r;
  }
  QString ToString() const;
  // FComparateur's function when it only wraps one (the comparers of the basic types).
  void FixerComparateur(ComPtr<IComparateurNonType> AComparateur);
  TypeFoncComparaisonNonType Fonction() const { return fonction_; }

 private:
  TypeFoncComparaisonNonType fonction_ = nullptr;
};

// A record's integer field read as a number that orders as its criterion does (a descending
// criterion reads the complement), so that a sort can compare most records on numbers it holds.
struct TCleEntiere {
  enum TGenre : uint8_t { Entier32, Cardinal32, Entier64 };
  std::size_t FOffset = 0;
  TGenre FGenre = Entier32;
  bool FInverse = false;

  int64_t Lire(const void *ARecord) const {
    const unsigned char *p = static_cast<const unsigned char *>(ARecord) + FOffset;
    int64_t v;
    if (FGenre == Entier64) {
      std::memcpy(&v, p, sizeof v);
    } else if (FGenre == Entier32) {
      int32_t x;
      std::memcpy(&x, p, sizeof x);
      v = x;
    } else {
      uint32_t x;
      std::memcpy(&x, p, sizeof x);
      v = x;
    }
    return FInverse ? ~v : v;
  }
  // A 32-bit field's key as an unsigned number in the same order (the complement of a
  // descending criterion stays within 32 bits), for structures that keep keys of that size.
  bool Sur32Bits() const { return FGenre != Entier64; }
  uint32_t Reduire(int64_t ACle) const {
    return FGenre == Entier32 ? uint32_t(ACle) ^ 0x80000000u : uint32_t(ACle);
  }
};

class TComparateurChamps {
 public:
  // One criterion per name, in order. Raises EExceptionErreurCreationIndex for an unknown name
  // or a field without comparer, the criteria then emptied.
  void CreerDepuisChamps(const QStringList &AChamps, const TInfosChamps *AInfosChamps);
  // One ascending criterion per descriptor.
  void CreerDepuisInfosChamps(const std::vector<TInfoChamp *> &ATableauChamps);

  // The first ALevel criteria (all when ALevel <= 0): the first non-zero result, else 0.
  [[gnu::always_inline]] int32_t ComparerArticles(const void *ARecord1, const void *ARecord2,
                                                  int32_t ALevel = 0) const {
    // With one criterion (whatever the level) its answer is passed on as it is: the loop tested
    // it for 0 with a jump, which keys often equal (a few distinct ones) made the processor
    // guess wrong, on the path each comparison of a sort waits for. Forced into the caller:
    // holding both paths, the function was left out of line in the sorts.
    if (FNbChamps == 1) return FComparateurs.front().AppliquerComparateur(ARecord1, ARecord2);
    return ComparerSurPlusieurs(ARecord1, ARecord2, ALevel);
  }

  // The first criterion as an integer key when its comparer is the plain comparison of a 32- or
  // 64-bit integer field; False otherwise (a text, a registered comparer of its own, no criterion).
  bool CleEntiere(TCleEntiere &ACle) const;

  std::vector<TInfoChamp *> GetChamps() const;
  QString ToString() const;

  std::vector<TypeComparateur> FComparateurs;
  int32_t FNbChamps = 0;

 private:
  int32_t ComparerSurPlusieurs(const void *ARecord1, const void *ARecord2, int32_t ALevel) const {
    const int32_t n = (ALevel <= 0 || ALevel > FNbChamps) ? FNbChamps : ALevel;
    for (int32_t i = 0; i < n; ++i)
      if (const int32_t r =
              FComparateurs[static_cast<std::size_t>(i)].AppliquerComparateur(ARecord1, ARecord2))
        return r;
    return 0;
  }
};
