#include "listgrid/grille/liste/BoutonsListe.h"

#include "controls/outils/OutilsControles.h"
#include "controls/outils/QvPopupMenu.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/graphique/Bitmap.h"

void TCellButton::OuvrirPopup(const TPoint &APoint) {
  if (auto *menu = dynamic_cast<TQvPopupMenu *>(GetPopupMenu())) menu->Popup(APoint.X, APoint.Y);
}

THtmlDebugButton::THtmlDebugButton(TVelmoListe *AListe, THtmlDocument *ADocument)
    : TCellButton(AListe, 25, false, AListe->GetBitmapHorsEcran()->GetCanvas(),
                  AListe->GetCanvasDessin()),
      FDocument(ADocument) {}

TQvSkinListeBoutonImage::TQvSkinListeBoutonImage(TQvCustomSkinListe *AListe, bool AFocus)
    : TQvFlatBoutonImage(AListe), FListe(AListe), FFocus(AFocus) {
  SetDrawButtonFace(false);
  SetAutoSize(false);
}

void TQvSkinListeBoutonImage::Click() {
  TQvFlatBoutonImage::Click();
  if (FFocus && FListe && FListe->GetGrille()) DonnerLeFocus(FListe->GetGrille());
}
