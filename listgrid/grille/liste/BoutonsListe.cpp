#include "listgrid/grille/liste/BoutonsListe.h"

#include "controls/outils/OutilsControles.h"
#include "controls/outils/QvPopupMenu.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/graphique/Bitmap.h"

THtmlDebugButton::THtmlDebugButton(TVelmoListe *AListe, THtmlDocument *ADocument)
    : TCellButton(AListe, 25, false, AListe->GetBitmapHorsEcran()->GetCanvas(),
                  AListe->GetCanvasDessin()),
      FDocument(ADocument) {}
