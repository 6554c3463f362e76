// The list's side of the drawn controls hosted in its bottom rows and right columns: the bitmaps
// they draw into.
#include <algorithm>

#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/graphique/Bitmap.h"

namespace {

TBitmap *Preparer(std::unique_ptr<TBitmap> &ABitmap, int ALargeur, int AHauteur) {
  if (!ABitmap) ABitmap = std::make_unique<TBitmap>();
  // A control may paint before the list has a size: never an empty bitmap to draw on.
  ABitmap->SetSize(std::max(1, ALargeur), std::max(1, AHauteur));
  return ABitmap.get();
}

}  // namespace

TBitmap *TQvCustomSkinListe::BitmapLignesBas() {
  if (FBitmapLignesBas) return FBitmapLignesBas.get();
  return Preparer(FBitmapLignesBas, GetClientWidth(), GetClientHeight());
}

TBitmap *TQvCustomSkinListe::BitmapColonnesDroite() {
  if (FBitmapColonnesDroite) return FBitmapColonnesDroite.get();
  return Preparer(FBitmapColonnesDroite, GetClientWidth(), GetClientHeight());
}
