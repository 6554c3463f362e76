// The list's side of the drawn controls hosted in its bottom rows and right columns: the bitmaps
// they draw into; and the drop-down list of the grid's in-cell combos as the wheel and the zoom
// see it.
#include <algorithm>
#include <cstdlib>

#include "controls/listes/QvListBox.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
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

namespace {
// The in-cell combos' list when it is shown; null otherwise.
TAutoCloseListBox *ListeAffichee(TVelmoListe *AGrille) {
  if (!AGrille || !AGrille->Controles().ListeDeroulanteOuverte()) return nullptr;
  return AGrille->Controles().GetListeDeroulante()->GetListBox();
}
}  // namespace

bool TQvCustomSkinListe::ListeDeroulanteAffichee() const {
  return ListeAffichee(FGrille) != nullptr;
}

void TQvCustomSkinListe::DeplacerSelectionListeDeroulante(int ADelta) {
  TAutoCloseListBox *liste = ListeAffichee(FGrille);
  if (!liste) return;
  for (int i = std::abs(ADelta); i > 0; --i) liste->DeplacerSelection(ADelta > 0);
}

void TQvCustomSkinListe::MasquerListeDeroulante() {
  if (TAutoCloseListBox *liste = ListeAffichee(FGrille)) liste->Fermer();
}
