// What the owner does when its grid is bound to a list adapter: the table-view button, the
// group rows expanded or collapsed, the column loads.
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

void TQvCustomSkinListe::InterfaceurChange(bool AConnecte) {
  VueTableDisponible = AConnecte;
  MettreAJourLibelles();
  if (FGrille) FGrille->Invalidate();
}

void TQvCustomSkinListe::DeploiementChange(uint32_t AArticle, bool ADeploye) {
  MettreAJourBarres();
  // The expand button follows the groups' state.
  MettreAJourEtatBoutons();
  if (SurDeploiement) SurDeploiement(this, AArticle, ADeploye);
}

void TQvCustomSkinListe::DebutChargementColonnes() {
  if (FGrille) FGrille->DebutMiseAJour();
}

void TQvCustomSkinListe::FinChargementColonnes() {
  if (FGrille) FGrille->FinMiseAJour();
}
