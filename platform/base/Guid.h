// Interface identifiers: 128-bit GUIDs with the braced upper-case text form.
#pragma once
#include <QString>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};

  // Compile-time parse of "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional); a
  // malformed literal stops the compilation because the throw is not a constant expression.
  static constexpr TGUID FromLiteral(const char *s) {
    TGUID g;
    std::size_t n = 0;
    while (s[n]) ++n;
    std::size_t p = 0;
    if (n == 38) {
      if (s[0] != '{' || s[37] != '}') throw "GUID: braces expected";
      p = 1;
    } else if (n != 36) {
      throw "GUID: wrong length";
    }
    auto hex = [&](int digits) -> uint64_t {
      uint64_t v = 0;
      for (int i = 0; i < digits; ++i) {
        char c = s[p++];
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                         : -1;
        if (d < 0) throw "GUID: hexadecimal digit expected";
        v = v * 16 + static_cast<uint64_t>(d);
      }
      return v;
    };
    auto dash = [&] {
      if (s[p++] != '-') throw "GUID: hyphen expected";
    };
    g.D1 = static_cast<uint32_t>(hex(8));
    dash();
    g.D2 = static_cast<uint16_t>(hex(4));
    dash();
    g.D3 = static_cast<uint16_t>(hex(4));
    dash();
    g.D4[0] = static_cast<uint8_t>(hex(2));
    g.D4[1] = static_cast<uint8_t>(hex(2));
    dash();
    for (int i = 2; i < 8; ++i) g.D4[i] = static_cast<uint8_t>(hex(2));
    return g;
  }

  // Run-time parse of the braced form; raises EConvertError for anything else.
  static TGUID Parse(const QString &text);
  [[nodiscard]] static bool TryParse(const QString &text, TGUID &out);
  static TGUID Nouveau();  // a new random (version 4) GUID

  QString ToString() const;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
  bool IsEmpty() const { return *this == TGUID{}; }

  // The 16 bytes in the in-memory order of the original (D1..D3 little-endian).
  QByteArray ToBytes() const;
  static TGUID FromBytes(const QByteArray &bytes);

  friend constexpr bool operator==(const TGUID &a, const TGUID &b) {
    if (!std::is_constant_evaluated()) {
      // The 16 bytes as two words (the fields leave no padding): every QueryInterface compares
      // GUIDs, two comparisons instead of eleven.
      uint64_t x[2], y[2];
      std::memcpy(x, &a, sizeof x);
      std::memcpy(y, &b, sizeof y);
      return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
    }
    if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.D4[i] != b.D4[i]) return false;
    return true;
  }
  friend constexpr std::strong_ordering operator<=>(const TGUID &a, const TGUID &b) {
    if (auto c = a.D1 <=> b.D1; c != 0) return c;
    if (auto c = a.D2 <=> b.D2; c != 0) return c;
    if (auto c = a.D3 <=> b.D3; c != 0) return c;
    for (int i = 0; i < 8; ++i)
      if (auto c = a.D4[i] <=> b.D4[i]; c != 0) return c;
    return std::strong_ordering::equal;
  }
};

static_assert(sizeof(TGUID) == 16 && std::is_trivially_copyable_v<TGUID>);

// The hash of the hash tables keyed by GUID: the two words mixed by multiplications, so that
// every bit of the GUID moves the low bits a table keeps. Inline, as every lookup of a service
// runs it.
inline std::size_t HashGuid(const TGUID &g) noexcept {
  uint64_t w[2];
  std::memcpy(w, &g, sizeof w);
  uint64_t h = w[0] ^ (w[1] * 0x9E3779B97F4A7C15ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h);
}
inline std::size_t qHash(const TGUID &g, std::size_t seed = 0) noexcept {
  return HashGuid(g) ^ seed;
}

template <>
struct std::hash<TGUID> {
  std::size_t operator()(const TGUID &g) const noexcept { return HashGuid(g); }
};
