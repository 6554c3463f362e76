// The Fenwick trees of the grid's row heights.
#include "listgrid/grille/liste/CumulsHauteurs.h"

#include <algorithm>

namespace {
// Isolates the lowest set bit: K = 12 (binary 1100) gives 4, so node 12 covers the values 9 to 12.
// K = 0 gives 0, which is why the loops below start at 1 or stop at 0.
constexpr size_t BitBas(size_t K) {
  return K & (~K + 1);
}
}  // namespace

void TCumulsHauteurs::Ordonner() {
  const size_t n = FValeurs.size();
  FSommes.assign(n + 1, 0);
  FMontrees.assign(n + 1, 0);
  // A node is complete when k reaches it, its children having smaller indexes, so one push to the
  // parent is enough. Heights 5, 0, 7 give the sums 5, 5, 7.
  for (size_t k = 1; k <= n; ++k) {
    const int32_t v = FValeurs[k - 1];
    FSommes[k] += v > 0 ? v : 0;
    FMontrees[k] += v > 0 ? 1 : 0;
    if (const size_t parent = k + BitBas(k); parent <= n) {
      FSommes[parent] += FSommes[k];
      FMontrees[parent] += FMontrees[k];
    }
  }
}

void TCumulsHauteurs::Modifier(int AIndex, int AHauteur) {
  if (AIndex < 0 || AIndex >= Nombre()) return;
  int32_t &ancienne = FValeurs[static_cast<size_t>(AIndex)];
  // Both heights count as 0 when negative, as in Ordonner, and the old one has to be read before
  // it is overwritten.
  const int64_t delta = int64_t(std::max(0, AHauteur)) - std::max(0, ancienne);
  const int32_t deltaMontrees = (AHauteur > 0 ? 1 : 0) - (ancienne > 0 ? 1 : 0);
  ancienne = AHauteur;
  for (size_t k = static_cast<size_t>(AIndex) + 1; k < FSommes.size(); k += BitBas(k)) {
    FSommes[k] += delta;
    FMontrees[k] += deltaMontrees;
  }
}

int64_t TCumulsHauteurs::Somme(int AFin, int ATrait) const {
  int64_t somme = 0;
  for (size_t k = static_cast<size_t>(std::clamp(AFin, 0, Nombre())); k > 0; k -= BitBas(k))
    somme += FSommes[k] + int64_t(ATrait) * FMontrees[k];
  return somme;
}

int TCumulsHauteurs::IndexAuDecalage(int64_t ADecalage, int ATrait) const {
  // Descends the tree: k ends as the longest prefix whose sum stays at or below ADecalage.
  const size_t n = FValeurs.size();
  size_t pas = 1;
  while (pas * 2 <= n) pas *= 2;
  size_t k = 0;
  int64_t reste = ADecalage;
  // Heights 10, 0, 20 with a line of 1: offset 11 takes node 2 (10 + 1), leaves 0 and refuses node
  // 3, so the answer is 2 and the hidden index 1 is passed over. A negative offset gives 0.
  for (; pas > 0; pas /= 2) {
    if (k + pas > n) continue;
    const int64_t bloc = FSommes[k + pas] + int64_t(ATrait) * FMontrees[k + pas];
    if (bloc <= reste) {
      k += pas;
      reste -= bloc;
    }
  }
  return static_cast<int>(k);
}
