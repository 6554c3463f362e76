// The current DPI is the main form's, else the primary screen's (144 here); values scale by
// truncation toward zero at 96, 120, 144 and 192 DPI, and the target size of a check box follows
// its control from one screen to another.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
// Each screen's left edge (see ecran144.json).
struct TEcran {
  int Gauche, Dpi;
};
constexpr TEcran Ecrans[] = {{0, 144}, {1920, 96}, {3200, 120}, {4800, 192}};

class EchelleDPI : public ::testing::Test {
 protected:
  void SetUp() override { FApplication = std::make_unique<TApplication>(); }
  void TearDown() override {
    FFiche.reset();
    FApplication.reset();
  }
  // The main form, on the screen starting at AGauche.
  TWinControl &FichePrincipaleSur(int AGauche) {
    if (!FFiche) {
      FFiche = std::make_unique<TForm>(nullptr);
      FFiche->SetBounds(AGauche + 100, 100, 200, 100);
      FApplication->SetMainForm(FFiche.get());
    }
    FFiche->SetBounds(AGauche + 100, 100, FFiche->GetWidth(), FFiche->GetHeight());
    return *FFiche;
  }
  std::unique_ptr<TApplication> FApplication;
  std::unique_ptr<TForm> FFiche;
};

TEST_F(EchelleDPI, SansFichePrincipaleLEcranPrincipalDonneLeDpi) {
  EXPECT_EQ(DPIEcran(), 144);
  EXPECT_TRUE(EstHautDPI());
  EXPECT_EQ(MettreALEchelle(20), 30);
  EXPECT_EQ(HauteurCaseMenu(), GetSystemMetricsForDpi(SM_CYMENUCHECK, 144));
}

TEST_F(EchelleDPI, LaFichePrincipaleDonneLeDpiDeSonEcran) {
  struct TCas {
    int Dpi, Vingt, SoixanteNeuf, Un;
  };
  for (const TCas &c :
       {TCas{96, 20, 69, 1}, TCas{120, 25, 86, 1}, TCas{144, 30, 103, 1}, TCas{192, 40, 138, 2}}) {
    SCOPED_TRACE(c.Dpi);
    for (const TEcran &e : Ecrans)
      if (e.Dpi == c.Dpi) FichePrincipaleSur(e.Gauche);
    ASSERT_EQ(FFiche->GetCurrentPPI(), c.Dpi);
    EXPECT_EQ(DPIEcran(), c.Dpi);
    EXPECT_EQ(EstHautDPI(), c.Dpi > 96);
    EXPECT_EQ(MettreALEchelle(20), c.Vingt);
    EXPECT_EQ(EcartStandardDPI(), c.Vingt);
    EXPECT_EQ(MettreALEchelle(69), c.SoixanteNeuf);
    EXPECT_EQ(MettreALEchelle(1), c.Un);
    EXPECT_EQ(HauteurCaseMenu(), GetSystemMetricsForDpi(SM_CYMENUCHECK, c.Dpi));
    // By the default font's real height of "0" against its 14 pixels at 96 DPI; unchanged at 96
    // DPI whatever that height is.
    TFont police;
    InitialiserPoliceDefaut(&police);
    const int hauteur0 = MesurerTexte(&police, QStringLiteral("0"), c.Dpi).cy;
    EXPECT_EQ(MettreALEchelleSelonPolice(1000),
              c.Dpi == 96 ? 1000 : static_cast<int>(1000 * (hauteur0 / 14.0)));
  }
}

TEST(EchelleDPIValeurs, TronqueeVersZeroSansArrondir) {
  struct TCas {
    int Valeur, Dpi, Attendu;
  };
  for (const TCas &c : {TCas{-7, 120, -8}, TCas{69, 120, 86}, TCas{-69, 120, -86}, TCas{1, 120, 1},
                        TCas{-1, 144, -1}, TCas{7, 100, 7}, TCas{0, 192, 0}, TCas{20, 96, 20},
                        TCas{1000000, 192, 2000000}}) {
    SCOPED_TRACE(testing::Message() << c.Valeur << "@" << c.Dpi);
    EXPECT_EQ(MettreALEchelleDPI(c.Valeur, c.Dpi), c.Attendu);
  }
}

TEST_F(EchelleDPI, LaTailleCibleSuitLeDpiDuControle) {
  TWinControl &fiche = FichePrincipaleSur(1920);
  TypeTailleCibleDPI cible = TypeTailleCibleDPI::Create(&fiche);
  EXPECT_EQ(cible.BasePPILargeur, 96);
  EXPECT_EQ(cible.GetLargeur(), 0);
  cible.SetLargeur(20);
  cible.SetHauteur(13);
  FichePrincipaleSur(4800);
  EXPECT_EQ(cible.GetLargeur(), 40);
  EXPECT_EQ(cible.GetHauteur(), 26);
  // Set at 192 DPI, read at 120: the base follows the setting.
  cible.SetLargeur(40);
  FichePrincipaleSur(3200);
  EXPECT_EQ(cible.GetLargeur(), 25);
  EXPECT_EQ(cible.GetHauteur(), 16);
  cible.Reinitialiser();
  EXPECT_EQ(cible.GetLargeur(), 0);
  EXPECT_EQ(cible.GetHauteur(), 0);
  EXPECT_EQ(cible.LargeurCible, 0);
  EXPECT_EQ(cible.HauteurCible, 0);
}
}  // namespace
