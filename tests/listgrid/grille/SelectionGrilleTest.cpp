// The grid's selection state on its own: the row a Shift range runs from, kept while selected
// and else taken from the first selected row for good; a replacement of the rows that keeps the
// all-rows form when the numbers are the same, and takes the cells away.
#include <gtest/gtest.h>

#include <vector>

#include "listgrid/grille/liste/SelectionGrille.h"

namespace selection_grille_test {

std::vector<uint32_t> Numeros(const TSelectionGrille &ASelection) {
  std::vector<uint32_t> r;
  for (int i = 1; i <= ASelection.NbLignes(); ++i) r.push_back(ASelection.LigneSelectionnee(i));
  return r;
}

TEST(SelectionGrille, LAncreResteTantQuElleEstSelectionneeSinonLaPremiereLigneLaRemplace) {
  struct TCas {
    const char *nom;
    std::vector<uint32_t> lignes;
    uint32_t ancre;
    uint32_t attendue;
  };
  const TCas cas[] = {
      {"aucune ligne", {}, 4, 0},
      {"pas d'ancre", {3, 7}, 0, 3},
      {"ancre sélectionnée", {3, 7}, 7, 7},
      {"ancre qui n'est plus sélectionnée", {3, 7}, 5, 3},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    TSelectionGrille s;
    s.RemplacerLignes(c.lignes);
    s.SetAncreLignes(c.ancre);
    EXPECT_EQ(s.AncreLignes(), c.attendue);
    // The replacement holds: a range that later covers the old anchor runs from the new one.
    s.RemplacerLignes({3, 4, 5, 6, 7});
    if (c.attendue != 0) {
      EXPECT_EQ(s.AncreLignes(), c.attendue);
    }
  }
}

TEST(SelectionGrille, ViderLesLignesOublieLAncre) {
  TSelectionGrille s;
  s.RemplacerLignes({2, 8});
  s.SetAncreLignes(8);
  s.ViderLignes();
  EXPECT_EQ(s.NbLignes(), 0);
  s.RemplacerLignes({5, 8});
  EXPECT_EQ(s.AncreLignes(), 5u);
}

TEST(SelectionGrille, RemplacerParLesMemesNumerosGardeToutesLesLignesSansLesEnumerer) {
  TSelectionGrille s;
  s.Lignes().ToutesJusqua(4);
  s.Cellules().push_back(TListCoord{1, 2});
  s.RemplacerLignes({1, 2, 3, 4});
  EXPECT_TRUE(s.Lignes().EstPlageComplete());
  EXPECT_TRUE(s.Cellules().empty());
  s.RemplacerLignes({2, 4});
  EXPECT_FALSE(s.Lignes().EstPlageComplete());
  EXPECT_EQ(Numeros(s), (std::vector<uint32_t>{2, 4}));
  EXPECT_EQ(s.LigneSelectionnee(0), 0u);
  EXPECT_EQ(s.LigneSelectionnee(3), 0u);
}

}  // namespace selection_grille_test
