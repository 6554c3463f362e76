// The hover frame shown again by its zone alone: while the window holds the bitmap with only the
// last frame over it, a move shows the bitmap again where that frame was and veils the new zone,
// instead of showing the whole bitmap again.
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

bool TVelmoListePrive::SurvolSeulAffiche() {
  if (!FSurvolSeul || !FBitmapHorsEcran) return false;
  // Another drawing of this turn is still open on the window: what it drew is unknown.
  auto *controle = dynamic_cast<TControlCanvas *>(FGrille.GetCanvasControle());
  if (!controle || controle->HandleAllocated()) return false;
  // The search overlay lies over the bitmap too; showing it again needs the whole bitmap.
  if (FRechercheClavier.Affichee()) return false;
  // A zone copied from the bitmap is what showing the whole bitmap puts there only for an
  // opaque bitmap of 24 bits, which the grid paints.
  if (FBitmapHorsEcran->GetPixelFormat() != pf24bit || FBitmapHorsEcran->GetTransparent())
    return false;
  return FGrille.GetVersionSurface() == FVersionSurvol;
}

void TVelmoListePrive::MontrerZoneBitmap(const TRect &AZone) {
  TRect zone;
  if (!IntersectRect(zone, AZone,
                     Rect(0, 0, FBitmapHorsEcran->GetWidth(), FBitmapHorsEcran->GetHeight())))
    return;
  FGrille.GetCanvasControle()->CopyRect(zone, FBitmapHorsEcran->GetCanvas(), zone);
}
