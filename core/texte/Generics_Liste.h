// TypeListe<T>: an ordered list that knows whether it is still in ascending order of its
// class comparer, so that a lookup can use binary search. A value type with shared,
// copy-on-write storage (see Generics_Commun.h).
#pragma once
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>

#include "core/texte/Generics_Commun.h"
#include "core/texte/Generics_Iterateurs.h"

template <class T>
class TypeListe {
 public:
  using TIterateurFwd = generics_detail::TIterateurFwd<T>;
  using TIterateurRev = generics_detail::TIterateurRev<T>;
  // Answers whether to keep the element.
  using TypeMethodeFiltre = std::function<bool(const T &)>;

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
  // False as soon as an operation broke the ascending order; reset by Clear, SortInPlace and
  // ApplyIndex (which look at the whole order).
  bool EstTriee() const { return !FUnsorted; }

  // The storage stays allocated, but the elements are released now.
  void Clear() {
    generics_detail::LibererElements(FItems, FCount);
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

  // Storage of at least ACapacite elements; the elements stay.
  void Grow(int32_t ACapacite) {
    VerifierInitialisation();
    if (ACapacite > FItems.size()) FItems.resize(ACapacite);
  }
  // Storage of exactly Count elements.
  void Shrink() {
    if (FItems.size() != FCount) FItems.resize(FCount);
  }
  // Fewer elements drop the last ones; more append empty values. A negative count is refused.
  void SetCount(int32_t ACount) {
    VerifierInitialisation();
    if (ACount < 0) generics_detail::ErreurArgumentNonValide();
    if (ACount < FCount) {
      SupprimerPlage(ACount, FCount - ACount);
    } else if (ACount > FCount) {
      if (FItems.size() < ACount)
        FItems.resize(CapaciteSuivante(ACount));
      else
        FItems.detach();
      const T vide{};
      T *d = FItems.data();
      std::fill(d + FCount, d + ACount, vide);  // plain slots may hold stale values
      if (!FUnsorted && FCount > 0 && Cmp(vide, d[FCount - 1]) < 0) FUnsorted = true;
      FCount = ACount;
    }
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
  // The elements of A followed by those of B.
  friend TypeListe operator+(const TypeListe &A, const TypeListe &B) {
    TypeListe r = A;
    r.Append(B);
    return r;
  }

  // Inserts before position APos: Count appends, a negative position counts from the end
  // once; outside 0..Count: ERangeError.
  void Insert(int32_t APos, const T &X) { Insert(APos, &X, 1); }
  void Insert(int32_t APos, std::initializer_list<T> AElements) {
    Insert(APos, AElements.begin(), int32_t(AElements.size()));
  }
  void Insert(int32_t APos, const TypeListe &AAutre) {
    const QList<T> elements = AAutre.FItems;
    Insert(APos, elements.constData(), AAutre.FCount);
  }
  void Insert(int32_t APos, const T *AElements, int32_t ANombre) {
    VerifierInitialisation();
    const int32_t p = NormaliserPosition(APos, FCount);
    if (p < 0 || p > FCount) generics_detail::ErreurEtendue();
    if (ANombre <= 0) return;
    const QList<T> nouveaux(AElements, AElements + ANombre);  // they may lie in our storage
    if (FItems.size() < FCount + ANombre)
      FItems.resize(CapaciteSuivante(FCount + ANombre));
    else
      FItems.detach();
    T *d = FItems.data();
    std::move_backward(d + p, d + FCount, d + FCount + ANombre);
    std::copy(nouveaux.constBegin(), nouveaux.constEnd(), d + p);
    FCount += ANombre;
    if (!FUnsorted) FUnsorted = !EnOrdre(std::max(p - 1, 0), std::min(p + ANombre, FCount - 1));
  }

  // Moves the element at ADepuis to position AVers, the ones between shifting by one
  // (negative positions count from the end once).
  void MovePos(int32_t ADepuis, int32_t AVers) {
    VerifierInitialisation();
    const int32_t de = NormaliserPosition(ADepuis, FCount);
    const int32_t vers = NormaliserPosition(AVers, FCount);
    if (de < 0 || de >= FCount || vers < 0 || vers >= FCount) generics_detail::ErreurEtendue();
    if (de == vers) return;
    T *d = FItems.data();
    if (de < vers)
      std::rotate(d + de, d + de + 1, d + vers + 1);
    else
      std::rotate(d + vers, d + de, d + de + 1);
    if (!FUnsorted) FUnsorted = !EnOrdre(std::max(vers - 1, 0), std::min(vers + 1, FCount - 1));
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
  // Removes ADebut up to AApresFin excluded. The start counts from the end when negative, the
  // end when 0 or negative (0 is the end itself: Delete(2, 0) keeps the first two).
  void Delete(int32_t ADebut, int32_t AApresFin) {
    VerifierInitialisation();
    const int32_t debut = NormaliserPosition(ADebut, FCount);
    SupprimerPlage(debut, NormaliserPositionFin(AApresFin, FCount) - debut);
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
  // Removes the elements at the given positions, each taken as it is before any removal (a
  // negative one counts from the end once, a repeated one counts once). One position out of
  // range raises ERangeError and removes nothing. Returns how many were removed.
  int32_t DeleteIndex(std::initializer_list<int32_t> APositions) {
    return DeleteIndex(APositions.begin(), int32_t(APositions.size()));
  }
  int32_t DeleteIndex(const QList<int32_t> &APositions) {
    return DeleteIndex(APositions.constData(), int32_t(APositions.size()));
  }
  int32_t DeleteIndex(const int32_t *APositions, int32_t ANombre) {
    VerifierInitialisation();
    QList<bool> retirer(FCount, false);
    for (int32_t i = 0; i < ANombre; ++i) {
      const int32_t p = NormaliserPosition(APositions[i], FCount);
      if (p < 0 || p >= FCount) generics_detail::ErreurEtendue();
      retirer[p] = true;
    }
    return Retirer(retirer);
  }
  // Removes and returns the last element; ERangeError on an empty list.
  T Pop() { return Delete(-1); }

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
  // The position of the first element the filter keeps, or -(Count + 1).
  int32_t Find(const TypeMethodeFiltre &AFiltre) const {
    VerifierInitialisation();
    for (int32_t i = 0; i < FCount; ++i)
      if (AFiltre(FItems.at(i))) return i;
    return -(FCount + 1);
  }
  // Where X goes to keep the order: after the elements that compare below or equal to it, so
  // that equal elements stay in the order they were inserted. The order of an unsorted list
  // is not known: its answer is Count, the end.
  int32_t FindInsertionPoint(const T &X) const {
    VerifierInitialisation();
    if (FUnsorted) return FCount;
    const T *d = FItems.constData();
    int32_t lo = 0, hi = FCount;
    while (lo < hi) {
      const int32_t mid = int32_t((uint32_t(lo) + uint32_t(hi)) / 2);
      if (Cmp(X, d[mid]) < 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  }

  int32_t RemoveOnce(const T &X, bool AFromEnd = false) {
    const int32_t p = AFromEnd ? LastIndexOf(X) : IndexOf(X);
    if (p >= 0) Delete(p);
    return p;
  }
  void RemoveEvery(std::initializer_list<T> AElements, bool AFromEnd = false) {
    for (const T &x : AElements) RemoveOnce(x, AFromEnd);
  }
  // Removes every element comparing equal to X; returns how many.
  int32_t RemoveAll(const T &X) {
    VerifierInitialisation();
    QList<bool> retirer(FCount, false);
    for (int32_t i = 0; i < FCount; ++i) retirer[i] = Cmp(FItems.at(i), X) == 0;
    return Retirer(retirer);
  }
  // Takes out the elements the filter keeps and returns them in their order; the others stay.
  // The filter sees every element before anything moves, so a filter that raises leaves the
  // list as it was.
  TypeListe Extract(const TypeMethodeFiltre &AFiltre) {
    VerifierInitialisation();
    QList<bool> pris(FCount, false);
    for (int32_t i = 0; i < FCount; ++i) pris[i] = AFiltre(FItems.at(i));
    TypeListe r;
    for (int32_t i = 0; i < FCount; ++i)
      if (pris.at(i)) r.Append(FItems.at(i));
    Retirer(pris);
    return r;
  }

  // Same count and each element comparing equal to the one at the same position.
  bool IsEqual(std::initializer_list<T> AElements) const {
    return IsEqual(AElements.begin(), int32_t(AElements.size()));
  }
  bool IsEqual(const T *AElements, int32_t ANombre) const {
    return generics_detail::ElementsEgaux(FItems, FCount, AElements, ANombre, &Cmp);
  }
  friend bool operator==(const TypeListe &A, const TypeListe &B) {
    return A.IsEqual(B.FItems.constData(), B.FCount);
  }
  friend bool operator!=(const TypeListe &A, const TypeListe &B) { return !(A == B); }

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
  // The positions of the elements in ascending order, the list unchanged; equal elements keep
  // their order of position.
  QList<int32_t> GetSort() const {
    QList<int32_t> positions(FCount);
    for (int32_t i = 0; i < FCount; ++i) positions[i] = i;
    const T *d = FItems.constData();
    TComparerObjetsParRefs<int32_t>::TrierTableau(
        positions.data(), FCount, [d](const int32_t &A, const int32_t &B) {
          const int c = Cmp(d[A], d[B]);
          return c != 0 ? c : (A < B ? -1 : (A > B ? 1 : 0));
        });
    return positions;
  }
  // The list becomes the elements at the given positions, in that order (as GetSort gives
  // them; a position may be left out or repeated). A position out of range raises ERangeError
  // and changes nothing.
  void ApplyIndex(const QList<int32_t> &APositions) {
    VerifierInitialisation();
    const int32_t n = int32_t(APositions.size());
    for (int32_t p : APositions)
      if (p < 0 || p >= FCount) generics_detail::ErreurEtendue();
    QList<T> nouveaux(n <= Capacite() ? Capacite() : CapaciteSuivante(n));
    T *d = nouveaux.data();
    for (int32_t i = 0; i < n; ++i) d[i] = FItems.at(APositions.at(i));
    FItems = std::move(nouveaux);
    FCount = n;
    FUnsorted = !EnOrdre(0, FCount - 1);
  }

  TIterateurFwd GetEnumerator() const { return TIterateurFwd(FItems, FCount); }
  TIterateurFwd begin() const { return GetEnumerator(); }
  typename TIterateurFwd::Fin end() const { return {}; }
  // From the last element to the first, over the elements as they are now.
  TIterateurRev Rev() const { return TIterateurRev(FItems, FCount); }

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
  // Whether the elements from ADe to AA (included) are in ascending order.
  bool EnOrdre(int32_t ADe, int32_t AA) const {
    const T *d = FItems.constData();
    for (int32_t i = ADe + 1; i <= AA; ++i)
      if (Cmp(d[i], d[i - 1]) < 0) return false;
    return true;
  }
  // Drops the marked elements, the others closing up in order; the freed slots are cleared.
  int32_t Retirer(const QList<bool> &ARetirer) {
    int32_t k = 0;
    while (k < FCount && !ARetirer.at(k)) ++k;
    if (k == FCount) return 0;
    T *d = FItems.data();
    for (int32_t i = k + 1; i < FCount; ++i)
      if (!ARetirer.at(i)) d[k++] = std::move(d[i]);
    const int32_t retires = FCount - k;
    std::fill(d + k, d + FCount, T{});
    FCount = k;
    return retires;
  }

  int32_t FCount = 0;
  bool FUnsorted = false;
  QList<T> FItems;
};
