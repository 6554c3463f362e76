// The grid's scrolling and zoom: the wheel at the ends of the list, bringing a cell into view
// with and without events, the zoom levels with their buttons, and zoomed lengths rounding ties
// to even.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvStdCtrls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "platform/vcl/graphique/Polices.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace defilement_liste_test {

using outils_grille::TestGrille;

class DefilementListe : public TestGrille {
 protected:
  DefilementListe() {
    liste_->OnPreTopLeftChanged = [this](TComponent *, TListCoord, TListCoord) { ++avant_; };
    liste_->OnTopLeftChanged = [this](TComponent *) { ++apres_; };
  }
  TInfosDessin Infos() {
    TInfosDessin infos;
    Grille()->CalculerInfosDessin(infos);
    return infos;
  }
  int avant_ = 0;
  int apres_ = 0;
};

// A column count that lowers the fixed columns takes the first scrollable column along, as a new
// fixed-column count does: the first column the list shows is never scrolled out of sight by it
// (a list of six columns made one by one from a new grid showed from its second one).
TEST_F(DefilementListe, UnNombreDeColonnesQuiAbaisseLesFixesRameneLaPremiereColonne) {
  const struct {
    const char *Nom;
    int Fixes;
    std::vector<int> Nombres;
  } cas[] = {
      {"une colonne puis six", 1, {1, 6}},
      {"aucune colonne puis six", 1, {0, 6}},
      {"deux fixes puis une colonne", 2, {1, 4}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    Grille()->SetColCount(5);
    Grille()->SetFixedCols(c.Fixes);
    ASSERT_EQ(Grille()->GetLeftCol(), c.Fixes);
    for (int n : c.Nombres) Grille()->SetColCount(n);
    EXPECT_LT(Grille()->GetFixedCols(), c.Fixes);
    EXPECT_EQ(Grille()->GetLeftCol(), Grille()->GetFixedCols());
  }
}

TEST_F(DefilementListe, LaMoletteSArreteALOrigineLaPlusGrandeEtAuxLignesFixes) {
  TVelmoListe *g = Grille();
  g->SetRowCount(100);
  g->SetFixedRows(2);
  liste_->MettreAJourBarres();
  const int max = g->HautGaucheMax(TListCoord{g->GetColCount() - 1, 99}, Infos()).Y;
  ASSERT_GT(max, 2);
  // At the largest origin the last row is complete: one more row would push it out.
  g->SetTopRow(max);
  EXPECT_EQ(Infos().DerniereLigneComplete, 99);
  g->SetTopRow(max - 1);
  EXPECT_LT(Infos().DerniereLigneComplete, 99);
  avant_ = apres_ = 0;
  EXPECT_TRUE(g->DoMouseWheelDown({}, TPoint{}));
  EXPECT_EQ(g->GetTopRow(), max);
  EXPECT_TRUE(g->DoMouseWheelDown({}, TPoint{}));
  EXPECT_EQ(g->GetTopRow(), max) << "no further than the largest origin";
  EXPECT_EQ(avant_, 1);
  EXPECT_EQ(apres_, 1);
  g->SetTopRow(3);
  EXPECT_TRUE(g->DoMouseWheelUp({}, TPoint{}));
  EXPECT_EQ(g->GetTopRow(), 2);
  EXPECT_TRUE(g->DoMouseWheelUp({}, TPoint{}));
  EXPECT_EQ(g->GetTopRow(), 2) << "never over the fixed rows";
}

TEST_F(DefilementListe, LaMoletteNeDefilePasUneListeQuiTientALEcran) {
  TVelmoListe *g = Grille();
  g->SetRowCount(4);
  liste_->MettreAJourBarres();
  ASSERT_FALSE(liste_->GetBarreVerticale()->GetEnabled());
  EXPECT_FALSE(g->DoMouseWheelDown({}, TPoint{})) << "left to the parents";
  EXPECT_EQ(g->GetTopRow(), 1);
  EXPECT_EQ(avant_ + apres_, 0);
}

TEST_F(DefilementListe, UnCranDeLaMoletteDuToolkitDefileDUneLigne) {
  TVelmoListe *g = Grille();
  g->SetRowCount(100);
  liste_->MettreAJourBarres();
  // A fine-grained wheel sends parts of a notch: they add up to one row.
  for (int i = 0; i < 4; ++i) g->Perform(WM_MOUSEWHEEL, uint32_t(uint16_t(-30)) << 16, 0);
  EXPECT_EQ(g->GetTopRow(), 2);
}

TEST_F(DefilementListe, MontrerUneCelluleDejaCompleteNeLeveAucunEvenement) {
  TVelmoListe *g = Grille();
  g->SetRowCount(100);
  g->MontrerCellule(TListCoord{1, 3});
  g->MontrerCellule(TListCoord{0, 0});  // raised to the first scrollable cell, on screen
  EXPECT_EQ(avant_, 0);
  EXPECT_EQ(apres_, 0);
  EXPECT_EQ(g->GetTopRow(), 1);
}

TEST_F(DefilementListe, MontrerUneLigneEnDessousLaMetEnDerniereLigneComplete) {
  TVelmoListe *g = Grille();
  g->SetRowCount(100);
  g->MontrerCellule(TListCoord{1, 60});
  EXPECT_EQ(Infos().DerniereLigneComplete, 60);
  EXPECT_EQ(avant_, 1);
  EXPECT_EQ(apres_, 1);
  const int haut = g->GetTopRow();
  g->SetTopRow(haut - 1);
  EXPECT_LT(Infos().DerniereLigneComplete, 60) << "as many rows as fit above it";
  g->MontrerCellule(TListCoord{1, 5});
  EXPECT_EQ(g->GetTopRow(), 5) << "a row above comes to the top";
}

TEST_F(DefilementListe, MontrerUneColonneADroiteLaMetEnDerniereColonneComplete) {
  TVelmoListe *g = Grille();
  g->SetColCount(20);
  g->MontrerSiPasDerniere(TListCoord{15, 1});
  EXPECT_EQ(g->GetLeftCol(), 1) << "only while columns may be sized";
  g->SetOptions(g->GetOptions() + TListOptions{goColSizing});
  g->MontrerSiPasDerniere(TListCoord{19, 1});
  EXPECT_EQ(g->GetLeftCol(), 1) << "never for the last column";
  g->MontrerSiPasDerniere(TListCoord{15, 1});
  EXPECT_EQ(Infos().DerniereColComplete, 15);
  g->SetLeftCol(g->GetLeftCol() - 1);
  EXPECT_LT(Infos().DerniereColComplete, 15) << "as many columns as fit before it";
}

TEST_F(DefilementListe, LeZoomVaDeUnASixEtSesBoutonsLeSuivent) {
  TVelmoListe *g = Grille();
  g->SetRowCount(100);
  TQvFlatBoutonImage *moins = liste_->GetBoutonZoomMoins(), *plus = liste_->GetBoutonZoomPlus();
  const int hauteur = g->HauteurLigne(1);
  EXPECT_TRUE(g->DoMouseWheelDown({ssCtrl}, TPoint{}));
  EXPECT_EQ(g->GetZoom(), 1);
  EXPECT_FALSE(moins->GetEnabled());
  EXPECT_TRUE(plus->GetEnabled());
  EXPECT_EQ(g->GetTopRow(), 1) << "Ctrl zooms, it does not scroll";
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(g->DoMouseWheelUp({ssCtrl}, TPoint{}));
  EXPECT_EQ(g->GetZoom(), 6);
  EXPECT_FALSE(plus->GetEnabled());
  EXPECT_TRUE(moins->GetEnabled());
  EXPECT_GT(g->GetRatioZoomY(), 1.2);
  EXPECT_GT(g->HauteurLigne(1), hauteur) << "rows grow with the font";
  g->ChangerZoom(1);
  EXPECT_EQ(g->GetZoom(), 6);
  g->ReinitialiserZoom(true);
  EXPECT_EQ(g->GetZoom(), 1);
  EXPECT_EQ(g->GetRatioZoomY(), 1.0);
  EXPECT_EQ(g->HauteurLigne(1), hauteur);
  EXPECT_FALSE(moins->GetEnabled());
  EXPECT_TRUE(plus->GetEnabled());
}

TEST_F(DefilementListe, UnZoomInterditOuBloqueLaisseLeNiveau) {
  TVelmoListe *g = Grille();
  struct TCas {
    const char *Nom;
    bool Autorise;
    bool Bloque;
    bool Barre;
  };
  for (const TCas &c :
       {TCas{"grid forbids", false, false, true}, TCas{"owner blocks", true, true, true},
        TCas{"no vertical bar", true, false, false}}) {
    SCOPED_TRACE(c.Nom);
    TCrochetsTestsListe::AutoriserZoom(*g, c.Autorise);
    liste_->ZoomBloque = c.Bloque;
    liste_->GetBarreVerticale()->SetVisible(c.Barre);
    g->ChangerZoom(2);
    EXPECT_EQ(g->GetZoom(), 1);
    EXPECT_EQ(g->GetRatioZoomY(), 1.0);
  }
}

// The digit heights of the program's font at the base size and at a zoom level, measured on
// their own.
TSize Chiffre(const TFont &AModele, int ATaille, int ADpi) {
  TFont f;
  f.Assign(AModele);
  f.SetStyle({});
  f.SetSize(ATaille);
  return MesurerTexte(&f, QStringLiteral("0"), ADpi);
}

TEST_F(DefilementListe, LesLongueursZoomeesArrondissentLesEgalitesAuPair) {
  TVelmoListe *g = Grille();
  g->SetRowCount(3);
  const int base = TaillePoliceNiveau(GetNiveauTaillePolice());
  const int by = Chiffre(*g->GetFont(), base, g->GetCurrentPPI()).cy;
  ASSERT_GT(by, 0);
  int egalites = 0;
  for (int niveau = 2; niveau <= 6; ++niveau) {
    g->ChangerZoom(1);
    ASSERT_EQ(g->GetZoom(), niveau);
    const int zy = Chiffre(*g->GetFont(), base + niveau - 1, g->GetCurrentPPI()).cy;
    for (int n = 1; n <= 2 * by; ++n) {
      // n x zy / by exactly: the whole part and the remainder.
      const int64_t q = int64_t(n) * zy / by, r = int64_t(n) * zy % by;
      int64_t attendu = 2 * r > by ? q + 1 : q;
      if (2 * r == by) {
        ++egalites;
        attendu = q % 2 == 0 ? q : q + 1;
      }
      g->SetDefaultRowHeight(n);
      SCOPED_TRACE(testing::Message() << "level " << niveau << ", " << n << " pixels");
      EXPECT_EQ(g->HauteurLigne(1), attendu);
    }
  }
  EXPECT_GT(egalites, 0) << "no tie met: the font gives no half to round";
}

}  // namespace defilement_liste_test
