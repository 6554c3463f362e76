// The selection list's bottom captions: the extraction and selection captions and the free zone
// written from the frame's providers (taken from the content, or the count of marked ranks with a
// check column), the selection caption grey while no box is marked, and what a content leaves
// behind when another one comes.
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/graphique/Couleurs.h"

void TListeSelec::ListeChoixSurAfficherInfos() {
  TInfosLibelle *extraction = ListeChoix->GetLibelleExtraction();
  TInfosLibelle *selection = ListeChoix->GetLibelleSelection();
  // A colour change refreshes the captions, which calls this again.
  if (FAfficherInfosEnCours || !extraction || !selection) return;
  FAfficherInfosEnCours = true;
  struct TFin {
    bool &Drapeau;
    ~TFin() { Drapeau = false; }
  } fin{FAfficherInfosEnCours};
  if (extraction->GetVisible() && extraction->Automatique && FContenu &&
      FContenu->FournisseurLibelleExtraction) {
    FournisseurLibelleExtraction = FContenu->FournisseurLibelleExtraction;
    extraction->Automatique = false;
  }
  if (selection->GetVisible() && selection->Automatique) {
    if (FContenu && FContenu->FournisseurLibelleSelection) {
      FournisseurLibelleSelection = FContenu->FournisseurLibelleSelection;
    } else if (FOptions.Contains(olsAvecCoches)) {
      FournisseurLibelleSelection = [this] {
        QString libelle;
        GetLibelleSelectionAvecCheck(libelle);
        return libelle;
      };
    }
    // Left to the list while nothing writes it.
    if (FournisseurLibelleSelection) selection->Automatique = false;
  }
  if (FournisseurLibelleExtraction) extraction->SetCaption(FournisseurLibelleExtraction());
  if (FournisseurHintExtraction) extraction->SetHint(FournisseurHintExtraction());
  if (FournisseurZoneLibre) ListeChoix->GetZoneLibre()->SetCaption(FournisseurZoneLibre());
  if (FournisseurLibelleSelection) selection->SetCaption(FournisseurLibelleSelection());
  if (FOptions.Contains(olsAvecCoches) && FContenu) {
    bool marque = false;
    for (int32_t r = 0; r < FNbLignes && !marque; ++r)
      marque = FContenu->AvecCoche(r) && GetEtatCocheEffectif(r) != cEtatDecoche &&
               GetEtatCocheEffectif(r) <= cEtatPseudoMixte;
    selection->SetCustomColor(marque ? CouleurSelection() : clGray);
  }
}

void TListeSelec::OublierContenu() {
  for (TInfosLibelle *l : {ListeChoix->GetLibelleExtraction(), ListeChoix->GetLibelleSelection()})
    if (l) l->Automatique = true;
  FournisseurLibelleExtraction = nullptr;
  FournisseurLibelleSelection = nullptr;
  FZonesClic.clear();
  FGrille->Controles().SupprimerControlesDessines();
}
