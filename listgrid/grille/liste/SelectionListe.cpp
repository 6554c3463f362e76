// The grid's selection model: which rows and cells may be selected, the operations that change
// the row set, the cell list (both held by TSelectionGrille) and the whole-column marks, the
// range anchors, the current cell that follows, and the owner told of each change.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

bool TVelmoListe::RegleSelection(TListCoord ACoord, bool AVerifierColonneFixe,
                                 bool ADemanderOwner) {
  const bool dansGrille = ACoord.Y >= 0 && ACoord.Y < d_->FRowCount;
  if (d_->FListe && d_->FListe->ModeStatistiques) return dansGrille && HauteurLigne(ACoord.Y) > 0;
  if (d_->FEdTOptions.Contains(SansSelection)) return false;
  if (ACoord.Y < d_->FFixedRows || ACoord.Y >= d_->FRowCount || HauteurLigne(ACoord.Y) == 0)
    return false;
  if (AVerifierColonneFixe && ACoord.X < d_->FFixedCols &&
      !d_->FEdTOptions.Contains(AvecSelectionFixedCol))
    return false;
  // A cell description is a large record: only a row that has an article may be a group row,
  // and select-all asks this for every row.
  uint32_t numero = 0;
  if (RecordLigne(ACoord.Y, numero, false)) {
    TypeInfosCell cellule;
    TypeInfoCumul cumul;
    if (InfosCumulCellule(ACoord.X, ACoord.Y, cellule, cumul))
      return cumul.OptionsCumul.Contains(ocSelectionnable);
  }
  if (!ADemanderOwner || !d_->FListe) return true;
  return d_->FListe->RelaiRequeteSelection(ACoord);
}

bool TVelmoListe::EstSelectionnable(TListCoord ACoord, bool AVerifierColonneFixe) {
  return RegleSelection(ACoord, AVerifierColonneFixe, true);
}

bool TVelmoListe::EstSelectionnableSansOwner(TListCoord ACoord, bool AVerifierColonneFixe) {
  return RegleSelection(ACoord, AVerifierColonneFixe, false);
}

void TVelmoListe::NotifierSelection() {
  // A selection the user changes forgets the rows a collapse hid.
  d_->FIdentitesMasquees.clear();
  d_->FClesMasquees.clear();
  if (d_->FListe)
    d_->FListe->SelectionChangee();
  else
    Invalidate();
}

void TVelmoListe::EffacerMarquesColonnes() {
  for (int i = 0; i < Colonnes().GetColonnesAffichees()->Count(); ++i)
    (*Colonnes().GetColonnesAffichees())[i]->Selected = false;
}

void TVelmoListe::RemplacerLignesSelectionnees(const TypeEnsemble<uint32_t> &AEnsemble) {
  std::vector<uint32_t> gardes;
  gardes.reserve(static_cast<size_t>(AEnsemble.Count()));
  for (int32_t i = 0; i < AEnsemble.Count(); ++i) {
    const uint32_t n = AEnsemble[i];
    // A number that names no data row (0, or past the last row) is dropped with the hidden
    // rows: kept, it would count in the caption and reach the adapter as a row of nothing.
    const int64_t ligne = int64_t(n) + d_->FFixedRows - 1;
    if (n == 0 || ligne >= d_->FRowCount) continue;
    if (HauteurLigne(static_cast<int>(ligne)) == 0) continue;
    gardes.push_back(n);
  }
  d_->FSelection.RemplacerLignes(gardes);
  EffacerMarquesColonnes();
  NotifierSelection();
}

void TVelmoListe::SelectionnerLigne(TListCoord ACoord) {
  if (ACoord.Y < d_->FFixedRows || !EstSelectionnable(ACoord, true)) return;
  RemplacerLignesSelectionnees({static_cast<uint32_t>(ACoord.Y - d_->FFixedRows + 1)});
  DeplacerCourante(ACoord.X, ACoord.Y, false);
}

void TVelmoListe::SelectionnerCellule(TListCoord ACoord) {
  d_->FSelection.Lignes().Clear();
  EffacerMarquesColonnes();
  const TListCoord c = CelluleMaitre(ACoord);
  const int premiereColonne = d_->FEdTOptions.Contains(AvecSelectionFixedCol) ? 0 : d_->FFixedCols;
  if (c.X < premiereColonne || c.Y < d_->FFixedRows || !EstSelectionnable(c, true)) return;
  if (d_->FSelection.Cellules().size() > 1 || !d_->FSelection.Cellules().Contains(c))
    d_->FSelection.Cellules().assign(1, c);
  DeplacerCourante(c.X, c.Y, true);
  NotifierSelection();
}

void TVelmoListe::EtendreLignes(TListCoord ACoord) {
  const uint32_t ancre = d_->FSelection.AncreLignes();
  if (ancre == 0) return;
  const int64_t cible = int64_t(ACoord.Y) - d_->FFixedRows + 1;
  const int64_t debut = std::min<int64_t>(ancre, cible);
  const int64_t fin = std::max<int64_t>(ancre, cible);
  std::vector<uint32_t> plage;
  for (int64_t n = std::max<int64_t>(debut, 1); n <= fin; ++n)
    if (EstSelectionnable(TListCoord{ACoord.X, static_cast<int>(n + d_->FFixedRows - 1)}, true))
      plage.push_back(static_cast<uint32_t>(n));
  if (d_->FSelection.Lignes().IsEqual(plage.data(), static_cast<int32_t>(plage.size()))) return;
  RemplacerLignesSelectionnees(EnsembleCroissant(plage));
  if (d_->FListe) d_->FListe->RelaiRequeteSelectionBloc();
}

void TVelmoListe::SelectionnerPlage(TListCoord AAncre, TListCoord ACoord) {
  if (AAncre.X == -1 || AAncre.Y == -1 || ACoord.X == -1 || ACoord.Y == -1) return;
  d_->FSelection.Lignes().Clear();
  EffacerMarquesColonnes();
  // From the anchor towards the other corner, so that the anchor stays first.
  const int pasX = ACoord.X < AAncre.X ? -1 : 1, pasY = ACoord.Y < AAncre.Y ? -1 : 1;
  TGridCellsSelection nouvelle;
  std::unordered_set<int64_t> listees;
  for (int x = AAncre.X;; x += pasX) {
    for (int y = AAncre.Y;; y += pasY) {
      const TListCoord c = CelluleMaitre(TListCoord{x, y});
      const int64_t cle = (int64_t(c.Y) << 32) | uint32_t(c.X);
      if (!listees.count(cle) && EstSelectionnable(c, true)) {
        listees.insert(cle);
        nouvelle.push_back(c);
      }
      if (y == ACoord.Y) break;
    }
    if (x == ACoord.X) break;
  }
  if (nouvelle == d_->FSelection.Cellules()) return;
  d_->FSelection.Cellules() = std::move(nouvelle);
  NotifierSelection();
  if (d_->FListe) d_->FListe->RelaiRequeteSelectionBloc();
}

bool TVelmoListe::SelectionnerAuClic(TListCoord ACoord, TShiftState AShift) {
  if ((ACoord.X < d_->FFixedCols && !d_->FEdTOptions.Contains(AvecSelectionFixedCol)) ||
      ACoord.Y < d_->FFixedRows)
    return false;
  DeplacerCourante(ACoord.X, ACoord.Y, false);
  const bool multi = d_->FEdTOptions.Contains(AvecMultiSelec);
  const bool maj = AShift.Contains(ssShift), ctrl = AShift.Contains(ssCtrl);
  if (d_->FOptions.Contains(goCellSelect)) {
    const TListCoord c = CelluleMaitre(ACoord);
    if (!multi) {
      if (ctrl) {
        d_->FSelection.Cellules().clear();
        NotifierSelection();
      } else {
        SelectionnerCellule(ACoord);
      }
    } else if (maj && !d_->FSelection.Cellules().empty()) {
      SelectionnerPlage(d_->FSelection.Cellules().front(), c);
    } else if (ctrl) {
      const auto it =
          std::find(d_->FSelection.Cellules().begin(), d_->FSelection.Cellules().end(), c);
      if (it != d_->FSelection.Cellules().end()) {
        d_->FSelection.Cellules().erase(it);
        NotifierSelection();
      } else if (EstSelectionnable(c, true)) {
        d_->FSelection.Cellules().push_back(c);
        NotifierSelection();
      }
    } else if (!(d_->FEdTOptions.Contains(AvecDragMulti) &&
                 d_->FSelection.Cellules().Contains(c))) {
      SelectionnerCellule(ACoord);
    }
    return true;
  }
  const uint32_t n = static_cast<uint32_t>(ACoord.Y - d_->FFixedRows + 1);
  if (maj && multi) {
    EtendreLignes(ACoord);
  } else if (ctrl && (multi || d_->FSelection.Lignes().Contains(n))) {
    TypeEnsemble<uint32_t> lignes = d_->FSelection.Lignes().Ensemble();
    if (!lignes.Remove(n) && EstSelectionnable(ACoord, true)) {
      lignes.Add(n);
      d_->FSelection.SetAncreLignes(n);
    }
    RemplacerLignesSelectionnees(lignes);
    d_->FModeEdition = 0;
  } else if (!(d_->FEdTOptions.Contains(AvecDragMulti) && d_->FSelection.Lignes().Contains(n))) {
    SelectionnerLigne(ACoord);
  }
  return true;
}

void TVelmoListe::SelectionnerColonne(int ACol, bool ASelected) {
  TAbstractInfoColonne *colonne = Colonnes().ColonneAffichee(ACol);
  if (!colonne || colonne->Selected == ASelected) return;
  if (!ASelected) {
    d_->FSelection.Cellules().RetirerColonne(ACol);
  } else if (!d_->FSelection.Cellules().ContainsX(ACol)) {
    // None of the column's cells listed yet (a press on its header): its rows are one run.
    d_->FSelection.Cellules().AjouterSuite(ACol, d_->FFixedRows,
                                           std::max(0, d_->FRowCount - d_->FFixedRows));
  } else {
    // A set of the rows already listed keeps marking a column of a million rows linear.
    std::unordered_set<int> dejaListees;
    for (const TSuiteCellules &s : d_->FSelection.Cellules().Suites())
      if (s.X == ACol)
        for (int32_t k = 0; k < s.N; ++k) dejaListees.insert(s.Y + k);
    for (int r = d_->FFixedRows; r < d_->FRowCount; ++r)
      if (!dejaListees.count(r)) d_->FSelection.Cellules().push_back(TListCoord{ACol, r});
  }
  colonne->Selected = ASelected;
}

void TVelmoListe::SelectionnerSeuleColonne(int ACol) {
  d_->FSelection.Cellules().clear();
  d_->FSelection.Lignes().Clear();
  EffacerMarquesColonnes();
  SelectionnerColonne(ACol, true);
  NotifierSelection();
}

void TVelmoListe::SelectionnerColonnes(int ACol1, int ACol2) {
  d_->FSelection.Lignes().Clear();
  const int debut = std::min(ACol1, ACol2), fin = std::max(ACol1, ACol2);
  for (int i = 0; i < Colonnes().GetColonnesAffichees()->Count(); ++i)
    SelectionnerColonne(i, i >= debut && i <= fin);
  NotifierSelection();
}

void TVelmoListe::DemarquerColonnes() {
  bool marquee = false;
  for (int i = 0; i < Colonnes().GetColonnesAffichees()->Count(); ++i) {
    TAbstractInfoColonne *c = (*Colonnes().GetColonnesAffichees())[i];
    marquee = marquee || c->Selected;
    c->Selected = false;
  }
  if (marquee) d_->FSelection.Cellules().clear();
}

void TVelmoListe::ToutSelectionner() {
  if (d_->FEdTOptions.Contains(SansSelection) || !d_->FEdTOptions.Contains(AvecMultiSelec)) return;
  d_->FSelection.Lignes().Clear();
  d_->FSelection.Cellules().clear();
  if (d_->FOptions.Contains(goCellSelect)) {
    for (int r = d_->FFixedRows; r < d_->FRowCount; ++r)
      for (int c = 0; c < d_->FColCount; ++c) {
        const TypeCellSelectKind genre = d_->FListe ? d_->FListe->RelaiSelectKind(c, r) : ctkCell;
        if (genre == ctkCol || genre == ctkCell)
          d_->FSelection.Cellules().push_back(TListCoord{c, r});
      }
  } else if (AucuneLigneNeRefuse()) {
    d_->FSelection.Lignes().ToutesJusqua(
        static_cast<uint32_t>(std::max(0, d_->FRowCount - d_->FFixedRows)));
  } else {
    std::vector<uint32_t> lignes;
    lignes.reserve(static_cast<size_t>(std::max(0, d_->FRowCount - d_->FFixedRows)));
    for (int r = d_->FFixedRows; r < d_->FRowCount; ++r)
      if (EstSelectionnable(TListCoord{d_->FFixedCols, r}, true))
        lignes.push_back(static_cast<uint32_t>(r - d_->FFixedRows + 1));
    d_->FSelection.Lignes() = EnsembleCroissant(lignes);
  }
  NotifierSelection();
}

bool TVelmoListe::AucuneLigneNeRefuse() {
  if (PasLignesUniformes(0) == 0) return false;
  if (d_->FInterfaceurListe && d_->FInterfaceurListe->GetIndexAffichage()) return false;
  return !d_->FListe || d_->FListe->ModeStatistiques || !d_->FListe->SurRequeteSelection;
}

void TVelmoListe::ViderLignes() {
  d_->FSelection.Lignes().Clear();
}

void TVelmoListe::ViderPourCreation() {
  RemplacerLignesSelectionnees({});
  DeplacerCourante(d_->FCourante.X, d_->FFixedRows - 1, true);
}

void TVelmoListe::SelectionnerNumeros(const std::vector<int32_t> &ANumeros) {
  d_->FSelection.Lignes().Clear();
  for (int32_t n : ANumeros)
    if (n > 0) AjouterLigne(static_cast<uint32_t>(n));
  Invalidate();
}

bool TVelmoListe::AjouterLigne(uint32_t N) {
  const int64_t ligne = int64_t(N) + d_->FFixedRows - 1;
  if (N == 0 || ligne >= d_->FRowCount) return false;
  if (!EstSelectionnable(TListCoord{0, static_cast<int>(ligne)}, false)) return false;
  if (!d_->FSelection.Lignes().Add(N)) return false;
  DeplacerCourante(d_->FCourante.X, static_cast<int>(ligne), true);
  return true;
}

bool TVelmoListe::RetirerLigne(uint32_t N) {
  return d_->FSelection.Lignes().Remove(N);
}

bool TVelmoListe::EstLigneSelectionnee(uint32_t N) const {
  return d_->FSelection.EstLigneSelectionnee(N);
}

uint32_t TVelmoListe::LigneSelectionnee(int I) const {
  return d_->FSelection.LigneSelectionnee(I);
}

void TVelmoListe::MontrerSelection() {
  if (d_->FSelection.Lignes().IsEmpty()) return;
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  for (int32_t i = 0; i < d_->FSelection.Lignes().Count(); ++i) {
    const int64_t ligne = int64_t(d_->FSelection.Lignes()[i]) + d_->FFixedRows - 1;
    if (ligne >= d_->FHautGauche.Y && ligne <= infos.DerniereLigneComplete) return;
  }
  const int64_t premiere = int64_t(d_->FSelection.Lignes()[0]) + d_->FFixedRows - 1;
  if (premiere < d_->FRowCount)
    MontrerCellule(TListCoord{d_->FHautGauche.X, static_cast<int>(premiere)});
}

void TVelmoListe::DeplacerCourante(int ACol, int ARow, bool ADeplacerAncre) {
  if (ACol < 0 || ACol >= d_->FColCount || ARow < 0 || ARow >= d_->FRowCount) return;
  if (!SelectCell(ACol, ARow)) return;
  d_->FCourante = TListCoord{ACol, ARow};
  if (!ADeplacerAncre && d_->FOptions.Contains(goRangeSelect)) return;
  d_->FAncre = TListCoord{d_->FOptions.Contains(goCellSelect) ? ACol : d_->FColCount - 1, ARow};
}

std::vector<TListCoord> TVelmoListe::CellulesSelectionnees(int AMode) const {
  std::vector<TListCoord> cellules;
  if (AMode == 1 || AMode == 2) {
    cellules.assign(d_->FSelection.Cellules().begin(), d_->FSelection.Cellules().end());
  } else if (d_->FSelection.Lignes().IsEmpty()) {
    cellules.assign(d_->FSelection.Cellules().begin(), d_->FSelection.Cellules().end());
    std::sort(cellules.begin(), cellules.end(), TSelectCellByRowComparer());
  } else {
    cellules.reserve(size_t(d_->FSelection.Lignes().Count()) * size_t(std::max(0, d_->FColCount)));
    for (int32_t i = 0; i < d_->FSelection.Lignes().Count(); ++i) {
      const int64_t ligne = int64_t(d_->FSelection.Lignes()[i]) + d_->FFixedRows - 1;
      for (int c = 0; c < d_->FColCount; ++c) cellules.push_back(TListCoord{c, int(ligne)});
    }
  }
  return cellules;
}
