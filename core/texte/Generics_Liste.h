// TypeListe<T>: an ordered list that knows whether it is still in ascending order of its
// class comparer, so that a lookup can use binary search. A value type with shared,
// copy-on-write storage (see Generics_Commun.h).
#pragma once
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "core/texte/Generics_Commun.h"

template <class T>
class TypeListe {
 public:
  using TIterateurFwd = generics_detail::TIterateurFwd<T>;

  TypeListe() = default;
  TypeListe(std::initializer_list<T> AElements) { Assign(AElements); }
  TypeListe(const TypeListe &) = default;
  TypeListe &operator=(const TypeListe &) = default;
  // A list whose storage was taken is left empty, never with a count its storage lacks.
  TypeListe(TypeListe &&AAutre) noexcept
      : FCount(std::exchange(AAutre.FCount, 0)),
        FUnsorted(std::exchange(AAutre.FUnsorted, false)),
        FItems(std::move(AAutre.FItems)) {}
  TypeListe &operator=(TypeListe &&AAutre) noexcept {
    if (this != &AAutre) {
      FCount = std::exchange(AAutre.FCount, 0);
      FUnsorted = std::exchange(AAutre.FUnsorted, false);
      FItems = std::move(AAutre.FItems);
    }
    return *this;
  }

  int32_t Count() const { return FCount; }
  bool IsEmpty() const { return FCount == 0; }
  // The storage length (the capacity).
  int32_t Capacite() const { return int32_t(FItems.size()); }
  // False as soon as an operation broke the ascending order; reset by Clear and SortInPlace.
  bool EstTriee() const { return !FUnsorted; }

  void Clear() {
    FCount = 0;
    FUnsorted = false;
  }
  void Assign(std::initializer_list<T> AElements) {
    Clear();
    Append(AElements);
  }
  // Takes a private copy of the array as storage; its order is not known.
  void Assign(const QList<T> &ATableau) {
    FItems = ATableau;
    FItems.detach();
    FCount = int32_t(ATableau.size());
    FUnsorted = true;
  }

  void Append(const T &X) {
    VerifierInitialisation();
    if (FItems.size() == FCount) {
      const T copie(X);  // X may lie in the storage that grows
      FItems.resize(CapaciteSuivante(FCount));
      AjouterSansPlace(copie);
    } else {
      FItems.detach();
      AjouterSansPlace(X);
    }
  }
  void Append(std::initializer_list<T> AElements) {
    Append(AElements.begin(), int32_t(AElements.size()));
  }
  void Append(const TypeListe &AAutre) {
    // Through a reference to the other storage, so that appending a list to itself is sound.
    const QList<T> elements = AAutre.FItems;
    Append(elements.constData(), AAutre.FCount);
  }
  void Append(const T *AElements, int32_t ANombre) {
    VerifierInitialisation();
    if (ANombre <= 0) return;
    if (FItems.size() < FCount + ANombre)
      FItems.resize(CapaciteSuivante(FCount + ANombre));
    else
      FItems.detach();
    for (int32_t i = 0; i < ANombre; ++i) AjouterSansPlace(AElements[i]);
  }

  // Any N from -2 x Count to Count - 1: a negative N counts from the end, twice if needed.
  const T &GetValue(int32_t N) const { return FItems.at(PositionLecture(N)); }
  const T &operator[](int32_t N) const { return GetValue(N); }
  void SetValue(int32_t N, const T &X) {
    const int32_t p = PositionLecture(N);
    T *d = FItems.data();
    d[p] = X;
    if (!FUnsorted)
      FUnsorted = (p > 0 && Cmp(X, d[p - 1]) < 0) || (p < FCount - 1 && Cmp(X, d[p + 1]) > 0);
  }

  // Removes and returns the element (a negative position counts from the end, once).
  T Delete(int32_t APos) {
    VerifierInitialisation();
    const int32_t p = NormaliserPosition(APos, FCount);
    if (p < 0 || p >= FCount) generics_detail::ErreurEtendue();
    T r = FItems.at(p);
    SupprimerPlage(p, 1);
    return r;
  }
  void SupprimerPlage(int32_t ADebut, int32_t ANombre) {
    if (ADebut < 0 || ADebut >= FCount) generics_detail::ErreurEtendue();
    if (ANombre <= 0) generics_detail::ErreurArgumentNonValide();
    // A range running past the end would move elements from outside the list.
    if (ANombre > FCount - ADebut) generics_detail::ErreurEtendue();
    T *d = FItems.data();
    std::move(d + ADebut + ANombre, d + FCount, d + ADebut);
    std::fill(d + FCount - ANombre, d + FCount, T{});
    FCount -= ANombre;
  }

  // The position of an element comparing equal to X, or -(Count + 1): by binary search on a
  // list still sorted and of at least 8 elements, else the first from the front.
  int32_t IndexOf(const T &X) const {
    VerifierInitialisation();
    const T *d = FItems.constData();
    if (!FUnsorted && FCount >= 8) {
      int32_t lo = 0, hi = FCount - 1;
      while (hi >= lo) {
        const int32_t mid = int32_t((uint32_t(lo) + uint32_t(hi)) / 2);
        const int c = Cmp(d[mid], X);
        if (c < 0)
          lo = mid + 1;
        else if (c > 0)
          hi = mid - 1;
        else
          return mid;
      }
    } else {
      for (int32_t i = 0; i < FCount; ++i)
        if (Cmp(d[i], X) == 0) return i;
    }
    return -(FCount + 1);
  }
  int32_t LastIndexOf(const T &X) const {
    const T *d = FItems.constData();
    for (int32_t i = FCount - 1; i >= 0; --i)
      if (Cmp(d[i], X) == 0) return i;
    return -(FCount + 1);
  }
  bool Contains(const T &X) const { return IndexOf(X) >= 0; }
  int32_t RemoveOnce(const T &X, bool AFromEnd = false) {
    const int32_t p = AFromEnd ? LastIndexOf(X) : IndexOf(X);
    if (p >= 0) Delete(p);
    return p;
  }
  void RemoveEvery(std::initializer_list<T> AElements, bool AFromEnd = false) {
    for (const T &x : AElements) RemoveOnce(x, AFromEnd);
  }

  // Sorts with the class comparer; the list is then known to be sorted.
  void SortInPlace() {
    if (FCount > 1) {
      T *d = FItems.data();
      auto &c = Comparateur();
      if (c.ParDefaut)
        TComparerObjetsParRefs<T>::TrierTableauParDefaut(d, FCount);
      else
        TComparerObjetsParRefs<T>::TrierTableau(d, FCount, c.Fonction);
    }
    FUnsorted = false;
  }

  TIterateurFwd GetEnumerator() const { return TIterateurFwd(FItems, FCount); }
  TIterateurFwd begin() const { return GetEnumerator(); }
  typename TIterateurFwd::Fin end() const { return {}; }

  // The storage itself, cut to Count (shared: the list's next write copies it).
  QList<T> _ItemsByRef() {
    if (FItems.size() != FCount) FItems.resize(FCount);
    return FItems;
  }
  // A copy of the elements.
  QList<T> Items() const { return QList<T>(FItems.constBegin(), FItems.constBegin() + FCount); }

  // Replaces the class comparer of TypeListe<T>; once per element type (strings already used it).
  static void ReassignComparator(TFonctionComparaison<T> AComparateur) {
    Comparateur().Reaffecter(std::move(AComparateur));
  }
  static int ComparerElements(const T &A, const T &B) { return Comparateur().Comparer(A, B); }

 private:
  static generics_detail::TComparateurDeClasse<T> &Comparateur() {
    static generics_detail::TComparateurDeClasse<T> c;
    return c;
  }
  static int Cmp(const T &A, const T &B) { return Comparateur().Comparer(A, B); }

  void VerifierInitialisation() const {
    if (FItems.isEmpty() && FCount != 0) generics_detail::ErreurInitialisation();
  }
  int32_t PositionLecture(int32_t N) const {
    int32_t p = NormaliserPosition(N, FCount);
    if (p < 0) p += FCount;
    if (p < 0 || p >= FCount) generics_detail::ErreurEtendue();
    return p;
  }
  // Room is there and the storage is exclusive.
  void AjouterSansPlace(const T &X) {
    T *d = FItems.data();
    d[FCount] = X;
    ++FCount;
    if (!FUnsorted && FCount >= 2 && Cmp(X, d[FCount - 2]) < 0) FUnsorted = true;
  }

  int32_t FCount = 0;
  bool FUnsorted = false;
  QList<T> FItems;
};
