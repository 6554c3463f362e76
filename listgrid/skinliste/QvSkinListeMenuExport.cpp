// The export button's menu: copying the list or its selection to the clipboard as tab-separated
// text, the spreadsheet entry under the structure spy, and the grid's debug export pass.
#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/outils/QvPopupMenu.h"
#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/skinliste/QvSkinListeBoutons.h"
#include "platform/vcl/fiches/Menus.h"

// The button's menu is created once, but its entries are rebuilt on every call, so shortcuts,
// captions and the FItem pointers always belong to the latest set.
void TQvSkinListe::PreparerMenuExport(TQvFlatBoutonImage *ABouton) {
  TQvPopupMenu *menu = ABouton->GetMenuPopup();
  if (!menu) {
    menu = new TQvPopupMenu(FAscenseurV);
    menu->RaccourcisAutomatiques = true;
    ABouton->AffecterPopupMenu(menu);
  }
  TMenuItem *racine = menu->GetItems();
  racine->Clear();
  const auto item = [racine](const QString &ACaption, TShortCut ARaccourci, TNotifyEvent AClic) {
    auto *i = new TMenuItem(racine);
    i->SetCaption(ACaption);
    i->SetShortCut(ARaccourci);
    i->OnClick = std::move(AClic);
    racine->Add(i);
    return i;
  };
  FItemExportTout =
      item(LoadResString(QvSkinListe_RS_ExportCSV), TShortCut(scCtrl | scShift | u'C'),
           [this](TComponent *) { CliquerExportTout(); });
  FItemExportSelection = item(LoadResString(QvSkinListe_RS_ExportSelCSV), TShortCut(scCtrl | u'C'),
                              [this](TComponent *) { CopierParClavier(true); });
  // Reset before the early return, so that no pointer to an entry of the cleared menu is kept.
  FItemTableur = nullptr;
  if (!OptionsLibrairies().EspionStructureVelmo) return;
  // The mode can be entered only through a statistics form: without a factory the entry hides.
  FItemTableur =
      item(QStringLiteral("DEBUG - ") +
               (FFicheStatistiques ? QStringLiteral("Quitter le mode \"Tableur et statistiques\"")
                                   : QStringLiteral("Activer le mode \"Tableur et statistiques\"")),
           scNone, [this](TComponent *) {
             // The mode is tested at the click and not taken from the caption, which was fixed
             // when the menu was built.
             if (FFicheStatistiques)
               QuitterModeTableur();
             else
               ActiverModeTableur();
           });
  FItemTableur->SetVisible(FabriqueFicheStatistiques() != nullptr);
}

// Does nothing when the application handles the export itself or when PreparerMenuExport has not
// run.
void TQvSkinListe::ConstruireMenuExport() {
  if (OnBoutonCSVClick || !FItemExportTout) return;
  // Removes the level entries of the previous call; without this they would pile up.
  FItemExportTout->Clear();
  TVelmoListe *g = GetGrille();
  if (g->GetColonnesAffichees()->Count() > 0)
    FItemExportSelection->SetEnabled(g->NbLignesSelectionnees() > 0 ||
                                     !g->CellulesSelectionnees().empty());
  AjouterEntreesNiveauxExport();
}

// The application's handler replaces the built-in copy. The level -1 stands for all rows with
// their groupings, as in the level entries.
void TQvSkinListe::CliquerExportTout() {
  if (OnBoutonCSVClick) {
    OnBoutonCSVClick(this);
    return;
  }
  // With level entries the item only opens them.
  if (FItemExportTout->GetCount() == 0) CopierListe(-1);
}

// With no column or no row it returns before the copy, so the clipboard is left as it was.
void TQvSkinListe::CopierTexte(bool ASelectionSeule, int ANiveau) {
  TVelmoListe *g = GetGrille();
  if (g->GetColCount() == 0 || g->GetRowCount() == 0) return;
  g->CopierTexteListe({.Liste = this,
                       .PressePapiers = true,
                       .SelectionSeule = ASelectionSeule,
                       .Niveau = ANiveau,
                       .TexteCellule = SurAccederHint,
                       .Convertisseur = TVelmoListe::ServiceTexteImage().get()});
}

// Shows the export button even if it was hidden, lets the side bar take it into account, then
// clicks it, so the debug pass follows the same path as a user's click. The button stays visible
// afterwards.
void TQvSkinListe::LancerExportDebug() {
  TQvFlatBoutonImage *b = GetBoutonInterne(bExport);
  b->SetVisible(true);
  FAscenseurV->MettreAJourVisibilite();
  b->Click();
}
