// The iterators of the framework's own list and set: snapshots of the storage taken when the
// iteration begins, so the container may change meanwhile without affecting them.
#pragma once
#include <cstdint>

#include <QList>

#include "core/texte/Generics_Commun.h"

namespace generics_detail {

// Front to back. MoveNext answers whether an element is left and GetCurrent reads it and moves
// on (read each element exactly once per MoveNext).
template <class T>
class TIterateurFwd {
 public:
  TIterateurFwd(const QList<T> &AItems, int32_t ALimIndex) : FItems(AItems), FLimIndex(ALimIndex) {}
  bool MoveNext() const { return FIndexCourant != FLimIndex; }
  // Reading past the end raises ERangeError rather than reading outside the storage.
  const T &GetCurrent() {
    if (FIndexCourant >= FLimIndex) ErreurEtendue();
    return FItems.at(FIndexCourant++);
  }

  // Range-for over the same snapshot.
  struct Fin {};
  const T &operator*() const { return FItems.at(FIndexCourant); }
  TIterateurFwd &operator++() {
    ++FIndexCourant;
    return *this;
  }
  bool operator!=(Fin) const { return FIndexCourant != FLimIndex; }

 private:
  QList<T> FItems;
  int32_t FLimIndex;
  int32_t FIndexCourant = 0;
};

// Back to front, with the same shape: FIndexCourant starts at the last element and FLimIndex is
// the position before the first one. Returned by Rev, it is also what a range-for walks over.
template <class T>
class TIterateurRev {
 public:
  TIterateurRev(const QList<T> &AItems, int32_t ACount)
      : FItems(AItems), FLimIndex(-1), FIndexCourant(ACount - 1) {}
  bool MoveNext() const { return FIndexCourant != FLimIndex; }
  const T &GetCurrent() {
    if (FIndexCourant <= FLimIndex) ErreurEtendue();
    return FItems.at(FIndexCourant--);
  }

  struct Fin {};
  const T &operator*() const { return FItems.at(FIndexCourant); }
  TIterateurRev &operator++() {
    --FIndexCourant;
    return *this;
  }
  bool operator!=(Fin) const { return FIndexCourant != FLimIndex; }
  TIterateurRev GetEnumerator() const { return *this; }
  TIterateurRev begin() const { return *this; }
  Fin end() const { return {}; }

 private:
  QList<T> FItems;
  int32_t FLimIndex;
  int32_t FIndexCourant;
};

}  // namespace generics_detail
