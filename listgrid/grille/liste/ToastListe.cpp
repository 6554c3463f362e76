// The short message the grid shows over its owner (after a copy to the clipboard, for example),
// hidden again by the grid's timer 5.
#include "controls/outils/OutilsControles.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Messages.h"

void TVelmoListe::AfficherToastGrille(int ACode, const QString &AMessage) {
  if (!FToastGrille) {
    ComPtr<IFournisseurToast> fournisseur = FournisseurToast();
    if (fournisseur && d_->FListe) FToastGrille = fournisseur->CreerToast(d_->FListe);
  }
  if (FToastGrille) FToastGrille->Afficher(ACode, AMessage, true);
  d_->DemarrerTimer(TimerToast, DelaiToast);
}

bool TVelmoListePrive::ToastGrilleVisible() {
  return FGrille.FToastGrille && FGrille.FToastGrille->EstVisible();
}

void TVelmoListePrive::MasquerToastGrille() {
  if (!ToastGrilleVisible()) return;
  FGrille.FToastGrille->Masquer();
  ArreterTimer(FGrille.TimerToast);
  FGrille.RestaurerEcran();
  if (!FGrille.GetComponentState().Contains(csDestroying)) DonnerLeFocus(&FGrille);
}
