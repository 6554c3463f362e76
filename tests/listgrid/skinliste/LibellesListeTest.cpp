// The bottom captions (texts the list writes, the application's texts and colours), the free
// zone under the grid, the sort criteria moved to a column, and what the list paints itself.
#include <gtest/gtest.h>

#include <vector>

#include "controls/boutons/QvLabel.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"

namespace {

using outils_skinliste::SkinListe;

TEST_F(SkinListe, LeLibelleDeSelectionCompteLesCellulesOuLeBloc) {
  liste_->SetRowCount(6);
  liste_->SetColCount(4);
  TListOptions o = liste_->GetOptions();
  o.Include(goCellSelect);
  liste_->SetOptions(o);
  TQvLabel *label = liste_->GetLibelleSelection()->GetLabel();
  const struct {
    std::vector<TListCoord> Cellules;
    const char *Texte;
  } cas[] = {
      {{{1, 1}, {1, 2}, {1, 3}}, "3"},
      {{{1, 1}, {2, 1}, {3, 1}}, "3"},
      {{{1, 1}, {2, 1}, {1, 2}, {2, 2}}, "2x2"},
      {{{1, 1}, {2, 2}, {3, 2}}, "2x3"},
      // Runs of one column whose rows overlap those of another, and a cell listed twice: rows
      // and columns still counted once each.
      {{{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {2, 4}, {1, 2}}, "4x2"},
      {{{1, 1}, {1, 2}, {2, 4}, {2, 5}}, "4x2"},
      {{{1, 1}, {1, 1}}, "2"},
  };
  for (const auto &c : cas) {
    Grille()->CellulesSelectionnees().assign(c.Cellules.begin(), c.Cellules.end());
    liste_->MettreAJourLibelles();
    EXPECT_EQ(label->GetCaption(), QString::fromLatin1(c.Texte));
    EXPECT_EQ(label->GetColor(), Grille()->CouleurFocus()) << "a selection shows its colour";
  }
  Grille()->CellulesSelectionnees().clear();
  liste_->MettreAJourLibelles();
  EXPECT_EQ(label->GetColor(), TColor(0x808080));
  EXPECT_EQ(label->GetFont()->GetColor(), TColor(clBlack));
}

TEST_F(SkinListe, UnLibelleGardeLeTexteEtLesCouleursDeLApplication) {
  TInfosLibelle *ext = liste_->GetLibelleExtraction();
  TQvLabel *label = ext->GetLabel();
  liste_->SetRowCount(11);
  liste_->MettreAJourLibelles();
  EXPECT_EQ(label->GetCaption(), QStringLiteral("10"));
  EXPECT_EQ(label->GetColor(), liste_->GetAscenseurH().GetColor()) << "no colour: the bar's";
  ext->SetCustomColor(0x000080);
  EXPECT_EQ(label->GetColor(), TColor(0x000080));
  EXPECT_EQ(label->GetFont()->GetColor(), CouleurTexteContrastee(0x000080));
  ext->SetFontColor(0x00FF00);
  EXPECT_EQ(label->GetFont()->GetColor(), TColor(0x00FF00));
  ext->Automatique = false;
  ext->SetCaption(QStringLiteral("Extraction de la semaine"));
  liste_->SetRowCount(3);
  liste_->MettreAJourLibelles();
  EXPECT_EQ(label->GetCaption(), QStringLiteral("Extraction de la semaine"));
  // The bar made room for the longer text.
  EXPECT_EQ(label->GetWidth(), label->GetCanvas()->TextWidth(label->GetCaption()) + 10);
  ext->SetHint(QStringLiteral("aide"));
  EXPECT_TRUE(label->GetShowHint());
  // Both captions and the scroll bar hidden: the bar goes and the grid takes its room.
  const int bas = Grille()->GetBoundsRect().Bottom;
  liste_->SetScrollBars(TScrollStyle::ssVertical);
  ext->SetVisible(false);
  liste_->GetLibelleSelection()->SetVisible(false);
  EXPECT_FALSE(liste_->GetAscenseurH().GetVisible());
  EXPECT_GT(Grille()->GetBoundsRect().Bottom, bas);
}

TEST_F(SkinListe, LaZoneLibrePrendSaPlaceSousLaGrille) {
  TInfosZoneLibre *zone = liste_->GetZoneLibre();
  const int bas = Grille()->GetBoundsRect().Bottom;
  zone->SetCaption(QStringLiteral("  Une ligne  "));
  EXPECT_EQ(zone->GetCaption(), QStringLiteral("Une ligne"));
  EXPECT_EQ(liste_->GetHauteurZoneLibre(), 0) << "hidden";
  zone->SetVisible(true);
  const int hauteur = int(1.5 * Grille()->GetDefaultRowHeight());
  EXPECT_EQ(liste_->GetHauteurZoneLibre(), hauteur);
  EXPECT_EQ(Grille()->GetBoundsRect().Bottom, bas - hauteur);
  // The comparison is made before trimming: the same text does nothing, with blanks it lays out.
  const int avant = liste_->Dispositions;
  zone->SetCaption(QStringLiteral("Une ligne"));
  EXPECT_EQ(liste_->Dispositions, avant);
  zone->SetCaption(QStringLiteral(" Une ligne "));
  EXPECT_EQ(liste_->Dispositions, avant + 1);
  // The text is painted in the zone, the grid's line closes it above.
  liste_->Repaint();
  const QImage image = liste_->CopieSurface();
  const TRect g = Grille()->GetBoundsRect();
  EXPECT_EQ(CouleurDepuisQt(image.pixelColor(g.Left + 5, g.Bottom)), Grille()->GetCouleurTraits());
  bool encre = false;
  for (int y = g.Bottom + 1; y < g.Bottom + hauteur && !encre; ++y)
    for (int x = 0; x < 80 && !encre; ++x)
      encre = CouleurDepuisQt(image.pixelColor(x, y)) != liste_->GetColor();
  EXPECT_TRUE(encre);
}

TEST_F(SkinListe, LeCadreSuitLaPremiereColonneFixe) {
  const auto pixel = [&](int x, int y) {
    liste_->Repaint();
    return CouleurDepuisQt(liste_->CopieSurface().pixelColor(x, y));
  };
  const TColor traits = Grille()->GetCouleurTraits();
  EXPECT_EQ(pixel(0, 50), traits) << "left frame";
  EXPECT_EQ(pixel(50, 0), traits) << "top frame";
  // The kept first column stands outside the frame.
  liste_->SetPremiereColonneFixe(true);
  EXPECT_NE(pixel(0, 50), traits);
}

TEST_F(SkinListe, UnCritereDeTriEviteLaColonneDeLAutre) {
  AjouterColonnes(4);
  liste_->SetNombreTris(2);
  TCurseurTri &un = liste_->CriteresTri()[0];
  liste_->CriteresTri()[1].FNumeroColonne = 3;
  QStringList proposees;
  liste_->SurAutoriserTri = [&](TComponent *, int, int, const QString &ANom, bool &AAccepte) {
    proposees << ANom;
    AAccepte = ANom != QStringLiteral("C2");
  };
  // C3 is the other criterion's: C2 before it is offered and refused, then C1 taken.
  un.SetNumeroColonne(3);
  EXPECT_EQ(un.GetNumeroColonne(), 1);
  EXPECT_EQ(proposees, (QStringList{QStringLiteral("C2"), QStringLiteral("C1")}));
  EXPECT_EQ(un.FSensTri, 1);
  un.SetNomColonne(QStringLiteral("C4"));
  EXPECT_EQ(un.GetNomColonne(), QStringLiteral("C4"));
  // Nothing qualifies anywhere: the criterion stays; an unknown name changes nothing.
  liste_->SurAutoriserTri = [](TComponent *, int, int, const QString &, bool &AAccepte) {
    AAccepte = false;
  };
  un.SetNumeroColonne(3);
  EXPECT_EQ(un.GetNumeroColonne(), 4);
  un.SetNomColonne(QStringLiteral("X"));
  EXPECT_EQ(un.GetNumeroColonne(), 4);
  un.SetNumeroColonne(9);
  EXPECT_EQ(un.GetNumeroColonne(), 4);
}

}  // namespace
