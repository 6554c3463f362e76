// Merged cells: a cell whose description spans columns to its right makes those columns belong
// to it, cut at the last column and, for a fixed cell, at the end of the fixed columns.
#include <gtest/gtest.h>

#include <map>

#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace fusion_grille_test {

using outils_grille::TAdaptateurVide;

using outils_grille::TColonneFusion;

class FusionGrille : public outils_grille::TestGrille {
 protected:
  // Columns whose cells span these numbers of columns.
  void Colonnes(std::initializer_list<int> AEtendues) {
    TVelmoListe *g = Grille();
    for (int e : AEtendues) {
      auto *c = new TColonneFusion(
          QStringLiteral("C%1").arg(g->GetColonnesParCreation()->Count() + 1), e);
      c->KaldaStringList = g;
      c->Numero = g->GetColonnesParCreation()->Count() + 1;
      g->GetColonnesParCreation()->Add(c);
      g->GetColonnesAffichees()->Add(c);
    }
    g->SetColCount(static_cast<int>(AEtendues.size()));
  }
};

TEST_F(FusionGrille, LesCellulesCouvertesOntPourMaitreLaPremiere) {
  Colonnes({0, 1, 3, 0, 0, 1});
  TVelmoListe *g = Grille();
  EXPECT_EQ(g->CelluleMaitre({3, 2}), (TListCoord{3, 2})) << "without adapter, no merge";
  g->SetInterfaceurListe(CreerInterface<IInterfaceurListe, TAdaptateurVide>());
  struct TCas {
    int Col;
    int Maitre;
  };
  for (const TCas &c : std::vector<TCas>{{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 5}})
    EXPECT_EQ(g->CelluleMaitre({c.Col, 2}), (TListCoord{c.Maitre, 2})) << c.Col;
  TInfosFusion infos;
  ASSERT_TRUE(g->InfosFusion({4, 2}, infos, true));
  EXPECT_EQ(infos.PremiereColonne, 2);
  EXPECT_EQ(infos.DerniereColonne, 4);
  EXPECT_EQ(infos.Etendue, 3);
  EXPECT_FALSE(infos.Tronquee);
  EXPECT_EQ(infos.Rect.Left, g->CellRect(2, 2).Left);
  EXPECT_EQ(infos.Rect.Right, g->CellRect(4, 2).Right);
  // Started from the cell itself, nothing to its left is looked at.
  EXPECT_FALSE(g->InfosFusion({4, 2}, infos, false));
}

TEST_F(FusionGrille, UneFusionEstCoupeeALaDerniereColonneEtAuxColonnesFixes) {
  Colonnes({2, 0, 0, 4});
  TVelmoListe *g = Grille();
  g->SetInterfaceurListe(CreerInterface<IInterfaceurListe, TAdaptateurVide>());
  TInfosFusion infos;
  ASSERT_TRUE(g->InfosFusion({3, 1}, infos, true));
  EXPECT_EQ(infos.DerniereColonne, 3);
  EXPECT_TRUE(infos.Tronquee);
  // The fixed column 0 spans two, but a fixed cell stops at the fixed columns.
  ASSERT_TRUE(g->InfosFusion({0, 1}, infos, true));
  EXPECT_EQ(infos.DerniereColonne, 0);
  EXPECT_TRUE(infos.Tronquee);
  // Column 1 is scrollable: the fixed cell does not cover it.
  EXPECT_FALSE(g->InfosFusion({1, 1}, infos, true));
}

}  // namespace fusion_grille_test
