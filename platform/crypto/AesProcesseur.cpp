#include "platform/crypto/AesProcesseur.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELMO_AES_X86 1
// Only these functions use the instructions; the program as a whole still runs on a processor
// without them, which Disponible() tells before any is called.
#define VELMO_CIBLE_AES __attribute__((target("aes,sse2")))
#endif

#ifdef VELMO_AES_X86
namespace {

VELMO_CIBLE_AES inline __m128i LireBloc(const uint8_t *p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
VELMO_CIBLE_AES inline void EcrireBloc(uint8_t *p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
}

// The next four words of the expanded key: each the previous one of the same place xor-ed with
// all the words before it in its round key, plus the word the assist gives (SubWord of RotWord
// with the round constant for 0xFF, SubWord alone for 0xAA).
VELMO_CIBLE_AES inline __m128i EtapeExpansion(__m128i cle, __m128i mot) {
  cle = _mm_xor_si128(cle, _mm_slli_si128(cle, 4));
  cle = _mm_xor_si128(cle, _mm_slli_si128(cle, 4));
  cle = _mm_xor_si128(cle, _mm_slli_si128(cle, 4));
  return _mm_xor_si128(cle, mot);
}

// The assist's round constant is an immediate, so each step names its own.
#define VELMO_AES_ETAPE(precedente, source, rcon) \
  EtapeExpansion((precedente), _mm_shuffle_epi32(_mm_aeskeygenassist_si128((source), (rcon)), 0xFF))
#define VELMO_AES_ETAPE_SANS_ROTATION(precedente, source) \
  EtapeExpansion((precedente), _mm_shuffle_epi32(_mm_aeskeygenassist_si128((source), 0), 0xAA))

VELMO_CIBLE_AES void Etendre128(const uint8_t *cle, __m128i *r) {
  r[0] = LireBloc(cle);
  r[1] = VELMO_AES_ETAPE(r[0], r[0], 0x01);
  r[2] = VELMO_AES_ETAPE(r[1], r[1], 0x02);
  r[3] = VELMO_AES_ETAPE(r[2], r[2], 0x04);
  r[4] = VELMO_AES_ETAPE(r[3], r[3], 0x08);
  r[5] = VELMO_AES_ETAPE(r[4], r[4], 0x10);
  r[6] = VELMO_AES_ETAPE(r[5], r[5], 0x20);
  r[7] = VELMO_AES_ETAPE(r[6], r[6], 0x40);
  r[8] = VELMO_AES_ETAPE(r[7], r[7], 0x80);
  r[9] = VELMO_AES_ETAPE(r[8], r[8], 0x1B);
  r[10] = VELMO_AES_ETAPE(r[9], r[9], 0x36);
}

// A 256-bit key gives two round keys a step: the even one from the odd one before it (rotated,
// with the constant), the odd one from that even one (not rotated, no constant).
VELMO_CIBLE_AES void Etendre256(const uint8_t *cle, __m128i *r) {
  r[0] = LireBloc(cle);
  r[1] = LireBloc(cle + 16);
  r[2] = VELMO_AES_ETAPE(r[0], r[1], 0x01);
  r[3] = VELMO_AES_ETAPE_SANS_ROTATION(r[1], r[2]);
  r[4] = VELMO_AES_ETAPE(r[2], r[3], 0x02);
  r[5] = VELMO_AES_ETAPE_SANS_ROTATION(r[3], r[4]);
  r[6] = VELMO_AES_ETAPE(r[4], r[5], 0x04);
  r[7] = VELMO_AES_ETAPE_SANS_ROTATION(r[5], r[6]);
  r[8] = VELMO_AES_ETAPE(r[6], r[7], 0x08);
  r[9] = VELMO_AES_ETAPE_SANS_ROTATION(r[7], r[8]);
  r[10] = VELMO_AES_ETAPE(r[8], r[9], 0x10);
  r[11] = VELMO_AES_ETAPE_SANS_ROTATION(r[9], r[10]);
  r[12] = VELMO_AES_ETAPE(r[10], r[11], 0x20);
  r[13] = VELMO_AES_ETAPE_SANS_ROTATION(r[11], r[12]);
  r[14] = VELMO_AES_ETAPE(r[12], r[13], 0x40);
}

#undef VELMO_AES_ETAPE
#undef VELMO_AES_ETAPE_SANS_ROTATION

VELMO_CIBLE_AES void PreparerTours(const uint8_t *cle, int tours, uint8_t (*chiffrement)[16],
                                   uint8_t (*dechiffrement)[16]) {
  __m128i r[15];
  if (tours == 10)
    Etendre128(cle, r);
  else
    Etendre256(cle, r);
  for (int i = 0; i <= tours; ++i) EcrireBloc(chiffrement[i], r[i]);
  // The equivalent inverse cipher deciphers with the same round structure as the cipher.
  EcrireBloc(dechiffrement[0], r[tours]);
  for (int i = 1; i < tours; ++i) EcrireBloc(dechiffrement[i], _mm_aesimc_si128(r[tours - i]));
  EcrireBloc(dechiffrement[tours], r[0]);
}

VELMO_CIBLE_AES void ChiffrerBlocs(const uint8_t (*cles)[16], int tours, const uint8_t *entree,
                                   uint8_t *sortie, size_t blocs, uint8_t *vecteur) {
  __m128i k[15];
  for (int i = 0; i <= tours; ++i) k[i] = LireBloc(cles[i]);
  __m128i v = LireBloc(vecteur);
  for (size_t b = 0; b < blocs; ++b) {
    v = _mm_xor_si128(_mm_xor_si128(LireBloc(entree + 16 * b), v), k[0]);
    for (int i = 1; i < tours; ++i) v = _mm_aesenc_si128(v, k[i]);
    v = _mm_aesenclast_si128(v, k[tours]);
    EcrireBloc(sortie + 16 * b, v);
  }
  EcrireBloc(vecteur, v);
}

// Deciphering chains nothing between the blocks' rounds: four at a time keep the unit busy while
// each waits for its last round.
VELMO_CIBLE_AES void DechiffrerBlocs(const uint8_t (*cles)[16], int tours, const uint8_t *entree,
                                     uint8_t *sortie, size_t blocs, uint8_t *vecteur) {
  __m128i k[15];
  for (int i = 0; i <= tours; ++i) k[i] = LireBloc(cles[i]);
  __m128i v = LireBloc(vecteur);
  size_t b = 0;
  for (; b + 4 <= blocs; b += 4) {
    const uint8_t *e = entree + 16 * b;
    // Read before the output, which may be the input, overwrites them.
    const __m128i c0 = LireBloc(e), c1 = LireBloc(e + 16), c2 = LireBloc(e + 32),
                  c3 = LireBloc(e + 48);
    __m128i x0 = _mm_xor_si128(c0, k[0]), x1 = _mm_xor_si128(c1, k[0]),
            x2 = _mm_xor_si128(c2, k[0]), x3 = _mm_xor_si128(c3, k[0]);
    for (int i = 1; i < tours; ++i) {
      x0 = _mm_aesdec_si128(x0, k[i]);
      x1 = _mm_aesdec_si128(x1, k[i]);
      x2 = _mm_aesdec_si128(x2, k[i]);
      x3 = _mm_aesdec_si128(x3, k[i]);
    }
    uint8_t *s = sortie + 16 * b;
    EcrireBloc(s, _mm_xor_si128(_mm_aesdeclast_si128(x0, k[tours]), v));
    EcrireBloc(s + 16, _mm_xor_si128(_mm_aesdeclast_si128(x1, k[tours]), c0));
    EcrireBloc(s + 32, _mm_xor_si128(_mm_aesdeclast_si128(x2, k[tours]), c1));
    EcrireBloc(s + 48, _mm_xor_si128(_mm_aesdeclast_si128(x3, k[tours]), c2));
    v = c3;
  }
  for (; b < blocs; ++b) {
    const __m128i c = LireBloc(entree + 16 * b);
    __m128i x = _mm_xor_si128(c, k[0]);
    for (int i = 1; i < tours; ++i) x = _mm_aesdec_si128(x, k[i]);
    EcrireBloc(sortie + 16 * b, _mm_xor_si128(_mm_aesdeclast_si128(x, k[tours]), v));
    v = c;
  }
  EcrireBloc(vecteur, v);
}

}  // namespace
#else
namespace {
// Never called: without the instructions Disponible() is false and no key is ever defined.
void PreparerTours(const uint8_t *, int, uint8_t (*)[16], uint8_t (*)[16]) {}
void ChiffrerBlocs(const uint8_t (*)[16], int, const uint8_t *, uint8_t *, size_t, uint8_t *) {}
void DechiffrerBlocs(const uint8_t (*)[16], int, const uint8_t *, uint8_t *, size_t, uint8_t *) {}
}  // namespace
#endif

bool TAesProcesseur::Disponible() noexcept {
#ifdef VELMO_AES_X86
  static const bool disponible = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
  return disponible;
#else
  return false;
#endif
}

bool TAesProcesseur::Definir(const uint8_t *ACle, size_t ALongueur) noexcept {
  tours_ = 0;
  if (!Disponible() || (ALongueur != 16 && ALongueur != 32)) return false;
  const int tours = ALongueur == 16 ? 10 : 14;
  PreparerTours(ACle, tours, chiffrement_, dechiffrement_);
  tours_ = tours;
  return true;
}

void TAesProcesseur::ChiffrerCbc(const uint8_t *AEntree, uint8_t *ASortie, size_t ABlocs,
                                 uint8_t AVecteur[16]) const noexcept {
  if (tours_ && ABlocs) ChiffrerBlocs(chiffrement_, tours_, AEntree, ASortie, ABlocs, AVecteur);
}

void TAesProcesseur::DechiffrerCbc(const uint8_t *AEntree, uint8_t *ASortie, size_t ABlocs,
                                   uint8_t AVecteur[16]) const noexcept {
  if (tours_ && ABlocs) DechiffrerBlocs(dechiffrement_, tours_, AEntree, ASortie, ABlocs, AVecteur);
}
