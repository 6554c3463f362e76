// Sets of bytes (the original's "set of Byte", 32 bytes) as readable text such as [1,3..5].
#pragma once
#include <array>
#include <cstdint>

#include <QString>

using TypeSetOctets = std::array<uint8_t, 32>;  // element i is bit i % 8 of byte i / 8

inline bool DansSetOctets(const TypeSetOctets &s, int i) {
  return (s[i / 8] >> (i % 8)) & 1;
}
inline void InclureSetOctets(TypeSetOctets &s, int i) {
  s[i / 8] = static_cast<uint8_t>(s[i / 8] | (1u << (i % 8)));
}

class TEncodageSetOf {
 public:
  TEncodageSetOf() = delete;
  // Runs of consecutive members as "first..last", single members alone, joined by ","; always true.
  static bool EncoderSetOfEnCHaine(QString &chaine, const TypeSetOctets &setOf);
  // The reverse; false for a text of another form (the set is then what was read so far).
  static bool DecoderChaineEnSetOf(const QString &chaine, TypeSetOctets &setOf);
};
