// The Ctrl frame: while Ctrl is held the cell under the mouse is framed on the window, so that
// the user sees which cell a Ctrl click will toggle; releasing the key takes the frame away.
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Entrees.h"

void TVelmoListe::KeyUp(Word &AKey, TShiftState AShift) {
  TCustomControl::KeyUp(AKey, AShift);
  if (FSurcouche & SurvolCadreCtrl) {
    FSurcouche &= uint8_t(~SurvolCadreCtrl);
    RestaurerEcran();
  }
  if (FListe && FListe->OnKeyUp) FListe->OnKeyUp(FListe, AKey, AShift);
}
