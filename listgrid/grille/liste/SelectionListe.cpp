// The grid's side of its selection (liste/SelectionGrille.h): what the selection asks of the
// grid, the owner told of each change, the current cell and range anchor that follow it, the
// selection scrolled into view, and the selection names many screens call, forwarded.
#include <algorithm>
#include <vector>

#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

TGrilleSelection::TGrilleSelection(TVelmoListe &AGrille) : FGrille(AGrille) {}

int TGrilleSelection::GetColCount() const {
  return FGrille.d_->FColCount;
}

int TGrilleSelection::GetRowCount() const {
  return FGrille.d_->FRowCount;
}

int TGrilleSelection::GetFixedCols() const {
  return FGrille.d_->FFixedCols;
}

int TGrilleSelection::GetFixedRows() const {
  return FGrille.d_->FFixedRows;
}

TListOptions TGrilleSelection::GetOptions() const {
  return FGrille.d_->FOptions;
}

TEdTOptions TGrilleSelection::GetEdTOptions() const {
  return FGrille.d_->FEdTOptions;
}

int TGrilleSelection::HauteurLigne(int ARow) const {
  return FGrille.HauteurLigne(ARow);
}

bool TGrilleSelection::LignesUniformes() const {
  return FGrille.d_->PasLignesUniformes(0) != 0;
}

TQvCustomSkinListe *TGrilleSelection::Proprietaire() const {
  return FGrille.d_->FListe;
}

IInterfaceurListe *TGrilleSelection::Interfaceur() const {
  return FGrille.d_->FInterfaceurListe.get();
}

bool TGrilleSelection::LigneDeCumul(TListCoord ACoord, bool &ASelectionnable) {
  // A cell description is a large record: only a row that has an article may be a group row,
  // and select-all asks this for every row.
  uint32_t numero = 0;
  if (!FGrille.RecordLigne(ACoord.Y, numero, false)) return false;
  TypeInfosCell cellule;
  TypeInfoCumul cumul;
  if (!FGrille.InfosCumulCellule(ACoord.X, ACoord.Y, cellule, cumul)) return false;
  ASelectionnable = cumul.OptionsCumul.Contains(ocSelectionnable);
  return true;
}

TListCoord TGrilleSelection::CelluleMaitre(TListCoord ACoord) {
  return FGrille.CelluleMaitre(ACoord);
}

TListCoord TGrilleSelection::GetCourante() const {
  return FGrille.d_->FCourante;
}

void TGrilleSelection::DeplacerCourante(int ACol, int ARow, bool ADeplacerAncre) {
  FGrille.DeplacerCourante(ACol, ARow, ADeplacerAncre);
}

TTableInfoColonneOrdonnee *TGrilleSelection::ColonnesAffichees() const {
  return FGrille.d_->FColonnes.GetColonnesAffichees();
}

void TGrilleSelection::AnnulerModeEdition() {
  FGrille.d_->FModeEdition = 0;
}

void TGrilleSelection::SelectionChangee() {
  FGrille.d_->NotifierSelection();
}

void TGrilleSelection::Repeindre() {
  FGrille.Invalidate();
}

void TVelmoListePrive::NotifierSelection() {
  // A selection the user changes forgets the rows a collapse hid.
  FIdentitesMasquees.clear();
  FClesMasquees.clear();
  if (FListe)
    FListe->SelectionChangee();
  else
    FGrille.Invalidate();
}

bool TVelmoListe::EstSelectionnable(TListCoord ACoord, bool AVerifierColonneFixe) {
  return d_->FSelection.EstSelectionnable(ACoord, AVerifierColonneFixe);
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
  return d_->FSelection.CellulesSelectionnees(AMode);
}
