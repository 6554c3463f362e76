#include "listgrid/grille/liste/CrochetsTestsListe.h"

#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"

void TCrochetsTestsListe::SimulerPeinture(TVelmoListe &AGrille, bool AEnCours) {
  AGrille.d_->FEnPeinture = AEnCours;
}

bool TCrochetsTestsListe::EnPeinture(const TVelmoListe &AGrille) {
  return AGrille.d_->FEnPeinture;
}

int TCrochetsTestsListe::ReentreesPeinture(const TVelmoListe &AGrille) {
  return AGrille.d_->FReentreesPeinture;
}

void TCrochetsTestsListe::SimulerRappelListe(TVelmoListe &AGrille, bool AEnCours) {
  AGrille.d_->FDansRappelListe = AEnCours;
}

bool TCrochetsTestsListe::DansRappelListe(const TVelmoListe &AGrille) {
  return AGrille.d_->FDansRappelListe;
}

void TCrochetsTestsListe::SimulerEditeurOuvert(TVelmoListe &AGrille, bool AOuvert) {
  AGrille.d_->FEditeurOuvert = AOuvert;
}

TAutoCloseListBoxAbstractLinker &TCrochetsTestsListe::ListeDeroulante(TVelmoListe &AGrille) {
  return AGrille.Controles().ListeDeroulante();
}
