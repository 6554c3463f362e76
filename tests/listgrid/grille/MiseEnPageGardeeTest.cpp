// The drawing layout the grid keeps between queries: every change the layout depends on is seen
// by the next layout, hit test and cell rectangle, each compared with a layout computed afresh.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "listgrid/grille/liste/ColonnesGrille.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace mise_en_page_gardee_test {

// What the layout gives its users, read through the grid's own queries at its client size.
struct TVue {
  // Holds the fifteen integers in the order Lire lists them. The comparison goes by position, so a
  // mismatch at index 2, for example, is LimiteFixeX.
  std::vector<int> Infos;
  // Holds one entry per scanned point. The scan depends on the client size, so two views read at
  // different sizes can differ in length, which already makes them unequal.
  std::vector<TListCoord> Cellules;
  std::vector<TRect> Rectangles;
  std::vector<TRect> Colonnes;
};

// Asks for the drawing layout first, then reads the column rectangles, the hit tests and the cell
// rectangles from the same grid state. Nothing is changed between those queries, so the four
// vectors describe one moment.
TVue Lire(TVelmoListe *g) {
  TVue v;
  TInfosDessin i;
  g->CalculerInfosDessin(i);
  v.Infos = {i.LargeurTraitV,      i.LargeurTraitH,       i.LimiteFixeX,
             i.LimiteFixeY,        i.LimiteGrilleX,       i.LimiteGrilleY,
             i.EtendueX,           i.DebutDonneesY,       i.HauteurClient,
             i.LargeurClient,      i.DerniereColComplete, i.DerniereLigneComplete,
             i.DerniereColVisible, i.BordColComplete,     i.BordLigneComplete};
  // The rectangles this layout placed, by descriptor: a reordered table shows.
  for (TAbstractInfoColonne *c : g->GetColonnesParCreation()->Items())
    v.Colonnes.push_back(c->GetDisplayRect());
  // Starts at -1 so that points off the top and left edges are hit-tested too. The upper bound of
  // size + 1 lets a point past the far edges in when the step lands there.
  for (int y = -1; y <= g->GetClientHeight() + 1; y += 5)
    for (int x = -1; x <= g->GetClientWidth() + 1; x += 9)
      v.Cellules.push_back(g->MouseCoord(x, y));
  // Covers every cell, scrolled out of view or not: 8 columns by 40 rows give 320 rectangles in
  // the basic set-up. The index of cell (c, r) is r times the column count plus c.
  for (int r = 0; r < g->GetRowCount(); ++r)
    for (int c = 0; c < g->GetColCount(); ++c) v.Rectangles.push_back(g->CellRect(c, r));
  return v;
}

// The same once the grid was made to lay itself out again (another client width first).
TVue LireAFroid(TVelmoListe *g) {
  // The result in autre is thrown away; the call matters only for its effect. A width one pixel
  // larger cannot match the kept layout, and Lire then asks at the real width, which no longer
  // matches either.
  TInfosDessin autre;
  g->CalculerInfosDessinXY(autre, g->GetClientWidth() + 1, g->GetClientHeight());
  return Lire(g);
}

// Gives one plain answer for the whole view, used to check that a case moves something.
// ComparerVues is the one that reports which part differs.
bool Egales(const TVue &a, const TVue &b) {
  return a.Infos == b.Infos && a.Cellules == b.Cellules && a.Rectangles == b.Rectangles &&
         a.Colonnes == b.Colonnes;
}

// Uses EXPECT rather than ASSERT so that one stale part does not hide the others. Only the
// integers are printed by value on a failure; for the three other parts the message names the
// part, not the element.
void ComparerVues(const TVue &AObtenue, const TVue &AAttendue) {
  EXPECT_EQ(AObtenue.Infos, AAttendue.Infos) << "drawing layout";
  EXPECT_TRUE(AObtenue.Cellules == AAttendue.Cellules) << "cells under the points";
  EXPECT_TRUE(AObtenue.Rectangles == AAttendue.Rectangles) << "cell rectangles";
  EXPECT_TRUE(AObtenue.Colonnes == AAttendue.Colonnes) << "columns' rectangles";
}

using TAction = std::function<void(TVelmoListe *, TQvCustomSkinListe *)>;

// One change to try. Avant prepares the grid before the first reading, and Changer runs between
// the first reading and the second, so only what Changer does has to be noticed by the kept
// layout.
struct TCas {
  const char *Nom;
  TAction Avant;  // the grid before the layout is kept (may be empty)
  TAction Changer;
};

class MiseEnPageGardee : public outils::TestFiches {};

TEST_F(MiseEnPageGardee, ChaqueChangementEstVuParLaRequeteSuivante) {
  // Serves both roles: it is the change itself in "fixed rows", and the preparation for the cases
  // on column groups and sort criteria.
  const auto deuxTitres = [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetFixedRows(2); };
  const std::vector<TCas> cas = {
      {"scrolled right", {}, [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetLeftCol(3); }},
      {"scrolled down", {}, [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetTopRow(10); }},
      {"a column's width",
       {},
       [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetColWidth(2, 120); }},
      {"the default column width",
       {},
       [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetDefaultColWidth(40); }},
      {"the minimum column width",
       {},
       [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetDefaultMinColWidth(100); }},
      {"the default row height",
       {},
       [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetDefaultRowHeight(30); }},
      {"a row's height", {}, [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetRowHeight(3, 40); }},
      {"a row of its own height changed again",
       [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetRowHeight(3, 40); },
       [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetRowHeight(3, 0); }},
      {"fixed columns", {}, [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetFixedCols(2); }},
      {"fixed rows", {}, deuxTitres},
      {"fewer columns", {}, [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetColCount(3); }},
      {"fewer rows", {}, [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetRowCount(5); }},
      {"line width", {}, [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetListLineWidth(3); }},
      {"no lines",
       {},
       [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetOptions(TListOptions{goThumbTracking}); }},
      {"creation row",
       {},
       [](TVelmoListe *g, TQvCustomSkinListe *) {
         g->SetEdTOptions(TEdTOptions{AvecMultiSelec, AvecCreation});
       }},
      {"search shown", [](TVelmoListe *, TQvCustomSkinListe *l) { l->LignesMasquees().insert(3); },
       [](TVelmoListe *, TQvCustomSkinListe *l) { l->SetRechercheAffichee(true); }},
      {"a row hidden by the search",
       [](TVelmoListe *, TQvCustomSkinListe *l) { l->SetRechercheAffichee(true); },
       [](TVelmoListe *, TQvCustomSkinListe *l) { l->LignesMasquees().insert(2); }},
      {"free title heights",
       {},
       [](TVelmoListe *, TQvCustomSkinListe *l) { l->HauteursTitresLibres = true; }},
      {"title height", {}, [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetHauteurTitre(40); }},
      {"column groups", deuxTitres,
       [](TVelmoListe *g, TQvCustomSkinListe *) {
         // The group is pushed straight into the container, with no setter called on the grid, so
         // the layout query itself has to find out that the groups have changed.
         g->Colonnes().GetGroupesColonnes().push_back(TGroupeColonne());
       }},
      {"group title height",
       [](TVelmoListe *g, TQvCustomSkinListe *) {
         // The group and the second fixed row are already there at the first reading, which leaves
         // the group title height as the only difference the case measures.
         g->SetFixedRows(2);
         g->Colonnes().GetGroupesColonnes().push_back(TGroupeColonne());
       },
       [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetHauteurTitreGroupe(25); }},
      {"a sort criterion", deuxTitres,
       [](TVelmoListe *, TQvCustomSkinListe *l) {
         // Another change made directly in a list's container: no grid method is called between
         // the two readings to announce it.
         l->CriteresTri().push_back(TCurseurTri{1, 1});
       }},
      // Equal widths: only the descriptors' places tell the layouts apart.
      {"displayed columns reordered",
       {},
       [](TVelmoListe *g, TQvCustomSkinListe *) { g->GetColonnesAffichees()->Move(0, 2); }},
      {"a column moved with its width",
       [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetColWidth(1, 100); },
       [](TVelmoListe *g, TQvCustomSkinListe *) { g->Colonnes().DeplacerColonneAffichee(1, 4); }},
      {"a column hidden", [](TVelmoListe *g, TQvCustomSkinListe *) { g->SetColWidth(2, 100); },
       [](TVelmoListe *g, TQvCustomSkinListe *) { g->Colonnes().MasquerColonne(3); }},
      {"client size",
       {},
       [](TVelmoListe *, TQvCustomSkinListe *l) { l->SetBounds(0, 0, 300, 200); }},
      {"DPI", {}, [](TVelmoListe *g, TQvCustomSkinListe *) { g->ChangeScale(144, 96); }},
  };
  // Each case gets its own form and grid, so no change carries over to the next case.
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TForm fiche(nullptr);
    fiche.SetBounds(40, 40, 500, 400);
    auto *liste = new TQvCustomSkinListe(&fiche);
    liste->SetParent(&fiche);
    liste->SetBounds(0, 0, 480, 380);
    fiche.Show();
    TVelmoListe *g = liste->GetGrille();
    outils_grille::AjouterColonnesGrille(g, 8);
    g->SetColCount(8);
    g->SetRowCount(40);
    if (c.Avant) c.Avant(g, liste);
    // This reading also makes the grid lay itself out once. Without it the next reading would have
    // no earlier layout to reuse wrongly, and the test would prove nothing.
    const TVue avant = Lire(g);
    c.Changer(g, liste);
    // Must come before LireAFroid, which forces a new layout: read after it, this view would be
    // fresh whatever the grid had kept.
    const TVue obtenue = Lire(g);
    const TVue attendue = LireAFroid(g);
    // Compares the fresh view, not the obtained one, with the earlier view. A stale layout would
    // make obtenue equal to avant, and the failure would then blame the case instead of the grid.
    // ASSERT leaves the test, so later cases do not run.
    ASSERT_FALSE(Egales(attendue, avant)) << "the change moves nothing: the case shows nothing";
    ComparerVues(obtenue, attendue);
  }
}

}  // namespace mise_en_page_gardee_test
