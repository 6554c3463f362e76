// What the framework's own generic containers (TypeListe, TypeEnsemble, THashMap) share: the
// growth rule, the position rule, their errors, the default comparer of each element type and
// the sort routine.
//
// The containers are values: copying one shares its element storage (a QList, itself counted)
// and every write makes the storage exclusive first, so copies, iterators and arrays handed out
// never see later writes.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include <QList>
#include <QString>

#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(Generics_Commun_RS_ErreurInitialisation);  // "Initialisation manquante"
DECLARE_RESOURCESTRING(
    Generics_Commun_RS_ErreurNonReaffectable);             // "Réaffectation double non autorisée"
DECLARE_RESOURCESTRING(Generics_Commun_RS_ErreurEtendue);  // "Erreur de vérification d'étendue"
DECLARE_RESOURCESTRING(Generics_Commun_RS_ArgumentNonValide);  // "Argument non valide"
DECLARE_RESOURCESTRING(Generics_Commun_RS_Doublon);            // "Doublons non autorisés"

namespace generics_detail {
[[noreturn]] void ErreurInitialisation();
[[noreturn]] void ErreurNonReaffectable();
[[noreturn]] void ErreurEtendue();
[[noreturn]] void ErreurArgumentNonValide();
[[noreturn]] void ErreurDoublon();
// The locale comparison used for strings, case-sensitive, identical texts equal at once.
int ComparerChainesConteneurs(const QString &A, const QString &B);
}  // namespace generics_detail

// Storage length after n elements: 8 up to 7 elements, then growth by half.
constexpr int32_t CapaciteSuivante(int32_t n) {
  return n <= 7 ? 8 : n + n / 2;
}

// A negative position counts from the end (-1 is the last element).
constexpr int32_t NormaliserPosition(int32_t APos, int32_t ACount) {
  return APos < 0 ? APos + ACount : APos;
}
// The variant for a position after the end of a range: 0 and below count from the end, so 0
// is the end itself.
constexpr int32_t NormaliserPositionFin(int32_t APos, int32_t ACount) {
  return APos <= 0 ? APos + ACount : APos;
}

template <class T>
using TFonctionComparaison = std::function<int(const T &, const T &)>;

// The element types whose copies cost a count or an allocation: a set assigned in bulk switches
// to sort-and-deduplicate later for them.
template <class T>
constexpr bool EstTypeGere = !std::is_trivially_copyable_v<T>;

namespace generics_detail {
// Releases the first ACount elements of a container's storage now rather than when their slots
// are next written (a cleared list of interfaces must not keep their objects alive); storage
// shared with a copy is left to the copy, which keeps its elements.
template <class T>
void LibererElements(QList<T> &AItems, int32_t ACount) {
  if constexpr (EstTypeGere<T>) {
    if (ACount > 0) {
      if (AItems.isDetached())
        std::fill(AItems.data(), AItems.data() + ACount, T{});
      else
        AItems = QList<T>(AItems.size());
    }
  }
}

// Same count and each element comparing equal (by ACmp) to the one at the same position.
template <class T, class C>
bool ElementsEgaux(const QList<T> &AItems, int32_t ACount, const T *AElements, int32_t ANombre,
                   C ACmp) {
  if (ANombre != ACount) return false;
  for (int32_t i = 0; i < ACount; ++i)
    if (ACmp(AItems.at(i), AElements[i]) != 0) return false;
  return true;
}
}  // namespace generics_detail

namespace generics_detail {
// Integers, whose default order is that of their value: two elements equal in it are the same
// value, so every sort gives them the same sorted array.
template <class T>
constexpr bool EstEntierOrdonne = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// Below this count the quicksort is as fast, without a second array.
constexpr int32_t SeuilTriParOctets = 1024;

// Sorts integers by their bytes, the lowest first: one stable counting pass per byte (skipped
// when every element has the same byte there) through a second array as large. False, the
// array untouched, when that array cannot be had.
template <class T>
bool TrierEntiersParOctets(T *AElements, int32_t ACount) {
  using U = std::make_unsigned_t<T>;
  constexpr int Octets = int(sizeof(T));
  // With the sign bit flipped, signed values order as the unsigned keys do.
  constexpr U Signe = std::is_signed_v<T> ? U(U(1) << (8 * Octets - 1)) : U(0);
  const auto octet = [](T x, int o) { return size_t((U(U(x) ^ Signe) >> (8 * o)) & 0xFF); };
  std::unique_ptr<T[]> tampon(new (std::nothrow) T[size_t(ACount)]);
  if (!tampon) return false;
  std::array<std::array<uint32_t, 256>, Octets> positions{};
  for (int32_t i = 0; i < ACount; ++i)
    for (int o = 0; o < Octets; ++o) ++positions[o][octet(AElements[i], o)];
  T *source = AElements, *cible = tampon.get();
  for (int o = 0; o < Octets; ++o) {
    std::array<uint32_t, 256> &p = positions[o];
    if (p[octet(source[0], o)] == uint32_t(ACount)) continue;
    uint32_t debut = 0;
    for (uint32_t &n : p) debut += std::exchange(n, debut);
    for (int32_t i = 0; i < ACount; ++i) cible[p[octet(source[i], o)]++] = source[i];
    std::swap(source, cible);
  }
  if (source != AElements) std::copy(source, source + ACount, AElements);
  return true;
}
}  // namespace generics_detail

template <class T>
class TComparerObjetsParRefs {
 public:
  TComparerObjetsParRefs() = delete;

  // The standard order of T: numeric for numbers, ordinal for strings, address for pointers,
  // element by element for lists, bytes for the other plain records.
  static int ComparerParDefaut(const T &A, const T &B) {
    if constexpr (std::is_same_v<T, QString>) {
      const int r = QString::compare(A, B, Qt::CaseSensitive);
      return r < 0 ? -1 : (r > 0 ? 1 : 0);
    } else if constexpr (std::is_pointer_v<T>) {
      return std::less<T>()(A, B) ? -1 : (std::less<T>()(B, A) ? 1 : 0);
    } else if constexpr (requires(const T &a, const T &b) { a < b; }) {
      return A < B ? -1 : (B < A ? 1 : 0);
    } else {
      static_assert(std::is_trivially_copyable_v<T>, "no default order for this type");
      const int r = std::memcmp(&A, &B, sizeof(T));
      return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
  }
  static TFonctionComparaison<T> Default() { return &ComparerParDefaut; }

  // Quicksort over the whole array: middle pivot, Hoare partition, recursion into the smaller
  // part and a loop on the larger one; a part of two elements is settled by one comparison.
  template <class Comparateur>
  static void TrierTableau(T *AElements, int32_t ACount, Comparateur &&ACmp) {
    if (ACount > 1) Trier(AElements, 0, ACount - 1, ACmp);
  }
  // With the default order, compared inline. Many integers are sorted by their bytes instead,
  // in a few linear passes: the sorted array is the same.
  static void TrierTableauParDefaut(T *AElements, int32_t ACount) {
    if constexpr (generics_detail::EstEntierOrdonne<T>) {
      if (ACount >= generics_detail::SeuilTriParOctets &&
          generics_detail::TrierEntiersParOctets(AElements, ACount))
        return;
    }
    TrierTableau(AElements, ACount, [](const T &A, const T &B) { return ComparerParDefaut(A, B); });
  }
  static void TrierTableau(QList<T> &ATableau, const TFonctionComparaison<T> &ACmp) {
    if (ATableau.isEmpty()) return;
    TrierTableau(ATableau.data(), int32_t(ATableau.size()), ACmp);
  }

 private:
  template <class Comparateur>
  static void Trier(T *a, int32_t L, int32_t R, Comparateur &ACmp) {
    while (L < R) {
      if (R - L == 1) {
        if (ACmp(a[L], a[R]) > 0) std::swap(a[L], a[R]);
        return;
      }
      int32_t I = L, J = R;
      const T pivot = a[L + (R - L) / 2];
      do {
        // Bounded, so that a comparer which never answers "equal" cannot lead the scans out of
        // the part; with a sound comparer the pivot stops them first.
        while (I < R && ACmp(a[I], pivot) < 0) ++I;
        while (J > L && ACmp(a[J], pivot) > 0) --J;
        if (I <= J) {
          if (I < J) std::swap(a[I], a[J]);
          ++I;
          --J;
        }
      } while (I <= J);
      if (J - L < R - I) {
        if (L < J) Trier(a, L, J, ACmp);
        L = I;
      } else {
        if (I < R) Trier(a, I, R, ACmp);
        R = J;
      }
    }
  }
};

namespace generics_detail {

// The class-wide comparer of one container instantiation: the default order at start, which a
// container may replace once. Strings start with the locale comparison, which already used
// that one replacement.
template <class T>
struct TComparateurDeClasse {
  TFonctionComparaison<T> Fonction;
  bool Reaffecte = false;
  bool ParDefaut = true;  // the inline default order applies (no call through Fonction)

  TComparateurDeClasse() {
    if constexpr (std::is_same_v<T, QString>) {
      Fonction = &ComparerChainesConteneurs;
      Reaffecte = true;
      ParDefaut = false;
    } else {
      Fonction = TComparerObjetsParRefs<T>::Default();
    }
  }
  void Reaffecter(TFonctionComparaison<T> AComparateur) {
    if (Reaffecte) ErreurNonReaffectable();
    Fonction = std::move(AComparateur);
    Reaffecte = true;
    ParDefaut = false;
  }
  int Comparer(const T &A, const T &B) const {
    return ParDefaut ? TComparerObjetsParRefs<T>::ComparerParDefaut(A, B) : Fonction(A, B);
  }
};

}  // namespace generics_detail
