// The base's answers to the copy's and the statistics' direct reads of a cell: no text alone,
// and the kind and value read from the cell's description.
#include "listgrid/grille/colonnes/TypeInfoColonne.h"

bool TAbstractInfoColonneBase::GetTexteCellule(uint32_t, QString &) {
  return false;
}

bool TAbstractInfoColonneBase::GetValeurStat(uint32_t ANumero, TypeDrawCell &AGenre,
                                             double &AValeur) {
  TypeInfosCell cellule;
  TListEdTDrawState etat;
  if (!GetInfosCell(ANumero, etat, cellule)) return false;
  AGenre = cellule.FDrawCell;
  AValeur = cellule.FValue;
  return true;
}

void TAbstractInfoColonneBase::GetValeursStat(uint32_t APremier, int32_t ANombre,
                                              TypeDrawCell *AGenres, double *AValeurs) {
  for (int32_t i = 0; i < ANombre; ++i) {
    AGenres[i] = dwDefault;
    AValeurs[i] = 0;
    if (!GetValeurStat(APremier + static_cast<uint32_t>(i), AGenres[i], AValeurs[i]))
      AGenres[i] = dwDefault;
  }
}
