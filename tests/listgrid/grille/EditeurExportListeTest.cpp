// The rectangle of an in-place editor over a cell, and the export passes of the grid.
#include <gtest/gtest.h>

#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace {

using outils_grille::TestGrille;

class EditeurExportListe : public TestGrille {
 protected:
  void Preparer() {
    AjouterColonnes(3);
    Grille()->SetColCount(3);
    Grille()->SetRowCount(6);
  }
};

TEST_F(EditeurExportListe, UnEditeurAvecMargeTientUneLigneCentree) {
  Preparer();
  const int ligne = TCrochetsTestsListe::TailleChiffre(*Grille()).cy;
  struct Cas {
    int hauteur;
    bool centre;  // too low for a line and two margins: centred
  };
  for (const Cas &c : {Cas{ligne + 4, true}, Cas{ligne + 20, false}}) {
    SCOPED_TRACE(c.hauteur);
    Grille()->SetRowHeight(2, c.hauteur);
    const TRect cellule = Grille()->CellRect(1, 2, false);
    TRect r;
    Grille()->RectEditeur(1, 2, r, false, 4);
    EXPECT_EQ(r.Height(), ligne);
    EXPECT_EQ(r.Left, cellule.Left + 4);
    EXPECT_EQ(r.Right, cellule.Right - 4);
    EXPECT_EQ(r.Top, c.centre ? cellule.Top + (c.hauteur - ligne) / 2 : cellule.Top + 4);
  }
  // Without margin: the cell itself.
  TRect r;
  Grille()->RectEditeur(1, 2, r, false, 0);
  EXPECT_EQ(r, Grille()->CellRect(1, 2, false));
}

TEST_F(EditeurExportListe, LaZoneEditeurSuitLaCelluleDemandee) {
  Preparer();
  TRect sortie;
  // A point outside every cell keeps the given rectangle and asks nothing.
  const TRect dehors = Rect(-50, -50, -40, -40);
  Grille()->RectEditeurDansRect(dehors, sortie);
  EXPECT_EQ(sortie, dehors);
  EXPECT_FALSE(Grille()->EstCelluleSousEditeur(1, 2));
  Grille()->OuvrirZoneEditeur(TListCoord{1, 2});
  EXPECT_TRUE(Grille()->EstCelluleEditee(1, 2));
  EXPECT_FALSE(Grille()->EstCelluleEditee(2, 2));
  EXPECT_FALSE(Grille()->EstCelluleSousEditeur(1, 2));
  Grille()->RectEditeurDansRect(Grille()->CellRect(1, 2), sortie);
  EXPECT_TRUE(Grille()->EstCelluleSousEditeur(1, 2)) << "the editor asked for its rectangle";
  Grille()->FermerZoneEditeur();
  EXPECT_FALSE(Grille()->EstCelluleEditee(1, 2));
  EXPECT_FALSE(Grille()->EstCelluleSousEditeur(1, 2));
}

TEST_F(EditeurExportListe, UnePasseDExportEnregistrePuisSeFerme) {
  Preparer();
  EXPECT_EQ(Grille()->GetLargeurExport(), 0);
  EXPECT_EQ(Grille()->GetImageExport(), nullptr);
  EXPECT_TRUE(Grille()->GetTexteExport().isEmpty());
  Grille()->OuvrirExport(meCSV);
  EXPECT_TRUE(Grille()->EnExport());
  Grille()->PreparerCelluleExport(Rect(0, 0, 100, 20));
  Grille()->GetCanvasDessin()->TextOut(2, 2, QStringLiteral("  Dupont "));
  EXPECT_EQ(Grille()->GetTexteExport(), QStringLiteral("Dupont"));
  Grille()->FermerExport();
  EXPECT_FALSE(Grille()->EnExport());
  EXPECT_TRUE(Grille()->GetTexteExport().isEmpty());
  // Closing again is harmless.
  Grille()->FermerExport();
}

TEST_F(EditeurExportListe, LaPasseDExportMontreLeSablierJusquASaFin) {
  Preparer();
  Grille()->OuvrirExport(meCalcSize);
  EXPECT_EQ(Screen().GetCursor(), crHourGlass);
  Grille()->FermerExport();
  EXPECT_EQ(Screen().GetCursor(), crDefault);
}

// The frame of an editor on the first data row stays below the titles; further down it grows
// over the row above.
TEST_F(EditeurExportListe, LeCadreDeLEditeurNeCouvreJamaisLesTitres) {
  Preparer();
  const TColor cadre = Grille()->GetCouleurCadreEditeur();
  struct Cas {
    int ligne;
    bool cadreAuDessus;
  };
  for (const Cas &c : {Cas{1, false}, Cas{3, true}}) {
    SCOPED_TRACE(c.ligne);
    Grille()->OuvrirZoneEditeur(TListCoord{1, c.ligne});
    Grille()->Repaint();
    const TRect r = Grille()->CellRect(1, c.ligne);
    TCanvas *b = Grille()->GetBitmapHorsEcran()->GetCanvas();
    const int x = (r.Left + r.Right) / 2;
    EXPECT_EQ(b->GetPixel(x, r.Top - 1) == cadre, c.cadreAuDessus);
    // The outer frame's top edge: two pixels above the cell, or on its top row.
    EXPECT_EQ(b->GetPixel(x, c.cadreAuDessus ? r.Top - 2 : r.Top), cadre);
    EXPECT_EQ(b->GetPixel(x, r.Bottom), cadre) << "the frame grows below the cell";
    Grille()->FermerZoneEditeur();
  }
}

}  // namespace
