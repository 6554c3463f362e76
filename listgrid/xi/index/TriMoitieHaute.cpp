#include "listgrid/xi/index/TriMoitieHaute.h"

#include <array>
#include <cstddef>

namespace {
// Three digits of 11, 11 and 10 bits: each pass's counters fit the first-level cache.
constexpr int NbPasses = 3;
constexpr int BitsChiffre = 11;
constexpr std::size_t NbCases = std::size_t(1) << BitsChiffre;

std::size_t Chiffre(uint64_t AValeur, int APasse) {
  return std::size_t(AValeur >> (32 + APasse * BitsChiffre)) & (NbCases - 1);
}
}  // namespace

void TrierSelonMoitieHaute(std::vector<uint64_t> &AValeurs) {
  const std::size_t n = AValeurs.size();
  if (n < 2) return;
  // Every pass's counts in one reading.
  std::vector<std::array<std::size_t, NbCases>> comptes(NbPasses);
  for (auto &c : comptes) c.fill(0);
  for (uint64_t v : AValeurs)
    for (int p = 0; p < NbPasses; ++p) ++comptes[std::size_t(p)][Chiffre(v, p)];
  std::vector<uint64_t> tampon(n);
  std::vector<uint64_t> *source = &AValeurs, *destination = &tampon;
  for (int p = 0; p < NbPasses; ++p) {
    auto &c = comptes[std::size_t(p)];
    if (c[Chiffre((*source)[0], p)] == n) continue;  // one digit for all: already in order
    std::size_t debut = 0;
    for (std::size_t &k : c) {
      const std::size_t nb = k;
      k = debut;
      debut += nb;
    }
    uint64_t *d = destination->data();
    for (uint64_t v : *source) d[c[Chiffre(v, p)]++] = v;
    std::swap(source, destination);
  }
  if (source != &AValeurs) AValeurs.swap(*source);
}
