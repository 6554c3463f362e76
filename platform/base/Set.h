// TSet<E>: the original's "set of" an enumeration. The bounds of E come from TBornesEnum<E>
// (declared once per enumeration with DECLARER_BORNES_ENUM); the byte size follows the original
// rule: one bit per ordinal, whole bytes from Low div 8 to High div 8, and 3 bytes rounded to 4.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include <QByteArray>

template <class E>
struct TBornesEnum;  // static constexpr int Bas, Haut;

#define DECLARER_BORNES_ENUM(E, Premier, Dernier)             \
  template <>                                                 \
  struct TBornesEnum<E> {                                     \
    static constexpr int Bas = static_cast<int>(E::Premier);  \
    static constexpr int Haut = static_cast<int>(E::Dernier); \
  }

template <class E>
class TSet {
  static constexpr int Bas = TBornesEnum<E>::Bas;
  static constexpr int Haut = TBornesEnum<E>::Haut;
  static_assert(Bas >= 0 && Haut >= Bas && Haut <= 255, "a set holds ordinals 0 to 255");
  static constexpr int PremierOctet = Bas / 8;
  static constexpr int OctetsUtiles = Haut / 8 - Bas / 8 + 1;

 public:
  static constexpr int Taille = OctetsUtiles == 3 ? 4 : OctetsUtiles;

  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> elements) {
    for (E e : elements) Include(e);
  }

  constexpr bool Contains(E e) const {
    const int b = Bit(e);
    return (octets_[b / 8] >> (b % 8)) & 1;
  }
  constexpr void Include(E e) {
    const int b = Bit(e);
    octets_[b / 8] = static_cast<uint8_t>(octets_[b / 8] | (1u << (b % 8)));
  }
  constexpr void Exclude(E e) {
    const int b = Bit(e);
    octets_[b / 8] = static_cast<uint8_t>(octets_[b / 8] & ~(1u << (b % 8)));
  }
  constexpr bool Empty() const {
    for (uint8_t o : octets_)
      if (o) return false;
    return true;
  }
  constexpr int Count() const {
    int n = 0;
    for (int i = Bas; i <= Haut; ++i) n += Contains(static_cast<E>(i)) ? 1 : 0;
    return n;
  }

  friend constexpr TSet operator+(TSet a, const TSet &b) {
    for (int i = 0; i < Taille; ++i) a.octets_[i] |= b.octets_[i];
    return a;
  }
  friend constexpr TSet operator-(TSet a, const TSet &b) {
    for (int i = 0; i < Taille; ++i) a.octets_[i] &= static_cast<uint8_t>(~b.octets_[i]);
    return a;
  }
  friend constexpr TSet operator*(TSet a, const TSet &b) {
    for (int i = 0; i < Taille; ++i) a.octets_[i] &= b.octets_[i];
    return a;
  }
  friend constexpr bool operator==(const TSet &a, const TSet &b) = default;
  // a <= b: every element of a is in b.
  friend constexpr bool operator<=(const TSet &a, const TSet &b) { return (a - b).Empty(); }
  constexpr TSet &operator+=(const TSet &b) { return *this = *this + b; }
  constexpr TSet &operator-=(const TSet &b) { return *this = *this - b; }
  constexpr TSet &operator*=(const TSet &b) { return *this = *this * b; }

  // The in-memory bytes of the original (bit 0 of byte 0 is ordinal (Low div 8) * 8).
  QByteArray ToBytes() const {
    return QByteArray(reinterpret_cast<const char *>(octets_.data()), Taille);
  }
  static TSet FromBytes(const QByteArray &bytes) {
    TSet s;
    for (int i = 0; i < Taille && i < bytes.size(); ++i)
      s.octets_[i] = static_cast<uint8_t>(bytes[i]);
    // bits outside the enumeration's range are not elements
    for (int b = 0; b < Taille * 8; ++b) {
      const int ord = b + PremierOctet * 8;
      if (ord < Bas || ord > Haut)
        s.octets_[b / 8] = static_cast<uint8_t>(s.octets_[b / 8] & ~(1u << (b % 8)));
    }
    return s;
  }
  // Also the ordinal bit mask for sets of at most 64 ordinals (handy for flags words).
  uint64_t ToMask() const {
    uint64_t m = 0;
    for (int i = 0; i < Taille && i < 8; ++i) m |= static_cast<uint64_t>(octets_[i]) << (8 * i);
    return m;
  }

 private:
  static constexpr int Bit(E e) { return static_cast<int>(e) - PremierOctet * 8; }
  std::array<uint8_t, Taille> octets_{};
};
