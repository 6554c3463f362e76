// The grid's statistics cells taken from a column's: the export menu of the skinned list reads a
// grouping column's levels from its statistics cells and leaves the grid holding the same ones.
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"

void TVelmoListe::RemplirCellulesStatistiques(int ARang) {
  TAbstractInfoColonne *col = Colonnes().GetColonneAfficheeParRang(ARang);
  if (!col || !col->FStatInfosCell) return;
  // Only the cells: the kind of the search cells still drives a type-ahead in progress.
  d_->FCellulesRecherche = *col->FStatInfosCell;
}
