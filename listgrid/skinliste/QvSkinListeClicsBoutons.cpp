/*
 * Turns a click on a built-in button into the list's action, chosen by the button's kind. Most
 * kinds raise an event that the list's user may have set; some act on the grid or open a dialog,
 * menu or view themselves. The grid may be null here, so it is tested before each use.
 */
#include "controls/boutons/QvFlatBoutonImage.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"

void TQvSkinListe::CliquerBoutonInterne(TypeBoutonInterne AGenre) {
  TVelmoListe *g = GetGrille();
  // Returns whether a handler was there to call. The key and the bin use the answer to skip their
  // built-in action, so setting a handler replaces that action rather than adding to it.
  const auto lever = [this](const TNotifyEvent &AEvenement) {
    if (!AEvenement) return false;
    AEvenement(this);
    return true;
  };
  switch (AGenre) {
    case bRecherche:
      LancerRecherche();
      return;
    case bCle: {
      if (EnModeTableur()) QuitterModeTableur();
      if (lever(OnBoutonCleClick) || !g) return;
      // The fixed columns, in their order, stay where they are in the dialog.
      QStringList fixes;
      TTableInfoColonneOrdonnee *ordre = g->GetColonnesOrdonnees();
      for (int i = 0; i < g->GetFixedCols() && i < ordre->Count(); ++i) fixes << (*ordre)[i]->Nom;
      TPoint position{-1, -1};
      PersonnaliserColonnes(fixes, {}, {}, {}, 0, false, position);
      return;
    }
    case bVisuTableAff:
      OuvrirVisuTableAff();
      return;
    case bCrayon:
      lever(OnBoutonCrayonClick);
      return;
    case bPlus:
      lever(OnBoutonPlusClick);
      return;
    case bPoubelle:
      if (!lever(OnBoutonPoubelleClick) && g)
        g->DemanderSuppression(g->GetCourante().X, g->GetCourante().Y);
      return;
    case bDeploiement:
      // Down: everything collapsed; up: everything expanded.
      if (TQvFlatBoutonImage *b = FAscenseurV->BoutonInterne(bDeploiement); g && b)
        g->Liaison().ToutDeployer(!b->EstEnfonce());
      // Raised after the grid has changed, so the handler finds the rows already expanded or
      // collapsed.
      lever(OnBoutonDeploiementClick);
      return;
    case bStat:
      lever(OnBoutonStatClick);
      return;
    case bCumulEnListe:
      lever(OnBoutonFamillesClick);
      return;
    case bImport:
      lever(OnBoutonImportClick);
      return;
    case bFlecheHaut:
    case bFlecheBas:
      if (OnBoutonFlecheClick) OnBoutonFlecheClick(this, AGenre == bFlecheHaut ? -1 : 1);
      MettreAJourEtatBoutons();
      if (g) g->Invalidate();
      return;
    case bExport:
      ConstruireMenuExport();
      return;
    default:
      return;
  }
}
