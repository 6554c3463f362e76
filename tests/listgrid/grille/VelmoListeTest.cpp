// The grid's state: what a new grid holds, the option setters and what they drag along, the
// dimension setters' bounds, the cell selection list, the update batch and the owner's answers
// when no handler is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "platform/vcl/boucle/Messages.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace velmo_liste_test {

// Drives the grid and its owner list, both supplied by the shared fixture, through their public
// setters, then reads the resulting state back through the getters. State without a public getter
// is reached through TCrochetsTestsListe. Handlers assigned to the owner list record what the grid
// passes on, in counters or vectors local to the test. The table-driven tests run all their cases
// on one grid, so each case first restores the settings it starts from.
class VelmoListe : public outils_grille::TestGrille {};

TEST_F(VelmoListe, UneGrilleNeuveACinqSurCinqCellulesEtSesValeursParDefaut) {
  TVelmoListe *g = Grille();
  EXPECT_EQ(g->GetColCount(), 5);
  EXPECT_EQ(g->GetRowCount(), 5);
  EXPECT_EQ(g->GetFixedCols(), 1);
  EXPECT_EQ(g->GetFixedRows(), 1);
  EXPECT_EQ(g->GetEdTOptions(), TEdTOptions{AvecMultiSelec});
  EXPECT_EQ(g->GetOptions().ToMask(), 0x100Fu);
  EXPECT_EQ(g->GetDefaultColWidth(), 64);
  EXPECT_EQ(g->GetDefaultMinColWidth(), 5);
  EXPECT_EQ(g->GetListLineWidth(), 1);
  // The owner's small size.
  EXPECT_EQ(g->GetDefaultRowHeight(), 18);
  EXPECT_EQ(g->GetHauteurTitre(), 30);
  EXPECT_EQ(g->GetHauteurTitreGroupe(), 16);
  EXPECT_EQ(TCrochetsTestsListe::EcartRupture(*g), 5);
  EXPECT_EQ(g->GetZoom(), 1);
  EXPECT_EQ(g->GetRatioZoomY(), 1.0);
  EXPECT_EQ(g->GetCouleurLigneCreation(), 0);
  EXPECT_EQ(g->GetCouleurTraits(), 0xD8D8D8);
  EXPECT_EQ(TCrochetsTestsListe::CouleurTraitsFixes(*g), 0xD8D8D8);
  EXPECT_TRUE(TCrochetsTestsListe::SelectionClicDroit(*g));
  EXPECT_TRUE(g->GetEditable());
  EXPECT_TRUE(g->GetZoomAutorise());
  EXPECT_EQ(g->GetHintCursor(), 2);
  // Positions count from 0, so {-1, -1} lies outside the grid and marks the absence of a cell.
  EXPECT_EQ(TCrochetsTestsListe::CelluleSource(*g), (TListCoord{-1, -1}));
  EXPECT_EQ(g->GetCelluleEditee(), (TListCoord{-1, -1}));
  EXPECT_TRUE(g->GetTabStop());
  // The origin, the current cell and its anchor, which spans the row outside cell selection.
  EXPECT_EQ(g->GetLeftCol(), 1);
  EXPECT_EQ(g->GetTopRow(), 1);
  EXPECT_EQ(g->GetCourante(), (TListCoord{1, 1}));
  // With five columns the last index is 4, so the anchor {4, 1} and the current cell {1, 1}
  // together span row 1 from its first scrolling column to its end.
  EXPECT_EQ(g->GetAncre(), (TListCoord{4, 1}));
  EXPECT_EQ(g->GetListe(), liste_);
  EXPECT_EQ(g->GetParent(), liste_);
}

TEST_F(VelmoListe, LesOptionsDEditionSuiventLeursRegles) {
  struct TCas {
    const char *Nom;
    int FixedRows;
    TEdTOptions Demandees;
    TEdTOptions Attendues;
    int FixedRowsAttendues;
  };
  // Multi-selection is dropped only in the case that also asks for SansSelection; AvecCreation
  // leaves it in place. AvecCreation raises the fixed rows from 0 to 1 but does not bring 2 down
  // to 1, so it sets a minimum.
  const std::vector<TCas> cas = {
      {"sans selection retire la multiselection",
       1,
       {SansSelection, AvecMultiSelec},
       {SansSelection},
       1},
      {"la ligne de creation demande une ligne fixe", 0, {AvecCreation}, {AvecCreation}, 1},
      {"deux lignes fixes restent deux",
       2,
       {AvecCreation, AvecMultiSelec},
       {AvecCreation, AvecMultiSelec},
       2},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TVelmoListe *g = Grille();
    // Clears what the previous case left, AvecCreation above all, before the number of fixed rows
    // is set.
    g->SetEdTOptions({AvecMultiSelec});
    g->SetFixedRows(c.FixedRows);
    g->SetEdTOptions(c.Demandees);
    EXPECT_EQ(g->GetEdTOptions(), c.Attendues);
    EXPECT_EQ(g->GetFixedRows(), c.FixedRowsAttendues);
  }
}

TEST_F(VelmoListe, LesDimensionsRestentCoherentes) {
  struct TCas {
    const char *Nom;
    bool Colonnes;
    int FixedAvant;
    int Valeur;
    int Compte;
    int Fixes;
  };
  // The two axes follow different rules. Zero columns is accepted, while zero rows becomes one.
  // Fixed columns stay below the column count, so 3 fixed out of 2 become 1, and a single column
  // leaves none fixed. Fixed rows may equal the row count, so 2 fixed out of 1 become 1.
  const std::vector<TCas> cas = {
      {"zero colonne: plus de colonne fixe", true, 1, 0, 0, 0},
      {"un nombre negatif de colonnes donne une colonne", true, 1, -3, 1, 0},
      {"les colonnes fixes restent moins nombreuses", true, 3, 2, 2, 1},
      {"une ligne pour deux fixes en laisse une fixe", false, 2, 1, 1, 1},
      {"zero ligne donne une ligne", false, 1, 0, 1, 1},
      {"un nombre negatif de lignes donne une ligne", false, 1, -4, 1, 1},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TVelmoListe *g = Grille();
    // Back to five by five, because an earlier case may have left no column at all and the next
    // one needs room for up to three fixed ones.
    g->SetColCount(5);
    g->SetRowCount(5);
    if (c.Colonnes) {
      // The fixed count is set while there is still room for it, so any drop seen below comes from
      // the change of column count.
      g->SetFixedCols(c.FixedAvant);
      g->SetColCount(c.Valeur);
      EXPECT_EQ(g->GetColCount(), c.Compte);
      EXPECT_EQ(g->GetFixedCols(), c.Fixes);
    } else {
      g->SetFixedRows(c.FixedAvant);
      g->SetRowCount(c.Valeur);
      EXPECT_EQ(g->GetRowCount(), c.Compte);
      EXPECT_EQ(g->GetFixedRows(), c.Fixes);
    }
  }
}

TEST_F(VelmoListe, ChangerDeModeDeSelectionVideLaSelectionDuModeQuitte) {
  TVelmoListe *g = Grille();
  g->LignesSelectionnees().Add(2);
  g->CellulesSelectionnees().push_back({1, 1});
  TListOptions o = g->GetOptions();
  o.Include(goCellSelect);
  g->SetOptions(o);
  EXPECT_TRUE(g->GetLignesSelectionnees().IsEmpty());
  EXPECT_EQ(g->CellulesSelectionnees().size(), 1u);
  // This row is added while cell selection is on, so the switch back has something to keep: it
  // must empty the cells and leave this row.
  g->LignesSelectionnees().Add(3);
  o.Exclude(goCellSelect);
  g->SetOptions(o);
  EXPECT_TRUE(g->CellulesSelectionnees().empty());
  EXPECT_EQ(g->GetLignesSelectionnees().Count(), 1);
}

TEST_F(VelmoListe, LaSelectionDeCellulesSeCompareLigneParLigne) {
  TGridCellsSelection s;
  s.push_back({3, 2});
  s.push_back({1, 4});
  EXPECT_TRUE(s.Contains({3, 2}));
  // The same two numbers swapped: X and Y must both match in their own place.
  EXPECT_FALSE(s.Contains({2, 3}));
  EXPECT_TRUE(s.ContainsY(4));
  EXPECT_FALSE(s.ContainsY(3));
  std::vector<TListCoord> cellules = {{5, 1}, {0, 2}, {2, 1}, {1, 0}};
  std::sort(cellules.begin(), cellules.end(), TSelectCellByRowComparer());
  // Y is compared first, then X: {2, 1} comes before {5, 1}, and {0, 2} comes last despite having
  // the smallest X.
  EXPECT_EQ(cellules, (std::vector<TListCoord>{{1, 0}, {2, 1}, {5, 1}, {0, 2}}));
  EXPECT_EQ(TSelectCellByRowComparer::Compare({4, 4}, {4, 4}), 0);
  const TypeDrawHint h = TypeDrawHint::CreateHint(QStringLiteral("bulle"), Rect(1, 2, 3, 4), true);
  EXPECT_TRUE(h.FPicto);
  EXPECT_EQ(h.FTexte, QStringLiteral("bulle"));
  EXPECT_EQ(h.FRect, Rect(1, 2, 3, 4));
}

TEST_F(VelmoListe, UnLotDeMisesAJourDiffereLesLargeursEtLesHauteurs) {
  AjouterColonnes(5);
  TVelmoListe *g = Grille();
  int hauteursChangees = 0;
  liste_->OnRowHeightsChanged = [&](TComponent *) { ++hauteursChangees; };
  g->DebutMiseAJour();
  g->SetColWidth(2, 90);
  g->SetRowHeight(3, 40);
  EXPECT_EQ((*g->GetColonnesAffichees())[2]->Largeur, 50) << "not copied yet";
  EXPECT_EQ(hauteursChangees, 0);
  // Inside the batch the grid only notes which kinds of change are pending; ending the batch
  // applies them and empties this set.
  EXPECT_EQ(g->GetMisesAJourDifferees(), (TMisesAJourDifferees{mddLargeurs, mddHauteurs}));
  g->FinMiseAJour();
  EXPECT_EQ((*g->GetColonnesAffichees())[2]->Largeur, 90);
  EXPECT_EQ(hauteursChangees, 1);
  EXPECT_TRUE(g->GetMisesAJourDifferees().Empty());
  // Outside a batch every change is passed on at once.
  g->SetRowHeight(2, 30);
  EXPECT_EQ(hauteursChangees, 2);
}

TEST_F(VelmoListe, LeProprietaireRepondParDefautEtRelaieSesEvenements) {
  TVelmoListe *g = Grille();
  EXPECT_FALSE(g->DemanderCreation(1, 1)) << "no creation without handler";
  EXPECT_TRUE(g->SelectCell(1, 1));
  // With no handler, the owner's relay accepts a creation, whereas the grid's own request above is
  // refused.
  EXPECT_TRUE(liste_->RelaiRequeteCreation({1, 1}));
  liste_->SetRechercheAffichee(true);
  EXPECT_FALSE(liste_->RelaiRequeteCreation({1, 1})) << "no creation while searching";
  // The handler answers through its reference parameter, refusing column 2 alone.
  liste_->OnSelectCell = [](TComponent *, int ACol, int, bool &AAccepte) { AAccepte = ACol != 2; };
  EXPECT_FALSE(g->SelectCell(2, 1));
  EXPECT_TRUE(g->SelectCell(3, 1));
  liste_->SurCreation = [](TComponent *) { return true; };
  // The search is still displayed here, so it blocks the relay but not this request, which follows
  // the handler's answer.
  EXPECT_TRUE(g->DemanderCreation(1, 1));
  // The owner's code runs with the grid's paints held.
  bool enRappel = false;
  // The state is sampled inside the handler, since it is already back to false once the request
  // returns.
  liste_->SurModification = [&](TComponent *) {
    enRappel = TCrochetsTestsListe::DansRappelListe(*g);
  };
  g->DemanderModification(1, 1);
  EXPECT_TRUE(enRappel);
  EXPECT_FALSE(TCrochetsTestsListe::DansRappelListe(*g));
  g->SetEdTOptions({AvecModification});
  EXPECT_TRUE(g->PeutEditer());
  g->SetEdTOptions({AvecMultiSelec});
  EXPECT_FALSE(g->PeutEditer());
}

TEST_F(VelmoListe, LesColonnesFixesRamenentLOrigineAvecSesEvenements) {
  TVelmoListe *g = Grille();
  g->SetColCount(8);
  g->SetLeftCol(4);
  std::vector<TListCoord> avant;
  int apres = 0;
  liste_->OnPreTopLeftChanged = [&](TComponent *, TListCoord AAncien, TListCoord) {
    avant.push_back(AAncien);
  };
  liste_->OnTopLeftChanged = [&](TComponent *) { ++apres; };
  g->SetFixedCols(2);
  // Column 4 would still be a scrolling column, yet the origin returns to the first one after the
  // fixed columns.
  EXPECT_EQ(g->GetLeftCol(), 2);
  EXPECT_EQ(avant, (std::vector<TListCoord>{{4, 1}}));
  EXPECT_EQ(apres, 1);
  // An origin that stays raises nothing.
  g->SetFixedRows(1);
  g->SetFixedCols(3);
  g->SetFixedCols(2);
  // One event came from the first change; going to 3 fixed columns moves the origin from 2 to 3,
  // and returning to 2 moves it back, which makes three.
  EXPECT_EQ(apres, 3);
}

TEST_F(VelmoListe, LeDessinVaAuCanvasDeLExportPuisDeLaPeintureSinonAuBitmap) {
  TVelmoListe *g = Grille();
  TCanvas *bitmap = g->GetCanvasDessin();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_NE(bitmap, g->GetCanvasControle());
  TCanvasExportCSV mesure(bitmap, 2, 0, meCalcSize);
  g->SetCanevasPeinture(g->GetCanvasControle());
  EXPECT_EQ(g->GetCanvasDessin(), g->GetCanvasControle());
  // Set while the paint canvas is still in place, so the next check proves that the export canvas
  // takes precedence.
  TCrochetsTestsListe::DefinirCanevasExport(*g, &mesure);
  EXPECT_EQ(g->GetCanvasDessin(), &mesure);
  // The export canvas is a local object, so the grid must let go of it before the test ends.
  TCrochetsTestsListe::DefinirCanevasExport(*g, nullptr);
  g->SetCanevasPeinture(nullptr);
  EXPECT_EQ(g->GetCanvasDessin(), bitmap);
}

TEST_F(VelmoListe, LeMessageDeChangementDeDpiAtteintLaGrille) {
  TVelmoListe *g = Grille();
  g->SetRowHeight(2, 20);
  // Hidden, the form is not put back at the DPI of the monitor it shows on.
  fiche_->Hide();
  // WM_DPICHANGED carries the horizontal DPI in the low word of WPARAM and the vertical DPI in the
  // high word, hence 144 twice.
  fiche_->Perform(WM_DPICHANGED, static_cast<WPARAM>(144 | (144 << 16)), 96);
  EXPECT_EQ(g->GetCurrentPPI(), 144);
  // Going from 96 to 144 DPI multiplies sizes by 1.5: the row set to 20 becomes 30, the default
  // height 18 becomes 27 and the default width 64 becomes 96.
  EXPECT_EQ(g->HauteurLigneBrute(2), 30);
  EXPECT_EQ(g->GetDefaultRowHeight(), 27);
  EXPECT_EQ(g->GetDefaultColWidth(), 96);
}

}  // namespace velmo_liste_test
