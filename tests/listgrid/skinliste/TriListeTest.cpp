// The skinned list's sort criteria: the count's bounds and kept cursors, the sort menu and its
// choice (also from the live menu a title click pops up), row heights and the selection kept
// across a re-sort, and the owner's veto.
#include <gtest/gtest.h>

#include <QMenu>

#include "controls/outils/QvPopupMenu.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/listgrid/skinliste/ListeTriable.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace tri_liste_test {

using outils_skinliste::Centre;
using outils_skinliste::ListeTriable;

// Exercises the list's two sort criteria, from their bare state up to a sort chosen in a live
// menu. Each criterion has a cursor with a column number counted from 1 and a direction, 1 for
// ascending or -1 for descending. Criteres puts both cursors in a known state, and the callback
// set by the constructor stores in tris_ what each sort announced. A test then changes the
// criteria through the setters, through ChoisirMenuTri, by applying a sort to bound data or by
// clicking a title, and compares cursors and announcements. tris_ grows during a test, so the
// loops that compare it clear it before each case.
class TriListe : public ListeTriable {
 protected:
  TriListe() {
    // The vector holds the numbers of the criteria that changed, not column numbers: a swap gives
    // {1, 2}, a change of criterion 2 alone gives {2}.
    liste_->SurTrierColonnes = [this](TComponent *, const std::vector<int> &ACriteres) {
      tris_.push_back(ACriteres);
    };
  }
  void Criteres(int AColonne1, int ASens1, int AColonne2, int ASens2) {
    // The two cursors must exist before they are indexed. They are then written directly, without
    // going through a sort.
    liste_->SetNombreTris(2);
    liste_->CriteresTri()[0].FNumeroColonne = AColonne1;
    liste_->CriteresTri()[0].FSensTri = ASens1;
    liste_->CriteresTri()[1].FNumeroColonne = AColonne2;
    liste_->CriteresTri()[1].FSensTri = ASens2;
    // No criterion starts out flagged as changed, since a case expects the announcement to name
    // only what it changed itself.
    for (TCurseurTri &c : liste_->CriteresTri()) c.FChange = false;
  }
  std::vector<std::vector<int>> tris_;
};

TEST_F(TriListe, LeNombreDeCriteresEstBorneEtUnCurseurRetireRevient) {
  struct Cas {
    int demande;
    int attendu;
  };
  // Requests are clamped to 0..2, so 5 gives 2 and -1 gives 0.
  for (const Cas c : {Cas{5, 2}, Cas{-1, 0}, Cas{1, 1}, Cas{2, 2}, Cas{0, 0}}) {
    liste_->SetNombreTris(c.demande);
    EXPECT_EQ(liste_->NombreTris(), c.attendu) << c.demande;
  }
  liste_->SetNombreTris(2);
  // Criteria are numbered from 1 here and in GetCurseurTri, whereas CriteresTri() is indexed from
  // 0, so criterion 2 is element 1.
  liste_->SetNomColonneTri(2, QStringLiteral("C4"));
  liste_->SetNombreTris(1);
  ASSERT_NE(liste_->GetCurseurTri(2), nullptr) << "lowering keeps criterion 2's cursor";
  EXPECT_EQ(liste_->GetCurseurTri(2)->FNumeroColonne, 4);
  liste_->SetNombreTris(2);
  EXPECT_EQ(liste_->GetNomColonneTri(2), QStringLiteral("C4"));
  EXPECT_EQ(liste_->GetCurseurTri(3), nullptr);
  // There is no third criterion: writing its column has no effect and reading it gives an empty
  // name.
  liste_->SetNomColonneTri(3, QStringLiteral("C1"));
  EXPECT_EQ(liste_->GetNomColonneTri(3), QString());
}

TEST_F(TriListe, LeMenuATroisOuQuatreEntreesAvecLeursTriangles) {
  liste_->SetNombreTris(1);
  EXPECT_EQ(liste_->GetMenuTri(), nullptr) << "one criterion: no menu";
  struct Cas {
    bool adaptateur;
    std::vector<QString> libelles;
    std::vector<int> tags;
  };
  // The tag carries the choice: its absolute value is the criterion and its sign the direction, so
  // -2 is criterion 2 descending. The case without adapter has to come first, because Lier binds
  // the list and nothing here unbinds it.
  const Cas cas[] = {
      {false, {"Tri 1", "Tri 2"}, {1, 2}},
      {true,
       {"Tri 1 croissant", "Tri 1 décroissant", "Tri 2 croissant", "Tri 2 décroissant"},
       {1, -1, 2, -2}},
  };
  for (const Cas &c : cas) {
    if (c.adaptateur) Lier({10, 20, 30});
    liste_->SetNombreTris(2);
    TMenuItem *racine = liste_->GetMenuTri()->GetItems();
    ASSERT_EQ(racine->GetCount(), int(c.libelles.size()));
    for (int i = 0; i < racine->GetCount(); ++i) {
      TMenuItem *item = racine->GetItems(i);
      EXPECT_EQ(item->GetCaption(), c.libelles[size_t(i)]);
      EXPECT_EQ(item->GetTag(), c.tags[size_t(i)]);
      // Criterion 1 fills its triangle in black, criterion 2 in white; up or down by the
      // direction: the row one quarter down is wider than the row three quarters down for an
      // up triangle.
      TBitmap *b = item->GetBitmap();
      const int s = b->GetWidth();
      ASSERT_GT(s, 6);
      const TColor plein = std::abs(item->GetTag()) == 1 ? clBlack : clWhite;
      EXPECT_EQ(b->GetCanvas()->GetPixel(s / 2, s / 2), plein) << i;
      // The corner pixel stands for the background; whatever differs from it on a row counts as
      // triangle, outline included.
      const TColor fond = b->GetCanvas()->GetPixel(0, 0);
      const auto largeur = [&](int y) {
        int n = 0;
        for (int x = 0; x < s; ++x) n += b->GetCanvas()->GetPixel(x, y) != fond;
        return n;
      };
      // With s = 16, t is 10 and y is 5, so rows 6 and 9 are compared. A positive tag needs the
      // upper of the two to be narrower, a negative tag needs it wider.
      const int t = 2 * s / 3, y = t / 2;
      if (item->GetTag() > 0) {
        EXPECT_LT(largeur(y + 1), largeur(y + t / 2 - 1)) << i;
      } else {
        EXPECT_GT(largeur(y + 1), largeur(y + t / 2 - 1)) << i;
      }
    }
  }
}

TEST_F(TriListe, LeChoixDuMenuEchangeLesCriteresOuNeChangeRien) {
  Lier({10, 20, 30});
  struct Cas {
    const char *nom;
    int colonneMenu;
    int tag;
    int colonne1, sens1, colonne2;
    std::vector<int> signales;  // empty: no event
  };
  // Each case starts with criterion 1 on C2 and criterion 2 on C3, both ascending. Choosing -2 on
  // column 2, held by criterion 1, gives C2 to criterion 2 and C3 to criterion 1, so both are
  // announced; -1 on column 2 only turns criterion 1 round, so {1}.
  const Cas cas[] = {
      // Criterion 2 sorts C3: criterion 1 takes it and criterion 2 takes C2.
      {"swap to 1", 3, 1, 3, 1, 2, {1, 2}}, {"swap to 2", 2, -2, 3, 1, 2, {1, 2}},
      {"same item", 2, 1, 2, 1, 3, {}},     {"other direction", 2, -1, 2, -1, 3, {1}},
      {"new column", 5, 1, 5, 1, 3, {1}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    Criteres(2, 1, 3, 1);
    tris_.clear();
    // A title click would set this column; no menu is opened here, so it is written by hand before
    // the choice that depends on it.
    liste_->ColonneMenuTri = c.colonneMenu;
    liste_->ChoisirMenuTri(c.tag);
    EXPECT_EQ(liste_->CriteresTri()[0].FNumeroColonne, c.colonne1);
    EXPECT_EQ(liste_->CriteresTri()[0].FSensTri, c.sens1);
    EXPECT_EQ(liste_->CriteresTri()[1].FNumeroColonne, c.colonne2);
    if (c.signales.empty()) {
      EXPECT_TRUE(tris_.empty());
    } else {
      // One announcement naming all the changed criteria; two separate ones, {1} then {2}, would
      // fail.
      EXPECT_EQ(tris_, std::vector<std::vector<int>>{c.signales});
    }
  }
}

TEST_F(TriListe, UneLigneHauteEtLaSelectionSuiventLeursObjetsAuTri) {
  Lier({30, 10, 40, 20});
  TVelmoListe *g = Grille();
  g->SetRowHeight(Ligne(10), 40);
  // Object 40 is third in {30, 10, 40, 20}. Ranks count from 1, so the selection must read 4 after
  // the ascending sort and 1 after the descending one.
  liste_->AjouterLigneSelection(uint32_t(adaptateur_->index.RangDuNumero(40)));
  liste_->SetNombreTris(1);
  liste_->AppliquerTri(1, 2, 1);
  ASSERT_EQ(adaptateur_->index.numeros, (std::vector<int32_t>{10, 20, 30, 40}));
  for (const int32_t n : {10, 20, 30, 40})
    EXPECT_EQ(g->HauteurLigneBrute(Ligne(n)), n == 10 ? 40 : g->GetDefaultRowHeight()) << n;
  EXPECT_EQ(liste_->GetLignesSelectionnees(), std::vector<uint32_t>{4u});
  EXPECT_EQ(liste_->GetNumerosObjetsAffiches(), (std::vector<uint32_t>{10, 20, 30, 40}));
  // The other way: the object keeps its height at its new place again.
  liste_->AppliquerTri(1, 2, -1);
  EXPECT_EQ(g->HauteurLigneBrute(Ligne(10)), 40);
  // Object 10 is now last, so the first data row must be back at the default height: the tall
  // height moves with its object and leaves nothing behind.
  EXPECT_EQ(g->HauteurLigneBrute(g->GetFixedRows()), g->GetDefaultRowHeight());
  EXPECT_EQ(liste_->GetLignesSelectionnees(), std::vector<uint32_t>{1u});
}

TEST_F(TriListe, SansAdaptateurAucunObjetAffiche) {
  liste_->SetNbLignes(3, 0, 0);
  EXPECT_TRUE(liste_->GetNumerosObjetsAffiches().empty());
}

TEST_F(TriListe, UnRefusDuProprietaireBloqueLeTriEtLeMenu) {
  Lier({30, 10, 20});
  liste_->SurAutoriserTri = [](TComponent *, int, int, const QString &, bool &AAccept) {
    AAccept = false;
  };
  liste_->SetNombreTris(1);
  Grille()->CliquerTitre(QStringLiteral("C2"), 5, 5);
  EXPECT_EQ(adaptateur_->tris, 0);
  EXPECT_TRUE(tris_.empty());
  liste_->SetNombreTris(2);
  // An unchanged point is taken as the sign that no menu opened.
  const TPoint avant = liste_->PointMenuTri;
  Grille()->CliquerTitre(QStringLiteral("C2"), 5, 5);
  EXPECT_EQ(liste_->PointMenuTri, avant) << "no menu";
}

TEST_F(TriListe, UnePositionDefileeSeRameneAuxColonnesNonDefilees) {
  liste_->SetFixedCols(1);
  TVelmoListe *g = Grille();
  const int w = 200;
  for (int c = 0; c < 5; ++c) g->SetColWidth(c, w);
  const int trait = g->GetListLineWidth();
  // Column 0 is fixed, so columns 1 and 2 go out of view and column 3 is drawn right after column
  // 0.
  g->SetLeftCol(3);
  ASSERT_EQ(g->GetLeftCol(), 3);
  struct Cas {
    int x;
    int attendu;
  };
  // Five pixels into column 3 as displayed. The two hidden columns and their lines are added back:
  // with a line of 1 pixel, 206 becomes 206 + 2 * 201 = 608. Positions within the fixed column
  // come back unchanged.
  const int dansLaColonne3 = w + trait + 5;
  for (const Cas c :
       {Cas{10, 10}, Cas{w - 1, w - 1}, Cas{dansLaColonne3, dansLaColonne3 + 2 * (w + trait)}})
    EXPECT_EQ(liste_->GetXNonDefile(c.x), c.attendu) << c.x;
}

// A title clicked with two criteria pops the sort menu up, which turns its own loop: the item is
// chosen from that loop (by the keyboard, as a user would), or the menu is closed unchosen.
TEST_F(TriListe, UnClicDeTitreOuvreLeMenuDeTriEtSonChoixTrie) {
  Lier({30, 10, 20});
  TVelmoListe *g = Grille();
  struct Cas {
    const char *nom;
    int colonneCliquee;
    int tag;  // 0: closed without a choice
    int colonne1, sens1, colonne2, sens2;
    std::vector<std::vector<int>> signales;
  };
  const Cas cas[] = {
      // Criterion 2 sorts C3: choosing criterion 1 there swaps the criteria's columns.
      {"critère 1 croissant sur la colonne du critère 2", 3, 1, 3, 1, 2, 1, {{1, 2}}},
      {"l'élément déjà en place", 3, 2, 2, 1, 3, 1, {}},
      {"critère 2 décroissant sur une autre colonne", 5, -2, 2, 1, 5, -1, {{2}}},
      {"menu fermé sans choix", 3, 0, 2, 1, 3, 1, {}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    Criteres(2, 1, 3, 1);
    tris_.clear();
    QStringList montres;
    bool choisi = false;
    // Has to be arranged before the click, which does not return until the menu is closed.
    outils::PendantBoucle([&] {
      QMenu *qt = liste_->GetMenuTri() ? liste_->GetMenuTri()->MenuAffiche() : nullptr;
      // A fatal check here only leaves the lambda, not the test; montres and choisi, checked after
      // the click, show whether it ran to its end.
      ASSERT_NE(qt, nullptr) << "the click pops the sort menu up";
      for (QAction *a : qt->actions()) montres << a->text();
      if (c.tag == 0) {
        qt->close();
        return;
      }
      TMenuItem *racine = liste_->GetMenuTri()->GetItems();
      // Qt's actions are matched to the menu items by position, which relies on both being in the
      // same order.
      for (int i = 0; i < racine->GetCount(); ++i)
        if (racine->GetItems(i)->GetTag() == c.tag) qt->setActiveAction(qt->actions()[i]);
      QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(qt, &entree);
      choisi = true;
    });
    // Grid columns count from 0 and sort columns from 1, so column 3 is clicked in cell 2.
    outils::Clic(g, Centre(g->CellRect(c.colonneCliquee - 1, 0)));
    EXPECT_EQ(montres.size(), 4) << "the menu showed its four items";
    EXPECT_EQ(choisi, c.tag != 0);
    EXPECT_EQ(liste_->GetMenuTri()->MenuAffiche(), nullptr) << "closed";
    // Holds for the menu closed without a choice too: the click alone moves it from 5, left by the
    // case before, to 3.
    EXPECT_EQ(liste_->ColonneMenuTri, c.colonneCliquee);
    EXPECT_EQ(liste_->CriteresTri()[0].FNumeroColonne, c.colonne1);
    EXPECT_EQ(liste_->CriteresTri()[0].FSensTri, c.sens1);
    EXPECT_EQ(liste_->CriteresTri()[1].FNumeroColonne, c.colonne2);
    EXPECT_EQ(liste_->CriteresTri()[1].FSensTri, c.sens2);
    EXPECT_EQ(tris_, c.signales);
  }
}

}  // namespace tri_liste_test
