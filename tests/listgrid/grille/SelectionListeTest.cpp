// The grid's selection model: clicks with and without Shift and Ctrl in both modes, ranges that
// skip rows and cells nobody may select, the order of a cell range, whole columns, select-all,
// numbers given by the adapter, the current cell and its anchor, the cells a mode reads, and
// what the owner hears and shows.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/texte/Chaine.h"
#include "listgrid/grille/liste/SelectionGrille.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace selection_liste_test {

using outils_grille::TestGrille;

// Drives a real grid's selection through clicks, ranges and direct calls, then reads back the
// selected rows, the listed cells, the current cell and the owner's captions. The fixture stands
// in for the owner's handlers: it counts notifications and refuses the rows named in a set that
// tests may change midway. Rows and cells are kept in two separate lists, and goCellSelect decides
// which one a click fills. The table tests run their cases on one grid, so each case first sets
// its options and starting selection.
std::vector<uint32_t> Lignes(const TVelmoListe *g) {
  std::vector<uint32_t> r;
  for (int32_t i = 0; i < g->GetLignesSelectionnees().Count(); ++i)
    r.push_back(g->GetLignesSelectionnees()[i]);
  return r;
}

// Four columns, the first fixed; one title row and data rows 1 to 10 (grid rows 1 to 10).
class SelectionListe : public TestGrille {
 protected:
  SelectionListe() {
    AjouterColonnes(4);
    TVelmoListe *g = Grille();
    g->SetColCount(4);
    g->SetRowCount(11);
    liste_->SurSelection = [this](TComponent *) { ++notifications_; };
    liste_->SurRequeteSelectionBloc = [this](TComponent *) { ++blocs_; };
    // Refusal goes by row alone, so a refused row takes its cells in each column with it. The set
    // is read at call time, so a change to it acts on the next click.
    liste_->SurRequeteSelection = [this](TComponent *, TListCoord c) {
      return !refusees_.count(c.Y);
    };
  }
  void ModeCellules() { Grille()->SetOptions(Grille()->GetOptions() + TListOptions{goCellSelect}); }
  int notifications_ = 0;
  int blocs_ = 0;
  std::set<int> refusees_;  // grid rows the owner refuses
};

TEST_F(SelectionListe, UnClicSurUneLigneSelonLesTouchesEtLesOptions) {
  struct TCas {
    const char *nom;
    TEdTOptions options;
    std::vector<int32_t> avant;
    uint32_t ancre;
    int ligne;
    TShiftState touches;
    std::vector<uint32_t> apres;
  };
  const TShiftState ctrl{ssCtrl}, maj{ssShift};
  const TEdTOptions multi{AvecMultiSelec}, drag{AvecMultiSelec, AvecDragMulti};
  // A Shift range replaces the selection: from anchor 9 to row 10, row 2 is dropped. With anchor 5
  // no longer selected, the range starts from the first selected row, so {2, 9} and a click on 4
  // give 2, 3, 4. With no row to start from, nothing is selected. Without multi-selection, Ctrl on
  // the selected row clears it and Ctrl on another row moves the selection there.
  const TCas cas[] = {
      {"Ctrl sur la seule ligne, sans multi-sélection", {}, {3}, 0, 3, ctrl, {}},
      {"Ctrl sur une autre ligne, sans multi-sélection", {}, {3}, 0, 5, ctrl, {5}},
      {"Shift sans ancre ni ligne sélectionnée", multi, {}, 0, 5, maj, {}},
      // Grid row 6 is hidden and row 7 refused by the owner.
      {"Shift saute les lignes masquées et refusées", multi, {3}, 0, 8, maj, {3, 4, 5, 8}},
      {"Shift vers le haut", multi, {5}, 0, 2, maj, {2, 3, 4, 5}},
      {"Shift depuis l'ancre encore sélectionnée", multi, {2, 9}, 9, 10, maj, {9, 10}},
      {"Shift depuis une ancre qui n'est plus sélectionnée", multi, {2, 9}, 5, 4, maj, {2, 3, 4}},
      {"Ctrl ajoute", multi, {3}, 0, 5, ctrl, {3, 5}},
      {"Ctrl retire", multi, {3, 5}, 0, 5, ctrl, {3}},
      {"Ctrl sur une ligne refusée", multi, {3}, 0, 7, ctrl, {3}},
      {"clic simple", multi, {2, 3, 4}, 0, 3, {}, {3}},
      {"clic sur une ligne refusée", multi, {2}, 0, 7, {}, {2}},
      {"clic sur une sélection glissable", drag, {2, 3, 4}, 0, 3, {}, {2, 3, 4}},
      {"clic hors d'une sélection glissable", drag, {2, 3, 4}, 0, 9, {}, {9}},
      {"sans sélection", {SansSelection}, {}, 0, 3, {}, {}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    TVelmoListe *g = Grille();
    g->SetEdTOptions(c.options);
    g->SetRowHeight(6, 0);
    refusees_ = {7};
    g->Selection().SelectionnerNumeros(c.avant);
    // Set after the rows, since emptying the rows forgets the anchor. 0 stands for no anchor.
    g->Selection().SetAncreLignes(c.ancre);
    // True says that the click fell on a cell that takes clicks, not that the selection changed:
    // refused rows and SansSelection answer true as well.
    EXPECT_TRUE(g->Selection().SelectionnerAuClic(TListCoord{2, c.ligne}, c.touches));
    EXPECT_EQ(Lignes(g), c.apres);
    EXPECT_EQ(g->GetCourante(), (TListCoord{2, c.ligne})) << "the current cell follows the click";
  }
}

TEST_F(SelectionListe, LeClicGlisseGardeLaSelectionEtLeRelacherNeGardeQueSaLigne) {
  TVelmoListe *g = Grille();
  g->SetEdTOptions({AvecMultiSelec, AvecDragMulti});
  g->Selection().SelectionnerNumeros({2, 3, 4});
  // With AvecDragMulti, pressing a row that is already selected leaves the three rows alone, so
  // they can be dragged together. The reduction to one row has to wait for the release.
  g->Selection().SelectionnerAuClic(TListCoord{1, 3}, {});
  EXPECT_EQ(g->NbLignesSelectionnees(), 3);
  // Released without a drag: the pressed row alone.
  g->Selection().SelectionnerLigne(TListCoord{1, 3});
  EXPECT_EQ(Lignes(g), std::vector<uint32_t>{3});
}

TEST_F(SelectionListe, UnClicSurUneCelluleOuLigneFixeNeSelectionneRien) {
  TVelmoListe *g = Grille();
  g->Selection().SelectionnerNumeros({4});
  // Reset because selecting row 4 may itself have told the owner.
  notifications_ = 0;
  EXPECT_FALSE(g->Selection().SelectionnerAuClic(TListCoord{0, 5}, {}));
  EXPECT_FALSE(g->Selection().SelectionnerAuClic(TListCoord{2, 0}, {}));
  EXPECT_EQ(Lignes(g), std::vector<uint32_t>{4});
  EXPECT_EQ(notifications_, 0);
  // Added to the current options; with it, a click in fixed column 0 selects the row as a click on
  // a data cell would.
  g->SetEdTOptions(g->GetEdTOptions() + TEdTOptions{AvecSelectionFixedCol});
  EXPECT_TRUE(g->Selection().SelectionnerAuClic(TListCoord{0, 5}, {}));
  EXPECT_EQ(Lignes(g), std::vector<uint32_t>{5});
}

TEST_F(SelectionListe, UnePlageDeCellulesPartDeLAncreColonneParColonne) {
  ModeCellules();
  TVelmoListe *g = Grille();
  // The anchor (3, 5) is listed first, then the range runs towards (1, 2): column 3 from row 5
  // down to row 2, then columns 2 and 1 likewise. That makes 3 columns of 4 rows, 12 cells, for a
  // single notification.
  g->Selection().SelectionnerPlage(TListCoord{3, 5}, TListCoord{1, 2});
  const std::vector<TListCoord> attendu{{3, 5}, {3, 4}, {3, 3}, {3, 2}, {2, 5}, {2, 4},
                                        {2, 3}, {2, 2}, {1, 5}, {1, 4}, {1, 3}, {1, 2}};
  EXPECT_EQ(g->CellulesSelectionnees(1), attendu);
  EXPECT_EQ(notifications_, 1);
  EXPECT_EQ(blocs_, 1);
  EXPECT_EQ(liste_->LibelleSelection(), QStringLiteral("4x3")) << "rows, then columns";
  // The same range again changes nothing and tells nobody.
  g->Selection().SelectionnerPlage(TListCoord{3, 5}, TListCoord{1, 2});
  EXPECT_EQ(notifications_, 1);
  EXPECT_EQ(blocs_, 1);
  // A fixed column, a refused row and a hidden row are left out.
  refusees_ = {3};
  g->SetRowHeight(4, 0);
  // The range covers columns 1 and 0, rows 2 to 5. Column 0 is fixed, row 3 refused and row 4
  // hidden, which leaves (1, 2) and (1, 5).
  g->Selection().SelectionnerPlage(TListCoord{1, 2}, TListCoord{0, 5});
  EXPECT_EQ(g->CellulesSelectionnees(1), (std::vector<TListCoord>{{1, 2}, {1, 5}}));
  g->Selection().SelectionnerPlage(TListCoord{-1, 2}, TListCoord{3, 3});
  EXPECT_EQ(g->CellulesSelectionnees().size(), 2u) << "no range from no cell";
}

TEST_F(SelectionListe, UnClicSurUneCelluleSelonLesTouchesEtLesOptions) {
  struct TCas {
    const char *nom;
    TEdTOptions options;
    std::vector<TListCoord> avant;
    TListCoord clic;
    TShiftState touches;
    std::vector<TListCoord> apres;
  };
  const TShiftState ctrl{ssCtrl}, maj{ssShift};
  const TEdTOptions multi{AvecMultiSelec}, drag{AvecMultiSelec, AvecDragMulti};
  // Without multi-selection Ctrl empties the cell list, where in row mode it would move the
  // selection. Shift runs from the first listed cell: (1, 1) to (2, 2) gives a block of four, and
  // (3, 3) is dropped. The block is listed column by column, so (1, 2) comes before (2, 1).
  const TCas cas[] = {
      {"Ctrl sans multi-sélection vide la liste", {}, {{1, 1}}, {2, 2}, ctrl, {}},
      {"clic simple sans multi-sélection", {}, {{1, 1}}, {2, 2}, {}, {{2, 2}}},
      {"Shift depuis la première cellule",
       multi,
       {{1, 1}, {3, 3}},
       {2, 2},
       maj,
       {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
      {"Shift sans cellule choisit la cellule seule", multi, {}, {2, 2}, maj, {{2, 2}}},
      {"Ctrl ajoute", multi, {{1, 1}}, {2, 2}, ctrl, {{1, 1}, {2, 2}}},
      {"Ctrl retire", multi, {{1, 1}, {2, 2}}, {1, 1}, ctrl, {{2, 2}}},
      {"Ctrl sur une cellule refusée", multi, {{1, 1}}, {2, 7}, ctrl, {{1, 1}}},
      {"clic sur une sélection glissable", drag, {{1, 1}, {2, 2}}, {2, 2}, {}, {{1, 1}, {2, 2}}},
      {"clic simple sur une cellule listée", multi, {{1, 1}, {2, 2}}, {2, 2}, {}, {{2, 2}}},
  };
  ModeCellules();
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    TVelmoListe *g = Grille();
    g->SetEdTOptions(c.options);
    refusees_ = {7};
    // Written straight into the list, so a case starts from exactly these cells in this order,
    // with no selection rule applied.
    g->CellulesSelectionnees().assign(c.avant.begin(), c.avant.end());
    EXPECT_TRUE(g->Selection().SelectionnerAuClic(c.clic, c.touches));
    EXPECT_EQ(g->CellulesSelectionnees(1), c.apres);
    EXPECT_EQ(g->NbLignesSelectionnees(), 0);
  }
}

TEST_F(SelectionListe, LesNumerosDonnesNeSelectionnentQueDesLignesExistantes) {
  TVelmoListe *g = Grille();
  g->SetRowHeight(5, 0);
  // The repeated 4 counts once. Row 5 is hidden, and 11 is one past the last row, since the count
  // of 11 includes title row 0.
  g->Selection().SelectionnerNumeros({0, 4, 4, -2, 5, 11, 99});
  EXPECT_EQ(Lignes(g), (std::vector<uint32_t>{4})) << "0, negatives, hidden and absent rows out";
  EXPECT_EQ(g->GetCourante().Y, 4);
  EXPECT_FALSE(g->Selection().AjouterLigne(4)) << "already there";
  EXPECT_TRUE(g->Selection().AjouterLigne(2));
  // Positions count from 1 and follow row order, so row 2 comes first although it was added after
  // 4. A position outside the selection gives 0, which cannot be mistaken for a data row.
  EXPECT_EQ(g->LigneSelectionnee(1), 2u);
  EXPECT_EQ(g->LigneSelectionnee(2), 4u);
  EXPECT_EQ(g->LigneSelectionnee(3), 0u);
  EXPECT_EQ(g->LigneSelectionnee(0), 0u);
  EXPECT_TRUE(g->Selection().RetirerLigne(2));
  EXPECT_FALSE(g->Selection().EstLigneSelectionnee(2));
  EXPECT_TRUE(g->Selection().EstLigneSelectionnee(4));
  // Replacing keeps only rows that are shown and exist, and always tells the owner.
  notifications_ = 0;
  g->Selection().RemplacerLignesSelectionnees({3, 5, 40});
  EXPECT_EQ(Lignes(g), (std::vector<uint32_t>{3}));
  // The same row again still notifies, which brings the count to 2.
  g->Selection().RemplacerLignesSelectionnees({3});
  EXPECT_EQ(notifications_, 2);
  // Clearing the row list directly empties the selection without telling the owner, so the count
  // stays at 2.
  g->Selection().Lignes().Clear();
  EXPECT_EQ(g->NbLignesSelectionnees(), 0);
  EXPECT_EQ(notifications_, 2);
}

TEST_F(SelectionListe, ToutSelectionnerSelonLeModeEtLesOptions) {
  TVelmoListe *g = Grille();
  g->SetEdTOptions({SansSelection});
  g->Selection().ToutSelectionner();
  EXPECT_EQ(g->NbLignesSelectionnees(), 0);
  g->SetEdTOptions({});
  g->Selection().ToutSelectionner();
  EXPECT_EQ(g->NbLignesSelectionnees(), 0) << "one row at a time";
  EXPECT_EQ(notifications_, 0);
  g->SetEdTOptions({AvecMultiSelec});
  g->SetRowHeight(6, 0);
  refusees_ = {2};
  g->Selection().ToutSelectionner();
  // Of rows 1 to 10, hidden row 6 and refused row 2 are left out, hence the caption of 8.
  EXPECT_EQ(Lignes(g), (std::vector<uint32_t>{1, 3, 4, 5, 7, 8, 9, 10}));
  EXPECT_EQ(notifications_, 1);
  EXPECT_EQ(liste_->LibelleSelection(), QStringLiteral("8"));
  // Cells: those of a kind that selects cells or columns.
  ModeCellules();
  liste_->OnSelectKind = [](TComponent *, int ACol, TypeCellSelectKind &AKind, int ARow) {
    if (ACol == 2) AKind = ctkRow;
    if (ACol == 3 && ARow == 5) AKind = ctkNoSelection;
    if (ACol == 0) AKind = ctkCol;
  };
  g->Selection().ToutSelectionner();
  // Ten rows by four columns make 40; column 2 selects rows and loses its 10 cells, and (3, 5) is
  // refused by its kind, which leaves 29. The cells of hidden row 6 and refused row 2 are part of
  // this count, unlike in row mode above.
  EXPECT_EQ(g->CellulesSelectionnees().size(), 10u * 4 - 10 - 1);
  EXPECT_FALSE(g->CellulesSelectionnees().Contains(TListCoord{2, 3}));
  EXPECT_FALSE(g->CellulesSelectionnees().Contains(TListCoord{3, 5}));
  EXPECT_TRUE(g->CellulesSelectionnees().Contains(TListCoord{0, 1}));
  EXPECT_EQ(g->NbLignesSelectionnees(), 0);
}

TEST_F(SelectionListe, LesColonnesEntieresSeMarquentAvecLeursCellules) {
  ModeCellules();
  TVelmoListe *g = Grille();
  g->Selection().SelectionnerCellule(TListCoord{1, 1});
  g->Selection().SelectionnerSeuleColonne(2);
  ASSERT_EQ(g->CellulesSelectionnees().size(), 10u);
  EXPECT_EQ(g->CellulesSelectionnees().front(), (TListCoord{2, 1}));
  EXPECT_TRUE((*g->GetColonnesAffichees())[2]->Selected);
  EXPECT_FALSE(g->CellulesSelectionnees().Contains(TListCoord{1, 1}));
  // Marking again adds nothing; a column listed in part gets only its missing cells.
  g->Selection().SelectionnerColonne(2, true);
  EXPECT_EQ(g->CellulesSelectionnees().size(), 10u);
  g->CellulesSelectionnees().push_back(TListCoord{3, 4});
  // The two bounds may come in either order. Column 2 already has its 10 cells, column 3 gains the
  // 9 it lacks beside (3, 4), and column 1 gains 10, which makes 30.
  g->Selection().SelectionnerColonnes(3, 1);
  EXPECT_EQ(g->CellulesSelectionnees().size(), 30u);
  for (int i : {1, 2, 3}) EXPECT_TRUE((*g->GetColonnesAffichees())[i]->Selected);
  EXPECT_FALSE((*g->GetColonnesAffichees())[0]->Selected);
  g->Selection().SelectionnerColonne(2, false);
  EXPECT_EQ(g->CellulesSelectionnees().size(), 20u);
  g->Selection().SelectionnerColonne(9, true);
  EXPECT_EQ(g->CellulesSelectionnees().size(), 20u) << "no such column";
  g->Selection().DemarquerColonnes();
  EXPECT_TRUE(g->CellulesSelectionnees().empty());
  EXPECT_FALSE((*g->GetColonnesAffichees())[1]->Selected);
  // Nothing marked: the listed cells stay.
  g->Selection().SelectionnerCellule(TListCoord{1, 1});
  g->Selection().DemarquerColonnes();
  EXPECT_EQ(g->CellulesSelectionnees().size(), 1u);
  // Selecting rows takes the marks off.
  g->Selection().SelectionnerSeuleColonne(1);
  // Works in cell mode too: choosing rows drops both the column's mark and its listed cells.
  g->Selection().RemplacerLignesSelectionnees({2});
  EXPECT_FALSE((*g->GetColonnesAffichees())[1]->Selected);
  EXPECT_TRUE(g->CellulesSelectionnees().empty());
}

TEST_F(SelectionListe, LesCellulesLuesSelonLeMode) {
  TVelmoListe *g = Grille();
  // Deliberately out of order. Modes 1 and 2 give the cells as listed; modes 0 and 3 sort them by
  // row, then by column.
  const std::vector<TListCoord> listees{{3, 5}, {1, 2}, {2, 2}, {1, 5}};
  g->CellulesSelectionnees().assign(listees.begin(), listees.end());
  EXPECT_EQ(g->CellulesSelectionnees(1), listees);
  EXPECT_EQ(g->CellulesSelectionnees(2), listees);
  const std::vector<TListCoord> parLigne{{1, 2}, {2, 2}, {1, 5}, {3, 5}};
  EXPECT_EQ(g->CellulesSelectionnees(0), parLigne);
  EXPECT_EQ(g->CellulesSelectionnees(3), parLigne);
  g->CellulesSelectionnees().clear();
  // With no cell listed, mode 0 spreads the selected rows over the four columns, fixed one
  // included, in row order although 4 was given first.
  g->Selection().SelectionnerNumeros({4, 2});
  const std::vector<TListCoord> lignes{{0, 2}, {1, 2}, {2, 2}, {3, 2},
                                       {0, 4}, {1, 4}, {2, 4}, {3, 4}};
  EXPECT_EQ(g->CellulesSelectionnees(0), lignes);
}

TEST_F(SelectionListe, LaCelluleCouranteEtSonAncre) {
  TVelmoListe *g = Grille();
  g->DeplacerCourante(1, 3, true);
  EXPECT_EQ(g->GetCourante(), (TListCoord{1, 3}));
  EXPECT_EQ(g->GetAncre(), (TListCoord{3, 3})) << "rows anchor on the last column";
  g->SetOptions(g->GetOptions() + TListOptions{goRangeSelect});
  g->DeplacerCourante(2, 5, false);
  EXPECT_EQ(g->GetCourante(), (TListCoord{2, 5}));
  EXPECT_EQ(g->GetAncre(), (TListCoord{3, 3})) << "a range keeps its anchor";
  liste_->OnSelectCell = [](TComponent *, int, int ARow, bool &AOk) { AOk = ARow != 7; };
  // Three moves that must fail: row 7 is vetoed by the handler, column 4 lies past the last column
  // 3, and row 11 past the last row 10. One check afterwards covers them together.
  g->DeplacerCourante(2, 7, true);
  g->DeplacerCourante(4, 2, true);
  g->DeplacerCourante(1, 11, true);
  EXPECT_EQ(g->GetCourante(), (TListCoord{2, 5})) << "refused or outside the grid";
  ModeCellules();
  g->DeplacerCourante(2, 4, true);
  // In cell mode the anchor is the cell itself, no longer the last column.
  EXPECT_EQ(g->GetAncre(), (TListCoord{2, 4}));
  // Back to the creation row, the selection emptied.
  g->SetEdTOptions({AvecMultiSelec, AvecCreation});
  g->SetOptions(g->GetOptions() - TListOptions{goCellSelect});
  g->Selection().SelectionnerNumeros({3});
  // Empties the selection and moves the current cell to row 0, keeping its column 2.
  g->Selection().ViderPourCreation();
  EXPECT_EQ(g->NbLignesSelectionnees(), 0);
  EXPECT_EQ(g->GetCourante(), (TListCoord{2, 0}));
}

TEST_F(SelectionListe, LaSelectionEstMontreeQuandAucuneLigneNestVisible) {
  TVelmoListe *g = Grille();
  g->SetRowCount(1001);
  liste_->MettreAJourBarres();
  g->Selection().SelectionnerNumeros({500, 800});
  // Set after the selection, which moves the current cell and could scroll; from here rows 500 and
  // 800 both lie far below the view.
  g->SetTopRow(1);
  g->MontrerSelection();
  TInfosDessin infos;
  // Measured after the scroll. The test asks that row 500 lie between the top row and the last row
  // fully shown, without fixing where.
  g->CalculerInfosDessin(infos);
  EXPECT_LE(g->GetTopRow(), 500);
  EXPECT_GE(infos.DerniereLigneComplete, 500);
  // One selected row in view: nothing moves.
  const int haut = g->GetTopRow();
  // Row 2 is out of view but the last full row is in it, and one visible row is enough. Scrolling
  // to the first selected row would move the top and fail the check below.
  g->Selection().SelectionnerNumeros({2, infos.DerniereLigneComplete});
  g->MontrerSelection();
  EXPECT_EQ(g->GetTopRow(), haut);
}

TEST_F(SelectionListe, LeLibelleCompteLignesEtColonnesDistinctes) {
  struct TCas {
    std::vector<TListCoord> cellules;
    const char *libelle;
  };
  // The caption counts distinct rows and distinct columns, not cells: (1, 1) and (3, 9) are two
  // cells but read 2x2. With a single row or a single column, one number remains. The last case
  // has rows 1 and 50000 and columns 1, 2 and -1, hence 2x3.
  const TCas cas[] = {
      {{}, "0"},
      {{{1, 1}, {2, 1}, {3, 1}}, "3"},
      {{{1, 1}, {1, 2}}, "2"},
      {{{1, 1}, {3, 9}}, "2x2"},
      {{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}}, "3x2"},
      // Cells left outside the grid's rows and columns still count once each.
      {{{1, 1}, {2, 50000}, {1, 50000}, {-1, 1}, {-1, 50000}}, "2x3"},
  };
  ModeCellules();
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.libelle);
    Grille()->CellulesSelectionnees().assign(c.cellules.begin(), c.cellules.end());
    // Needed because the cells were put in the list directly, which tells nobody.
    liste_->MettreAJourLibelles();
    EXPECT_EQ(liste_->LibelleSelection(), QString::fromUtf8(c.libelle));
  }
  // Leaves cell mode, so select-all takes rows: 2001 less the title row makes 2000.
  Grille()->SetOptions({});
  Grille()->SetRowCount(2001);
  Grille()->SetEdTOptions({AvecMultiSelec});
  Grille()->Selection().ToutSelectionner();
  EXPECT_EQ(liste_->LibelleSelection(), FormaterEntierMilliers(2000));
  EXPECT_EQ(liste_->LibelleExtraction(), FormaterEntierMilliers(2000));
}

TEST_F(SelectionListe, LeProprietaireEntendChaqueChangementHorsStatistiques) {
  TVelmoListe *g = Grille();
  int infos = 0;
  liste_->SurAfficherInfos = [&infos](TComponent *) { ++infos; };
  g->Selection().SelectionnerLigne(TListCoord{1, 4});
  EXPECT_EQ(notifications_, 1);
  EXPECT_GE(infos, 1);
  const int infosAvant = infos;
  EXPECT_EQ(liste_->LibelleSelection(), QStringLiteral("1"));
  // In statistics mode the captions follow, SurSelection is not raised, and every shown row
  // may be selected, refused or not.
  liste_->ModeStatistiques = true;
  refusees_ = {5};
  g->Selection().SelectionnerLigne(TListCoord{1, 5});
  EXPECT_EQ(notifications_, 1);
  EXPECT_GT(infos, infosAvant);
  EXPECT_EQ(Lignes(g), std::vector<uint32_t>{5});
  EXPECT_TRUE(g->EstSelectionnable(TListCoord{0, 0}, true)) << "titles too";
  g->SetRowHeight(3, 0);
  // Statistics mode lifts the owner's refusal but not hiding: a row of height 0 stays out.
  EXPECT_FALSE(g->EstSelectionnable(TListCoord{1, 3}, true));
  liste_->ModeStatistiques = false;
  EXPECT_FALSE(g->EstSelectionnable(TListCoord{1, 5}, true));
  // Leaves the owner's refusal of row 5 aside but keeps the grid's own rules. The last argument
  // decides whether the fixed column counts against a cell: (0, 5) fails with true and passes with
  // false.
  EXPECT_TRUE(g->Selection().EstSelectionnableSansOwner(TListCoord{1, 5}, true));
  EXPECT_FALSE(g->Selection().EstSelectionnableSansOwner(TListCoord{0, 5}, true));
  EXPECT_TRUE(g->Selection().EstSelectionnableSansOwner(TListCoord{0, 5}, false));
}

}  // namespace selection_liste_test
