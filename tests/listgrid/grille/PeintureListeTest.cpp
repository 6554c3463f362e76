// The grid's paint, read back from its off-screen bitmap: lines where the layout puts them, the
// line options and column borders, the creation-row-only grid, the veil, the paint hook, the
// selection colour, search words, the error cell; and the basic cell painters' colours, dash and
// empty text.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/systeme/OptionsDynamiques.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace peinture_liste_test {

using outils_grille::TestGrille;

// A TColor holds red in its low byte, so this is red 0xAD, green 0xD8, blue 0xE6. It is the colour
// looked for around words found by the one-line text path.
constexpr TColor Surlignage = 0xE6D8AD;

// A column that paints its data cells as standard text cells through the grid, with a text
// chosen by the test.
class TColonneTexte : public TInfoColonne {
 public:
  // The function is kept and called again for each cell painted, with its row, so a replacement
  // shows at the next paint.
  TColonneTexte(const QString &ANom, std::function<QString(int ARow)> ATexte)
      : TInfoColonne(ANom, 50, QString()), texte(std::move(ATexte)) {}
  void DessinerCellule(int, int ARow, TRect &ARect, TListEdTDrawState AState) override {
    // Throws before anything is drawn in the cell, so whatever appears there afterwards comes from
    // the grid's handling of the fault.
    if (lever) throw Exception(QStringLiteral("column fault"));
    TRect sortie;
    // Draws through the grid held in KaldaStringList, which Ajouter must have set before the first
    // paint.
    KaldaStringList->Peintre().DrawStdCell(ARect, texte(ARow), sortie, -1, taVerticalCenter, bsClear, clNone,
                                 {}, taLeftJustify, AState);
  }
  bool lever = false;
  std::function<QString(int)> texte;
};

// Four text columns and thirty rows on the shared form. Tests change a descriptor or the grid,
// call Peindre, then read pixels; Pixel and Contient do not paint by themselves.
class PeintureListe : public TestGrille {
 protected:
  PeintureListe() {
    TVelmoListe *g = Grille();
    g->SetColCount(4);
    g->SetRowCount(30);
    for (int i = 0; i < 4; ++i) {
      auto *c = new TColonneTexte(QStringLiteral("C%1").arg(i + 1), [](int) { return QString(); });
      // The typed pointer is kept beside the grid's own tables so that tests can reach texte and
      // lever. The fixture itself never deletes these descriptors.
      colonnes_[i] = c;
      Ajouter(c);
    }
    // Four columns of 60 take 240 pixels plus their lines, well inside the 480 of the list, so the
    // cells the tests sample are not cut off on the right.
    for (int i = 0; i < 4; ++i) g->SetColWidth(i, 60);
  }
  // The dark mode flag lives in the library options, not in the grid, so it would outlast this
  // fixture. Resetting it here also works when an ASSERT has ended the test early.
  ~PeintureListe() override { OptionsLibrairies().GestionThemesVCL.ModeSombre = false; }
  void Ajouter(TInfoColonne *c) {
    TVelmoListe *g = Grille();
    c->KaldaStringList = g;
    // Numbered from 1: the count is read before the column is added, so the first one gets 0 + 1.
    // The same pointer then goes into all three tables.
    c->Numero = g->GetColonnesParCreation()->Count() + 1;
    g->GetColonnesParCreation()->Add(c);
    g->GetColonnesOrdonnees()->Add(c);
    g->GetColonnesAffichees()->Add(c);
  }
  void Texte(int ACol, std::function<QString(int)> ATexte) {
    colonnes_[ACol]->texte = std::move(ATexte);
  }
  // Paints now and answers the bitmap the window was given.
  TBitmap *Peindre() {
    // Repaint paints at once instead of waiting for a message, so the bitmap returned already
    // shows the changes made just before.
    Grille()->Repaint();
    return Grille()->GetBitmapHorsEcran();
  }
  // Reads the last painted state. After a change to the grid it still answers the old pixels until
  // Peindre is called.
  TColor Pixel(int X, int Y) { return Grille()->GetBitmapHorsEcran()->GetCanvas()->GetPixel(X, Y); }
  // Right and Bottom are excluded, as in the cell rectangles. An empty rectangle answers false, so
  // a check that a colour is absent only means something for a cell in view.
  bool Contient(const TRect &R, TColor C) {
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (Pixel(x, y) == C) return true;
    return false;
  }
  TColonneTexte *colonnes_[4] = {};
};

TEST_F(PeintureListe, LesTraitsSontAuxPositionsDeRectCellules) {
  TVelmoListe *g = Grille();
  // A colour chosen to stand apart from the cell backgrounds, so that a matching pixel can only be
  // a line.
  TCrochetsTestsListe::DefinirCouleurTraits(*g, 0x0000C0);
  // Scrolling first makes row 5 the first scrollable row shown, so the lines are checked against
  // CellRect with an offset and not just at the top of the table.
  g->SetTopRow(5);
  Peindre();
  for (const TListCoord c : {TListCoord{1, 5}, TListCoord{2, 9}, TListCoord{3, 12}}) {
    SCOPED_TRACE(testing::Message() << "cell " << c.X << ", " << c.Y);
    // Right and Bottom lie just outside the cell. A pixel at r.Bottom is therefore on the line,
    // while r.Bottom - 1 is the last pixel of the cell, and the four checks pin the line from both
    // sides.
    const TRect r = g->CellRect(c.X, c.Y);
    ASSERT_GT(r.Width(), 0);
    EXPECT_EQ(Pixel(r.Left + 5, r.Bottom), g->GetCouleurTraits()) << "line under the cell";
    EXPECT_EQ(Pixel(r.Right, r.Top + 5), g->GetCouleurTraits()) << "line right of the cell";
    EXPECT_NE(Pixel(r.Left + 5, r.Bottom - 1), g->GetCouleurTraits()) << "the cell itself";
    EXPECT_NE(Pixel(r.Right - 1, r.Top + 5), g->GetCouleurTraits());
  }
}

TEST_F(PeintureListe, SansOptionsDeTraitAucunTraitEtLesCellulesSeTouchent) {
  TVelmoListe *g = Grille();
  TCrochetsTestsListe::DefinirCouleurTraits(*g, 0x0000C0);
  // Fixed cells have their own line colour, so it is set apart and searched for separately;
  // otherwise lines left in the title could go unnoticed.
  TCrochetsTestsListe::DefinirCouleurTraitsFixes(*g, 0x00C000);
  g->SetOptions({});
  TBitmap *b = Peindre();
  EXPECT_FALSE(Contient(Rect(0, 0, b->GetWidth(), b->GetHeight()), g->GetCouleurTraits()));
  EXPECT_FALSE(Contient(Rect(0, 0, b->GetWidth(), b->GetHeight()),
                        TCrochetsTestsListe::CouleurTraitsFixes(*g)));
  // With lines drawn, the left edge of column 2 would stand one line width beyond the right edge
  // of column 1.
  EXPECT_EQ(g->CellRect(2, 3).Left, g->CellRect(1, 3).Right) << "no line width between them";
}

TEST_F(PeintureListe, UneColonneSansTraitsNiBordureDroiteCouvreLEspaceDesTraits) {
  TVelmoListe *g = Grille();
  TCrochetsTestsListe::DefinirCouleurTraits(*g, 0x0000C0);
  // Two separate causes on two neighbouring columns: column 2 gives up its lines, column 1 keeps
  // only a left border. Column 3 is untouched and serves as the control.
  colonnes_[2]->DrawLines = false;
  colonnes_[1]->Borders = TCellBorders{cbLeft};
  Peindre();
  const TRect r1 = g->CellRect(1, 4), r2 = g->CellRect(2, 4), r3 = g->CellRect(3, 4);
  EXPECT_NE(Pixel(r2.Left + 5, r2.Bottom), g->GetCouleurTraits()) << "no line under column 2";
  EXPECT_EQ(Pixel(r3.Left + 5, r3.Bottom), g->GetCouleurTraits()) << "column 3 keeps its lines";
  EXPECT_NE(Pixel(r1.Right, r1.Top + 5), g->GetCouleurTraits())
      << "a left-only border widens the cell over the line on its right";
  EXPECT_EQ(Pixel(r3.Right, r3.Top + 5), g->GetCouleurTraits());
}

TEST_F(PeintureListe, UneGrilleDontLaSeuleLigneFixeEstLaCreationNaNiSeparateurNiSurbrillance) {
  TVelmoListe *g = Grille();
  colonnes_[2]->Highlighted = true;
  g->SetEdTOptions(g->GetEdTOptions() + TEdTOptions{AvecCreation});
  // Makes sure the creation row is the sole fixed row, since the test relies on there being no
  // title row yet.
  ASSERT_EQ(g->GetFixedRows(), 1);
  Peindre();
  const TRect r = g->CellRect(2, 4);
  // The reference is the neighbouring cell of the same row, not a fixed colour, so alternate row
  // colours cannot disturb the comparison.
  const TColor seule = Pixel(r.Left + 5, r.Top + 5);
  EXPECT_EQ(seule, Pixel(g->CellRect(1, 4).Left + 5, r.Top + 5)) << "not highlighted";
  g->SetFixedRows(2);
  Peindre();
  // The rectangle is asked for again because the added fixed row can move the cells.
  const TRect r2 = g->CellRect(2, 4);
  EXPECT_NE(Pixel(r2.Left + 5, r2.Top + 5), Pixel(g->CellRect(1, 4).Left + 5, r2.Top + 5))
      << "with a title row the column is highlighted";
}

TEST_F(PeintureListe, LeVoileCouvreUneGrilleDesactiveeQuiLeDemande) {
  TVelmoListe *g = Grille();
  Peindre();
  const TRect r = g->CellRect(2, 4);
  // Taken before any case runs, while the grid is still enabled. Every case compares with this one
  // pixel, which works because none of them moves a cell.
  const TColor normale = Pixel(r.Left + 5, r.Top + 5);
  struct TCas {
    const char *Nom;
    bool Active;
    bool Voile;
    bool Voilee;
  };
  // Only the last case expects a veil: the grid has to be disabled and the veil asked for, and
  // each of the first two cases lacks one of the two.
  for (const TCas &c :
       {TCas{"enabled", true, true, false}, TCas{"disabled, no veil", false, false, false},
        TCas{"disabled with veil", false, true, true}}) {
    SCOPED_TRACE(c.Nom);
    g->SetEnabled(c.Active);
    TCrochetsTestsListe::DefinirVoileDesactive(*g, c.Voile);
    Peindre();
    EXPECT_EQ(Pixel(r.Left + 5, r.Top + 5) != normale, c.Voilee);
  }
}

TEST_F(PeintureListe, LeCrochetEnPhaseUnLaisseLeFondSeulEtLaPeintureSuivanteNEstPasImbriquee) {
  TVelmoListe *g = Grille();
  g->SetCouleurFond(0x123456);
  // Gathers the nesting count seen by the hook at phase 1 of each paint. The expected {0, 0} shows
  // two things: the hook ran once per paint, and the first paint did not leave the count raised
  // for the second.
  std::vector<int> reentrees;
  g->SurPeindre = [&](TComponent *, int APhase, bool &ADefaut) {
    if (APhase != 1) return;
    reentrees.push_back(TCrochetsTestsListe::ReentreesPeinture(*g));
    // Refuses the default drawing, so the table is left out and the background colour alone should
    // remain at every sampled point.
    ADefaut = false;
  };
  TBitmap *b = Peindre();
  for (int y = 0; y < b->GetHeight(); y += 7)
    for (int x = 0; x < b->GetWidth(); x += 7) ASSERT_EQ(Pixel(x, y), 0x123456) << x << ", " << y;
  EXPECT_FALSE(TCrochetsTestsListe::EnPeinture(*g));
  Peindre();
  EXPECT_EQ(reentrees, (std::vector<int>{0, 0}));
}

TEST_F(PeintureListe, UneLigneSelectionneeEstDansLaCouleurDeSelection) {
  TVelmoListe *g = Grille();
  g->LignesSelectionnees().Add(3);  // data row 3: grid row 3
  Peindre();
  const TRect choisie = g->CellRect(2, 3), autre = g->CellRect(2, 4);
  // The selection colour may be a system colour, while a bitmap pixel is plain RGB; ColorToRGB
  // brings the two to the same form.
  const auto selection = static_cast<TColor>(ColorToRGB(TCrochetsTestsListe::CouleurSelection(*g)));
  EXPECT_EQ(Pixel(choisie.Left + 5, choisie.Top + 5), selection);
  EXPECT_NE(Pixel(autre.Left + 5, autre.Top + 5), selection);
}

// Cell selection: the selected cells in view are painted selected, whatever lies above them
// (a hidden row, rows scrolled away) and however many selected cells lie out of view.
TEST_F(PeintureListe, LesCellulesSelectionneesSontDansLaCouleurDeSelection) {
  TVelmoListe *g = Grille();
  g->SetOptions(TListOptions{goCellSelect});
  struct Cas {
    const char *nom;
    int haut;     // first scrollable row shown
    int masquee;  // a row of height 0, or none
  };
  for (const Cas &k :
       {Cas{"from the top", 1, -1}, Cas{"a hidden row above", 1, 2}, Cas{"scrolled down", 3, -1}}) {
    SCOPED_TRACE(k.nom);
    // Two single cells, then column 3 from row 1 to row 29. Most of that column lies below the
    // view, which gives the paint many selected cells it has no need to draw.
    std::vector<TListCoord> cellules{{2, 4}, {1, 6}};
    for (int r = 1; r < 30; ++r) cellules.push_back(TListCoord{3, r});  // a whole column
    g->CellulesSelectionnees().assign(cellules.begin(), cellules.end());
    // -1 stands for no hidden row, so the height is changed only in the second case and put back
    // at the end of the pass.
    if (k.masquee > 0) g->SetRowHeight(k.masquee, 0);
    g->SetTopRow(k.haut);
    Peindre();
    // The paint sets the colour from the colour set.
    const auto selection =
        static_cast<TColor>(ColorToRGB(TCrochetsTestsListe::CouleurSelection(*g)));
    struct Attendu {
      TListCoord cellule;
      bool choisie;
    };
    // Cells (1, 4) and (2, 6) cross the selected (2, 4) and (1, 6): their row and their column
    // each hold a selected cell, but not the pair. A paint that matched the row or the column
    // alone would fail here.
    for (const Attendu &a : {Attendu{{2, 4}, true}, Attendu{{1, 6}, true}, Attendu{{3, 5}, true},
                             Attendu{{1, 4}, false}, Attendu{{2, 6}, false}}) {
      SCOPED_TRACE(testing::Message() << a.cellule.X << ", " << a.cellule.Y);
      const TRect r = g->CellRect(a.cellule.X, a.cellule.Y);
      // A cell out of view would give an empty rectangle and a meaningless pixel. With row 3 on
      // top, rows 4 to 6 are still shown.
      ASSERT_FALSE(r.IsEmpty());
      EXPECT_EQ(Pixel(r.Left + 5, r.Top + 5) == selection, a.choisie);
    }
    // The same grid serves all three cases, so the row height and the scroll position are restored
    // before the next one.
    if (k.masquee > 0) g->SetRowHeight(k.masquee, g->GetDefaultRowHeight());
    g->SetTopRow(1);
  }
}

TEST_F(PeintureListe, UnMotCherchePresentDeuxFoisEstSurligneDeuxFois) {
  TVelmoListe *g = Grille();
  g->SetColWidth(2, 200);
  Texte(2, [](int ARow) {
    return ARow == 4 ? QStringLiteral("xx Éte yy ete") : QStringLiteral("zz");
  });
  // Differs from the cell text by its outer spaces, its case and the missing accent, yet has to
  // match both "Éte" and "ete".
  liste_->TexteRecherche = QStringLiteral("  ETE ");
  liste_->SetRechercheAffichee(true);
  Peindre();
  const TRect r = g->CellRect(2, 4);
  // Gathers every x at which the highlight colour appears at any height. The letters do not break
  // a band up as long as some background shows above or below them.
  std::set<int> colonnes;
  for (int x = r.Left; x < r.Right; ++x)
    for (int y = r.Top; y < r.Bottom; ++y)
      if (Pixel(x, y) == Surlignage) colonnes.insert(x);
  // Counts runs of adjacent x values: an x starts a run when it is the first or when x - 1 is
  // absent. The set {10, 11, 12, 30, 31} would give two runs, starting at 10 and 30.
  int plages = 0;
  for (auto it = colonnes.begin(); it != colonnes.end(); ++it)
    if (it == colonnes.begin() || *std::prev(it) != *it - 1) ++plages;
  EXPECT_EQ(plages, 2) << "accents and case folded";
  const TRect sans = g->CellRect(2, 5);
  EXPECT_FALSE(Contient(sans, Surlignage));
  liste_->SetRechercheAffichee(false);
  Peindre();
  EXPECT_FALSE(Contient(r, Surlignage)) << "no highlight once the search panel closes";
}

TEST_F(PeintureListe, UnMotChercheDansUneCelluleDeTroisLignesPasseParLeRenduHtml) {
  TVelmoListe *g = Grille();
  g->SetColWidth(2, 200);
  g->SetRowHeight(4, 80);
  // Row 4 has three lines and the other rows a single one, so one paint goes through both
  // rendering paths in the same column.
  Texte(2, [](int ARow) {
    return ARow == 4 ? QStringLiteral("premier\nxx ete yy\ntroisieme") : QStringLiteral("ete");
  });
  liste_->TexteRecherche = QStringLiteral("ete");
  liste_->SetRechercheAffichee(true);
  Peindre();
  // The renderer marks its occurrences in the selection colours, the one-line path in its own.
  const TRect haute = g->CellRect(2, 4), simple = g->CellRect(2, 5);
  // This is the library's general selection colour, from the free function, not the grid's own one
  // that the selection tests read through the test hooks.
  EXPECT_TRUE(Contient(haute, static_cast<TColor>(ColorToRGB(CouleurSelection()))));
  EXPECT_FALSE(Contient(haute, Surlignage));
  EXPECT_TRUE(Contient(simple, Surlignage));
}

TEST_F(PeintureListe, UneColonneQuiLeveMontreLaCelluleErreurEtLeResteSePeint) {
  TVelmoListe *g = Grille();
  Texte(3, [](int) { return QStringLiteral("MMMM"); });
  // Every cell this column draws now throws, while column 3, drawn beside it, has to come out
  // whole.
  colonnes_[2]->lever = true;
  Peindre();
  const TRect erreur = g->CellRect(2, 4), voisine = g->CellRect(3, 4);
  // The red of the frame and the word, anti-aliased: strong red, little green or blue.
  auto rouge = [&](const TRect &R) {
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        const TColor c = Pixel(x, y);
        // Low byte red, then green, then blue. Pure red 0x0000FF passes; white 0xFFFFFF fails
        // because its green is 0xFF, and the paler edges of the letters fail in the same way.
        if ((c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x40 && ((c >> 16) & 0xFF) < 0x40) return true;
      }
    return false;
  };
  EXPECT_TRUE(rouge(erreur)) << "the error cell";
  EXPECT_FALSE(rouge(voisine));
  TColor encre = 0;
  bool texte = false;
  // Stops at the first pixel that is neither white nor the line colour, which is taken as ink from
  // "MMMM". The flag stands in both loop conditions so that both end together.
  for (int x = voisine.Left; x < voisine.Right && !texte; ++x)
    for (int y = voisine.Top; y < voisine.Bottom && !texte; ++y)
      if ((encre = Pixel(x, y)) != 0xFFFFFF && encre != g->GetCouleurTraits()) texte = true;
  EXPECT_TRUE(texte) << "the next column's text still painted";
}

TEST_F(PeintureListe, LaMarqueDeDimensionSeDessineSurLaFenetreEtSEffaceParLeBitmap) {
  TVelmoListe *g = Grille();
  Peindre();
  const auto surbrillance = static_cast<TColor>(ColorToRGB(CouleurSelection()));
  // Reads the window's surface, whereas Pixel reads the off-screen bitmap. The test depends on
  // telling the two apart, because the mark must appear on the first only.
  auto fenetre = [&](int X, int Y) { return CouleurDepuisQt(g->CopieSurface().pixelColor(X, Y)); };
  const TColor avant = fenetre(10, 61);
  // If the point already had the selection colour, seeing it after the mark is drawn would prove
  // nothing.
  ASSERT_NE(avant, surbrillance);
  g->SetEtatSouris(1);
  // The mouse state and the position are set before the drawing call, as a resize in progress
  // would leave them. Position 60 is sampled at y = 61, the second pixel of the line.
  TCrochetsTestsListe::DefinirPosDimension(*g, 60);
  g->DessinerMarqueDimension();
  EXPECT_TRUE(TCrochetsTestsListe::MarqueDessinee(*g));
  EXPECT_EQ(fenetre(10, 61), surbrillance) << "two pixels of line at the sized edge";
  EXPECT_EQ(Pixel(10, 61), avant) << "the bitmap keeps the table";
  g->EffacerMarque();
  EXPECT_FALSE(TCrochetsTestsListe::MarqueDessinee(*g));
  EXPECT_EQ(fenetre(10, 61), avant);
}

// The basic painters, on a bitmap of the test's own.
class CellulesBase : public TestGrille {
 protected:
  // Sends the painters to a 40 by 30 bitmap, so they can be called directly without a paint of the
  // grid under way.
  CellulesBase() : bitmap_(40, 30) { Grille()->SetCanevasPeinture(bitmap_.GetCanvas()); }
  ~CellulesBase() override {
    // Detaches the canvas while it still exists: bitmap_ is destroyed right after this body, but
    // the grid lives on until the base fixture goes.
    Grille()->SetCanevasPeinture(nullptr);
    OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
  }
  TBitmap bitmap_;
};

TEST_F(CellulesBase, LeTiretDUneCelluleDesactiveeSuitLaParite) {
  TVelmoListe *g = Grille();
  TCrochetsTestsListe::DefinirCouleurTraits(*g, 0x0000C0);
  struct TCas {
    int Largeur;
    int Tiret;
  };
  // An odd width of 9 has the dash across all 9 pixels, and an even width of 10 has 8, two short
  // of the full width.
  for (const TCas &c : {TCas{9, 9}, TCas{10, 8}}) {
    SCOPED_TRACE(c.Largeur);
    g->Peintre().DrawDeactivatedCell(Rect(0, 0, c.Largeur, 10));
    int n = 0;
    // Row 5 is the middle of the 10 pixel height. Each comparison adds 1 or 0, so n is the number
    // of dash pixels.
    for (int x = 0; x < c.Largeur; ++x) n += bitmap_.GetCanvas()->GetPixel(x, 5) == 0x0000C0;
    EXPECT_EQ(n, c.Tiret);
    EXPECT_EQ(bitmap_.GetCanvas()->GetPixel(0, 0), g->GetCouleurs().Etats[8]);
  }
}

TEST_F(CellulesBase, UnTexteDEspacesPeintLeFondSansTexte) {
  TVelmoListe *g = Grille();
  // Starts as a non-empty rectangle on purpose: finding it empty afterwards shows that the painter
  // wrote to it.
  TRect sortie = Rect(1, 1, 2, 2);
  g->Peintre().DrawStdCell(Rect(0, 0, 40, 30), QStringLiteral("   \t "), sortie, -1, taAlignTop, bsSolid,
                 clNone, {}, taLeftJustify, {gdAlternate1});
  EXPECT_TRUE(sortie.IsEmpty());
  for (int y = 0; y < 30; y += 3)
    for (int x = 0; x < 40; x += 3)
      ASSERT_EQ(bitmap_.GetCanvas()->GetPixel(x, y), g->CouleurFondCellule({gdAlternate1}));
}

TEST_F(CellulesBase, LesCouleursSuiventLEtatEtLeTheme) {
  TVelmoListe *g = Grille();
  // Set once, before the colour sets are applied. The "selected" case expects it in both modes, so
  // applying a set must leave the selection colour alone.
  TCrochetsTestsListe::DefinirCouleurSelection(*g, 0x00AA00);
  struct TCas {
    const char *Nom;
    TListEdTDrawState Etat;
    TColor Clair;
    TColor Sombre;
  };
  // The last two cases combine states to fix their priority: deactivated goes before fixed, and so
  // does selected.
  for (const TCas &c :
       {TCas{"plain", {}, 0xFFFFFF, 0}, TCas{"alternate 1", {gdAlternate1}, Gris1, 0x9C9C9C},
        TCas{"fixed", {gdFixed}, Gris4, Gris9},
        TCas{"not editable, alternate 2", {gdNotEditable, gdAlternate2}, Gris3, Gris8},
        TCas{"deactivated wins", {gdDeactivate, gdFixed}, Gris5, Gris6},
        TCas{"selected", {gdSelected, gdFixed}, 0x00AA00, 0x00AA00}}) {
    SCOPED_TRACE(c.Nom);
    OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
    g->SetJeuxCouleurs(JeuCouleursNeutre);
    EXPECT_EQ(g->CouleurFondCellule(c.Etat), c.Clair);
    OptionsLibrairies().GestionThemesVCL.ModeSombre = true;
    // The colour set is applied again after the mode is switched, in that order, so that the
    // colours tested belong to the mode just chosen.
    g->SetJeuxCouleurs(JeuCouleursNeutre);
    EXPECT_EQ(g->CouleurFondCellule(c.Etat), c.Sombre);
  }
  // The loop ends with dark mode on, and the next three checks rely on it. Black and pure red are
  // replaced by shades for a dark background, while 0x123456 comes back unchanged.
  EXPECT_EQ(g->CouleurTexteCellule({}, 0), CouleurTexte(true)) << "black reads in the dark";
  EXPECT_EQ(g->CouleurTexteCellule({gdSelected}, 0x0000FF), CouleurRouge(true)) << "light red";
  EXPECT_EQ(g->CouleurTexteCellule({}, 0x123456), 0x123456);
  // No colour set is applied after this switch, so the text colour has to follow the mode by
  // itself. The same selected red text now gives the selection's text colour.
  OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
  EXPECT_EQ(g->CouleurTexteCellule({gdSelected}, 0x0000FF), CouleurTexteSelection());
}

TEST_F(CellulesBase, EnExportLeTexteEstEnregistreEtRienNEstPeint) {
  TVelmoListe *g = Grille();
  // Fills the bitmap with a known colour first, so that any drawing at the sampled point would
  // show.
  bitmap_.GetCanvas()->GetBrush()->SetColor(0x010203);
  bitmap_.GetCanvas()->FillRect(Rect(0, 0, 40, 30));
  TCanvasExportCSV export_(bitmap_.GetCanvas(), 0, 0, meCSV);
  TCrochetsTestsListe::DefinirCanevasExport(*g, &export_);
  TRect sortie;
  g->Peintre().DrawStdCell(Rect(0, 0, 40, 30), QStringLiteral("  abc "), sortie, -1, taAlignTop, bsSolid,
                 clNone, {}, taLeftJustify, {});
  // The error cell draws a frame and a word in a normal paint; during an export it too must leave
  // the bitmap alone.
  g->Peintre().DessinerCelluleErreur(Rect(0, 0, 40, 30));
  // Detaches the export canvas before the checks, since export_ is a local and the grid outlives
  // it.
  TCrochetsTestsListe::DefinirCanevasExport(*g, nullptr);
  EXPECT_TRUE(export_.GetTexte().contains(QStringLiteral("abc")));
  EXPECT_EQ(bitmap_.GetCanvas()->GetPixel(20, 15), 0x010203) << "nothing drawn";
}

}  // namespace peinture_liste_test
