// Controls and forms prepared for the own skin: no parent background, the style elements asked,
// the owned sizes at 96 DPI; a form without themed frames loses its style elements with one
// recreation of its window, and starts at 96 DPI with the default font 11 pixels high.
#include <gtest/gtest.h>

#include <memory>

#include "core/objets/RestrictionsApiWindows.h"
#include "core/systeme/OptionsDynamiques.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
class TFicheComptee : public TForm {
 public:
  using TForm::TForm;
  int Creations = 0;

 protected:
  void CreateWnd() override {
    ++Creations;
    TForm::CreateWnd();
  }
};

class StyleFiche : public ::testing::Test {
 protected:
  void SetUp() override { FApplication = std::make_unique<TApplication>(); }
  void TearDown() override {
    OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
    FApplication.reset();
  }
  std::unique_ptr<TApplication> FApplication;
};

TEST_F(StyleFiche, SansCadreThematiseLaFichePerdSesElementsEnEtantRecreeeUneFois) {
  EvaluerRestrictionsApiWindows();
  ASSERT_TRUE(RestrictionsApiWindows().SansThemeZoneNCFenetres);
  TFicheComptee fiche(nullptr);
  fiche.SetStyleElements(StylesTous);
  fiche.GetHandle();
  ASSERT_EQ(fiche.Creations, 1);
  fiche.SetPixelsPerInch(144);
  fiche.SetControlStyle(fiche.GetControlStyle() + TControlStyle{csParentBackground});
  OptionsLibrairies().GestionThemesVCL.ModeSombre = true;
  InitialiserStyleFiche(&fiche);
  EXPECT_EQ(fiche.GetStyleElements(), StylesAucun);
  EXPECT_EQ(fiche.Creations, 2);
  EXPECT_FALSE(fiche.GetControlStyle().Contains(csParentBackground));
  EXPECT_EQ(fiche.GetColor(), 0x000000);
  EXPECT_EQ(fiche.GetPixelsPerInch(), 96);
  EXPECT_EQ(fiche.GetFont()->GetName(), QStringLiteral("Arial"));
  EXPECT_EQ(fiche.GetFont()->GetHeight(), -11);
  EXPECT_EQ(fiche.GetFont()->GetColor(), 0xFFFFFF);
  // Already without style elements: nothing to recreate.
  InitialiserStyleFiche(&fiche);
  EXPECT_EQ(fiche.Creations, 2);
  // A form without a window yet is not given one.
  TFicheComptee sansFenetre(nullptr);
  InitialiserStyleFiche(&sansFenetre);
  EXPECT_EQ(sansFenetre.Creations, 0);
  EXPECT_EQ(sansFenetre.GetStyleElements(), StylesAucun);
  InitialiserStyleFiche(nullptr);
}

TEST_F(StyleFiche, SaisiesEtBoutonsALeurTailleEtLeursElements) {
  TForm fiche(nullptr);
  auto *saisie = new TButton(&fiche);
  saisie->SetParent(&fiche);
  saisie->SetBounds(5, 7, 100, 40);
  saisie->SetControlStyle(saisie->GetControlStyle() + TControlStyle{csParentBackground});
  InitialiserControleSaisie(saisie, StylesBordure);
  EXPECT_EQ(saisie->GetBoundsRect(), Bounds(5, 7, 60, 20));
  EXPECT_EQ(saisie->GetStyleElements(), StylesBordure);
  EXPECT_FALSE(saisie->GetControlStyle().Contains(csParentBackground));
  auto *bouton = new TButton(&fiche);
  bouton->SetParent(&fiche);
  bouton->SetBounds(11, 13, 10, 10);
  InitialiserBouton(bouton);
  EXPECT_EQ(bouton->GetBoundsRect(), Bounds(11, 13, 69, 22));
  EXPECT_EQ(bouton->GetStyleElements(), StylesClientBordure);
  PreparerStyleControle(bouton, StylesTous);
  EXPECT_EQ(bouton->GetStyleElements(), StylesTous);
  EXPECT_EQ(bouton->GetBoundsRect(), Bounds(11, 13, 69, 22));
  InitialiserControleSaisie(nullptr, StylesTous);
  InitialiserBouton(nullptr);
  PreparerStyleControle(nullptr, StylesAucun);
}
}  // namespace
