// The skinned list's side bar as it lays its buttons out (order, squares, tab order, the scroll
// bar below), keeps the extra buttons during a search, and the export button's menu: its items,
// the copy it runs, and the grid's debug export pass that shows and clicks it.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/outils/QvPopupMenu.h"
#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/skinliste/FicheStatistiquesListe.h"
#include "listgrid/skinliste/QvSkinListeBoutons.h"
#include "platform/base/ALaSortie.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "platform/vcl/fiches/Menus.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"

namespace barre_laterale_test {

using outils_skinliste::SkinListe;

// Drives the skinned list through its own setters and compares the side bar it ends up with:
// place, size, parent and tab order of the expected buttons, then the scroll bar that takes the
// room left below them. `Barre()` reads the bar from the current `liste_`, so a pointer obtained
// before `RefaireListe()` is stale after it. The menu tests go through the export button: its
// click, or `PreparerMenuExport`, sets the items up, and an item's own click then does the copy.
class BarreLaterale : public SkinListe {
 protected:
  // The option is shared by the whole process. Resetting it here works even when a failing ASSERT
  // has left the test early, and happens before the base fixture is torn down.
  ~BarreLaterale() override { OptionsLibrairies().EspionStructureVelmo = false; }
  TQvAscenseurVListe &Barre() { return liste_->GetAscenseurV(); }
  // A new list in place of the fixture's, for the next case of a table.
  void RefaireListe() {
    // The old list goes first, with its bar and buttons. The new one starts from the default
    // settings, so a case does not inherit the buttons of the one before.
    delete liste_;
    liste_ = new outils_skinliste::ListeComptee(fiche_.get());
    liste_->SetParent(fiche_.get());
    liste_->SetBounds(0, 0, 480, 380);
  }
  // The bar is both owner and parent, so the button is found by name on the bar. Two extras in one
  // bar therefore need different names.
  TQvFlatBoutonImage *AjouterBoutonSupplementaire(const QString &ANom = QStringLiteral("Extra")) {
    auto *b = new TQvFlatBoutonImage(&Barre());
    b->SetName(ANom);
    b->SetParent(&Barre());
    Barre().BoutonsSupplementaires().push_back(b);
    return b;
  }
};

TEST_F(BarreLaterale, LesBoutonsSEmpilentDansLOrdreDeLaBarrePuisLaBarreDeDefilement) {
  struct Cas {
    const char *nom;
    std::function<void()> preparer;
    std::vector<QString> attendus;
  };
  // The lambdas read `liste_` when they are called, after `RefaireListe()`, so they act on the new
  // list and not on the one that existed when the table was built.
  const std::vector<Cas> cas = {
      {"recherche, niveaux, extra, export",
       [this] {
         // Made out of order on purpose: the layout has its own.
         liste_->SetAvecBoutonExportCSV(true);
         AjouterBoutonSupplementaire()->SetVisible(true);
         liste_->SetNombreNiveaux(3);
         liste_->SetAvecBoutonSansCumul(true);
         liste_->SetAvecBoutonRecherche(true);
       },
       {"_bRecherche", "_SansCumul", "_1Cumul", "_2Cumul", "_3Cumul", "Extra", "_bExport"}},
      {"fleches et debug apres les premiers, export masque",
       [this] {
         liste_->SetAvecBoutonExportCSV(false);
         liste_->GetBoutonInterne(bVisuTableAff)->SetVisible(true);
         liste_->SetAvecBoutonsFleches(true);
         liste_->SetAvecBoutonImportCSV(true);
         // The button this setter shows is the one expected as `_bCumulEnListe`.
         liste_->SetAvecBoutonFamilles(true);
         liste_->SetAvecBoutonCle(true);
         liste_->SetAvecBoutonPoubelle(true);
       },
       {"_bCle", "_bPoubelle", "_bCumulEnListe", "_bImport", "_bFlecheHaut", "_bFlecheBas",
        "_bVisuTableAff"}},
      {"un extra cache ne prend pas de place",
       [this] {
         AjouterBoutonSupplementaire()->SetVisible(false);
         // `_bExport` is expected here although this case does not ask for it: a new list shows
         // its export button, and the second case has to turn it off.
         liste_->SetAvecBoutonStat(true);
         liste_->SetNombreNiveaux(1);
       },
       {"_bStat", "_1Cumul", "_bExport"}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    RefaireListe();
    c.preparer();
    TQvAscenseurVListe &barre = Barre();
    ASSERT_TRUE(barre.GetVisible());
    // Squares with a margin of one pixel on either side and a gap of one pixel between them. In a
    // bar 22 wide the side is 20: the first button spans y 1 to 21, the second 22 to 42, and after
    // seven buttons y is 1 + 7 * 21 = 148, where the scroll bar starts.
    const int cote = barre.GetWidth() - 2;
    int y = 1;
    int ordre = 0;
    for (const QString &nom : c.attendus) {
      auto *b = dynamic_cast<TWinControl *>(barre.FindComponent(nom));
      // The name is looked for among the bar's components first, where the extra buttons are, then
      // among the list's.
      if (!b) b = dynamic_cast<TWinControl *>(liste_->FindComponent(nom));
      ASSERT_NE(b, nullptr) << nom.toStdString();
      EXPECT_EQ(b->GetParent(), &barre) << nom.toStdString();
      EXPECT_TRUE(b->GetVisible()) << nom.toStdString();
      EXPECT_EQ(b->GetBoundsRect(), TRect(1, y, 1 + cote, y + cote)) << nom.toStdString();
      EXPECT_EQ(b->GetTabOrder(), ordre) << nom.toStdString();
      y += cote + 1;
      ++ordre;
    }
    EXPECT_EQ(barre.HautBarre(), y);
    TQvScrollBar *defilement = barre.GetBarre();
    if (defilement->GetVisible()) {
      // The scroll bar stops one pixel above the bottom: with y at 148 in a bar 200 high it is 51
      // high. When the buttons use up the height, the expected height is held at 0 instead of
      // going negative.
      EXPECT_EQ(defilement->GetBoundsRect(),
                TRect(1, y, 1 + cote, y + std::max(0, barre.GetHeight() - y - 1)));
      EXPECT_EQ(defilement->GetTabOrder(), ordre);
    }
  }
}

TEST_F(BarreLaterale, UneRechercheDesactivePuisRendLesBoutonsSupplementaires) {
  TQvFlatBoutonImage *actif = AjouterBoutonSupplementaire();
  TQvFlatBoutonImage *inactif = AjouterBoutonSupplementaire(QStringLiteral("Extra2"));
  // Disabled before the state is saved, so the restore has to give back the saved value; enabling
  // both buttons would fail on this one.
  inactif->SetEnabled(false);
  liste_->SauvegarderEtatBoutons();
  EXPECT_FALSE(actif->GetEnabled());
  liste_->RestaurerEtatBoutons();
  EXPECT_TRUE(actif->GetEnabled());
  EXPECT_FALSE(inactif->GetEnabled());
}

TEST_F(BarreLaterale, LeMenuExportCopieLaListeOuLaSelection) {
  TQvFlatBoutonImage *b = liste_->GetBoutonInterne(bExport);
  ASSERT_NE(b->GetMenuPopup(), nullptr);
  EXPECT_EQ(b->GetHint(), QStringLiteral("Export, tableur et statistiques"));
  TMenuItem *racine = b->GetMenuPopup()->GetItems();
  ASSERT_EQ(racine->GetCount(), 2) << "the spreadsheet entry needs the structure spy";
  TMenuItem *tout = liste_->GetItemExportTout();
  TMenuItem *selection = liste_->GetItemExportSelection();
  EXPECT_EQ(racine->GetItems(0), tout);
  EXPECT_EQ(tout->GetCaption(), QStringLiteral("Copier dans le presse-papier (format CSV)"));
  EXPECT_EQ(tout->GetShortCut(), TShortCut(scCtrl | scShift | u'C'));
  EXPECT_EQ(racine->GetItems(1), selection);
  EXPECT_EQ(selection->GetCaption(),
            QStringLiteral("Copier la sélection dans le presse-papier (format CSV)"));
  EXPECT_EQ(selection->GetShortCut(), TShortCut(scCtrl | u'C'));

  AjouterColonnes(2);
  liste_->SetColCount(2);
  liste_->SetRowCount(3);
  // The click brings the items up to date, so the enabled state is read after it: off with no row
  // selected, on once row 1 is.
  b->Click();
  EXPECT_FALSE(selection->GetEnabled()) << "nothing selected";
  Grille()->LignesSelectionnees().Assign({1});
  b->Click();
  EXPECT_TRUE(selection->GetEnabled());

  Clipboard()->SetAsText(QStringLiteral("avant"));
  tout->Click();
  const QString copie = Clipboard()->GetAsText();
  EXPECT_NE(copie, QStringLiteral("avant"));
  EXPECT_TRUE(copie.contains(u'\t')) << "two columns, tab separated";

  // The list's own export replaces the copy, and the menu is left as it is.
  int exports = 0;
  liste_->OnBoutonCSVClick = [&](TComponent *s) {
    EXPECT_EQ(s, liste_);
    ++exports;
  };
  // With a handler set, the click no longer updates the items: the selection entry stays enabled
  // from the earlier click although nothing is selected now.
  Grille()->LignesSelectionnees().Clear();
  b->Click();
  EXPECT_TRUE(selection->GetEnabled());
  Clipboard()->SetAsText(QStringLiteral("avant"));
  tout->Click();
  // The count covers the button's click and the item's click together: the handler runs for one of
  // them, not for both.
  EXPECT_EQ(exports, 1);
  EXPECT_EQ(Clipboard()->GetAsText(), QStringLiteral("avant"));
}

TEST_F(BarreLaterale, SousLEspionLeMenuAUneEntreeTableurCachee) {
  // No statistics form to open, whatever a test run before in this process registered.
  const auto fabrique = std::exchange(FabriqueFicheStatistiques(), nullptr);
  const auto rendre = ALaSortie([&] { FabriqueFicheStatistiques() = fabrique; });
  // Set before the menu is built again, since the build decides whether the third entry exists;
  // the menu made with the fixture's list had two.
  OptionsLibrairies().EspionStructureVelmo = true;
  TQvFlatBoutonImage *b = liste_->GetBoutonInterne(bExport);
  liste_->PreparerMenuExport(b);
  TMenuItem *racine = b->GetMenuPopup()->GetItems();
  ASSERT_EQ(racine->GetCount(), 3) << "rebuilding replaces the items";
  TMenuItem *tableur = liste_->GetItemTableur();
  ASSERT_EQ(racine->GetItems(2), tableur);
  EXPECT_EQ(tableur->GetCaption(),
            QStringLiteral("DEBUG - Activer le mode \"Tableur et statistiques\""));
  EXPECT_FALSE(tableur->GetVisible()) << "no spreadsheet mode to enter";
}

TEST_F(BarreLaterale, LePassageExportDeDebugMontreEtCliqueLeBoutonExport) {
  liste_->SetAvecBoutonExportCSV(false);
  AjouterColonnes(1);
  liste_->SetColCount(1);
  liste_->SetRowCount(2);
  // Enabled by hand as a marker: with no row selected, building the menu turns it off, which shows
  // that the debug pass really clicked.
  liste_->GetItemExportSelection()->SetEnabled(true);
  ASSERT_TRUE(liste_->SurExportDebug);
  liste_->SurExportDebug(liste_);
  EXPECT_TRUE(liste_->GetBoutonInterne(bExport)->GetVisible());
  EXPECT_TRUE(Barre().GetVisible());
  EXPECT_FALSE(liste_->GetItemExportSelection()->GetEnabled()) << "the click built the menu";
}

}  // namespace barre_laterale_test
