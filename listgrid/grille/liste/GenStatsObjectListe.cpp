/*
 * Answers the questions the statistics code puts to one grid and shows its results there. Calls go
 * through FListe to the part of the grid that holds the answer, and a column rank that is not
 * displayed comes back as a null descriptor. PreparerColonne is the step that leaves data behind:
 * it stores the gathered cells on the column's own descriptor, where a later call finds them.
 */
#include "listgrid/grille/liste/GenStatsObjectListe.h"
#include "listgrid/grille/liste/ColonnesGrille.h"

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/grille/liste/SelectionGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

TGenStatsObjectListe::TGenStatsObjectListe(TVelmoListe *AListe) : FListe(AListe) {}

bool TGenStatsObjectListe::PreparerColonne(int32_t AColonne) {
  TAbstractInfoColonne *col = FListe->Colonnes().GetColonneAfficheeParRang(AColonne);
  if (!col) return false;
  // Only a filled list counts as already gathered; a column that yielded no cell is analysed again
  // on the next call.
  if (col->FStatInfosCell && !col->FStatInfosCell->empty()) return true;
  // The analysis must come first: the cells and the kind read below are the grid's search results,
  // which are then copied onto the descriptor.
  FListe->Colonnes().AnalyserTypesColonne(AColonne, 0);
  if (col->FStatInfosCell) *col->FStatInfosCell = FListe->GetCellulesRecherche();
  col->FStatTypeCell = FListe->GetTypeCelluleRecherche();
  return true;
}

void TGenStatsObjectListe::InformationsListe(QString &ACritere1, QString &ACritere2,
                                             std::vector<TAbstractInfoColonneBase *> &AColonnes) {
  TQvCustomSkinListe *proprietaire = FListe->GetListe();
  ACritere1 = proprietaire ? proprietaire->GetNomColonneTri(1) : QString();
  ACritere2 = proprietaire ? proprietaire->GetNomColonneTri(2) : QString();
  AColonnes.clear();
  for (TAbstractInfoColonne *c : FListe->GetColonnesAffichees()->Items()) AColonnes.push_back(c);
}

QStringList TGenStatsObjectListe::NomsNiveaux() {
  return FListe->Liaison().NomsNiveaux();
}

TAbstractInfoColonneBase *TGenStatsObjectListe::ColonneParIndex(int32_t AIndex) {
  return FListe->Colonnes().GetColonneAfficheeParRang(AIndex);
}

QString TGenStatsObjectListe::NomCellule(int32_t AColonne, int32_t ALigne) {
  return FListe->Peintre().NomCellule(TListCoord{AColonne, ALigne});
}

void TGenStatsObjectListe::SurlignerColonne(int32_t AColonne, int32_t AElementStat) {
  for (TAbstractInfoColonne *c : FListe->GetColonnesAffichees()->Items()) c->Highlighted = false;
  FElementStatMontre = AElementStat;
  TAbstractInfoColonne *col = FListe->Colonnes().GetColonneAfficheeParRang(AColonne);
  // A column already selected is left alone, so a selection of several columns survives.
  if (col && !col->Selected) FListe->Selection().SelectionnerSeuleColonne(AColonne);
  FListe->Repaint();
}

void TGenStatsObjectListe::MontrerCellules(const std::vector<TListCoord> &ACellules) {
  // The repaint clears frames drawn earlier, so an empty list simply removes them.
  FListe->Repaint();
  if (ACellules.empty()) return;
  // Scroll before asking for rectangles, since CellRect depends on the scrolled origin.
  FListe->MontrerCellule(ACellules.front());
  TCanvas *canvas = FListe->GetCanvasDessin();
  for (const TListCoord &c : ACellules) {
    const TRect r = FListe->CellRect(c.X, c.Y, true);
    if (!r.IsEmpty()) FListe->EncadrerCellule(*canvas, r);
  }
  FListe->RestaurerEcran();
}
