// THashMap<K,V>: an open-addressing hash map (linear probing, table length a power of two).
// A value type with shared, copy-on-write storage (see Generics_Commun.h).
#pragma once
#include <functional>
#include <initializer_list>
#include <utility>

#include <QHash>

#include "core/texte/Generics_Commun.h"

namespace generics_detail {
// The equality comparer's hash of a key. Integers and pointers are mixed, so keys that share
// their low bits do not pile up in one run of slots.
template <class K>
uint32_t HashParDefaut(const K &AKey) {
  if constexpr (std::is_integral_v<K> || std::is_enum_v<K> || std::is_pointer_v<K>) {
    uint64_t x;
    if constexpr (std::is_pointer_v<K>)
      x = uint64_t(reinterpret_cast<uintptr_t>(AKey));
    else
      x = uint64_t(AKey);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return uint32_t(x);
  } else if constexpr (requires(const K &k) { qHash(k, size_t(0)); }) {
    return uint32_t(qHash(AKey, size_t(0)));
  } else {
    return uint32_t(std::hash<K>()(AKey));
  }
}
}  // namespace generics_detail

template <class K, class V>
class THashMap {
 public:
  struct TItem {
    int32_t HashCode = -1;  // -1: empty slot
    K Key{};
    V Value{};
  };
  // Combines the value in place with a new one (Update).
  using TValCombinator = std::function<V(const V &AExistante, const V &ANouvelle)>;

  THashMap() = default;
  explicit THashMap(int32_t ACapacite) { SetCapacite(ACapacite); }
  THashMap(const THashMap &) = default;
  THashMap &operator=(const THashMap &) = default;
  // A map whose table was taken is left empty.
  THashMap(THashMap &&AAutre) noexcept
      : FItems(std::move(AAutre.FItems)),
        FCount(std::exchange(AAutre.FCount, 0)),
        FGrowThreshold(std::exchange(AAutre.FGrowThreshold, 0)) {}
  THashMap &operator=(THashMap &&AAutre) noexcept {
    if (this != &AAutre) {
      FItems = std::move(AAutre.FItems);
      FCount = std::exchange(AAutre.FCount, 0);
      FGrowThreshold = std::exchange(AAutre.FGrowThreshold, 0);
    }
    return *this;
  }

  int32_t Count() const { return FCount; }

  bool TryGetValue(const K &AKey, V &AValue) const {
    VerifierInitialisation();
    const int32_t p = Chercher(AKey, Hash(AKey));
    if (p < 0) {
      AValue = V{};
      return false;
    }
    AValue = FItems.at(p).Value;
    return true;
  }
  bool ContainsKey(const K &AKey) const {
    VerifierInitialisation();
    return Chercher(AKey, Hash(AKey)) >= 0;
  }
  // The value, or an empty one when the key is absent.
  V Get(const K &AKey) const {
    V v{};
    TryGetValue(AKey, v);
    return v;
  }
  bool ContainsValue(const V &AValue) const {
    for (const TItem &i : FItems)
      if (i.HashCode != -1 && i.Value == AValue) return true;
    return false;
  }

  bool TryAdd(const K &AKey, const V &AValue) {
    const int32_t h = Hash(AKey);
    qsizetype place;
    if (Chercher(AKey, h, place) >= 0) return false;
    Inserer(AKey, AValue, h, place);
    return true;
  }
  // Raises EListError "Doublons non autorisés" when the key is present.
  void Add(const K &AKey, const V &AValue) {
    if (!TryAdd(AKey, AValue)) generics_detail::ErreurDoublon();
  }
  void AddOrSetValue(const K &AKey, const V &AValue) {
    const int32_t h = Hash(AKey);
    qsizetype place;
    const int32_t p = Chercher(AKey, h, place);
    if (p >= 0)
      FItems.data()[p].Value = AValue;
    else
      Inserer(AKey, AValue, h, place);
  }
  // A present key gets ACombinator(existing, AValue); an absent one is added with AValue.
  void Update(const K &AKey, const V &AValue, const TValCombinator &ACombinator) {
    const int32_t h = Hash(AKey);
    qsizetype place;
    const int32_t p = Chercher(AKey, h, place);
    if (p >= 0) {
      TItem &i = FItems.data()[p];
      i.Value = ACombinator(i.Value, AValue);
    } else {
      Inserer(AKey, AValue, h, place);
    }
  }
  bool Remove(const K &AKey) {
    V v;
    return Extraire(AKey, v);
  }
  // The value of the key, removed from the map (an empty value when absent).
  V ExtractValue(const K &AKey) {
    V v{};
    Extraire(AKey, v);
    return v;
  }
  void Clear() {
    FItems = QList<TItem>();
    FCount = 0;
    FGrowThreshold = 0;
  }
  // The smallest table that holds the elements below the growth threshold.
  void TrimExcess() { Redimensionner(LongueurPour(FCount)); }

  QList<std::pair<K, V>> ToArray() const {
    QList<std::pair<K, V>> r;
    r.reserve(FCount);
    for (const TItem &i : FItems)
      if (i.HashCode != -1) r.append({i.Key, i.Value});
    return r;
  }

  // Range-for over the pairs of a snapshot of the table.
  class TIterateurPaires {
   public:
    struct Fin {};
    TIterateurPaires(const QList<TItem> &AItems) : FItems(AItems) { Avancer(); }
    const TItem &operator*() const { return FItems.at(FIndex); }
    TIterateurPaires &operator++() {
      ++FIndex;
      Avancer();
      return *this;
    }
    bool operator!=(Fin) const { return FIndex < FItems.size(); }

   private:
    void Avancer() {
      while (FIndex < FItems.size() && FItems.at(FIndex).HashCode == -1) ++FIndex;
    }
    QList<TItem> FItems;
    qsizetype FIndex = 0;
  };
  TIterateurPaires begin() const { return TIterateurPaires(FItems); }
  typename TIterateurPaires::Fin end() const { return {}; }

 private:
  static int32_t Hash(const K &AKey) {
    return int32_t((generics_detail::HashParDefaut(AKey) + 1u) & 0x7FFFFFFFu);
  }
  void VerifierInitialisation() const {
    if (FItems.isEmpty() && FCount != 0) generics_detail::ErreurInitialisation();
  }
  // The slot of the key, or -1 with APlace the empty slot where it would go (-1 for an empty
  // table).
  int32_t Chercher(const K &AKey, int32_t AHash, qsizetype &APlace) const {
    APlace = -1;
    const qsizetype n = FItems.size();
    if (n == 0) return -1;
    const TItem *d = FItems.constData();
    qsizetype p = AHash & (n - 1);
    for (;;) {
      const TItem &i = d[p];
      if (i.HashCode == -1) {
        APlace = p;
        return -1;
      }
      if (i.HashCode == AHash && i.Key == AKey) return int32_t(p);
      p = (p + 1) & (n - 1);
    }
  }
  int32_t Chercher(const K &AKey, int32_t AHash) const {
    qsizetype place;
    return Chercher(AKey, AHash, place);
  }
  // Grown at three quarters full, so a probe always meets an empty slot.
  static qsizetype LongueurPour(int32_t ANombre) {
    qsizetype n = 4;
    while (ANombre >= n * 3 / 4) n *= 2;
    return n;
  }
  void SetCapacite(int32_t ACapacite) {
    if (ACapacite > 0) Redimensionner(LongueurPour(ACapacite));
  }
  void Redimensionner(qsizetype ALongueur) {
    QList<TItem> ancien = std::move(FItems);
    FItems = QList<TItem>(ALongueur);
    FGrowThreshold = int32_t(ALongueur * 3 / 4);
    TItem *d = FItems.data();
    for (const TItem &i : ancien) {
      if (i.HashCode == -1) continue;
      qsizetype p = i.HashCode & (ALongueur - 1);
      while (d[p].HashCode != -1) p = (p + 1) & (ALongueur - 1);
      d[p] = i;
    }
  }
  // APlace: the empty slot the search ended on, still right unless the table grows.
  void Inserer(const K &AKey, const V &AValue, int32_t AHash, qsizetype APlace) {
    if (FCount >= FGrowThreshold) {
      Redimensionner(FItems.isEmpty() ? 4 : FItems.size() * 2);
      APlace = -1;
    }
    const qsizetype n = FItems.size();
    TItem *d = FItems.data();  // exclusive from here; slots keep their places
    qsizetype p = APlace;
    if (p < 0) {
      p = AHash & (n - 1);
      while (d[p].HashCode != -1) p = (p + 1) & (n - 1);
    }
    d[p].HashCode = AHash;
    d[p].Key = AKey;
    d[p].Value = AValue;
    ++FCount;
  }
  // Removal by shifting back the following run, so no tombstone is needed.
  bool Extraire(const K &AKey, V &AValue) {
    int32_t p = Chercher(AKey, Hash(AKey));
    if (p < 0) return false;
    const qsizetype n = FItems.size();
    TItem *d = FItems.data();
    AValue = std::move(d[p].Value);
    qsizetype trou = p, i = p;
    for (;;) {
      i = (i + 1) & (n - 1);
      if (d[i].HashCode == -1) break;
      const qsizetype ideal = d[i].HashCode & (n - 1);
      // The element may move into the hole when its ideal slot is not in (trou, i].
      const bool dansIntervalle =
          trou <= i ? (ideal > trou && ideal <= i) : (ideal > trou || ideal <= i);
      if (!dansIntervalle) {
        d[trou] = std::move(d[i]);
        trou = i;
      }
    }
    d[trou] = TItem{};
    --FCount;
    return true;
  }

  QList<TItem> FItems;
  int32_t FCount = 0;
  int32_t FGrowThreshold = 0;
};
