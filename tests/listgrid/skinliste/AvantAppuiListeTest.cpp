// A press in the skinned list's grid: before the grid handles it, the pressed data cell's
// selection kind chooses row or cell selection, then OnBeforeMouseDown is raised in the list's
// coordinates; the grid then selects in the chosen mode.
#include <gtest/gtest.h>

#include <vector>

#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "tests/listgrid/skinliste/ListeTriable.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace avant_appui_test {

using outils_skinliste::Centre;
using outils_skinliste::ListeTriable;

class AvantAppuiListe : public ListeTriable {
 protected:
  AvantAppuiListe() {
    Lier({10, 20, 30, 40});
    liste_->SetEdTOptions(TEdTOptions{AvecMultiSelec});
    // C1 selects rows, C2 cells, C3 nothing; the others keep the grid's default.
    liste_->OnSelectKind = [](TComponent *, int ACol, TypeCellSelectKind &AKind, int) {
      if (ACol == 0) AKind = ctkRow;
      if (ACol == 1) AKind = ctkCell;
      if (ACol == 2) AKind = ctkNoSelection;
    };
  }
  void Mode(bool ACellules) {
    TListOptions o = liste_->GetOptions();
    if (ACellules)
      o.Include(goCellSelect);
    else
      o.Exclude(goCellSelect);
    liste_->SetOptions(o);
    liste_->ViderSelection();
    Grille()->CellulesSelectionnees().clear();
  }
};

TEST_F(AvantAppuiListe, LaCelluleAppuyeeChoisitLeModeAvantQueLaGrilleNeLeSuive) {
  TVelmoListe *g = Grille();
  const int donnee = g->GetFixedRows() + 1;  // data row 2
  struct Cas {
    const char *nom;
    bool cellulesAvant;
    int col, row;
    bool cellulesApres;
  } cas[] = {
      {"une cellule de la colonne des cellules", false, 1, donnee, true},
      {"une cellule de la colonne des lignes", true, 0, donnee, false},
      {"sans sélection, en lignes", false, 2, donnee, false},
      {"sans sélection, en cellules", true, 2, donnee, true},
      {"le titre d'une colonne des lignes", true, 0, 0, true},
  };
  struct Appui {
    bool cellules;
    TMouseButton bouton;
    TPoint point;
  };
  std::vector<Appui> appuis;
  liste_->OnBeforeMouseDown = [&](TComponent *ASender, TMouseButton AButton, TShiftState, int X,
                                  int Y) {
    EXPECT_EQ(ASender, liste_);
    appuis.push_back({g->GetOptions().Contains(goCellSelect), AButton, TPoint{X, Y}});
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    Mode(c.cellulesAvant);
    appuis.clear();
    const TPoint p = Centre(g->CellRect(c.col, c.row));
    outils::Clic(g, p);
    ASSERT_EQ(appuis.size(), 1u) << "raised once, before the grid's own handling";
    EXPECT_EQ(appuis[0].cellules, c.cellulesApres) << "the mode is switched first";
    EXPECT_EQ(appuis[0].bouton, mbLeft);
    EXPECT_EQ(appuis[0].point, (TPoint{p.X + g->GetLeft(), p.Y + g->GetTop()}));
    EXPECT_EQ(g->GetOptions().Contains(goCellSelect), c.cellulesApres);
  }
  // The grid selects in the mode the press chose.
  Mode(false);
  outils::Clic(g, Centre(g->CellRect(1, donnee)));
  EXPECT_TRUE(liste_->GetLignesSelectionnees().empty());
  EXPECT_EQ(g->CellulesSelectionnees(1), (std::vector<TListCoord>{{1, donnee}}));
  outils::Clic(g, Centre(g->CellRect(0, donnee)));
  EXPECT_TRUE(g->CellulesSelectionnees(1).empty()) << "leaving the cell mode empties its cells";
  EXPECT_EQ(liste_->GetLignesSelectionnees(), std::vector<uint32_t>{2u});
}

}  // namespace avant_appui_test
