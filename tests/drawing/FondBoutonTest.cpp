// The face of an image button in each of its six states, in both themes, with and without its
// border, read back pixel by pixel.
#include <gtest/gtest.h>

#include "core/systeme/OptionsDynamiques.h"
#include "drawing/QvDraw6Etats.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
constexpr TColor Face = 0x123456;
constexpr TColor FondDonne = 0x00AA00;
constexpr TColor Autour = 0xFF00FF;

struct TCas {
  bool Sombre;
  EnumFBITypeImage Etat;
  TColor FaceDonnee, Fond;
  TColor Police, Pinceau, Crayon;
};

class FondBouton : public ::testing::TestWithParam<TCas> {
 protected:
  void TearDown() override { OptionsLibrairies().GestionThemesVCL.ModeSombre = false; }
};

TEST_P(FondBouton, FaceEtBordureSelonLEtatEtLeTheme) {
  const TCas &c = GetParam();
  OptionsLibrairies().GestionThemesVCL.ModeSombre = c.Sombre;
  for (bool bordure : {false, true}) {
    SCOPED_TRACE(bordure);
    TBitmap bitmap(20, 20);
    TCanvas &canvas = *bitmap.GetCanvas();
    canvas.GetBrush()->SetColor(Autour);
    canvas.FillRect(Rect(0, 0, 20, 20));
    canvas.GetBrush()->SetStyle(bsClear);  // a text drawn before leaves a clear brush
    DessinerFondBouton(canvas, Rect(2, 2, 18, 18), c.Etat, c.FaceDonnee, clNone, c.Fond, bordure);
    EXPECT_EQ(canvas.GetFont()->GetColor(), c.Police);
    EXPECT_EQ(canvas.GetPixel(10, 10), c.Pinceau);
    EXPECT_EQ(canvas.GetPixel(1, 1), Autour);
    EXPECT_EQ(canvas.GetPixel(18, 18), Autour);
    for (const TPoint &p : {Point(2, 10), Point(17, 10), Point(10, 2), Point(10, 17)})
      EXPECT_EQ(canvas.GetPixel(p.X, p.Y), bordure ? c.Crayon : c.Pinceau) << p.X << "," << p.Y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SixEtats, FondBouton,
    ::testing::Values(
        // Light theme: the pictogram colour 0x4B4B4B, inactive 0xC5C5C5, border 0xC5C5C5.
        TCas{false, FBITI_Normal, Face, clNone, 0x4B4B4B, 0xF8F8F8, 0xC5C5C5},
        TCas{false, FBITI_Normal, Face, FondDonne, 0x4B4B4B, FondDonne, 0xC5C5C5},
        TCas{false, FBITI_Disabled, Face, clNone, 0xC5C5C5, 0xEDEDED, 0xC5C5C5},
        TCas{false, FBITI_Disabled, Face, FondDonne, 0xC5C5C5, FondDonne, 0xC5C5C5},
        TCas{false, FBITI_Click, Face, FondDonne, Face, 0x776E6B, 0x776E6B},
        TCas{false, FBITI_Down, clNone, clNone, 0xFFFFFF, 0x776E6B, 0x776E6B},
        TCas{false, FBITI_MouseOn, Face, FondDonne, 0x4B4B4B, 0xE2E2E2, 0x776E6B},
        TCas{false, FBITI_DownMouseOn, Face, FondDonne, Face, 0x4B4B4B, 0x776E6B},
        // Dark theme: the pictogram colour white, inactive 0x776E6B, border white.
        TCas{true, FBITI_Normal, Face, clNone, 0xFFFFFF, 0xF8F8F8, 0xFFFFFF},
        TCas{true, FBITI_Disabled, Face, clNone, 0x776E6B, 0xEDEDED, 0xFFFFFF},
        TCas{true, FBITI_Click, Face, FondDonne, Face, 0x776E6B, 0xF8F8F8},
        TCas{true, FBITI_Down, Face, clNone, Face, 0x776E6B, 0xF8F8F8},
        TCas{true, FBITI_MouseOn, Face, clNone, 0xFFFFFF, 0x776E6B, 0xE2E2E2},
        TCas{true, FBITI_DownMouseOn, Face, clNone, Face, 0x4B4B4B, 0xE2E2E2}));
}  // namespace
