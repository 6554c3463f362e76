// TypeEnsemble<T>: a sorted set without duplicates (strictly ascending by its class comparer).
// A value type with shared, copy-on-write storage (see Generics_Commun.h).
#pragma once
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "core/texte/Generics_Commun.h"
#include "core/texte/Generics_Iterateurs.h"

template <class T>
class TypeEnsemble {
 public:
  using TIterateurFwd = generics_detail::TIterateurFwd<T>;
  using TIterateurRev = generics_detail::TIterateurRev<T>;
  // Answers whether to keep the element.
  using TypeMethodeFiltre = std::function<bool(const T &)>;
  // Below this many elements a bulk assignment inserts one by one; from there it sorts a copy
  // and drops the duplicates; doubles, dearer to compare, wait for twice as many.
  static constexpr int32_t SeuilAffectation =
      EstTypeGere<T> ? 3000 : (std::is_floating_point_v<T> ? 120 : 60);

  TypeEnsemble() = default;
  TypeEnsemble(std::initializer_list<T> AElements) {
    Assign(AElements.begin(), int32_t(AElements.size()));
  }
  TypeEnsemble(const TypeEnsemble &) = default;
  TypeEnsemble &operator=(const TypeEnsemble &) = default;
  // A set whose storage was taken is left empty.
  TypeEnsemble(TypeEnsemble &&AAutre) noexcept
      : FCount(std::exchange(AAutre.FCount, 0)), FItems(std::move(AAutre.FItems)) {}
  TypeEnsemble &operator=(TypeEnsemble &&AAutre) noexcept {
    if (this != &AAutre) {
      FCount = std::exchange(AAutre.FCount, 0);
      FItems = std::move(AAutre.FItems);
    }
    return *this;
  }

  int32_t Count() const { return FCount; }
  bool IsEmpty() const { return FCount == 0; }
  int32_t Capacite() const { return int32_t(FItems.size()); }

  // The storage stays allocated, but the elements are released now.
  void Clear() {
    generics_detail::LibererElements(FItems, FCount);
    FCount = 0;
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
  void Assign(std::initializer_list<T> AElements) {
    Assign(AElements.begin(), int32_t(AElements.size()));
  }
  void Assign(const T *AElements, int32_t ANombre) {
    if (ANombre < SeuilAffectation)
      AssignByInsertion(AElements, ANombre);
    else
      AssignBySortAndDedup(AElements, ANombre);
  }
  void AssignByInsertion(const T *AElements, int32_t ANombre) {
    QList<T> copie(AElements, AElements + std::max(ANombre, 0));  // the source may be our storage
    FCount = 0;
    FItems = QList<T>(std::max(ANombre, 0));
    for (const T &x : copie) Add(x);
  }
  void AssignBySortAndDedup(const T *AElements, int32_t ANombre) {
    QList<T> tri(AElements, AElements + std::max(ANombre, 0));
    auto &c = Comparateur();
    if (c.ParDefaut)
      TComparerObjetsParRefs<T>::TrierTableauParDefaut(tri.data(), int32_t(tri.size()));
    else
      TComparerObjetsParRefs<T>::TrierTableau(tri.data(), int32_t(tri.size()), c.Fonction);
    // Without duplicates the sorted copy is the storage; the first duplicate starts a second
    // array holding the unique elements.
    int32_t n = int32_t(tri.size());
    int32_t i = 1;
    while (i < n && Cmp(tri.at(i), tri.at(i - 1)) != 0) ++i;
    if (i < n) {
      QList<T> uniques(n);
      T *u = uniques.data();
      std::copy(tri.constBegin(), tri.constBegin() + i, u);
      int32_t k = i;
      for (; i < n; ++i)
        if (Cmp(tri.at(i), u[k - 1]) != 0) u[k++] = tri.at(i);
      FItems = std::move(uniques);
      FCount = k;
    } else {
      FItems = std::move(tri);
      FCount = n;
    }
  }

  // True when X was added (false when already present).
  bool Add(const T &X) {
    VerifierInitialisation();
    if (FCount == 0 || Cmp(X, FItems.at(FCount - 1)) > 0) {
      InsererA(FCount, X);
      return true;
    }
    int32_t p;
    if (FindPos(X, p)) return false;
    InsererA(p, X);
    return true;
  }
  void InsererA(int32_t APos, const T &X) {
    if (APos < 0 || APos > FCount) generics_detail::ErreurEtendue();
    const T copie(X);  // X may lie in the storage that moves
    if (FItems.size() == FCount)
      FItems.resize(CapaciteSuivante(FCount));
    else
      FItems.detach();
    T *d = FItems.data();
    std::move_backward(d + APos, d + FCount, d + FCount + 1);
    d[APos] = copie;
    ++FCount;
  }

  bool FindPos(const T &X, int32_t &APos) const { return ChercherPosition(X, 0, APos); }
  // Binary search from ALimiteBasse: true and the position when present, else false and the
  // insertion point.
  bool ChercherPosition(const T &X, int32_t ALimiteBasse, int32_t &APos) const {
    const T *d = FItems.constData();
    int32_t lo = ALimiteBasse, hi = FCount - 1;
    while (hi >= lo) {
      const int32_t mid = int32_t((uint32_t(lo) + uint32_t(hi)) / 2);
      const int c = Cmp(d[mid], X);
      if (c < 0)
        lo = mid + 1;
      else if (c > 0)
        hi = mid - 1;
      else {
        APos = mid;
        return true;
      }
    }
    APos = lo;
    return false;
  }
  bool Contains(const T &X) const {
    VerifierInitialisation();
    int32_t p;
    return FCount != 0 && FindPos(X, p);
  }
  bool Remove(const T &X) {
    int32_t p;
    if (!FindPos(X, p)) return false;
    Delete(p);
    return true;
  }
  T Delete(int32_t APos) {
    const int32_t p = NormaliserPosition(APos, FCount);
    if (p < 0 || p >= FCount) generics_detail::ErreurEtendue();
    T *d = FItems.data();
    T r = std::move(d[p]);
    std::move(d + p + 1, d + FCount, d + p);
    d[FCount - 1] = T{};
    --FCount;
    return r;
  }
  const T &GetValue(int32_t N) const {
    VerifierInitialisation();
    const int32_t p = NormaliserPosition(N, FCount);
    if (p < 0 || p >= FCount) generics_detail::ErreurEtendue();
    return FItems.at(p);
  }
  const T &operator[](int32_t N) const { return GetValue(N); }

  bool IsEqual(std::initializer_list<T> AElements) const {
    return IsEqual(AElements.begin(), int32_t(AElements.size()));
  }
  bool IsEqual(const T *AElements, int32_t ANombre) const {
    return generics_detail::ElementsEgaux(FItems, FCount, AElements, ANombre, &Cmp);
  }
  friend bool operator==(const TypeEnsemble &A, const TypeEnsemble &B) {
    return A.IsEqual(B.FItems.constData(), B.FCount);
  }
  friend bool operator!=(const TypeEnsemble &A, const TypeEnsemble &B) { return !(A == B); }

  // Union.
  friend TypeEnsemble operator+(const TypeEnsemble &A, const TypeEnsemble &B) {
    return Fusionner(A, B, true);
  }
  // Difference: the elements of A that B lacks.
  friend TypeEnsemble operator-(const TypeEnsemble &A, const TypeEnsemble &B) {
    TypeEnsemble r;
    r.FItems = QList<T>(A.FCount);
    T *d = r.FItems.data();
    int32_t depart = 0;
    for (int32_t i = 0; i < A.FCount; ++i) {
      int32_t p;
      if (!B.ChercherPosition(A.FItems.at(i), depart, p)) d[r.FCount++] = A.FItems.at(i);
      depart = p;
    }
    return r;
  }
  // Merges two sets in order; equal elements are kept once with AGarder, dropped without it
  // (which gives the symmetric difference).
  static TypeEnsemble Fusionner(const TypeEnsemble &A, const TypeEnsemble &B, bool AGarder) {
    TypeEnsemble r;
    r.FItems = QList<T>(A.FCount + B.FCount);
    T *d = r.FItems.data();
    int32_t i = 0, j = 0, k = 0;
    while (i < A.FCount && j < B.FCount) {
      const int c = Cmp(A.FItems.at(i), B.FItems.at(j));
      if (c < 0)
        d[k++] = A.FItems.at(i++);
      else if (c > 0)
        d[k++] = B.FItems.at(j++);
      else {
        if (AGarder) d[k++] = A.FItems.at(i);
        ++i;
        ++j;
      }
    }
    while (i < A.FCount) d[k++] = A.FItems.at(i++);
    while (j < B.FCount) d[k++] = B.FItems.at(j++);
    r.FCount = k;
    return r;
  }

  // Intersection: the elements present in both.
  friend TypeEnsemble operator*(const TypeEnsemble &A, const TypeEnsemble &B) {
    TypeEnsemble r;
    r.FItems = QList<T>(std::min(A.FCount, B.FCount));
    T *d = r.FItems.data();
    int32_t i = 0, j = 0;
    while (i < A.FCount && j < B.FCount) {
      const int c = Cmp(A.FItems.at(i), B.FItems.at(j));
      if (c < 0)
        ++i;
      else if (c > 0)
        ++j;
      else {
        d[r.FCount++] = A.FItems.at(i);
        ++i;
        ++j;
      }
    }
    return r;
  }
  // Symmetric difference: the elements present in exactly one of the two.
  friend TypeEnsemble operator^(const TypeEnsemble &A, const TypeEnsemble &B) {
    return Fusionner(A, B, false);
  }
  // Whether the two sets share at least one element.
  bool Intersects(const TypeEnsemble &AAutre) const {
    int32_t i = 0, j = 0;
    while (i < FCount && j < AAutre.FCount) {
      const int c = Cmp(FItems.at(i), AAutre.FItems.at(j));
      if (c == 0) return true;
      if (c < 0)
        ++i;
      else
        ++j;
    }
    return false;
  }

  // A total order of sets, so that sets can themselves be sorted: element by element with the
  // class comparer, and a set that is the beginning of the other comes first.
  static int CompareTotal(const TypeEnsemble &A, const TypeEnsemble &B) {
    const int32_t n = std::min(A.FCount, B.FCount);
    for (int32_t i = 0; i < n; ++i) {
      const int c = Cmp(A.FItems.at(i), B.FItems.at(i));
      if (c != 0) return c < 0 ? -1 : 1;
    }
    return A.FCount < B.FCount ? -1 : (A.FCount > B.FCount ? 1 : 0);
  }
  friend bool operator<(const TypeEnsemble &A, const TypeEnsemble &B) {
    return CompareTotal(A, B) < 0;
  }
  friend bool operator<=(const TypeEnsemble &A, const TypeEnsemble &B) {
    return CompareTotal(A, B) <= 0;
  }
  friend bool operator>(const TypeEnsemble &A, const TypeEnsemble &B) {
    return CompareTotal(A, B) > 0;
  }
  friend bool operator>=(const TypeEnsemble &A, const TypeEnsemble &B) {
    return CompareTotal(A, B) >= 0;
  }

  // A copy of this set with X added; this set is unchanged.
  TypeEnsemble WithAdded(const T &X) const {
    TypeEnsemble r = *this;
    r.Add(X);
    return r;
  }
  void Add(std::initializer_list<T> AElements) { *this = *this + TypeEnsemble(AElements); }
  // Returns how many elements were added.
  int32_t Add(const TypeEnsemble &AAutre) {
    const int32_t avant = FCount;
    *this = *this + AAutre;
    return FCount - avant;
  }
  void Remove(std::initializer_list<T> AElements) { *this = *this - TypeEnsemble(AElements); }
  // Keeps only the elements also present in the other set; returns how many were dropped.
  int32_t Intersect(const TypeEnsemble &AAutre) {
    const int32_t avant = FCount;
    *this = *this * AAutre;
    return avant - FCount;
  }
  void Intersect(std::initializer_list<T> AElements) { *this = *this * TypeEnsemble(AElements); }

  // Takes out the elements the filter keeps and returns them as a set; the others stay. The
  // filter sees every element before anything moves, so a filter that raises leaves the set as
  // it was.
  TypeEnsemble Extract(const TypeMethodeFiltre &AFiltre) {
    VerifierInitialisation();
    QList<bool> pris(FCount, false);
    int32_t nombre = 0;
    for (int32_t i = 0; i < FCount; ++i) nombre += (pris[i] = AFiltre(FItems.at(i)));
    TypeEnsemble r;
    if (nombre == 0) return r;
    r.FItems = QList<T>(nombre);
    T *e = r.FItems.data();
    T *d = FItems.data();
    int32_t k = 0;
    for (int32_t i = 0; i < FCount; ++i) {
      if (pris.at(i))
        e[r.FCount++] = std::move(d[i]);
      else if (k != i)
        d[k++] = std::move(d[i]);
      else
        ++k;
    }
    std::fill(d + k, d + FCount, T{});
    FCount = k;
    return r;
  }

  TIterateurFwd GetEnumerator() const { return TIterateurFwd(FItems, FCount); }
  TIterateurFwd begin() const { return GetEnumerator(); }
  typename TIterateurFwd::Fin end() const { return {}; }
  // From the greatest element to the smallest, over the elements as they are now.
  TIterateurRev Rev() const { return TIterateurRev(FItems, FCount); }
  QList<T> _ItemsByRef() {
    if (FItems.size() != FCount) FItems.resize(FCount);
    return FItems;
  }
  QList<T> Items() const {
    VerifierInitialisation();
    return QList<T>(FItems.constBegin(), FItems.constBegin() + FCount);
  }

  static void ReassignComparator(TFonctionComparaison<T> AComparateur) {
    Comparateur().Reaffecter(std::move(AComparateur));
  }

 private:
  static generics_detail::TComparateurDeClasse<T> &Comparateur() {
    static generics_detail::TComparateurDeClasse<T> c;
    return c;
  }
  static int Cmp(const T &A, const T &B) { return Comparateur().Comparer(A, B); }
  void VerifierInitialisation() const {
    if (FItems.isEmpty() && FCount != 0) generics_detail::ErreurInitialisation();
  }

  int32_t FCount = 0;
  QList<T> FItems;
};
