// The grid's selection state on its own: the row a Shift range runs from, kept while selected
// and else taken from the first selected row for good; a replacement of the rows that keeps the
// all-rows form when the numbers are the same, and takes the cells away. Then its operations on
// a grid it knows only by the interface the grid gives it.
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

// A grid of ten rows and three columns, one title row and one fixed column, known to the
// selection through its narrow interface alone: no window, no owner, no adapter.
class TGrilleFactice final : public IGrilleSelection {
 public:
  int GetColCount() const override { return 3; }
  int GetRowCount() const override { return 11; }
  int GetFixedCols() const override { return 1; }
  int GetFixedRows() const override { return 1; }
  TListOptions GetOptions() const override { return Options; }
  TEdTOptions GetEdTOptions() const override { return {AvecMultiSelec}; }
  int HauteurLigne(int ARow) const override { return ARow == LigneMasquee ? 0 : 20; }
  bool LignesUniformes() const override { return LigneMasquee < 0; }
  TQvCustomSkinListe *Proprietaire() const override { return nullptr; }
  IInterfaceurListe *Interfaceur() const override { return nullptr; }
  bool LigneDeCumul(TListCoord ACoord, bool &ASelectionnable) override {
    ASelectionnable = false;
    return ACoord.Y == LigneCumul;
  }
  TListCoord CelluleMaitre(TListCoord ACoord) override { return ACoord; }
  TListCoord GetCourante() const override { return Courante; }
  void DeplacerCourante(int ACol, int ARow, bool) override { Courante = TListCoord{ACol, ARow}; }
  TTableInfoColonneOrdonnee *ColonnesAffichees() const override { return nullptr; }
  void AnnulerModeEdition() override {}
  void SelectionChangee() override { ++Notifications; }
  void Repeindre() override {}

  TListOptions Options;
  int LigneMasquee = -1;
  int LigneCumul = -1;
  TListCoord Courante{-1, -1};
  int Notifications = 0;
};

TEST(SelectionGrille, LesOperationsSuiventLaGrilleQuiLesPorteSansLaConnaitre) {
  struct TCas {
    const char *nom;
    int masquee, cumul;
    std::vector<uint32_t> attendues;
    int tout;
  };
  // Without an adapter no row is asked whether it is a group row: select-all takes every shown
  // row at once.
  const TCas cas[] = {
      {"toutes les lignes", -1, -1, {3, 4, 5, 6, 7}, 10},
      {"une ligne masquée sautée", 5, -1, {3, 4, 6, 7}, 9},
      {"une ligne de cumul non sélectionnable sautée", -1, 6, {3, 4, 5, 7}, 10},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    TGrilleFactice grille;
    grille.LigneMasquee = c.masquee;
    grille.LigneCumul = c.cumul;
    TSelectionGrille s(grille);
    EXPECT_FALSE(s.SelectionnerAuClic(TListCoord{0, 3}, {})) << "fixed column";
    EXPECT_TRUE(s.SelectionnerAuClic(TListCoord{1, 3}, {}));
    EXPECT_TRUE(s.SelectionnerAuClic(TListCoord{1, 7}, TShiftState{ssShift}));
    EXPECT_EQ(Numeros(s), c.attendues);
    EXPECT_EQ(grille.Courante.Y, 7);
    EXPECT_EQ(grille.Notifications, 2);
    s.ToutSelectionner();
    EXPECT_EQ(s.NbLignes(), c.tout);
    EXPECT_EQ(grille.Notifications, 3);
  }
}

TEST(SelectionGrille, SeuleSansGrilleRienNEstSelectionnable) {
  TSelectionGrille s;
  s.SelectionnerAuClic(TListCoord{1, 3}, {});
  EXPECT_EQ(s.NbLignes(), 0);
  s.ToutSelectionner();
  s.SelectionnerNumeros({1, 2});
  EXPECT_EQ(s.NbLignes(), 0);
  EXPECT_TRUE(s.CellulesSelectionnees(0).empty());
}

}  // namespace selection_grille_test
