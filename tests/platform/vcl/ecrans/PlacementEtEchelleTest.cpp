// Forms and controls made at 96 DPI that open on the 144-DPI screen of ecrans.json: a centred
// form is centred with the size it shows with, a grid panel's absolute rows and columns and a
// tool bar's buttons grow with the rest, so that a click anywhere on a button reaches it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/BarreOutils.h"
#include "platform/vcl/standards/PanneauxDisposition.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace placement_echelle {
TPoint Centre(const TRect &R) {
  return Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

// The 144-DPI screen's work area.
TRect ZoneB() {
  return Screen().GetMonitors(1).WorkareaRect;
}

TEST(PlacementEtEchelle, UneFicheCentreeLEstAvecLaTailleQuElleMontre) {
  struct TCas {
    const char *nom;
    TPosition position;
  };
  const TCas cas[] = {
      {"sur sa proprietaire", poOwnerFormCenter},
      {"sur l'ecran de la fiche active", poScreenCenter},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    // The owner opens on the 144-DPI screen and is the active form.
    TForm proprietaire(nullptr);
    proprietaire.SetBounds(ZoneB().Left + 100, 100, 800, 600);
    proprietaire.Show();
    ASSERT_EQ(proprietaire.GetCurrentPPI(), 144);
    auto boite = std::make_unique<TForm>(&proprietaire);
    boite->SetClientWidth(400);
    boite->SetClientHeight(300);
    boite->SetPosition(c.position);
    const TSize taille96 = boite->GetBoundsRect().Size();
    boite->Show();
    EXPECT_EQ(boite->GetCurrentPPI(), 144);
    EXPECT_EQ(boite->GetWidth(), MulDiv(taille96.cx, 144, 96));
    EXPECT_EQ(boite->GetHeight(), MulDiv(taille96.cy, 144, 96));
    const TRect reference =
        c.position == poOwnerFormCenter ? proprietaire.GetBoundsRect() : ZoneB();
    const TPoint attendu = Centre(reference), centre = Centre(boite->GetBoundsRect());
    EXPECT_LE(std::abs(centre.X - attendu.X), 1);
    EXPECT_LE(std::abs(centre.Y - attendu.Y), 1);
  }
}

// A grid of labels and edits in rows of an absolute height: at 144 DPI the rows are as high as
// the edits they hold, so no two of them overlap.
TEST(PlacementEtEchelle, LesCellulesAbsoluesDUneGrilleSuiventLeDpi) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 400, 200);
  auto *grille = new TGridPanel(&fiche);
  grille->SetBevelOuter(bvNone);
  grille->SetParent(&fiche);
  grille->SetAlign(alTop);
  grille->SetHeight(75);
  TCellCollection &colonnes = grille->GetColumnCollection();
  colonnes.Clear();
  colonnes.Add().SetSizeStyle(ssPercent);
  colonnes.GetItem(0).SetValue(100);
  TCellItem &boutons = colonnes.Add();
  boutons.SetSizeStyle(ssAbsolute);
  boutons.SetValue(32);
  TCellCollection &lignes = grille->GetRowCollection();
  lignes.Clear();
  std::vector<TEdit *> saisies;
  for (int i = 0; i < 3; ++i) {
    TCellItem &l = lignes.Add();
    l.SetSizeStyle(ssAbsolute);
    l.SetValue(25);
    auto *e = new TEdit(&fiche);
    e->SetParent(grille);
    e->SetHeight(21);
    grille->GetControlCollection().AddControl(e, 0, i);
    saisies.push_back(e);
  }
  fiche.Show();
  ASSERT_EQ(fiche.GetCurrentPPI(), 96);
  EXPECT_EQ(grille->CellRect(0, 1).Top, 25);

  fiche.SetLeft(ZoneB().Left + 100);
  ASSERT_EQ(fiche.GetCurrentPPI(), 144);
  EXPECT_EQ(grille->CellRect(0, 1).Top, 38);
  EXPECT_EQ(grille->CellRect(1, 0).Left, grille->GetClientWidth() - 48);
  for (size_t i = 1; i < saisies.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(saisies[i]->GetTop(), saisies[i - 1]->GetTop() + saisies[i - 1]->GetHeight());
  }

  // And back: the cells have their sizes again.
  fiche.SetLeft(100);
  ASSERT_EQ(fiche.GetCurrentPPI(), 96);
  EXPECT_EQ(grille->CellRect(0, 1).Top, 25);
  EXPECT_EQ(grille->CellRect(1, 0).Width(), 32);
}

TEST(PlacementEtEchelle, UnClicSurToutLeBoutonDUneBarreAGrandeEchelleLAtteint) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 400, 200);
  auto *barre = new TToolBar(&fiche);
  barre->SetParent(&fiche);
  barre->SetHeight(22);
  barre->SetButtonWidth(71);
  auto *bouton = new TToolButton(&fiche);
  bouton->SetParent(barre);
  int clics = 0;
  bouton->OnClick = [&](TComponent *) { ++clics; };
  fiche.Show();
  fiche.SetLeft(ZoneB().Left + 100);
  ASSERT_EQ(fiche.GetCurrentPPI(), 144);
  EXPECT_EQ(bouton->GetHeight(), 33);
  EXPECT_EQ(bouton->GetWidth(), MulDiv(71, 144, 96));
  // Near each corner, the bottom ones included.
  const TRect r = bouton->GetBoundsRect();
  const TPoint points[] = {Point(r.Left + 2, r.Top + 2), Point(r.Right - 3, r.Top + 2),
                           Point(r.Left + 2, r.Bottom - 3), Point(r.Right - 3, r.Bottom - 3)};
  for (const TPoint &p : points) {
    SCOPED_TRACE(p.Y);
    const int avant = clics;
    outils::Clic(barre, p);
    EXPECT_EQ(clics, avant + 1);
  }
}
}  // namespace placement_echelle
