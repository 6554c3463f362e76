// AES in CBC mode by the processor's own instructions, for 128- and 256-bit keys: the CNG
// stand-in's AES keys (BCrypt.cpp), which the peer channels cipher with. Ciphering here keeps the
// crypto library out of a process that only talks to a local service (its load, its
// configuration and its default provider cost megabytes and milliseconds before the program's
// first window, for a few small frames), and the instructions take the same time whatever the key
// and the data, as the library's own AES does. A processor without them, or a key of another
// length, is left to the library.
#pragma once
#include <cstddef>
#include <cstdint>

class TAesProcesseur {
 public:
  // True when the processor has the AES instructions (asked once).
  static bool Disponible() noexcept;

  // The round keys of a 16- or 32-byte key; false for any other length or without the
  // instructions: the object then ciphers nothing.
  bool Definir(const uint8_t *ACle, size_t ALongueur) noexcept;
  bool EstDefini() const noexcept { return tours_ != 0; }

  // ABlocs blocks of 16 bytes, chained from AVecteur, which ends as the last cipher block (the
  // vector of a call that goes on). The output may be the input itself, no other overlap.
  void ChiffrerCbc(const uint8_t *AEntree, uint8_t *ASortie, size_t ABlocs,
                   uint8_t AVecteur[16]) const noexcept;
  void DechiffrerCbc(const uint8_t *AEntree, uint8_t *ASortie, size_t ABlocs,
                     uint8_t AVecteur[16]) const noexcept;

 private:
  // The round keys for ciphering, then for deciphering (in reverse, the inner ones through the
  // inverse column mix), 16 bytes each; plain bytes so that this header needs no intrinsics.
  alignas(16) uint8_t chiffrement_[15][16] = {};
  alignas(16) uint8_t dechiffrement_[15][16] = {};
  int tours_ = 0;
};
