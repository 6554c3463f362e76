// The Ctrl frame: while Ctrl is held the cell under the mouse is framed on the window, so that
// the user sees which cell a Ctrl click will toggle; releasing the key takes the frame away. A
// key release also ends a keyboard selection: the owner's statistics of it follow.
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Entrees.h"

void TVelmoListe::KeyUp(Word &AKey, TShiftState AShift) {
  TCustomControl::KeyUp(AKey, AShift);
  if (d_->FSurcouche & SurvolCadreCtrl) {
    d_->FSurcouche &= uint8_t(~SurvolCadreCtrl);
    RestaurerEcran();
  }
  if (d_->FListe && d_->FListe->ModeStatistiques) {
    // State 5 is a selection the mouse still makes: its release recomputes them.
    if (d_->FEtatSouris != 5) RecalculerStatistiques();
    d_->FEtatSouris = 0;
  }
  if (d_->FListe && d_->FListe->OnKeyUp) d_->FListe->OnKeyUp(d_->FListe, AKey, AShift);
  if (d_->FListe && AKey != 0) d_->FListe->ToucheGrilleRelachee(AKey, AShift);
}
