// The list's two bars on a shown form: skinned panels around the scroll bars, the bottom bar's
// captions and zoom buttons and their layout, scrolling by wheel and thumb, and no scroll under
// an open editor.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace {

using outils_skinliste::SkinListe;

TEST_F(SkinListe, LesBarresSontDesPanneauxQuiTiennentLeursControles) {
  TQvAscenseurVListe &v = liste_->GetAscenseurV();
  TQvAscenseurHListe &h = liste_->GetAscenseurH();
  const struct {
    TControl *Controle;
    TWinControl *Parent;
    const char *Nom;
  } cas[] = {
      {&v, liste_, "AscenseurV"},
      {&h, liste_, "AscenseurH"},
      {liste_->GetBarreVerticale(), &v, "ScrollV"},
      {liste_->GetBarreHorizontale(), &h, "ScrollH"},
      {h.GetLabelExtraction(), &h, "Extraction"},
      {h.GetLabelSelection(), &h, "Selection"},
      {liste_->GetBoutonZoomPlus(), &h, "ZoomPlus"},
      {liste_->GetBoutonZoomMoins(), &h, "ZoomMoins"},
  };
  for (const auto &c : cas) {
    EXPECT_EQ(c.Controle->GetName(), QString::fromLatin1(c.Nom));
    EXPECT_EQ(c.Controle->GetParent(), c.Parent) << c.Nom;
  }
  EXPECT_EQ(v.GetColor(), TColor(0xE2E2E2));
  EXPECT_EQ(h.GetColor(), TColor(0xE2E2E2));
  EXPECT_EQ(v.GetWidth(), liste_->GetLargeurAscenseurV());
  EXPECT_EQ(h.GetHeight(), liste_->GetHauteurAscenseurH());
  EXPECT_EQ(liste_->GetBoutonInterne(bExport)->GetParent(), &v);
  EXPECT_FALSE(liste_->GetBoutonZoomPlus()->GetTabStop());
  EXPECT_EQ(liste_->GetBoutonZoomPlus()->GetCaractere().FCodeChar, char16_t(0xF00E));
  EXPECT_EQ(liste_->GetBoutonZoomMoins()->GetCaractere().FCodeChar, char16_t(0xF010));
  // A click on a zoom button is one zoom step (the grid zooms while its rows overflow).
  liste_->SetRowCount(101);
  liste_->GetBoutonZoomPlus()->Click();
  EXPECT_EQ(Grille()->GetZoom(), 2);
  liste_->GetBoutonZoomMoins()->Click();
  EXPECT_EQ(Grille()->GetZoom(), 1);
}

TEST_F(SkinListe, LaBarreDuBasPlaceLibellesZoomEtBarre) {
  TQvAscenseurHListe &h = liste_->GetAscenseurH();
  TQvLabel *sel = h.GetLabelSelection(), *ext = h.GetLabelExtraction();
  TQvScrollBar *barre = liste_->GetBarreHorizontale();
  TQvFlatBoutonImage *moins = liste_->GetBoutonZoomMoins(), *plus = liste_->GetBoutonZoomPlus();
  liste_->SetColCount(30);
  liste_->SetFixedCols(0);
  // A list wide enough for everything, and one so narrow that the captions give way and the zoom
  // buttons go before the scroll bar shrinks below four of its heights.
  const struct {
    int Largeur;
    bool Zoom;
  } cas[] = {{480, true}, {90, false}};
  for (const auto &c : cas) {
    liste_->SetBounds(0, 0, c.Largeur, 300);
    ASSERT_TRUE(barre->GetEnabled()) << c.Largeur;
    EXPECT_EQ(sel->GetWidth(), sel->GetCanvas()->TextWidth(sel->GetCaption()) + 10);
    EXPECT_EQ(sel->GetBoundsRect().Right, ext->GetLeft()) << "the selection first, no gap";
    EXPECT_EQ(plus->GetVisible(), c.Zoom) << c.Largeur;
    EXPECT_EQ(moins->GetVisible(), c.Zoom) << c.Largeur;
    if (c.Zoom) {
      EXPECT_EQ(sel->GetLeft(), 1);
      EXPECT_LT(ext->GetBoundsRect().Right, moins->GetLeft());
      EXPECT_EQ(plus->GetLeft(), moins->GetBoundsRect().Right + 1);
      EXPECT_EQ(barre->GetLeft(), plus->GetBoundsRect().Right + 1);
    } else {
      EXPECT_LT(barre->GetLeft(), ext->GetBoundsRect().Right) << "the captions are covered";
    }
    EXPECT_GE(barre->GetWidth(), 4 * barre->GetHeight()) << c.Largeur;
    // The scroll bar never runs past the bar's edge.
    EXPECT_EQ(barre->GetBoundsRect().Right, h.GetWidth() - (h.UnPixelEnMoins ? 1 : 0)) << c.Largeur;
  }
}

TEST_F(SkinListe, LaBarreVerticaleSuitLaDerniereColonne) {
  liste_->SetBounds(0, 0, 400, 300);
  const struct {
    int Colonnes;
    bool AuBord;
  } cas[] = {{3, false}, {20, true}};
  for (const auto &c : cas) {
    liste_->SetColCount(c.Colonnes);
    liste_->SetDefaultColWidth(50);
    liste_->Realigner();
    const int x = liste_->GetAscenseurV().GetLeft();
    if (c.AuBord) {
      EXPECT_EQ(x, liste_->GetClientWidth() - liste_->GetLargeurAscenseurV());
      EXPECT_TRUE(liste_->GetBarreHorizontale()->GetEnabled());
    } else {
      // Three columns with their lines between them, framed by one pixel on the left; the
      // bar's edge is the line after the last one.
      EXPECT_EQ(x, 1 + 3 * 50 + 2 * Grille()->GetListLineWidth());
      EXPECT_EQ(Grille()->GetBoundsRect().Right, x);
    }
  }
}

// Each bottom caption is as wide as its text at the resolution the list is scaled to, so that a
// long extraction caption or a count is never cut.
TEST_F(SkinListe, LesLibellesDuBasTiennentLeurTexteAChaqueResolution) {
  TQvAscenseurHListe &h = liste_->GetAscenseurH();
  liste_->SetColCount(30);
  for (int dpi : {96, 144, 192}) {
    SCOPED_TRACE(dpi);
    if (dpi != liste_->GetCurrentPPI()) liste_->ChangeScale(dpi, liste_->GetCurrentPPI());
    liste_->SetBounds(0, 0, 900, 300);
    for (const QString &texte : {QStringLiteral("Options Console Hebergement"),
                                 QStringLiteral("200"), QStringLiteral("0 / 13")}) {
      for (TInfosLibelle *i : {liste_->GetLibelleExtraction(), liste_->GetLibelleSelection()}) {
        i->Automatique = false;
        i->SetCaption(texte);
        TQvLabel *l = i->GetLabel();
        ASSERT_TRUE(l->GetVisible());
        EXPECT_GE(l->GetWidth(), MesurerTexte(l->GetFont(), texte, dpi).cx + dpi / 96)
            << texte.toStdString();
        EXPECT_GE(l->GetHeight(), MesurerTexte(l->GetFont(), texte, dpi).cy) << texte.toStdString();
      }
    }
    EXPECT_LE(h.GetLabelExtraction()->GetBoundsRect().Right, h.GetWidth());
  }
}

// The two bars meet without covering each other, whether the side bar follows the last column or
// stands at the list's edge, at every resolution the list is scaled to.
TEST_F(SkinListe, LesDeuxBarresSeTouchentSansSeChevaucher) {
  const struct {
    int Dpi;
    int Colonnes;
  } cas[] = {{96, 3}, {96, 20}, {144, 3}, {144, 20}, {192, 3}, {192, 20}};
  liste_->SetRowCount(101);
  liste_->SetDefaultColWidth(50);
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << c.Dpi << " dpi, " << c.Colonnes << " colonnes");
    if (c.Dpi != liste_->GetCurrentPPI()) liste_->ChangeScale(c.Dpi, liste_->GetCurrentPPI());
    liste_->SetBounds(0, 0, 480, 380);
    liste_->SetColCount(c.Colonnes);
    liste_->Realigner();
    const TRect v = liste_->GetAscenseurV().GetBoundsRect();
    const TRect h = liste_->GetAscenseurH().GetBoundsRect();
    ASSERT_TRUE(liste_->EstAscenseurVVisible());
    ASSERT_TRUE(liste_->GetAscenseurH().GetVisible());
    EXPECT_FALSE(v.Left < h.Right && h.Left < v.Right && v.Top < h.Bottom && h.Top < v.Bottom)
        << "V " << v.Left << "," << v.Top << "-" << v.Right << "," << v.Bottom << " H " << h.Left
        << "," << h.Top << "-" << h.Right << "," << h.Bottom;
    EXPECT_EQ(h.Right, v.Left) << "nothing between the bars";
    EXPECT_GE(v.Bottom, h.Top) << "the side bar reaches the bottom bar";
    // The bottom bar's scroll bar runs on to the side bar.
    EXPECT_EQ(liste_->GetBarreHorizontale()->GetBoundsRect().Right, h.Width());
  }
}

// The side bar's scroll bar comes when the rows overflow and goes when they fit, without the
// list changing size: it always starts under the last button, never over one.
TEST_F(SkinListe, LaBarreDeDefilementQuiVientSePlaceSousLesBoutons) {
  liste_->SetAvecBoutonRecherche(true);
  liste_->SetAvecBoutonExportCSV(true);
  TQvAscenseurVListe &v = liste_->GetAscenseurV();
  TQvScrollBar *barre = liste_->GetBarreVerticale();
  for (int lignes : {3, 200, 3, 200}) {
    SCOPED_TRACE(lignes);
    liste_->BeginUpdate();
    liste_->SetRowCount(lignes);
    liste_->EndUpdate();
    EXPECT_EQ(barre->GetVisible(), lignes > 3);
    if (!barre->GetVisible()) continue;
    const TRect exporter = liste_->GetBoutonInterne(bExport)->GetBoundsRect();
    EXPECT_GE(barre->GetTop(), exporter.Bottom) << "under the export button";
    EXPECT_EQ(barre->GetTop(), v.HautBarre());
    EXPECT_EQ(barre->GetBoundsRect().Bottom, v.GetHeight() - 1) << "down to the bar's frame";
  }
}

// A hidden first column the grid starts after is no scrolling: the side bar still follows the
// last column, while a real scroll to the right takes it to the list's edge.
TEST_F(SkinListe, UneColonneCacheeAGaucheNEcartePasLaBarreLaterale) {
  liste_->SetBounds(0, 0, 400, 300);
  liste_->SetFixedCols(0);
  liste_->SetDefaultMinColWidth(0);
  liste_->SetColCount(4);
  liste_->SetDefaultColWidth(50);
  liste_->SetColWidth(0, 0);
  const struct {
    const char *Nom;
    int Gauche;
  } cas[] = {{"cachee a gauche", 1}, {"premiere colonne montree", 0}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    Grille()->SetLeftCol(c.Gauche);
    liste_->Realigner();
    const int x = liste_->GetAscenseurV().GetLeft();
    EXPECT_LT(x, liste_->GetClientWidth() - liste_->GetLargeurAscenseurV());
    EXPECT_EQ(Grille()->GetBoundsRect().Right, x);
  }
}

TEST_F(SkinListe, UneColonneDeLargeurNulleGardeSonTraitDansLEtendue) {
  liste_->SetColCount(30);
  liste_->SetFixedCols(1);
  liste_->SetDefaultMinColWidth(0);
  liste_->SetColWidth(5, 0);
  ASSERT_EQ(Grille()->LargeurColonne(5), 0);
  const int trait = Grille()->GetListLineWidth();
  int attendu = 0;
  for (int i = 1; i < 30; ++i) attendu += Grille()->LargeurColonne(i) + trait;
  EXPECT_EQ(liste_->GetAscenseurH().TailleTotale(), attendu - trait);
  // The position counts it too once the grid scrolled past it.
  Grille()->SetLeftCol(7);
  int position = 0;
  for (int i = 1; i < 7; ++i) position += Grille()->LargeurColonne(i) + trait;
  EXPECT_EQ(liste_->GetBarreHorizontale()->GetPosition(), position);
}

TEST_F(SkinListe, UnEditeurOuvertBloqueLeDefilement) {
  liste_->SetRowCount(101);
  TQvScrollBar *barre = liste_->GetBarreVerticale();
  const TPoint piste{barre->GetWidth() / 2, barre->GetHeight() - 5};
  TCrochetsTestsListe::SimulerEditeurOuvert(*Grille(), true);
  outils::Clic(barre, piste);
  EXPECT_EQ(Grille()->GetTopRow(), 1);
  EXPECT_EQ(barre->GetPosition(), 0);
  TCrochetsTestsListe::SimulerEditeurOuvert(*Grille(), false);
  outils::Clic(barre, piste);
  EXPECT_GT(Grille()->GetTopRow(), 1);
}

TEST_F(SkinListe, LaMoletteEtLePouceFontDefilerLaGrille) {
  liste_->SetRowCount(101);
  TQvScrollBar *barre = liste_->GetBarreVerticale();
  const int pas = Grille()->HauteurLigne(5) + Grille()->GetListLineWidth();
  outils::Molette(Grille(), TPoint{20, 60}, -WHEEL_DELTA);
  const int apresMolette = Grille()->GetTopRow();
  EXPECT_GT(apresMolette, 1);
  EXPECT_EQ(barre->GetPosition(), (apresMolette - 1) * pas) << "the thumb follows the wheel";

  Grille()->SetTopRow(1);
  int debuts = 0, fins = 0;
  TComponent *emetteur = nullptr;
  liste_->OnBeginScroll = [&](TComponent *ASender) {
    ++debuts;
    emetteur = ASender;
  };
  liste_->OnEndScroll = [&](TComponent *) { ++fins; };
  const int x = barre->GetWidth() / 2;
  outils::Souris(barre, QEvent::MouseButtonPress, TPoint{x, 3});
  for (int y : {20, 60, 100}) outils::Souris(barre, QEvent::MouseMove, TPoint{x, y});
  outils::Souris(barre, QEvent::MouseButtonRelease, TPoint{x, 100});
  EXPECT_EQ(debuts, 1);
  EXPECT_EQ(fins, 1);
  EXPECT_EQ(emetteur, &liste_->GetAscenseurV());
  EXPECT_GT(Grille()->GetTopRow(), 1);
  // The end of the gesture puts the thumb at the first visible row's start (the bar keeps it
  // within its last page).
  EXPECT_EQ(barre->GetPosition(), std::min((Grille()->GetTopRow() - 1) * pas,
                                           barre->GetMax() - barre->GetPageSize() + 1));
}

}  // namespace
