// Running sums of the grid's data-row heights, so that the scroll bars place their thumb and size
// their range in O(log n) however many rows there are: a Fenwick tree of the heights beside one
// of the rows that show (height above 0), so that the line under each shown row is added at the
// query, whatever the line width is then.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

class TCumulsHauteurs {
 public:
  // ANombre values, the value of index i AHauteur(i); O(n).
  template <typename F>
  void Construire(int ANombre, F AHauteur) {
    FValeurs.resize(static_cast<size_t>(std::max(0, ANombre)));
    for (size_t i = 0; i < FValeurs.size(); ++i) FValeurs[i] = AHauteur(static_cast<int>(i));
    Ordonner();
  }
  int Nombre() const { return static_cast<int>(FValeurs.size()); }
  // One value changed; an index outside the values is ignored.
  void Modifier(int AIndex, int AHauteur);
  // The values of indexes 0 to AFin - 1 (clamped to the values), each shown one with ATrait added.
  int64_t Somme(int AFin, int ATrait) const;
  // The first index whose running sum (ATrait added under each shown value) passes ADecalage;
  // Nombre() when none does.
  int IndexAuDecalage(int64_t ADecalage, int ATrait) const;

 private:
  // Builds both trees from the plain values in O(n).
  void Ordonner();

  std::vector<int32_t> FValeurs;
  // Fenwick trees, 1-based: FSommes[k] covers the values (k - lowbit(k), k].
  std::vector<int64_t> FSommes;
  std::vector<int32_t> FMontrees;
};
