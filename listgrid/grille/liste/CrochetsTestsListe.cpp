/*
 * Gives outside code direct reads and writes of a grid's internal state. Apart from the drop-down
 * list accessor, the functions go straight through d_ to a single field, so a write does nothing
 * beyond the assignment: no range check, no repaint, no update of related fields. Nothing is
 * stored here; the state lives in the grid passed in, and a value set stays until something else
 * overwrites it. The grid's d_ must therefore be valid before any of these calls.
 */
#include "listgrid/grille/liste/CrochetsTestsListe.h"

#include <utility>

#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"

int TCrochetsTestsListe::EcartRupture(const TVelmoListe &AGrille) {
  return AGrille.d_->FEcartRupture;
}

void TCrochetsTestsListe::DefinirEcartRupture(TVelmoListe &AGrille, int AEcart) {
  AGrille.d_->FEcartRupture = AEcart;
}

TSize TCrochetsTestsListe::TailleChiffre(const TVelmoListe &AGrille) {
  return AGrille.d_->FTailleChiffre;
}

void TCrochetsTestsListe::DefinirHauteurChiffre(TVelmoListe &AGrille, int AHauteur) {
  // Only the height changes and cx keeps its value: a size of 7 x 13 given a height of 20 becomes
  // 7 x 20.
  AGrille.d_->FTailleChiffre.cy = AHauteur;
}

void TCrochetsTestsListe::DefinirColonneLibelleCreation(TVelmoListe &AGrille, int ACol) {
  AGrille.d_->FColonneLibelleCreation = ACol;
}

void TCrochetsTestsListe::AutoriserZoom(TVelmoListe &AGrille, bool AAutorise) {
  AGrille.d_->FZoomAutorise = AAutorise;
}

bool TCrochetsTestsListe::SelectionClicDroit(const TVelmoListe &AGrille) {
  return AGrille.d_->FSelectionClicDroit;
}

void TCrochetsTestsListe::DefinirCouleurTraits(TVelmoListe &AGrille, TColor ACouleur) {
  AGrille.d_->FCouleurTraits = ACouleur;
}

TColor TCrochetsTestsListe::CouleurTraitsFixes(const TVelmoListe &AGrille) {
  return AGrille.d_->FCouleurTraitsFixes;
}

void TCrochetsTestsListe::DefinirCouleurTraitsFixes(TVelmoListe &AGrille, TColor ACouleur) {
  AGrille.d_->FCouleurTraitsFixes = ACouleur;
}

TColor TCrochetsTestsListe::CouleurSelection(const TVelmoListe &AGrille) {
  return AGrille.d_->FCouleurSelection;
}

void TCrochetsTestsListe::DefinirCouleurSelection(TVelmoListe &AGrille, TColor ACouleur) {
  AGrille.d_->FCouleurSelection = ACouleur;
}

bool TCrochetsTestsListe::MarqueDessinee(const TVelmoListe &AGrille) {
  return AGrille.d_->FMarqueDessinee;
}

void TCrochetsTestsListe::DefinirVoileDesactive(TVelmoListe &AGrille, bool AVoile) {
  AGrille.d_->FVoileDesactive = AVoile;
}

void TCrochetsTestsListe::DefinirPasClignotement(TVelmoListe &AGrille, int APas) {
  // Changing the step leaves FPhaseClignotement as it was, so a test needing a known starting
  // point must set the phase too.
  AGrille.d_->FPasClignotement = APas;
}

int TCrochetsTestsListe::PhaseClignotement(const TVelmoListe &AGrille) {
  return AGrille.d_->FPhaseClignotement;
}

void TCrochetsTestsListe::DefinirPhaseClignotement(TVelmoListe &AGrille, int APhase) {
  AGrille.d_->FPhaseClignotement = APhase;
}

void TCrochetsTestsListe::DefinirCanevasExport(TVelmoListe &AGrille, TCanvasExportCSV *ACanvas) {
  // Only the pointer is stored; the previous canvas is neither deleted nor flushed here.
  AGrille.d_->FCanevasExport = ACanvas;
}

void TCrochetsTestsListe::DefinirCellulesRecherche(TVelmoListe &AGrille,
                                                   std::vector<TypeInfosCell> ACellules) {
  // The vector arrives by value, so moving it avoids a second copy; the previous cells are
  // replaced, not extended.
  AGrille.d_->FCellulesRecherche = std::move(ACellules);
}

void TCrochetsTestsListe::DefinirMotsRecherche(TVelmoListe &AGrille, const QStringList &AMots) {
  // Replaces the words alone; FCellulesRecherche is not recomputed to match them.
  AGrille.d_->FMotsRecherche = AMots;
}

uint8_t TCrochetsTestsListe::GenreCurseur(const TVelmoListe &AGrille) {
  return AGrille.d_->FGenreCurseur;
}

void TCrochetsTestsListe::DefinirPosDimension(TVelmoListe &AGrille, int APos) {
  AGrille.d_->FPosDimension = APos;
}

bool TCrochetsTestsListe::SansSurMouseUp(const TVelmoListe &AGrille) {
  return AGrille.d_->FSansSurMouseUp;
}

void TCrochetsTestsListe::DefinirObjetGlisser(TVelmoListe &AGrille, TDragControlVelmo *AObjet) {
  AGrille.d_->FObjetGlisser = AObjet;
}

TListCoord TCrochetsTestsListe::CelluleSource(const TVelmoListe &AGrille) {
  return AGrille.d_->FCelluleSource;
}

TDrawControl *TCrochetsTestsListe::ControleSurvole(const TVelmoListe &AGrille) {
  return AGrille.d_->FControleSurvole;
}

bool TCrochetsTestsListe::IdentitesGelees(const TVelmoListe &AGrille) {
  return AGrille.d_->FIdentitesGelees;
}

void TCrochetsTestsListe::SimulerLectureInfosCellule(TVelmoListe &AGrille, bool AEnCours) {
  // Raises or lowers the flag without reading any cell; a test that passes true must pass false to
  // end the simulated state.
  AGrille.d_->FLectureInfosCellule = AEnCours;
}

void TCrochetsTestsListe::SimulerPeinture(TVelmoListe &AGrille, bool AEnCours) {
  // No painting takes place, and FReentreesPeinture is neither reset nor incremented by this
  // assignment.
  AGrille.d_->FEnPeinture = AEnCours;
}

bool TCrochetsTestsListe::EnPeinture(const TVelmoListe &AGrille) {
  return AGrille.d_->FEnPeinture;
}

int TCrochetsTestsListe::ReentreesPeinture(const TVelmoListe &AGrille) {
  return AGrille.d_->FReentreesPeinture;
}

void TCrochetsTestsListe::SimulerRappelListe(TVelmoListe &AGrille, bool AEnCours) {
  // Sets the same flag that DansRappelListe reads, without invoking a callback.
  AGrille.d_->FDansRappelListe = AEnCours;
}

bool TCrochetsTestsListe::DansRappelListe(const TVelmoListe &AGrille) {
  return AGrille.d_->FDansRappelListe;
}

void TCrochetsTestsListe::SimulerEditeurOuvert(TVelmoListe &AGrille, bool AOuvert) {
  AGrille.d_->FEditeurOuvert = AOuvert;
}

TAutoCloseListBoxAbstractLinker &TCrochetsTestsListe::ListeDeroulante(TVelmoListe &AGrille) {
  // Goes through Controles() rather than d_, and returns a reference, so changes made by the
  // caller act on the grid's own linker.
  return AGrille.Controles().ListeDeroulante();
}
