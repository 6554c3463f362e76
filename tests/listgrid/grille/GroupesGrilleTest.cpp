// Group rows painted by the grid and read back from its off-screen bitmap: the expand arrow of
// three levels, each two digits further right; the arrow of a group without children hidden,
// greyed or shown as the row says; the button after the arrow and the hit tests of the arrow and
// the button against the pixels drawn; the pointer over the arrow or the button lights it.
#include <gtest/gtest.h>

#include <map>

#include "drawing/PoliceGlyvon.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/xi/index/IndexXi.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace groupes_grille_test {

using outils_grille::TestGrille;
using outils_grille::TIndexDixFois;

// A tree adapter whose group rows and children are given by article.
class TAdaptateurArbre : public outils_grille::TAdaptateurArbre {
 public:
  // Keyed by article number. Reading a missing number through operator[] inserts false, so a group
  // that no test mentions has no children.
  std::map<int32_t, bool> avecEnfants;

  void GetEnfants(int32_t ANumero, bool, TNumerosXi &ANumeros, bool) override {
    ANumeros.clear();
    // The child's number is simply the next one, 11 for group 10; one entry is enough for the
    // group to count as having children.
    if (avecEnfants[ANumero]) ANumeros.push_back(ANumero + 1);
  }
};

class GroupesGrille : public TestGrille {
 protected:
  GroupesGrille() : index_(5) {
    ChargerPoliceGlyvon();
    AjouterColonnes(3);
    TVelmoListe *g = Grille();
    g->SetColCount(3);
    g->SetRowCount(6);
    // With no fixed column, the group rows are drawn from column 0, and the x positions asked of
    // the painter can be compared directly with bitmap columns.
    g->SetFixedCols(0);
    for (int c = 0; c < 3; ++c) g->SetColWidth(c, 120);
    interface_ = CreerInterface<IInterfaceurListe, TAdaptateurArbre>();
    // Same object as interface_, kept under its real type so that tests can change its groups
    // between two repaints. It is valid as long as interface_ holds the adapter.
    adaptateur_ = dynamic_cast<TAdaptateurArbre *>(interface_.get());
    adaptateur_->index = &index_;
    // The index numbers its articles ten by ten, so articles 10, 20 and 30 are rows 1, 2 and 3, at
    // levels 1, 2 and 3. Rows 4 and 5 stay ordinary.
    for (int niveau = 1; niveau <= 3; ++niveau) {
      adaptateur_->groupes[niveau * 10] = Groupe(niveau);
      adaptateur_->avecEnfants[niveau * 10] = true;
    }
    g->SetInterfaceurListe(interface_);
  }
  // The grid comes from the base fixture, which is destroyed after the members of this class.
  // Without this call it would still refer to an adapter and an index already gone.
  ~GroupesGrille() override { Grille()->SetInterfaceurListe(nullptr); }
  // Builds the same descriptor as the one stored in the adapter, so a test can ask the painter for
  // positions without fetching the group back from the grid.
  static TypeInfoCumul Groupe(int ANiveau) {
    TypeInfoCumul g = TypeInfoCumul::CreateLevel(false, ANiveau, 4, dcLigne);
    g.Texte = QStringLiteral("Groupe");
    return g;
  }
  // Reads the off-screen bitmap and not the window, so what is lit under the pointer does not show
  // here.
  TColor Pixel(int X, int Y) { return Grille()->GetBitmapHorsEcran()->GetCanvas()->GetPixel(X, Y); }
  // The ink of data row ARow between x 0 and AFin, against the group row's background.
  TRect Encre(int ARow, int AFin) {
    const TRect r = Grille()->CellRect(0, ARow);
    // The background is sampled at column AFin, just right of the area scanned and one pixel below
    // the row's top. AFin must therefore fall on a column free of ink.
    const TColor fond = Pixel(AFin, r.Top + 1);
    // Starts inside out, Left at AFin and Right at 0, so that the first ink pixel sets all four
    // sides. A single pixel at x = 12 gives Left 12 and Right 13, the right and bottom bounds
    // being exclusive. With no ink, Left stays at or above Right and the result is an empty
    // rectangle.
    TRect e = Rect(AFin, r.Bottom, 0, r.Top);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = 0; x < AFin; ++x)
        if (Pixel(x, y) != fond) {
          e.Left = std::min(e.Left, x);
          e.Top = std::min(e.Top, y);
          e.Right = std::max(e.Right, x + 1);
          e.Bottom = std::max(e.Bottom, y + 1);
        }
    return e.Left < e.Right ? e : TRect{};
  }
  // The colours must be equal exactly, so pixels blended at the edge of a shape do not count: at
  // least one has to show the plain fill.
  bool Contient(int ARow, int AFin, TColor C) {
    const TRect r = Grille()->CellRect(0, ARow);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = 0; x < AFin; ++x)
        if (Pixel(x, y) == C) return true;
    return false;
  }
  // Declared before interface_ and so destroyed after it, because the adapter keeps its address.
  TIndexDixFois index_;
  TAdaptateurArbre *adaptateur_ = nullptr;
  ComPtr<IInterfaceurListe> interface_;
};

TEST_F(GroupesGrille, LaFlecheAvanceDeDeuxChiffresParNiveau) {
  Grille()->Repaint();
  const int chiffre = TCrochetsTestsListe::TailleChiffre(*Grille()).cx;
  ASSERT_GT(chiffre, 0);
  // -1 means no earlier level yet, so the comparison of distances starts at level 2.
  int precedente = -1;
  for (int niveau = 1; niveau <= 3; ++niveau) {
    SCOPED_TRACE(niveau);
    const TypeInfoCumul g = Groupe(niveau);
    const int gauche = Grille()->Peintre().GaucheFleche(g, true);
    // Level 1 sits at the text margin and each further level adds two digit widths. With a margin
    // of 4 and digits 7 wide, the arrows would start at 4, 18 and 32.
    EXPECT_EQ(gauche, Grille()->GetMargeTexte() + 2 * chiffre * (niveau - 1));
    const TRect encre = Encre(niveau, Grille()->Peintre().DroiteFleche(g));
    ASSERT_FALSE(encre.IsEmpty()) << "an arrow";
    EXPECT_EQ(encre.Left, gauche);
    EXPECT_LE(encre.Width(), Grille()->Peintre().TailleFleche(false) + 1);
    EXPECT_TRUE(Contient(niveau, encre.Right, Grille()->GetCouleurs().Fleches[1]))
        << "collapsed and deployable: fill A2";
    if (precedente >= 0) {
      EXPECT_EQ(encre.Left - precedente, 2 * chiffre);
    }
    precedente = encre.Left;
  }
}

TEST_F(GroupesGrille, SansEnfantsLaFlecheSuitSaGestion) {
  const auto &a = Grille()->GetCouleurs().Fleches;
  struct Cas {
    TypeGestionFlecheSansFils gestion;
    bool visible;
    TColor fond;
  };
  // The colour 0 of the invisible case is never compared. The case still to be computed expects
  // the same fill as an ordinary collapsed arrow, even though the adapter reports no children.
  for (const Cas &k : {Cas{gfssInvisible, false, 0}, Cas{gfssGrisee, true, a[9]},
                       Cas{gfssACalculer, true, a[1]}}) {
    SCOPED_TRACE(k.gestion);
    TypeInfoCumul g = Groupe(2);
    g.GestionFlecheSansFils = k.gestion;
    // Descriptor and children are both changed before the repaint, since Encre and Contient only
    // see what was last painted into the bitmap.
    adaptateur_->groupes[20] = g;
    adaptateur_->avecEnfants[20] = false;
    Grille()->Repaint();
    const TRect encre = Encre(2, Grille()->Peintre().DroiteFleche(g));
    EXPECT_EQ(!encre.IsEmpty(), k.visible);
    if (k.visible) {
      EXPECT_TRUE(Contient(2, encre.Right, k.fond));
    }
  }
}

TEST_F(GroupesGrille, LesTestsDeLaFlecheEtDuBoutonSuiventLesPixels) {
  TypeInfoCumul g = Groupe(1);
  g.BoutonsCumul = {bcPlus};
  adaptateur_->groupes[10] = g;
  Grille()->Repaint();
  const int droiteFleche = Grille()->Peintre().DroiteFleche(g);
  const TRect fleche = Encre(1, droiteFleche);
  ASSERT_FALSE(fleche.IsEmpty());
  // Both ends of the arrow's span are inclusive: its first ink column and its right edge hit, one
  // pixel further on either side misses.
  EXPECT_TRUE(Grille()->Peintre().SurFleche(g, fleche.Left));
  EXPECT_TRUE(Grille()->Peintre().SurFleche(g, droiteFleche)) << "the right edge is on the arrow";
  EXPECT_FALSE(Grille()->Peintre().SurFleche(g, droiteFleche + 1));
  EXPECT_FALSE(Grille()->Peintre().SurFleche(g, fleche.Left - 1));

  const int gaucheBouton = Grille()->Peintre().GaucheBouton(g, bcPlus);
  // The button starts exactly where the arrow ends, with no gap; changing the width of the arrow
  // moves the button with it.
  EXPECT_EQ(gaucheBouton, droiteFleche);
  EXPECT_EQ(Grille()->Peintre().DroiteBouton(g, bcPlus), gaucheBouton + Grille()->Peintre().LargeurBouton());
  EXPECT_EQ(Grille()->Peintre().FinBoutons(g), Grille()->Peintre().DroiteBouton(g, bcPlus));
  // The glyph's ink lies in the button's span, and the span answers the hit test.
  const TRect tout = Encre(1, Grille()->Peintre().FinBoutons(g) + 1);
  ASSERT_GT(tout.Right, droiteFleche) << "the button's glyph is drawn";
  TypeBoutonCumul genre = bcPlus;
  // tout.Right is exclusive, so the last ink column is one less. The answer is the button's
  // position in the group's list, 0 for the only one here, and -1 when x is on none.
  EXPECT_EQ(Grille()->Peintre().BoutonEnX(g, tout.Right - 1, genre), 0);
  EXPECT_EQ(Grille()->Peintre().BoutonEnX(g, gaucheBouton - 1, genre), -1);
  EXPECT_EQ(Grille()->Peintre().BoutonEnX(g, Grille()->Peintre().DroiteBouton(g, bcPlus) + 1, genre), -1);
  // The span includes its right bound, as the hit test does.
  EXPECT_LE(tout.Right - 1, Grille()->Peintre().DroiteBouton(g, bcPlus));
}

TEST_F(GroupesGrille, LaFlecheOuLeBoutonSousLaSourisSAllument) {
  TVelmoListe *g = Grille();
  TypeInfoCumul groupe = Groupe(1);
  groupe.BoutonsCumul = {bcPlus};
  adaptateur_->groupes[10] = groupe;
  g->Repaint();
  const TRect ligne = g->CellRect(0, 1);
  const int milieu = (ligne.Top + ligne.Bottom) / 2;
  const TRect fleche =
      Rect(g->Peintre().GaucheFleche(groupe, true), ligne.Top, g->Peintre().DroiteFleche(groupe), ligne.Bottom);
  const TRect bouton = Rect(g->Peintre().GaucheBouton(groupe, bcPlus), ligne.Top,
                            g->Peintre().DroiteBouton(groupe, bcPlus), ligne.Bottom);
  // The off-screen bitmap keeps the plain row while the highlight appears in the window only, so
  // one differing pixel in the zone means it is lit. The bitmap is first converted to the window's
  // format so that colours compare alike.
  auto allume = [&](const TRect &AZone) {
    const QImage fenetre = g->CopieSurface();
    const QImage bitmap = g->GetBitmapHorsEcran()->Image().convertToFormat(fenetre.format());
    for (int y = AZone.Top; y < AZone.Bottom; ++y)
      for (int x = AZone.Left; x <= AZone.Right; ++x)
        if (fenetre.pixelColor(x, y) != bitmap.pixelColor(x, y)) return true;
    return false;
  };
  struct Cas {
    const char *nom;
    int x;
    TRect zone;
  };
  // Goes from button to arrow and back, so each move has to put out the zone just left as well as
  // light the new one.
  for (const Cas &k :
       {Cas{"the button", bouton.Left + 2, bouton}, Cas{"the arrow", fleche.Left + 1, fleche},
        Cas{"the button again", bouton.Right - 1, bouton}}) {
    SCOPED_TRACE(k.nom);
    g->SuivreSouris(TShiftState{}, k.x, milieu);
    EXPECT_EQ(g->FZoneCumulChaude, k.zone);
    EXPECT_EQ(g->GetCursor(), 25);
    EXPECT_NE(g->GetDrapeauxSurvol() & 32, 0);
    EXPECT_TRUE(allume(k.zone));
    EXPECT_FALSE(allume(k.zone == bouton ? fleche : bouton));
  }
  // Past the buttons: the row is plain again.
  g->SuivreSouris(TShiftState{}, g->CellRect(2, 1).Left + 5, milieu);
  EXPECT_TRUE(g->FZoneCumulChaude.IsEmpty());
  EXPECT_EQ(g->GetCursor(), g->GetNormalCursor());
  // Scans from 0 to past the last button, hence both zones at once: nothing may stay lit once the
  // pointer has left.
  EXPECT_FALSE(allume(Rect(0, ligne.Top, g->Peintre().FinBoutons(groupe) + 1, ligne.Bottom)));
}

TEST_F(GroupesGrille, UnTitreNAPasDeFlecheEtSesBoutonsCommencentALaMarge) {
  TypeInfoCumul g = Groupe(1);
  g.DessinCumul = dcTitre;
  g.BoutonsCumul = {bcPlus};
  adaptateur_->groupes[10] = g;
  Grille()->Repaint();
  // Equal edges mean an arrow of no width, which is why the buttons of a title start at the
  // margin.
  EXPECT_EQ(Grille()->Peintre().DroiteFleche(g), Grille()->Peintre().GaucheFleche(g, true));
  EXPECT_EQ(Grille()->Peintre().GaucheBouton(g, bcPlus), Grille()->GetMargeTexte());
  TRect zone;
  // Called directly to see the zone it hands back: empty, so nothing can be hit, yet with its left
  // side placed at the margin.
  Grille()->Peintre().DessinerFleche(*Grille()->GetBitmapHorsEcran()->GetCanvas(), 10, zone, false, {}, g,
                           Grille()->CellRect(0, 1));
  EXPECT_TRUE(zone.IsEmpty());
  EXPECT_EQ(zone.Left, Grille()->GetMargeTexte());
}

}  // namespace groupes_grille_test
