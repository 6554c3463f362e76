// The selection list's deletions and moves: the selected ranks deleted by the content (bin,
// Delete key, the list's own deletion), a row moved by the arrow buttons or by drag and drop, the
// arrows' states, and the choice following a moved row.
#include <climits>

#include "listgrid/glisser/QvDragControlVelmo.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/Exceptions.h"

// Deletions and moves are put to FContenu, and the code here brings the choice, the display and
// the container in line with its answer. An arrow click and an accepted drop share one sequence:
// Deplacer returns the row's new rank, SuivreDeplacement carries the choice there, then the list
// is refreshed and the container told. Drag cells first pass through CoordonneeContenu, so the
// content receives column identifiers and data ranks. FGlisserPropre links the start of a row drag
// to its drop, which closes the edit state opened at the start.
RESOURCESTRING(QvListeSelec_RS_Selection, u"Sélection");

bool TListeSelec::SupprimerSelection() {
  if (!FContenu || FOptions.Contains(olsLectureSeule)) return false;
  std::vector<int32_t> rangs;
  GetLignesSelectionnees(rangs);
  bool supprime = false;
  try {
    FMessageSuppression.clear();
    if (!FContenu->PeutSupprimer(this, rangs, FMessageSuppression)) {
      FContenu->SuppressionRefusee(this, rangs);
    } else if (!rangs.empty() && FContenu->Supprimer(this, rangs)) {
      // Set before the follow-up calls, so an exception that one of them raises and the content
      // handles still reports the deletion.
      supprime = true;
      FContenu->ApresSuppression(this, rangs);
      NotifierModification(2, INT_MIN);
      // The grid's own selected lines are held apart from the checks here; after a deletion their
      // numbers could designate other rows.
      if (AvecColonneCoche() && FSelectionSeparee && ListeChoix->GetNbLignesSelectionnees() > 0) {
        ListeChoix->ViderSelection();
        NotifierChangementSelection();
      }
      Rafraichir(true);
    }
  } catch (const Exception &e) {
    // The edit state is left before the exception is offered to the content, so a rethrow leaves
    // it too.
    NotifierEdition(false);
    if (!FContenu->GererException(3, e)) throw;
    return supprime;
  }
  NotifierEdition(false);
  return supprime;
}

// The cell is ignored: the question covers the whole selection. Any refusal text stays in
// FMessageSuppression, which ListeChoixDragTitle can show.
bool TListeSelec::ListeChoixSurRequeteSuppression(TListCoord) {
  if (!FContenu || FOptions.Contains(olsLectureSeule)) return false;
  FMessageSuppression.clear();
  std::vector<int32_t> rangs;
  GetLignesSelectionnees(rangs);
  return FContenu->PeutSupprimer(this, rangs, FMessageSuppression);
}

void TListeSelec::BoutonPoubelleClick() {
  if (!FOptions.Contains(olsLectureSeule)) SupprimerSelection();
}

// Exchanges the membership of the two ranks in each set: with 4 forced and 3 not, a move from 4 to
// 3 turns {4} into {3}. When both or neither are present, the set is already right.
void TListeSelec::SuivreDeplacement(int32_t ARang, int32_t ANouveau) {
  for (TypeEnsemble<int32_t> *ensemble : {&FCochesForcees, &FDecochesForcees}) {
    const bool avant = ensemble->Contains(ARang);
    if (avant == ensemble->Contains(ANouveau)) continue;
    ensemble->Remove(avant ? ARang : ANouveau);
    ensemble->Add(avant ? ANouveau : ARang);
  }
  ListeChoix->ViderSelection();
  ListeChoix->AjouterLigneSelection(uint32_t(ANouveau + 1));
}

void TListeSelec::BoutonFlecheClick(int ASens) {
  if (!FContenu || FColonnesAffichees.empty()) return;
  // No selected row, no move: rank -1 is not a row of the content's.
  if (ListeChoix->GetNbLignesSelectionnees() < 1) return;
  const int32_t r = int32_t(ListeChoix->GetLigneSelectionnee(1)) - 1;
  const int32_t premiere = FColonnesAffichees.front();
  int32_t precedent = -1, suivant = -1;
  // Both neighbours start at -1, which the test below reads as no target.
  FContenu->GetRangsVoisins(this, r, precedent, suivant);
  const int32_t cible = ASens <= 0 ? precedent : suivant;
  if (r < 0 || cible < 0) return;
  const int32_t n = FContenu->Deplacer(this, TypeCoordListeSelec::Create(premiere, r),
                                       TypeCoordListeSelec::Create(premiere, cible));
  if (n >= 0) SuivreDeplacement(r, n);
  Rafraichir(true);
  NotifierModification(3, INT_MIN);
}

// Both arrows stay inactive unless exactly one line is selected. With five rows, rank 4 cannot go
// down and rank 0 cannot go up, whatever the content answers.
void TListeSelec::EtatBoutonsFleches(bool &ABasActif, bool &AHautActif) {
  ABasActif = false;
  AHautActif = false;
  if (FColonnesAffichees.empty() || !FContenu || !FOptions.Contains(olsBoutonsFleches) ||
      ListeChoix->GetNbLignesSelectionnees() != 1)
    return;
  const int32_t r = int32_t(ListeChoix->GetLigneSelectionnee(1)) - 1;
  const int32_t premiere = FColonnesAffichees.front();
  int32_t precedent = -1, suivant = -1;
  FContenu->GetRangsVoisins(this, r, precedent, suivant);
  if (ListeChoix->RechercheAffichee()) return;
  const TypeCoordListeSelec origine = TypeCoordListeSelec::Create(premiere, r);
  ABasActif =
      r < FNbLignes - 1 && suivant != -1 &&
      FContenu->PeutDeplacer(this, origine, TypeCoordListeSelec::Create(premiere, suivant), false);
  AHautActif = r > 0 && precedent != -1 &&
               FContenu->PeutDeplacer(this, origine,
                                      TypeCoordListeSelec::Create(premiere, precedent), false);
}

// Subtracts the fixed rows from the line. The cell (-1, -1) becomes the rank after the last row:
// with 11 grid rows, one of them fixed, it gives rank 10.
TypeCoordListeSelec TListeSelec::CoordonneeContenu(TListCoord ACellule) const {
  const int fixes = ListeChoix->GetFixedRows();
  if (ACellule.X == -1 && ACellule.Y == -1)
    return TypeCoordListeSelec::Create(0, ListeChoix->GetRowCount() - fixes);
  return TypeCoordListeSelec::Create(GetIdentifiantColonne(ACellule.X), ACellule.Y - fixes);
}

bool TListeSelec::ListeChoixDragCreate(TListCoord AOrigin, TDragControlVelmo *&ACustomDragCtrl) {
  if (!FContenu) return false;
  if (DeplaceLesLignes()) {
    // Remembered until the drop, where it tells that the edit state opened here must be closed.
    FGlisserPropre = true;
    NotifierEdition(true);
    return true;
  }
  return FContenu->PeutGlisser(this, ACustomDragCtrl, CoordonneeContenu(AOrigin));
}

void TListeSelec::ListeChoixDragInfos(TDragControlVelmo *ADragInfos, TDragState AState,
                                      TListCoord AOrigin, TListCoord ADestination) {
  if (!FContenu || !ADragInfos) return;
  const TypeCoordListeSelec origine = CoordonneeContenu(AOrigin);
  const TypeCoordListeSelec destination = CoordonneeContenu(ADestination);
  ADragInfos->SetAcceptDrag(FContenu->PeutDeplacer(this, origine, destination, true));
  if (DeplaceLesLignes()) {
    ADragInfos->SetLookDragAction(dlaChangerPosition);
    // Moving up draws the mark above the target, as from rank 5 to 2; otherwise it goes below.
    ADragInfos->OverlayLine = destination.Rang < origine.Rang ? dlpTop : dlpBottom;
  }
  FContenu->SurGlisser(this, ADragInfos, AState, origine, destination);
}

void TListeSelec::ListeChoixOnDropInfos(TDragControlVelmo *ADragInfos, TDropTargetInfo ATargetInfo,
                                        TListCoord AOrigin, TListCoord ADestination) {
  if (!FContenu) return;
  const TypeCoordListeSelec origine = CoordonneeContenu(AOrigin);
  const TypeCoordListeSelec destination = CoordonneeContenu(ADestination);
  // Read and cleared at once, so the next drop does not inherit this drag's flag.
  const bool propre = FGlisserPropre;
  FGlisserPropre = false;
  if (ATargetInfo == dtiExchangePos && FContenu->PeutDeplacer(this, origine, destination, true)) {
    const int32_t n = FContenu->Deplacer(this, origine, destination);
    if (n >= 0) SuivreDeplacement(origine.Rang, n);
    NotifierEdition(false);
    Rafraichir(true);
    NotifierModification(3, INT_MIN);
  } else if (propre) {
    // The drag the frame started ends here too: the container leaves its edit state.
    NotifierEdition(false);
  }
  FContenu->SurDeposer(this, ADragInfos, ATargetInfo, origine, destination);
}

// The title falls back from the content's text to the last deletion message, then to the resource
// string.
QString TListeSelec::ListeChoixDragTitle(int ACol, int ARow) {
  QString titre;
  if (FContenu) titre = FContenu->GetTitreGlisser(this, CoordonneeContenu(TListCoord{ACol, ARow}));
  if (titre.isEmpty()) titre = FMessageSuppression;
  if (titre.isEmpty()) titre = LoadResString(QvListeSelec_RS_Selection);
  return titre;
}
