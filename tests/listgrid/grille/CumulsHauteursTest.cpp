// The running sums of row heights against a plain walk of the same values: every prefix and every
// offset, after the values are built and after single values change (to 0 and back, larger,
// smaller), for line widths 0 and 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "listgrid/grille/liste/CumulsHauteurs.h"

namespace {

int64_t SommeSimple(const std::vector<int> &AValeurs, int AFin, int ATrait) {
  int64_t s = 0;
  for (int i = 0; i < AFin; ++i)
    if (AValeurs[size_t(i)] > 0) s += AValeurs[size_t(i)] + ATrait;
  return s;
}

int IndexSimple(const std::vector<int> &AValeurs, int64_t ADecalage, int ATrait) {
  for (int i = 0; i < int(AValeurs.size()); ++i)
    if (SommeSimple(AValeurs, i + 1, ATrait) > ADecalage) return i;
  return int(AValeurs.size());
}

void Comparer(const TCumulsHauteurs &ACumuls, const std::vector<int> &AValeurs,
              const char *AEtape) {
  const int n = int(AValeurs.size());
  ASSERT_EQ(ACumuls.Nombre(), n) << AEtape;
  for (int trait : {0, 1}) {
    for (int fin = -1; fin <= n + 1; ++fin)
      ASSERT_EQ(ACumuls.Somme(fin, trait), SommeSimple(AValeurs, std::clamp(fin, 0, n), trait))
          << AEtape << " prefix " << fin << " line " << trait;
    const int64_t total = SommeSimple(AValeurs, n, trait);
    for (int64_t d = 0; d <= total + 1; ++d)
      ASSERT_EQ(ACumuls.IndexAuDecalage(d, trait), IndexSimple(AValeurs, d, trait))
          << AEtape << " offset " << d << " line " << trait;
  }
}

TEST(CumulsHauteurs, SommesEtDecalagesSuiventLesValeurs) {
  // Sizes around powers of two, where the tree's blocks end.
  for (int n : {0, 1, 2, 7, 8, 9, 33}) {
    std::vector<int> valeurs(static_cast<size_t>(n));
    uint32_t graine = 12345u + uint32_t(n);
    for (int &v : valeurs) {
      graine = graine * 1103515245u + 12345u;
      // About one value in five is 0 (a hidden row).
      v = (graine >> 16) % 5 == 0 ? 0 : 1 + int((graine >> 8) % 30);
    }
    TCumulsHauteurs cumuls;
    cumuls.Construire(n, [&](int i) { return valeurs[size_t(i)]; });
    Comparer(cumuls, valeurs, "built");
    if (n == 0) continue;
    const struct {
      int Index, Valeur;
      const char *Nom;
    } changements[] = {
        {0, 0, "the first hidden"},        {n - 1, 50, "the last larger"},
        {n / 2, 0, "a middle one hidden"}, {n / 2, 3, "shown again, smaller"},
        {0, 17, "the first shown again"},
    };
    for (const auto &c : changements) {
      valeurs[size_t(c.Index)] = c.Valeur;
      cumuls.Modifier(c.Index, c.Valeur);
      Comparer(cumuls, valeurs, c.Nom);
    }
    // Outside the values: nothing changes.
    cumuls.Modifier(n, 99);
    cumuls.Modifier(-1, 99);
    Comparer(cumuls, valeurs, "outside");
  }
}

}  // namespace
