// The Ctrl frame: while Ctrl is held the cell under the mouse is framed on the window, so that
// the user sees which cell a Ctrl click will toggle; releasing the key takes the frame away.
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Entrees.h"

bool TVelmoListe::AfficherCadreCtrl() {
  if (FDrapeauxSurvol & SurvolCadreCtrl) return false;
  const TPoint p = ScreenToClient(GetCursorPos());
  const TListCoord c = MouseCoord(p.X, p.Y);
  if (c.X < 0 || c.Y < 0) return false;
  FCelluleChaude = CelluleMaitre(c);
  CadrerCelluleSurvolee();
  return true;
}

void TVelmoListe::CadrerCelluleSurvolee() {
  if (FCelluleChaude.X <= 0 || FCelluleChaude.Y < FFixedRows || FCelluleChaude.Y >= FRowCount)
    return;
  EffacerMarque();
  TInfosFusion fusion;
  const TRect r = InfosFusion(FCelluleChaude, fusion, true)
                      ? fusion.Rect
                      : CellRect(FCelluleChaude.X, FCelluleChaude.Y);
  EncadrerCellule(*GetCanvasControle(), r);
  FDrapeauxSurvol |= SurvolCadreCtrl;
  FMarqueDessinee = true;
}

void TVelmoListe::KeyUp(Word &AKey, TShiftState AShift) {
  TCustomControl::KeyUp(AKey, AShift);
  if (FDrapeauxSurvol & SurvolCadreCtrl) {
    FDrapeauxSurvol &= uint8_t(~SurvolCadreCtrl);
    RestaurerEcran();
  }
  if (FListe && FListe->OnKeyUp) FListe->OnKeyUp(FListe, AKey, AShift);
}
