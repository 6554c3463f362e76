// The fixed bottom rows and right columns of a skinned list: totals painted under the last data
// row and taken away again, the title cell of the bottom rows, a scrolled-out column, heights
// that follow the default until written, right columns taking their width from the grid, and
// the bitmaps' size limit.
#include <gtest/gtest.h>

#include <vector>

#include <QImage>
#include <QWidget>

#include "drawing/QvDPI.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"

namespace zones_fixes_liste_test {

using outils_skinliste::SkinListe;

// The colour a total of bottom row k is painted in.
TColor CouleurTotal(int k) {
  // Surrounds a small grid with fixed total rows and right columns, then checks where their cells
  // are placed, what is painted in them and which cell a point falls in. The columns used here
  // fill their cells with plain colours and note each request, so a pixel at the centre of a cell
  // tells who painted it; the two total rows differ in colour so that a mix-up shows. Cell
  // rectangles are kept by the list, and the tests call Capture, which repaints it, before they
  // read them.
  return k == 0 ? TColor(0x0000C0) : TColor(0x00A000);
}
// A TColor holds blue in its high byte, so this is a blue, distinct from the red and the green of
// the totals.
constexpr TColor CouleurDroite = 0xC00000;

// Paints its totals and right cells in solid colours and records what it was asked.
class TColonneTotaux : public TInfoColonne {
 public:
  struct Appel {
    int col, row;
    TRect rect;
  };
  explicit TColonneTotaux(const QString &ANom) : TInfoColonne(ANom, 60, QString()) {}
  void DessinerFixedBottomRowTitre(int ACol, int ARow, const TRect &ARect,
                                   TListEdTDrawState) override {
    // Recorded without painting: titles are checked by their position and their rectangle, not by
    // colour.
    titres.push_back({ACol, ARow, ARect});
  }
  void DessinerFixedBottomRow(int ACol, int ARow, const TRect &ARect, TListEdTDrawState) override {
    totaux.push_back({ACol, ARow, ARect});
    // The colour comes from the row received, so a wrong row number shows in the pixels.
    Peindre(ARect, CouleurTotal(ARow));
  }
  void DessinerFixedRightCol(int ACol, int ARow, const TRect &ARect, TListEdTDrawState) override {
    droites.push_back({ACol, ARow, ARect});
    Peindre(ARect, CouleurDroite);
  }
  std::vector<Appel> titres, totaux, droites;

 private:
  void Peindre(const TRect &ARect, TColor ACouleur) {
    // The canvas is reached through the grid, so KaldaStringList must be set before any painting.
    // The tests that create a right column without registering it in the grid set it by hand.
    TCanvas *c = KaldaStringList->GetCanvasDessin();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(ACouleur);
    c->FillRect(ARect);
  }
};

class ZonesFixes : public SkinListe {
 protected:
  ZonesFixes() {
    TVelmoListe *g = Grille();
    for (int k = 0; k < 4; ++k) {
      colonnes_.push_back(new TColonneTotaux(QStringLiteral("C%1").arg(k + 1)));
      g->Colonnes().InscrireColonne(colonnes_.back());
    }
    g->SetColCount(4);
    g->SetFixedCols(0);
    // Column 0 scrolls from now on: show it.
    g->SetLeftCol(0);
    // Three rows leave free room under the data, where the totals are to go.
    liste_->SetNbLignes(3, 0, 0);
  }
  QImage Capture() {
    liste_->Repaint();
    return liste_->GetWidget()->grab().toImage();
  }
  static TColor Pixel(const QImage &AImage, TPoint P) {
    return CouleurDepuisQt(QColor(AImage.pixel(P.X, P.Y)));
  }
  // k is the bottom row and i the grid column, both from 0. The reference points into the list's
  // own storage, so take it again after changing the number of rows.
  const TQvCustomSkinListe::TypeFixedCell &Cellule(int k, int i) {
    return liste_->FixedBottomRows[size_t(k)].Cells[size_t(i)];
  }
  std::vector<TColonneTotaux *> colonnes_;
};

TEST_F(ZonesFixes, DeuxLignesDeTotauxSousLaDerniereLignePuisRetirees) {
  TVelmoListe *g = Grille();
  const int hauteurPleine = g->GetHeight();
  liste_->SetNbFixedBottomRows(2);
  ASSERT_EQ(liste_->GetNbFixedBottomRows(), 2);
  EXPECT_TRUE(liste_->GetAvecBoutonExportCSV());
  const QImage image = Capture();
  EXPECT_LT(g->GetHeight(), hauteurPleine) << "the grid shrinks to its rows";
  const TRect derniere = g->CellRect(1, g->GetRowCount() - 1);
  // CellRect counts from the grid's corner and the bottom cells from the list's, so the grid's Top
  // is added before comparing.
  const int basDonnees = g->GetTop() + derniere.Bottom;
  int y = -1;
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(liste_->FixedBottomRows[size_t(k)].Cells.size(), 4u);
    const TRect r = Cellule(k, 1).Rect;
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_GE(r.Top, basDonnees) << "under the last data row";
    // Allows 2 pixels of gap, plus the height of the rows above: with rows of 20, the second total
    // starts at most 22 pixels under the data.
    EXPECT_LE(r.Top, basDonnees + 2 + k * liste_->GetHauteurFixedBottomRow(0));
    EXPECT_GT(r.Top, y);
    y = r.Top;
    EXPECT_EQ(Pixel(image, outils_skinliste::Centre(r)), CouleurTotal(k));
  }
  liste_->SetNbFixedBottomRows(0);
  EXPECT_TRUE(liste_->FixedBottomRows.empty());
  EXPECT_EQ(g->GetHeight(), hauteurPleine);
  const QImage apres = Capture();
  // Looks at every pixel, since a leftover total could be anywhere; the fatal check stops at the
  // first one found.
  for (int x = 0; x < apres.width(); ++x)
    for (int yy = 0; yy < apres.height(); ++yy)
      ASSERT_NE(Pixel(apres, TPoint{x, yy}), CouleurTotal(0)) << x << "," << yy;
}

TEST_F(ZonesFixes, LaCelluleTitreDecaleLesPositions) {
  liste_->SetNbFixedBottomRows(2);
  // The columns before column 2 lose their own total cells and their room goes to the title.
  // Positions then count from the title column: column 2 answers X = 0 and column 3 answers X = 1.
  liste_->SetColonneTitreFixedBottom(2);
  Capture();
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(Cellule(k, 0).Rect.IsEmpty());
    EXPECT_TRUE(Cellule(k, 1).Rect.IsEmpty());
    // The middle of the title also answers X = 1, for column 1, the same X as the cell of column
    // 3, so only the returned column tells the two apart.
    struct Cas {
      TRect zone;
      TListCoord attendu;
      TAbstractInfoColonne *colonne;
    } cas[] = {
        {Cellule(k, 2).TitleRect, TListCoord{1, k}, colonnes_[1]},
        {Cellule(k, 2).Rect, TListCoord{0, k}, colonnes_[2]},
        {Cellule(k, 3).Rect, TListCoord{1, k}, colonnes_[3]},
    };
    for (const Cas &c : cas) {
      ASSERT_FALSE(c.zone.IsEmpty());
      TListCoord coord;
      EXPECT_EQ(liste_->GetFixedBottomCellEnPoint(outils_skinliste::Centre(c.zone), coord),
                c.colonne);
      EXPECT_EQ(coord.X, c.attendu.X);
      EXPECT_EQ(coord.Y, c.attendu.Y);
    }
    EXPECT_LE(Cellule(k, 2).TitleRect.Left, 1) << "the title spans the columns before it";
    EXPECT_LE(Cellule(k, 2).TitleRect.Right, Cellule(k, 2).Rect.Left);
  }
  ASSERT_FALSE(colonnes_[2]->titres.empty());
  EXPECT_EQ(colonnes_[2]->titres.back().col, 0);
  TListCoord coord;
  EXPECT_EQ(liste_->GetFixedBottomCellEnPoint(TPoint{-5, -5}, coord), nullptr);
  EXPECT_EQ(coord.X, -1);
}

TEST_F(ZonesFixes, UneColonneDefileeHorsDeVueNEstJamaisTouchee) {
  TVelmoListe *g = Grille();
  for (int c = 0; c < 4; ++c) g->SetColWidth(c, 200);
  liste_->SetNbFixedBottomRows(1);
  // Column 0 goes out of view and its rectangle must become empty, or it could catch points that
  // now belong to column 1. X remains the grid's column number, 1, and not the place on screen.
  g->SetLeftCol(1);
  Capture();
  EXPECT_TRUE(Cellule(0, 0).Rect.IsEmpty());
  ASSERT_FALSE(Cellule(0, 1).Rect.IsEmpty());
  TListCoord coord;
  EXPECT_EQ(liste_->GetFixedBottomCellEnPoint(outils_skinliste::Centre(Cellule(0, 1).Rect), coord),
            colonnes_[1]);
  EXPECT_EQ(coord.X, 1);
}

TEST_F(ZonesFixes, LaHauteurSuitLeDefautJusquAEtreEcrite) {
  TVelmoListe *g = Grille();
  liste_->SetNbFixedBottomRows(1);
  g->SetDefaultRowHeight(30);
  EXPECT_EQ(liste_->GetHauteurFixedBottomRow(0), g->Zoome(30));
  // From here the row has its own height, so the new default of 24 must not reach it. A written
  // height passes through the zoom and then MettreALEchelle, a default one through the zoom alone.
  liste_->SetHauteurFixedBottomRow(0, 40);
  g->SetDefaultRowHeight(24);
  EXPECT_EQ(liste_->GetHauteurFixedBottomRow(0), MettreALEchelle(g->Zoome(40)));
  const int avant = g->GetHeight();
  liste_->SetNbFixedBottomRows(2);
  // A ratio of 2 to 1 on one row of each kind: the written 40 becomes 80, while the row that
  // follows the default is not multiplied.
  liste_->ChangeScale(2, 1);
  EXPECT_EQ(liste_->FixedBottomRows[0].FRowHeight, 80) << "its own height scales";
  EXPECT_TRUE(liste_->FixedBottomRows[1].FDefaultRowHeight) << "the default one is left alone";
  EXPECT_EQ(liste_->GetHauteurFixedBottomRow(1), g->Zoome(g->GetDefaultRowHeight()));
  EXPECT_NE(g->GetHeight(), avant);
}

TEST_F(ZonesFixes, UneColonneDroitePrendSaLargeurEtSesCellules) {
  TVelmoListe *g = Grille();
  TColonneTotaux droite(QStringLiteral("D"));
  droite.KaldaStringList = g;
  // Columns wider than the list: the grid fills it.
  for (int c = 0; c < 4; ++c) g->SetColWidth(c, 200);
  liste_->Realigner();
  // Measured once the wide columns have made the grid fill the list, so the width lost afterwards
  // is due to the right column alone.
  const int largeurAvant = g->GetWidth();
  EXPECT_FALSE(liste_->EstFixedRightCol(&droite));
  EXPECT_FALSE(liste_->EstFixedRightCol(nullptr));
  // k is the index in FixedRightCols and also the X that the point search answers. No width has
  // been written, so the column takes the grid's default.
  const int k = liste_->AjouterFixedRightCol(&droite, 0);
  EXPECT_TRUE(liste_->EstFixedRightCol(&droite));
  EXPECT_EQ(liste_->GetLargeurFixedRightCols(), g->GetDefaultColWidth());
  EXPECT_EQ(g->GetWidth(), largeurAvant - g->GetDefaultColWidth());
  const QImage image = Capture();
  // There is a cell for each grid row, fixed rows included, so Cells is indexed by grid row
  // number.
  ASSERT_EQ(int(liste_->FixedRightCols[size_t(k)].Cells.size()), g->GetRowCount());
  for (int r = g->GetFixedRows(); r < g->GetRowCount(); ++r) {
    SCOPED_TRACE(r);
    const TRect cellule = liste_->FixedRightCols[size_t(k)].Cells[size_t(r)].Rect;
    ASSERT_FALSE(cellule.IsEmpty());
    EXPECT_EQ(cellule.Top, g->GetTop() + g->CellRect(0, r).Top) << "level with its row";
    EXPECT_EQ(Pixel(image, outils_skinliste::Centre(cellule)), CouleurDroite);
    TListCoord coord;
    EXPECT_EQ(liste_->GetFixedRightCellEnPoint(outils_skinliste::Centre(cellule), coord), &droite);
    EXPECT_EQ(coord.X, k);
    EXPECT_EQ(coord.Y, r);
  }
  // The list still points to droite, a local that dies with the test body, while the list lives on
  // until the fixture is torn down. The entry is removed and the layout redone before that.
  liste_->FixedRightCols.clear();
  liste_->Realigner();
}

TEST_F(ZonesFixes, UneZoneTropLargeEstBorneeA65535) {
  TVelmoListe *g = Grille();
  TColonneTotaux droite(QStringLiteral("D"));
  droite.KaldaStringList = g;
  // A height of 60 limits the memory taken by a bitmap this wide.
  liste_->SetBounds(0, 0, 480, 60);
  liste_->AjouterFixedRightCol(&droite, 0);
  // Above the limit on purpose: the bitmap has to stop at 65535 and still be created.
  liste_->SetLargeurFixedRightCol(0, 70000);
  // Draws the zones at once, without waiting for a paint, after which nothing may remain marked
  // for redrawing.
  liste_->RedessinerZonesFixes();
  ASSERT_NE(liste_->FBitmapColonnesDroite, nullptr);
  EXPECT_EQ(liste_->FBitmapColonnesDroite->GetWidth(), 65535);
  EXPECT_FALSE(liste_->ZonesFixesSales());
  // As with the other right column, droite must be forgotten before it goes out of scope.
  liste_->FixedRightCols.clear();
  liste_->Realigner();
}

}  // namespace zones_fixes_liste_test
