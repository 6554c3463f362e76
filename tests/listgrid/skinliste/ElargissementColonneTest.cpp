// The spreading of a grid's free width over the shown columns that have a widening rule.
#include <gtest/gtest.h>

#include <vector>

#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/skinliste/ElargissementColonne.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace elargissement_test {

struct Regle {
  const char *nom;
  int coeff, maximum;
};

class Elargissement : public outils_grille::TestGrille {
 protected:
  // Columns C1..C4, 50 pixels each; C4 is not shown.
  Elargissement() {
    AjouterColonnes(3);
    auto *cachee = new TInfoColonne(QStringLiteral("C4"), 50, QString());
    cachee->KaldaStringList = Grille();
    cachee->Numero = 4;
    Grille()->GetColonnesParCreation()->Add(cachee);
    Grille()->GetColonnesOrdonnees()->Add(cachee);
    Grille()->SetColCount(3);
  }
  std::vector<int> Gains() const {
    std::vector<int> g;
    for (int i = 1; i <= 4; ++i)
      g.push_back(Grille()->Colonnes().GetLargeurColonne(QStringLiteral("C%1").arg(i)) - 50);
    return g;
  }
};

TEST_F(Elargissement, LaLargeurLibreSeRepartitParPoidsEtMaxima) {
  struct Cas {
    std::vector<Regle> regles;
    int espace;
    std::vector<int> gains;  // C1..C4
    int rendu;
  } cas[] = {
      {{{"C1", 1, 0}, {"C2", 3, 0}}, 100, {25, 75, 0, 0}, 100},
      // The capped column comes first whatever its place: its share of 50 is cut to 10.
      {{{"C2", 1, 0}, {"C1", 1, 10}}, 100, {10, 90, 0, 0}, 100},
      // A hidden column takes nothing and does not count in the weights.
      {{{"C1", 1, 0}, {"C4", 5, 0}, {"C2", 1, 0}}, 100, {50, 50, 0, 0}, 100},
      {{{"C4", 1, 0}}, 100, {0, 0, 0, 0}, 0},
      // Shares round down; the last column takes what the others left.
      {{{"C1", 1, 0}, {"C2", 1, 0}, {"C3", 1, 0}}, 100, {33, 33, 34, 0}, 100},
      // Every column capped: what no one may take stays unused.
      {{{"C1", 1, 10}, {"C2", 1, 20}}, 100, {10, 20, 0, 0}, 30},
      // A coefficient of 0 is no rule.
      {{{"C1", 0, 0}}, 100, {0, 0, 0, 0}, 0},
      // Weights that cancel out partway leave the rest unused instead of dividing by zero.
      {{{"C1", 1, 0}, {"C2", -1, 0}, {"C3", 1, 0}}, 100, {100, 0, 0, 0}, 100},
  };
  for (const auto &c : cas) {
    for (int i = 1; i <= 4; ++i)
      Grille()->Colonnes().SetLargeurColonne(QStringLiteral("C%1").arg(i), 50);
    TTableElargissementsColonnes table;
    for (const Regle &r : c.regles)
      table.DefinirElargissement(QString::fromUtf8(r.nom), r.coeff, r.maximum);
    EXPECT_EQ(table.Elargir(Grille(), c.espace), c.rendu) << c.regles.front().nom;
    EXPECT_EQ(Gains(), c.gains) << c.regles.front().nom;
  }
}

TEST_F(Elargissement, LaTableGranditParCinqEtResteTrieeApresUnMaximum) {
  TTableElargissementsColonnes table;
  for (int i = 0; i < 6; ++i) table.DefinirElargissement(QStringLiteral("C1"), 1, 0);
  table.DefinirElargissement(QStringLiteral("C2"), 2, 10);
  EXPECT_EQ(table.GetCount(), 7);
  table.Elargir(Grille(), 70);
  EXPECT_EQ(table.GetRegle(0).Nom, QStringLiteral("C2"));
  EXPECT_DOUBLE_EQ(table.GetRegle(0).Priorite, 5.0);
  table.Clear();
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(table.Elargir(Grille(), 70), 0);
}

}  // namespace elargissement_test
