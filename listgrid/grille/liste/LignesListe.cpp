// What the grid learns of a row from the list adapter: the article behind a data row, whether it
// has children, and the group-row description of a row or of one of its cells. A missing
// adapter, display index or article answers nothing, never an error.
#include <algorithm>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/types/cellules/ReinitialisationCellule.h"
#include "listgrid/xi/index/IndexXi.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

// RecordLigne turns a grid row into an article number through the adapter's display index. Both
// description methods call it first, and its success is what lets them use the adapter without
// testing it again. They then start from the adapter's group description and let columns complete
// it: the row version asks the displayed columns in turn, the cell version only its own.
bool TVelmoListe::RecordLigne(int ARow, uint32_t &ARecord, bool AArbre) {
  ARecord = 0;
  if (ARow < d_->FFixedRows || ARow >= d_->FRowCount || !d_->FInterfaceurListe) return false;
  TIndexXi *index = d_->FInterfaceurListe->GetIndexAffichage();
  if (!index || (AArbre && !d_->FInterfaceurListe->GetArborescent())) return false;
  // Ranks start at 1: with one fixed row, grid row 3 is rank 3; with none, grid row 0 is rank 1.
  const int32_t numero = index->NumeroDuRang(ARow - d_->FFixedRows + 1);
  if (numero <= 0) return false;
  ARecord = static_cast<uint32_t>(numero);
  return true;
}

// True also without an adapter or with one that is not a tree, so true alone does not prove that a
// child exists.
bool TVelmoListe::AEnfants(uint32_t ARecord) {
  if (!d_->FInterfaceurListe || !d_->FInterfaceurListe->GetArborescent()) return true;
  TNumerosXi enfants;
  d_->FInterfaceurListe->GetEnfants(static_cast<int32_t>(ARecord), false, enfants, false);
  return !enfants.empty();
}

bool TVelmoListe::InfosCumulLigne(int ARow, TypeInfoCumul &AInfos) {
  AInfos = TypeInfoCumul{};
  uint32_t numero = 0;
  if (!RecordLigne(ARow, numero, false)) return false;
  if (!d_->FInterfaceurListe->GetInfoCumul(static_cast<int32_t>(numero), AInfos)) return false;
  bool specialiser = false;
  // The first column to answer true ends the search, so display order decides; the row counts as
  // described even if none does.
  for (int i = 0; i < Colonnes().GetColonnesAffichees()->Count(); ++i)
    if ((*Colonnes().GetColonnesAffichees())[i]->CompleterInfosCumul(numero, AInfos, specialiser))
      break;
  return true;
}

bool TVelmoListe::InfosCumulCellule(int ACol, int ARow, TypeInfosCell &ACell,
                                    TypeInfoCumul &AInfos) {
  ReinitialiserCellule(ACell);
  AInfos = TypeInfoCumul{};
  uint32_t numero = 0;
  TAbstractInfoColonne *colonne = Colonnes().ColonneAffichee(ACol);
  if (!colonne || !RecordLigne(ARow, numero, false)) return false;
  if (!d_->FInterfaceurListe->GetInfoCumul(static_cast<int32_t>(numero), AInfos)) {
    AInfos = TypeInfoCumul{};
    return false;
  }
  // Set before the column completes the description, so that it receives the cell type; the arrow
  // test wins over the indent test.
  if (AInfos.DessinCumul == dcCellule || AInfos.DessinCumul == dcCustom) {
    if (colonne->EstColonneFlecheCumul(numero, ACol, AInfos))
      AInfos.DeclarerTypeCellule(ccPremiereCelluleDeNiveau);
    else if (colonne->EstColonneRetraitCumul(numero, ACol, AInfos))
      AInfos.DeclarerTypeCellule(ccRepetition);
  }
  bool specialiser = false;
  // Unlike in the row version, a column's refusal discards the whole description.
  if (!colonne->CompleterInfosCumul(numero, AInfos, specialiser)) {
    ReinitialiserCellule(ACell);
    AInfos = TypeInfoCumul{};
    return false;
  }
  // Below dcCellule, an index of -1 or 0 becomes 1 and 3 stays; otherwise only a negative index is
  // replaced, by the level.
  if (Colonnes().GetAvecColonneNiveaux()) {
    if (AInfos.DessinCumul < dcCellule) {
      AInfos.CustomColIndex = std::max(AInfos.CustomColIndex, 1);
    } else if (AInfos.CustomColIndex < 0) {
      AInfos.CustomColIndex = AInfos.FLevel;
      AInfos.CustomIndentNegatif = AInfos.FLevel;
    }
  }
  // The statistics select any cell, group rows included.
  if (d_->FListe && d_->FListe->ModeStatistiques) AInfos.OptionsCumul.Include(ocSelectionnable);
  return true;
}
