// The grouping depth a column reports for a row, which the export menu of the skinned list reads
// to offer one copy per level.
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"

bool TVelmoListe::NiveauxCumulColonne(int ACol, int ARow, int &AProfondeur, int &APremierNiveau) {
  AProfondeur = 0;
  APremierNiveau = 0;
  TypeInfosCell cellule;
  TypeInfoCumul cumul;
  if (!InfosCumulCellule(ACol, ARow, cellule, cumul)) return false;
  AProfondeur = cumul.FLevelMax;
  APremierNiveau = cumul.FLevel;
  return true;
}
