// The radix sort of the numbers waiting to enter an index, against std::stable_sort on the upper
// halves: keys spread over every digit, keys sharing digits (passes left out), one key for all.
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "listgrid/xi/index/TriMoitieHaute.h"

namespace {
TEST(TriMoitieHaute, TrieCommeUnTriStableSurLaMoitieHaute) {
  std::mt19937_64 alea(3);
  struct TCas {
    const char *Nom;
    uint64_t MasqueCle;  // the bits a key may have
    uint64_t BaseCle;
  };
  const std::vector<TCas> cas = {
      {"toute la plage", 0xFFFFFFFFu, 0},
      {"seulement le premier chiffre", 0x7FFu, 0},
      {"seulement le dernier chiffre", 0xFFC00000u, 0},
      {"autour de la moitié (entiers signés)", 0xFFFFu, 0x7FFF8000u},
      {"une seule clé", 0, 0xDEADBEEFu},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    for (std::size_t n : {0u, 1u, 2u, 3u, 100u, 5000u, 70000u}) {
      std::vector<uint64_t> valeurs(n);
      // Lower halves ascending, as the waiting numbers are.
      for (std::size_t i = 0; i < n; ++i)
        valeurs[i] = ((c.BaseCle + (alea() & c.MasqueCle)) & 0xFFFFFFFFu) << 32 | uint64_t(i * 3);
      std::vector<uint64_t> attendu = valeurs;
      std::stable_sort(attendu.begin(), attendu.end(),
                       [](uint64_t a, uint64_t b) { return (a >> 32) < (b >> 32); });
      TrierSelonMoitieHaute(valeurs);
      ASSERT_EQ(valeurs, attendu) << n;
    }
  }
}
}  // namespace
