// The selection's state and operations: which rows and cells may be selected, the operations
// that change the row set, the cell list and the whole-column marks, the range anchors, the
// current cell that follows; the grid told of each change.
#include "listgrid/grille/liste/SelectionGrille.h"

#include <algorithm>
#include <unordered_set>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

namespace {

// A grid of no row, no column and no owner: every operation finds nothing to select.
class TGrilleSansLignes final : public IGrilleSelection {
 public:
  int GetColCount() const override { return 0; }
  int GetRowCount() const override { return 0; }
  int GetFixedCols() const override { return 0; }
  int GetFixedRows() const override { return 0; }
  TListOptions GetOptions() const override { return {}; }
  // With SansSelection, RegleSelection stops before it asks for a height or an owner, and
  // ToutSelectionner returns at once.
  TEdTOptions GetEdTOptions() const override { return {SansSelection}; }
  int HauteurLigne(int) const override { return 0; }
  bool LignesUniformes() const override { return false; }
  TQvCustomSkinListe *Proprietaire() const override { return nullptr; }
  IInterfaceurListe *Interfaceur() const override { return nullptr; }
  bool LigneDeCumul(TListCoord, bool &ASelectionnable) override {
    ASelectionnable = false;
    return false;
  }
  TListCoord CelluleMaitre(TListCoord ACoord) override { return ACoord; }
  // The -1, -1 pair is the value SelectionnerPlage takes as no cell.
  TListCoord GetCourante() const override { return TListCoord{-1, -1}; }
  void DeplacerCourante(int, int, bool) override {}
  TTableInfoColonneOrdonnee *ColonnesAffichees() const override { return nullptr; }
  void AnnulerModeEdition() override {}
  void SelectionChangee() override {}
  void Repeindre() override {}
};

// One instance serves every selection built without a grid. It holds no state, so they can share
// it.
TGrilleSansLignes GrilleSansLignes;

}  // namespace

TSelectionGrille::TSelectionGrille() : FGrille(&GrilleSansLignes) {}

int TSelectCellByRowComparer::Compare(const TListCoord &A, const TListCoord &B) {
  if (A.Y != B.Y) return A.Y < B.Y ? -1 : 1;
  if (A.X != B.X) return A.X < B.X ? -1 : 1;
  return 0;
}

TypeEnsemble<uint32_t> EnsembleCroissant(const std::vector<uint32_t> &ANumeros) {
  TypeEnsemble<uint32_t> e;
  e.Grow(static_cast<int32_t>(ANumeros.size()));
  for (uint32_t n : ANumeros) e.Add(n);
  return e;
}

uint32_t TSelectionGrille::LigneSelectionnee(int I) const {
  return I >= 1 && I <= FLignes.Count() ? FLignes[I - 1] : 0;
}

// Neither notifies nor touches the range anchor: AncreLignes checks later whether the anchor is
// still among the rows.
void TSelectionGrille::RemplacerLignes(const std::vector<uint32_t> &ANumeros) {
  if (!FLignes.IsEqual(ANumeros.data(), static_cast<int32_t>(ANumeros.size())))
    FLignes = EnsembleCroissant(ANumeros);
  FCellules.clear();
}

void TSelectionGrille::ViderLignes() {
  FLignes.Clear();
  FAncreLignes = 0;
}

// The anchor is checked here, when it is read, because rows leave FLignes in several places that
// do not update it. With anchor 5 and rows 2 and 7 selected, 5 is no longer contained, so 2
// becomes the anchor and is returned.
uint32_t TSelectionGrille::AncreLignes() {
  if (FLignes.IsEmpty()) return 0;
  if (FAncreLignes == 0 || !FLignes.Contains(FAncreLignes)) FAncreLignes = FLignes[0];
  return FAncreLignes;
}

TSelectionGrille::TCadre TSelectionGrille::Cadre() const {
  return TCadre{FGrille->GetRowCount(), FGrille->GetFixedCols(), FGrille->GetFixedRows(),
                FGrille->GetEdTOptions(), FGrille->Proprietaire()};
}

// The order of the tests is the rule. Statistics mode comes first and overrides SansSelection, the
// fixed columns, the group rows and the owner. The cheap tests on the frame follow, then the
// adapter's group rows, and the owner's handler comes last, only for a row that nothing else has
// settled.
bool TSelectionGrille::RegleSelection(const TCadre &ACadre, TListCoord ACoord,
                                      bool AVerifierColonneFixe, bool ADemanderOwner) {
  const bool dansGrille = ACoord.Y >= 0 && ACoord.Y < ACadre.Lignes;
  if (ACadre.Liste && ACadre.Liste->ModeStatistiques)
    return dansGrille && FGrille->HauteurLigne(ACoord.Y) > 0;
  if (ACadre.EdTOptions.Contains(SansSelection)) return false;
  // The bounds are tested before the height, so that HauteurLigne is asked only about a row of the
  // grid.
  if (ACoord.Y < ACadre.LignesFixes || ACoord.Y >= ACadre.Lignes ||
      FGrille->HauteurLigne(ACoord.Y) == 0)
    return false;
  if (AVerifierColonneFixe && ACoord.X < ACadre.ColonnesFixes &&
      !ACadre.EdTOptions.Contains(AvecSelectionFixedCol))
    return false;
  // On a group row the adapter's answer is final: the owner is not asked, whatever ADemanderOwner
  // says.
  if (bool selectionnable = false; FGrille->LigneDeCumul(ACoord, selectionnable))
    return selectionnable;
  if (!ADemanderOwner || !ACadre.Liste) return true;
  return ACadre.Liste->RelaiRequeteSelection(ACoord);
}

bool TSelectionGrille::EstSelectionnable(TListCoord ACoord, bool AVerifierColonneFixe) {
  return RegleSelection(Cadre(), ACoord, AVerifierColonneFixe, true);
}

bool TSelectionGrille::EstSelectionnableSansOwner(TListCoord ACoord, bool AVerifierColonneFixe) {
  return RegleSelection(Cadre(), ACoord, AVerifierColonneFixe, false);
}

void TSelectionGrille::EffacerMarquesColonnes() {
  TTableInfoColonneOrdonnee *affichees = FGrille->ColonnesAffichees();
  if (!affichees) return;
  for (int i = 0; i < affichees->Count(); ++i) (*affichees)[i]->Selected = false;
}

void TSelectionGrille::RemplacerLignesSelectionnees(const TypeEnsemble<uint32_t> &AEnsemble) {
  const int fixes = FGrille->GetFixedRows(), nbLignes = FGrille->GetRowCount();
  std::vector<uint32_t> gardes;
  gardes.reserve(static_cast<size_t>(AEnsemble.Count()));
  for (int32_t i = 0; i < AEnsemble.Count(); ++i) {
    const uint32_t n = AEnsemble[i];
    // A number that names no data row (0, or past the last row) is dropped with the hidden
    // rows: kept, it would count in the caption and reach the adapter as a row of nothing.
    const int64_t ligne = int64_t(n) + fixes - 1;
    // 0 needs its own test: with one fixed row it gives row 0, which is inside the grid and would
    // pass the other one. The 64-bit sum keeps the largest uint32_t number from wrapping round to
    // a valid row.
    if (n == 0 || ligne >= nbLignes) continue;
    if (FGrille->HauteurLigne(static_cast<int>(ligne)) == 0) continue;
    gardes.push_back(n);
  }
  // The notification comes last, so that whoever it reaches reads the rows, the cells and the
  // column marks in their final state.
  RemplacerLignes(gardes);
  EffacerMarquesColonnes();
  FGrille->SelectionChangee();
}

void TSelectionGrille::SelectionnerLigne(TListCoord ACoord) {
  const int fixes = FGrille->GetFixedRows();
  // The fixed rows are tested apart because statistics mode lets them through EstSelectionnable.
  // With two fixed rows, row 0 would give -1, which the cast below turns into a huge row number.
  if (ACoord.Y < fixes || !EstSelectionnable(ACoord, true)) return;
  RemplacerLignesSelectionnees({static_cast<uint32_t>(ACoord.Y - fixes + 1)});
  FGrille->DeplacerCourante(ACoord.X, ACoord.Y, false);
}

void TSelectionGrille::SelectionnerCellule(TListCoord ACoord) {
  FLignes.Clear();
  EffacerMarquesColonnes();
  const TListCoord c = FGrille->CelluleMaitre(ACoord);
  // RegleSelection skips its fixed-column test in statistics mode, so the first allowed column is
  // worked out here and tested in every mode.
  const int premiereColonne =
      FGrille->GetEdTOptions().Contains(AvecSelectionFixedCol) ? 0 : FGrille->GetFixedCols();
  if (c.X < premiereColonne || c.Y < FGrille->GetFixedRows() || !EstSelectionnable(c, true)) return;
  // A list that already holds just this cell is left as it is; the current cell still moves and
  // the grid is still notified.
  if (FCellules.size() > 1 || !FCellules.Contains(c)) FCellules.assign(1, c);
  FGrille->DeplacerCourante(c.X, c.Y, true);
  FGrille->SelectionChangee();
}

// Works in data-row numbers. With one fixed row, anchor 5 and a click on grid row 3, the target is
// 3 - 1 + 1 = 3 and rows 3 to 5 are tested. The anchor itself is not changed, so a next Shift
// click pivots on the same row as long as that row stays selected.
void TSelectionGrille::EtendreLignes(TListCoord ACoord) {
  const uint32_t ancre = AncreLignes();
  if (ancre == 0) return;
  const TCadre cadre = Cadre();
  const int fixes = cadre.LignesFixes;
  const int64_t cible = int64_t(ACoord.Y) - fixes + 1;
  const int64_t debut = std::min<int64_t>(ancre, cible);
  const int64_t fin = std::max<int64_t>(ancre, cible);
  std::vector<uint32_t> plage;
  // A target above the first data row gives 0 or less, hence the start at 1. Past the last row,
  // RegleSelection refuses.
  for (int64_t n = std::max<int64_t>(debut, 1); n <= fin; ++n)
    if (RegleSelection(cadre, TListCoord{ACoord.X, static_cast<int>(n + fixes - 1)}, true, true))
      plage.push_back(static_cast<uint32_t>(n));
  // Moving within the same range raises no event, neither the notification nor the owner's block
  // request.
  if (FLignes.IsEqual(plage.data(), static_cast<int32_t>(plage.size()))) return;
  RemplacerLignesSelectionnees(EnsembleCroissant(plage));
  if (TQvCustomSkinListe *liste = FGrille->Proprietaire()) liste->RelaiRequeteSelectionBloc();
}

void TSelectionGrille::SelectionnerPlage(TListCoord AAncre, TListCoord ACoord) {
  if (AAncre.X == -1 || AAncre.Y == -1 || ACoord.X == -1 || ACoord.Y == -1) return;
  FLignes.Clear();
  EffacerMarquesColonnes();
  // From the anchor towards the other corner, so that the anchor stays first.
  const int pasX = ACoord.X < AAncre.X ? -1 : 1, pasY = ACoord.Y < AAncre.Y ? -1 : 1;
  const TCadre cadre = Cadre();
  TGridCellsSelection nouvelle;
  std::unordered_set<int64_t> listees;
  // Both loops test for the end after handling the cell, so the far corner is included in either
  // direction, and a range whose two corners are equal still handles its one cell.
  for (int x = AAncre.X;; x += pasX) {
    for (int y = AAncre.Y;; y += pasY) {
      const TListCoord c = FGrille->CelluleMaitre(TListCoord{x, y});
      // Row in the high half, column in the low half: row 2, column 3 gives 2 * 2^32 + 3. The cast
      // to uint32_t keeps the sign of a negative column from spreading over the row. Several cells
      // of a merged cell lead to the same main cell, and this key lets it be listed once.
      const int64_t cle = (int64_t(c.Y) << 32) | uint32_t(c.X);
      if (!listees.count(cle) && RegleSelection(cadre, c, true, true)) {
        listees.insert(cle);
        nouvelle.push_back(c);
      }
      if (y == ACoord.Y) break;
    }
    if (x == ACoord.X) break;
  }
  if (nouvelle == FCellules) return;
  FCellules = std::move(nouvelle);
  FGrille->SelectionChangee();
  if (TQvCustomSkinListe *liste = FGrille->Proprietaire()) liste->RelaiRequeteSelectionBloc();
}

// The current cell moves first, without its anchor, then the selection changes by mode: cells with
// goCellSelect, rows otherwise. True means that the click fell on a data cell, even if the
// selection stayed the same.
bool TSelectionGrille::SelectionnerAuClic(TListCoord ACoord, TShiftState AShift) {
  const TEdTOptions options = FGrille->GetEdTOptions();
  const int fixes = FGrille->GetFixedRows();
  if ((ACoord.X < FGrille->GetFixedCols() && !options.Contains(AvecSelectionFixedCol)) ||
      ACoord.Y < fixes)
    return false;
  FGrille->DeplacerCourante(ACoord.X, ACoord.Y, false);
  const bool multi = options.Contains(AvecMultiSelec);
  const bool maj = AShift.Contains(ssShift), ctrl = AShift.Contains(ssCtrl);
  if (FGrille->GetOptions().Contains(goCellSelect)) {
    const TListCoord c = FGrille->CelluleMaitre(ACoord);
    if (!multi) {
      if (ctrl) {
        FCellules.clear();
        FGrille->SelectionChangee();
      } else {
        SelectionnerCellule(ACoord);
      }
    } else if (maj && !FCellules.empty()) {
      // The first listed cell is the anchor, which is why SelectionnerPlage lists from it
      // outwards. With no cell listed, a Shift click goes on to the Ctrl or plain case.
      SelectionnerPlage(FCellules.front(), c);
    } else if (ctrl) {
      const auto it = std::find(FCellules.begin(), FCellules.end(), c);
      if (it != FCellules.end()) {
        FCellules.erase(it);
        FGrille->SelectionChangee();
      } else if (EstSelectionnable(c, true)) {
        FCellules.push_back(c);
        FGrille->SelectionChangee();
      }
    } else if (!(options.Contains(AvecDragMulti) && FCellules.Contains(c))) {
      // With AvecDragMulti, a plain press on a cell already listed keeps the whole list instead of
      // reducing it to that cell.
      SelectionnerCellule(ACoord);
    }
    return true;
  }
  const uint32_t n = static_cast<uint32_t>(ACoord.Y - fixes + 1);
  if (maj && multi) {
    EtendreLignes(ACoord);
  } else if (ctrl && (multi || FLignes.Contains(n))) {
    TypeEnsemble<uint32_t> lignes = FLignes.Ensemble();
    // Remove tells whether the row was there, which makes this a toggle. An added row becomes the
    // anchor of the next Shift range; after a removal, AncreLignes finds another if the anchor is
    // the row that left.
    if (!lignes.Remove(n) && EstSelectionnable(ACoord, true)) {
      lignes.Add(n);
      SetAncreLignes(n);
    }
    RemplacerLignesSelectionnees(lignes);
    FGrille->AnnulerModeEdition();
  } else if (!(options.Contains(AvecDragMulti) && FLignes.Contains(n))) {
    SelectionnerLigne(ACoord);
  }
  return true;
}

// Does not notify: the callers do so once, after their last column.
void TSelectionGrille::SelectionnerColonne(int ACol, bool ASelected) {
  TTableInfoColonneOrdonnee *affichees = FGrille->ColonnesAffichees();
  TAbstractInfoColonne *colonne =
      affichees && ACol >= 0 && ACol < affichees->Count() ? (*affichees)[ACol] : nullptr;
  // The mark decides whether there is work to do, so asking twice for the same state does not list
  // the cells twice.
  if (!colonne || colonne->Selected == ASelected) return;
  const int fixes = FGrille->GetFixedRows(), nbLignes = FGrille->GetRowCount();
  if (!ASelected) {
    FCellules.RetirerColonne(ACol);
  } else if (!FCellules.ContainsX(ACol)) {
    // None of the column's cells listed yet (a press on its header): its rows are one run.
    FCellules.AjouterSuite(ACol, fixes, std::max(0, nbLignes - fixes));
  } else {
    // A set of the rows already listed keeps marking a column of a million rows linear.
    std::unordered_set<int> dejaListees;
    // The runs are read to the end before the first push_back, so the list does not change while
    // it is being walked.
    for (const TSuiteCellules &s : FCellules.Suites())
      if (s.X == ACol)
        for (int32_t k = 0; k < s.N; ++k) dejaListees.insert(s.Y + k);
    for (int r = fixes; r < nbLignes; ++r)
      if (!dejaListees.count(r)) FCellules.push_back(TListCoord{ACol, r});
  }
  colonne->Selected = ASelected;
}

void TSelectionGrille::SelectionnerSeuleColonne(int ACol) {
  FCellules.clear();
  FLignes.Clear();
  // The marks must go before the call below: on a column still marked, SelectionnerColonne would
  // return at once and leave the emptied list without its cells.
  EffacerMarquesColonnes();
  SelectionnerColonne(ACol, true);
  FGrille->SelectionChangee();
}

void TSelectionGrille::SelectionnerColonnes(int ACol1, int ACol2) {
  FLignes.Clear();
  const int debut = std::min(ACol1, ACol2), fin = std::max(ACol1, ACol2);
  // Every displayed column is visited, so that those outside the range lose their mark and their
  // cells. Indexes 5 and 2 mark columns 2 to 5.
  if (TTableInfoColonneOrdonnee *affichees = FGrille->ColonnesAffichees())
    for (int i = 0; i < affichees->Count(); ++i) SelectionnerColonne(i, i >= debut && i <= fin);
  FGrille->SelectionChangee();
}

void TSelectionGrille::DemarquerColonnes() {
  TTableInfoColonneOrdonnee *affichees = FGrille->ColonnesAffichees();
  if (!affichees) return;
  bool marquee = false;
  for (int i = 0; i < affichees->Count(); ++i) {
    TAbstractInfoColonne *c = (*affichees)[i];
    marquee = marquee || c->Selected;
    c->Selected = false;
  }
  // Individually listed cells stay when no column was marked; otherwise the whole list goes,
  // including cells of other columns.
  if (marquee) FCellules.clear();
}

void TSelectionGrille::ToutSelectionner() {
  const TEdTOptions options = FGrille->GetEdTOptions();
  if (options.Contains(SansSelection) || !options.Contains(AvecMultiSelec)) return;
  const int fixes = FGrille->GetFixedRows(), nbLignes = FGrille->GetRowCount();
  FLignes.Clear();
  FCellules.clear();
  if (FGrille->GetOptions().Contains(goCellSelect)) {
    TQvCustomSkinListe *liste = FGrille->Proprietaire();
    const int nbColonnes = FGrille->GetColCount();
    for (int r = fixes; r < nbLignes; ++r)
      for (int c = 0; c < nbColonnes; ++c) {
        const TypeCellSelectKind genre = liste ? liste->RelaiSelectKind(c, r) : ctkCell;
        if (genre == ctkCol || genre == ctkCell) FCellules.push_back(TListCoord{c, r});
      }
  } else if (AucuneLigneNeRefuse()) {
    // The data rows are numbered from 1, so 1001 grid rows with one fixed select numbers 1 to
    // 1000, without a test for each row.
    FLignes.ToutesJusqua(static_cast<uint32_t>(std::max(0, nbLignes - fixes)));
  } else {
    const TCadre cadre = Cadre();
    std::vector<uint32_t> lignes;
    lignes.reserve(static_cast<size_t>(std::max(0, nbLignes - fixes)));
    // The rule is tested on the first column that is not fixed, so the fixed-column test cannot
    // refuse a row. Rows are read downwards, which gives EnsembleCroissant the ascending numbers
    // it needs.
    for (int r = fixes; r < nbLignes; ++r)
      if (RegleSelection(cadre, TListCoord{cadre.ColonnesFixes, r}, true, true))
        lignes.push_back(static_cast<uint32_t>(r - fixes + 1));
    FLignes = EnsembleCroissant(lignes);
  }
  FGrille->SelectionChangee();
}

// A shortcut for RegleSelection that must stay in step with it: a new reason to refuse a row there
// needs a test here, or ToutSelectionner would select that row. False refuses nothing; it only
// sends the caller to the row-by-row test.
bool TSelectionGrille::AucuneLigneNeRefuse() {
  if (!FGrille->LignesUniformes()) return false;
  if (IInterfaceurListe *interfaceur = FGrille->Interfaceur();
      interfaceur && interfaceur->GetIndexAffichage())
    return false;
  const TQvCustomSkinListe *liste = FGrille->Proprietaire();
  // In statistics mode the owner's handler does not count, because RegleSelection answers before
  // reaching it.
  return !liste || liste->ModeStatistiques || !liste->SurRequeteSelection;
}

void TSelectionGrille::ViderPourCreation() {
  RemplacerLignesSelectionnees({});
  // The row just above the first data row: row 0 with one fixed row, -1 with none.
  FGrille->DeplacerCourante(FGrille->GetCourante().X, FGrille->GetFixedRows() - 1, true);
}

void TSelectionGrille::SelectionnerNumeros(const std::vector<int32_t> &ANumeros) {
  FLignes.Clear();
  for (int32_t n : ANumeros)
    if (n > 0) AjouterLigne(static_cast<uint32_t>(n));
  FGrille->Repeindre();
}

// Neither notifies nor repaints. The fixed-column test is off because column 0 only stands for the
// row here. A row already selected gives false and leaves the current cell where it is.
bool TSelectionGrille::AjouterLigne(uint32_t N) {
  const int64_t ligne = int64_t(N) + FGrille->GetFixedRows() - 1;
  if (N == 0 || ligne >= FGrille->GetRowCount()) return false;
  if (!EstSelectionnable(TListCoord{0, static_cast<int>(ligne)}, false)) return false;
  if (!FLignes.Add(N)) return false;
  FGrille->DeplacerCourante(FGrille->GetCourante().X, static_cast<int>(ligne), true);
  return true;
}

// Modes 1 and 2 ignore the selected rows. In the others, selected rows take precedence over listed
// cells.
std::vector<TListCoord> TSelectionGrille::CellulesSelectionnees(int AMode) const {
  std::vector<TListCoord> cellules;
  if (AMode == 1 || AMode == 2) {
    cellules.assign(FCellules.begin(), FCellules.end());
  } else if (FLignes.IsEmpty()) {
    cellules.assign(FCellules.begin(), FCellules.end());
    std::sort(cellules.begin(), cellules.end(), TSelectCellByRowComparer());
  } else {
    const int fixes = FGrille->GetFixedRows(), nbColonnes = FGrille->GetColCount();
    // Multiplied as size_t, since a million rows by 3000 columns already exceeds an int.
    cellules.reserve(size_t(FLignes.Count()) * size_t(std::max(0, nbColonnes)));
    for (int32_t i = 0; i < FLignes.Count(); ++i) {
      const int64_t ligne = int64_t(FLignes[i]) + fixes - 1;
      for (int c = 0; c < nbColonnes; ++c) cellules.push_back(TListCoord{c, int(ligne)});
    }
  }
  return cellules;
}
