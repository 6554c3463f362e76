// The selection list's cell selection emptied on a collapse, and the links of its HTML cells
// offered to the content before they open.
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"

void TListeSelec::ViderCellulesSelectionnees() {
  FCellulesSelectionnees.Clear();
  if (FGrille->CellulesSelectionnees().empty()) return;
  FGrille->CellulesSelectionnees().clear();
  ListeChoix->MettreAJourLibelles();
  FGrille->Invalidate();
}

void TListeSelec::ListeChoixHtmlBeforeBrowse(int ACol, int ARow, THtmlInLine *AHRef,
                                             bool &AExecuter) {
  if (!FContenu || !AHRef || !FOptions.Contains(olsLiensHtml)) return;
  const int32_t rang = ARow - ListeChoix->GetFixedRows();
  const int32_t colonne = GetIdentifiantColonne(ACol);
  // Titles and the check column (or no column) hold no links of the content's.
  if (EstRangHorsDonnees(rang) || colonne < 0) return;
  FContenu->SurAvantNavigationHtml(this, colonne, rang, *AHRef, AExecuter);
}
