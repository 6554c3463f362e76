// The skinned list's popup menu in its debug information, the hot keys its export menu gives
// itself when it opens, the free zone's word-wrapped height, and a list made with its own grid.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <functional>
#include <memory>
#include <vector>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/outils/QvPopupMenu.h"
#include "core/parametres/I_InfoDebug.h"
#include "listgrid/skinliste/QvSkinListeBoutons.h"
#include "platform/vcl/fiches/Menus.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"

namespace debug_menus_liste_test {

using outils_skinliste::SkinListe;

// Covers four things around the skinned list: the HTML its debug information gives for menus and
// columns, the letters given to menu items, the height of the free zone, and the grid a maker
// supplies. Menus are filled with this helper, whose new item belongs to its parent item and is
// returned for nesting. The debug tests call `GetInfosDebug()` again after a change, since the
// dictionary describes the list at the time of the call. Tables of cases that share one list run
// in order, and a later case may rely on what an earlier one set.
TMenuItem *AjouterElement(TMenuItem *AParent, const QString &ACaption) {
  auto *e = new TMenuItem(AParent);
  e->SetCaption(ACaption);
  AParent->Add(e);
  return e;
}

TEST_F(SkinListe, LesInfosDeDebugMontrentLeMenuPrepareDuControle) {
  struct Cas {
    const char *nom;
    std::function<void()> preparer;
    QString present;  // empty: no menu entry at all
    QString absent;
  };
  TPopupMenu propre(nullptr);
  // The order matters: the first case needs the list's menu still untouched, and what a case sets
  // stays in place for the following ones.
  const Cas cas[] = {
      {"le menu de la liste, vide", [] {}, QString(), QString()},
      {"le menu de la liste, préparé",
       [&] {
         liste_->GetPopupMenu()->OnInitBeforePopup = [&](TComponent *) {
           TMenuItem *racine = liste_->GetPopupMenu()->GetItems();
           // Starts from an empty menu, so preparing it again does not add a second entry.
           racine->Clear();
           AjouterElement(racine, QStringLiteral("Préparé"));
         };
       },
       QStringLiteral("Préparé"), QString()},
      {"le menu donné au contrôle",
       [&] {
         propre.OnPopup = [&](TComponent *) {
           if (propre.GetItems()->GetCount() == 0)
             AjouterElement(propre.GetItems(), QStringLiteral("Du contrôle"));
         };
         // The list's own menu still has the handler of the previous case. The absence of its
         // entry shows that the menu given replaces it and is not merely added.
         liste_->SetPopupMenu(&propre);
       },
       QStringLiteral("Du contrôle"), QStringLiteral("Préparé")},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    c.preparer();
    const std::unique_ptr<TypeDicoDebug> dico = liste_->GetInfosDebug();
    if (c.present.isEmpty()) {
      EXPECT_EQ(dico->count(dgInfosMenu), 0u);
      continue;
    }
    ASSERT_EQ(dico->count(dgInfosMenu), 1u);
    const QString menu = dico->at(dgInfosMenu);
    EXPECT_TRUE(menu.startsWith(QStringLiteral("<table"))) << menu.toStdString();
    EXPECT_TRUE(menu.contains(c.present)) << menu.toStdString();
    if (!c.absent.isEmpty()) {
      EXPECT_FALSE(menu.contains(c.absent)) << menu.toStdString();
    }
    EXPECT_EQ(menu.count(c.present), 1) << "prepared once per call";
  }
  // `propre` is a local and the list outlives it, so the list has to let go of it before the test
  // returns.
  liste_->SetPopupMenu(nullptr);
}

// The order of choice the cases fix: a letter already marked on a sibling is set aside, then an
// item tries the initials of its words, then its remaining letters. An item with nothing free
// keeps its caption as it was.
TEST(RaccourcisAutomatiques, ChaqueElementPrendUneToucheLibreDeSesFreres) {
  struct Cas {
    const char *nom;
    std::vector<QString> avant;
    std::vector<QString> apres;
  };
  // In "Options" the O has gone to "Ouvrir", so p is next. "Copier tout" finds C taken and uses
  // the t of its second word before trying o. "Coller" loses C to "&Couper" although that item
  // comes after it. É equals é: "Étage" moves on to t, and "Étui", with É and t both taken, gets
  // u.
  const Cas cas[] = {
      {"initiales", {"Ouvrir", "Fermer"}, {"&Ouvrir", "&Fermer"}},
      {"initiale prise: la lettre libre suivante", {"Ouvrir", "Options"}, {"&Ouvrir", "O&ptions"}},
      {"un mot suivant avant une lettre", {"Copier", "Copier tout"}, {"&Copier", "Copier &tout"}},
      {"une marque existante est gardée et retenue", {"Coller", "&Couper"}, {"C&oller", "&Couper"}},
      {"&& n'est pas une marque", {"A && B"}, {"&A && B"}},
      {"séparateur et texte vide", {"-", ""}, {"-", ""}},
      {"plus de touche libre", {"A", "a"}, {"&A", "a"}},
      {"casse et accents", {"étape", "Étage", "Étui"}, {"&étape", "É&tage", "Ét&ui"}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TPopupMenu menu(nullptr);
    // The whole menu is filled before the call, because the letters are shared out among siblings.
    for (const QString &t : c.avant) AjouterElement(menu.GetItems(), t);
    AffecterRaccourcisAutomatiques(menu.GetItems());
    std::vector<QString> apres;
    for (int i = 0; i < menu.GetItems()->GetCount(); ++i)
      apres.push_back(menu.GetItems()->GetItems(i)->GetCaption());
    EXPECT_EQ(apres, c.apres);
  }
  // Sub-items take their keys among themselves.
  TPopupMenu menu(nullptr);
  TMenuItem *copier = AjouterElement(menu.GetItems(), QStringLiteral("Copier"));
  AjouterElement(copier, QStringLiteral("Copier tout"));
  // Called once, on the root: it goes down into the sub-items. The inner "Copier tout" may use C
  // again, as its parent is not one of its siblings.
  AffecterRaccourcisAutomatiques(menu.GetItems());
  EXPECT_EQ(copier->GetCaption(), QStringLiteral("&Copier"));
  EXPECT_EQ(copier->GetItems(0)->GetCaption(), QStringLiteral("&Copier tout"));
}

TEST_F(SkinListe, LeMenuExportPrendSesRaccourcisEnSOuvrant) {
  TQvFlatBoutonImage *b = liste_->GetBoutonInterne(bExport);
  TQvPopupMenu *menu = b->GetMenuPopup();
  ASSERT_NE(menu, nullptr);
  QStringList montres;
  // Registered before `Popup`, to run while the menu is on show and its Qt actions can be read. It
  // closes the menu itself.
  outils::PendantBoucle([&] {
    QMenu *qt = menu->MenuAffiche();
    ASSERT_NE(qt, nullptr);
    for (QAction *a : qt->actions()) montres << a->text();
    qt->close();
  });
  menu->Popup(100, 100);
  // Both captions start with C. The first item takes it and the second falls back on the initial
  // of its next word, giving "&la".
  EXPECT_EQ(liste_->GetItemExportTout()->GetCaption(),
            QStringLiteral("&Copier dans le presse-papier (format CSV)"));
  EXPECT_EQ(liste_->GetItemExportSelection()->GetCaption(),
            QStringLiteral("Copier &la sélection dans le presse-papier (format CSV)"));
  // An ASSERT that fails inside the lambda leaves just the lambda, so the size is checked here
  // before the first text is read.
  ASSERT_GE(montres.size(), 2);
  EXPECT_TRUE(montres[0].startsWith(QStringLiteral("&Copier"))) << montres[0].toStdString();
}

TEST_F(SkinListe, LaZoneLibreRenvoieSonTexteALaLigneSelonLaLargeurDesColonnes) {
  AjouterColonnes(2);
  liste_->SetColCount(2);
  liste_->SetRowCount(3);
  TInfosZoneLibre *zone = liste_->GetZoneLibre();
  zone->SetVisible(true);
  zone->SetCaption(QStringLiteral("Court"));
  // The widths are set before realigning, since the zone wraps its text to the columns: 200 gives
  // it two columns of 200, so 400, and 50 gives 100.
  const auto disposer = [&](int ALargeur) {
    liste_->SetColWidth(0, ALargeur);
    liste_->SetColWidth(1, ALargeur);
    liste_->Realigner();
    return liste_->GetHauteurZoneLibre();
  };
  // Truncated to whole pixels: a row height of 17 gives 25, not 25.5.
  const int uneLigne = int(1.5 * liste_->GetDefaultRowHeight());
  EXPECT_EQ(disposer(200), uneLigne) << "a short text takes one and a half rows";
  // Taken with the short text in place. The sum must be the same once the long text has made the
  // zone taller.
  const int totalLarge = Grille()->GetHeight() + liste_->GetHauteurZoneLibre();

  zone->SetCaption(QStringLiteral(
      "Les lignes affichées ici sont celles de la dernière extraction, triées par date puis par "
      "nom, sans les lignes masquées par la recherche en cours ni celles des groupes repliés."));
  const int large = disposer(200);
  const int etroit = disposer(50);
  EXPECT_GT(etroit, large) << "a narrower zone wraps into more lines";
  EXPECT_GT(etroit, uneLigne);
  EXPECT_EQ(Grille()->GetHeight() + liste_->GetHauteurZoneLibre(), totalLarge)
      << "the grid gives up exactly the zone's height";
  zone->SetVisible(false);
  EXPECT_EQ(disposer(50), 0);
}

// A grid of the list's own kind, made by the list's maker.
class GrilleEssai : public TVelmoListe {
 public:
  using TVelmoListe::TVelmoListe;
};

TEST_F(SkinListe, LaListeMontreLaGrilleQueDonneSonFabricant) {
  struct Cas {
    const char *nom;
    TQvCustomSkinListe::TFabriqueListe fabrique;
    bool essai;
  };
  int appels = 0;
  // A maker may be absent or may answer null; in both cases the list falls back on a grid of its
  // own, which the loop checks is there.
  const Cas cas[] = {
      {"sans fabricant", nullptr, false},
      {"un fabricant",
       [&](TQvCustomSkinListe *AListe) -> TVelmoListe * {
         ++appels;
         return new GrilleEssai(AListe);
       },
       true},
      {"un fabricant sans réponse",
       [&](TQvCustomSkinListe *) -> TVelmoListe * {
         ++appels;
         return nullptr;
       },
       false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    appels = 0;
    auto *liste = new TQvSkinListe(fiche_.get(), c.fabrique);
    liste->SetParent(fiche_.get());
    TVelmoListe *g = liste->GetGrille();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(dynamic_cast<GrilleEssai *>(g) != nullptr, c.essai);
    // Asked once when there is a maker, and not asked again after a null answer.
    EXPECT_EQ(appels, c.fabrique ? 1 : 0);
    EXPECT_EQ(g->GetName(), QStringLiteral("Liste"));
    EXPECT_EQ(g->GetParent(), liste);
    EXPECT_EQ(g->GetOwner(), liste);
    // The list's own set-up reached the grid it was given.
    EXPECT_EQ(liste->GetDefaultRowHeight(), liste_->GetDefaultRowHeight());
    delete liste;
  }
  // The lists made in the loop stood on the same form with grids of the same name; the fixture's
  // grid has kept its own.
  EXPECT_EQ(liste_->GetGrille()->GetName(), QStringLiteral("Liste"));
}

// The list shows as one control in the debug inspector: its colour set, the grid's entries
// (fixed counts, column tables), then its own: fixed bottom rows and a table of its fixed right
// columns.
TEST_F(SkinListe, LesInfosDeDebugReunissentCellesDeLaListeEtDeLaGrille) {
  AjouterColonnes(2);
  auto dico = liste_->GetInfosDebug();
  const auto grille = Grille()->GetInfosDebug();
  const QString infos = (*dico)[dgInfos];
  const QString jeu =
      QStringLiteral("<div>JeuCouleur: %1</div>").arg(Grille()->GetJeuxCouleurs().Nom());
  // Needed before the comparisons below: two empty texts would be equal, and a text starts with
  // the empty string whatever it holds.
  ASSERT_FALSE((*grille)[dgInfosColonnes].isEmpty());
  EXPECT_TRUE(infos.startsWith(jeu + QStringLiteral("<br>") + (*grille)[dgInfos]))
      << infos.toStdString();
  EXPECT_EQ((*dico)[dgInfosColonnes], (*grille)[dgInfosColonnes]) << "the grid's columns";
  EXPECT_FALSE(infos.contains(QStringLiteral("FixedBottomRows")));

  liste_->SetNbFixedBottomRows(2);
  // The tag in the name and the ampersand in the title are there to be escaped in the HTML.
  TInfoColonne droite(QStringLiteral("Droite<b>"), 40, QString());
  droite.KaldaStringList = Grille();
  droite.TitreLong = QStringLiteral("Total & reste");
  liste_->AjouterFixedRightCol(&droite, 0);
  dico = liste_->GetInfosDebug();
  EXPECT_TRUE((*dico)[dgInfos].contains(QStringLiteral("<div>2 FixedBottomRows</div>")));
  const QString colonnes = (*dico)[dgInfosColonnes];
  // The grid's tables as they are now: the right column took room from the grid.
  const auto grilleApres = Grille()->GetInfosDebug();
  EXPECT_TRUE(colonnes.startsWith((*grilleApres)[dgInfosColonnes])) << "the grid's tables first";
  // The column at index 0 is shown with rank 1, and the long title fills the title cell. The width
  // is read back from the list instead of being taken from the 40 given above. The last cell, the
  // rectangle, is left open; the check below covers just the end of the table.
  EXPECT_TRUE(colonnes.contains(
      QStringLiteral(
          "<table border=\"1\"><tr><th>Rang</th><th>Nom</th><th>Titre</th><th>Largeur</th>"
          "<th>Rect</th></tr><tr><td>1</td><td>Droite&lt;b&gt;</td><td>Total &amp; "
          "reste</td><td>%1</td>")
          .arg(liste_->GetLargeurFixedRightCol(0))))
      << colonnes.toStdString();
  EXPECT_TRUE(colonnes.endsWith(QStringLiteral("</td></tr></table>")));
  liste_->SetNbFixedBottomRows(0);
  // The list outlives `droite`, so the column is taken out before the test returns.
  liste_->FixedRightCols.clear();
}

}  // namespace debug_menus_liste_test
