// GDI+ on a canvas: anti-aliased edges, the pixel offset modes, hatch patterns on device
// pixels, clockwise arcs, ARGB colours.
#include <gtest/gtest.h>

#include "platform/vcl/graphique/GdiPlus.h"
#include "tests/platform/vclgraphique/Pixels.h"

namespace {

// Draws through TGPGraphics on the handle of a bitmap's canvas, then reads the pixels back as rows
// of characters or as an inked rectangle. In those rows '?' stands for a blended colour, which is
// how smoothing and half-pixel shifts are detected. Several tests select the half-pixel offset
// mode first, so that whole coordinates fall on pixel edges. The last one alternates GDI+ and
// canvas drawing on one handle, to see that neither disturbs the other.
constexpr ARGB Rouge = MakeARGB(255, 255, 0, 0);
constexpr ARGB Noir = MakeARGB(255, 0, 0, 0);
constexpr ARGB Blanc = MakeARGB(255, 255, 255, 255);

int PixelsIntermediaires(const TBitmap &B) {
  int n = 0;
  for (const std::string &l : pixels::Lignes(B))
    n += static_cast<int>(std::count(l.begin(), l.end(), '?'));
  return n;
}

TEST(GdiPlus, UneEllipseLisseeADesPixelsDeBordIntermediaires) {
  auto b = pixels::Bitmap32(20, 20);
  TGPGraphics g(b->GetCanvas()->GetHandle());
  g.SetSmoothingMode(SmoothingModeAntiAlias8x8);
  g.SetPixelOffsetMode(PixelOffsetModeHalf);
  ASSERT_EQ(g.FillEllipse(TGPSolidBrush(Rouge), 2, 2, 16, 16), Ok);
  // A loose threshold: the test wants a blended edge, not a given number of such pixels.
  EXPECT_GT(PixelsIntermediaires(*b), 8);
  EXPECT_EQ(pixels::Lignes(*b)[10][10], 'R');
  EXPECT_EQ(pixels::Lignes(*b)[0][0], '.');
  // Without smoothing, the same ellipse has only its two colours.
  auto net = pixels::Bitmap32(20, 20);
  TGPGraphics gn(net->GetCanvas()->GetHandle());
  gn.FillEllipse(TGPSolidBrush(Rouge), 2, 2, 16, 16);
  EXPECT_EQ(PixelsIntermediaires(*net), 0);
}

TEST(GdiPlus, LeModeDemiPixelEstLeModeleDeQtEtLeModeZeroLeDecaleDUnDemiPixel) {
  const struct {
    PixelOffsetMode Mode;
    bool Net;
  } cas[] = {{PixelOffsetModeHalf, true},
             {PixelOffsetModeHighQuality, true},
             {PixelOffsetModeDefault, false},
             {PixelOffsetModeNone, false}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Mode);
    auto b = pixels::Bitmap32(10, 10);
    TGPGraphics g(b->GetCanvas()->GetHandle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetPixelOffsetMode(c.Mode);
    g.FillRectangle(TGPSolidBrush(Rouge), 2, 2, 4, 4);
    if (c.Net) {
      EXPECT_EQ(PixelsIntermediaires(*b), 0);
      EXPECT_EQ(pixels::Encre(*b), Rect(2, 2, 6, 6));
    } else {
      // Shifted by half a pixel, the square spans 2.5 to 6.5: columns 2 and 6 are half covered and
      // 3..5 full. Row 4 lies clear of the top and bottom edges, so it shows blending at its two
      // ends alone.
      EXPECT_EQ(pixels::Encre(*b), Rect(2, 2, 7, 7));
      EXPECT_EQ(pixels::Lignes(*b)[4].substr(2, 5), "?RRR?");
    }
  }
}

TEST(GdiPlus, LaHachure21EstUnMotifHuitSurHuitAlignesurLesPixels) {
  auto b = pixels::Bitmap32(16, 8);
  TGPGraphics g(b->GetCanvas()->GetHandle());
  g.SetPixelOffsetMode(PixelOffsetModeHalf);
  TGPHatchBrush hachure(HatchStyleDarkUpwardDiagonal, Noir, Blanc);
  ASSERT_EQ(hachure.GetLastStatus(), Ok);
  // Sixteen columns show the eight-pixel tile twice, so a wrong repeat would show as well.
  g.FillRectangle(hachure, 0, 0, 16, 8);
  const std::vector<std::string> attendu = {
      "..##..##..##..##", ".##..##..##..##.", "##..##..##..##..", "#..##..##..##..#",
      "..##..##..##..##", ".##..##..##..##.", "##..##..##..##..", "#..##..##..##..#"};
  EXPECT_EQ(pixels::Lignes(*b), attendu);
  EXPECT_EQ(TGPHatchBrush(40, Noir, Blanc).GetLastStatus(), InvalidParameter);
}

TEST(GdiPlus, LesArcsTournentDansLeSensDesAiguillesDUneMontre) {
  auto b = pixels::Bitmap32(22, 22);
  TGPGraphics g(b->GetCanvas()->GetHandle());
  g.SetPixelOffsetMode(PixelOffsetModeHalf);
  TGPGraphicsPath chemin;
  // From three o'clock a quarter turn: the bottom-right quarter.
  chemin.AddArc(1, 1, 20, 20, 0, 90);
  // The arc goes from (21, 11) to (11, 21) around the centre (11, 11). This line returns to the
  // centre and CloseFigure joins it to the arc's start, making a pie slice.
  chemin.AddLine(11, 21, 11, 11);
  chemin.CloseFigure();
  g.FillPath(TGPSolidBrush(Rouge), chemin);
  const auto l = pixels::Lignes(*b);
  EXPECT_EQ(l[16][16], 'R');
  EXPECT_EQ(l[5][16], '.');
  EXPECT_EQ(l[16][5], '.');
  EXPECT_EQ(l[5][5], '.');
}

TEST(GdiPlus, UnCrayonARGBSeMelangeAuFondEtLEtatDuPeintreEstRestaure) {
  auto b = pixels::Bitmap32(10, 3);
  TCanvas &c = *b->GetCanvas();
  TGPGraphics g(c.GetHandle());
  TGPPen crayon(MakeARGB(128, 0, 0, 0), 1);
  g.SetPixelOffsetMode(PixelOffsetModeHalf);
  // With the half-pixel mode, a line one pixel wide centred on 1.5 covers row 1 exactly. Black at
  // alpha 128 over white leaves 255 - 128 = 127.
  g.DrawLine(crayon, 0, 1.5f, 10, 1.5f);
  EXPECT_NEAR(qRed(b->Image().pixel(5, 1)), 127, 1);
  // The canvas draws as before: no anti-aliasing left behind.
  c.GetPen()->SetColor(clRed);
  c.MoveTo(0, 0);
  c.LineTo(7, 2);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  // Even a line of no length, drawn with smoothing on, must not leave the painter smoothed for the
  // LineTo that follows.
  g.DrawLine(crayon, 0, 0, 0, 0);
  c.LineTo(0, 2);
  const auto l = pixels::Lignes(*b);
  // Row 1 is skipped because it holds the grey of the translucent line.
  for (size_t y : {size_t{0}, size_t{2}}) {
    EXPECT_EQ(l[y].find_first_not_of(".R"), std::string::npos) << l[y];
  }
  EXPECT_EQ(TGPGraphics(nullptr).DrawLine(crayon, 0, 0, 1, 1), GenericError);
}

}  // namespace
