// Shapes and lines on a 32-bit bitmap follow GDI's edge rules: a shape covers Left..Right-1,
// a line leaves out its last pixel, a wide pen is centred on the outline, no pen fills one
// pixel less, a plain ellipse has no intermediate edge colours.
#include <functional>

#include <gtest/gtest.h>

#include "platform/vcl/graphique/ContexteGdi.h"
#include "tests/platform/vclgraphique/Pixels.h"

namespace {

// Draws with a TCanvas on small bitmaps and compares the result pixel by pixel. The table pairs a
// drawing function with the picture it must leave, one string per row and one character per
// column: R is red, B is blue and a dot is untouched background. The parameterized test runs an
// entry on a fresh 10 by 7 bitmap, so no pen, brush or position carries over. The separate tests
// compute the expected pixels of axis lines under clipping and pen modes, or check a bitmap that
// was given no size.
struct TCasForme {
  const char *Nom;
  std::function<void(TCanvas &)> Dessiner;
  std::vector<std::string> Attendu;
};

void PrintTo(const TCasForme &ACas, std::ostream *AFlux) {
  *AFlux << ACas.Nom;
}

// Red pen against blue brush lets a picture tell outline from fill. Neither the brush's style nor
// the pen's mode is set here, so a case that needs another one sets it itself.
void Preparer(TCanvas &C, int ALargeurCrayon, TPenStyle AStyle = psSolid) {
  C.GetPen()->SetColor(clRed);
  C.GetPen()->SetWidth(ALargeurCrayon);
  C.GetPen()->SetStyle(AStyle);
  C.GetBrush()->SetColor(clBlue);
}

const TCasForme CasFormes[] = {
    {"Rectangle crayon 1",
     [](TCanvas &C) {
       Preparer(C, 1);
       C.Rectangle(1, 1, 7, 6);
     },
     {"..........", ".RRRRRR...", ".RBBBBR...", ".RBBBBR...", ".RBBBBR...", ".RRRRRR...",
      ".........."}},
    {"Rectangle crayon 3 centre sur le contour",
     [](TCanvas &C) {
       Preparer(C, 3);
       // The outline runs on columns 2 and 8 and rows 1 and 6, and the pen adds one pixel on both
       // sides: columns 1..3 and 7..9 are red, 4..6 blue. The bottom edge would reach row 7, which
       // the bitmap does not have.
       C.Rectangle(2, 1, 9, 7);
     },
     {".RRRRRRRRR", ".RRRRRRRRR", ".RRRRRRRRR", ".RRRBBBRRR", ".RRRBBBRRR", ".RRRRRRRRR",
      ".RRRRRRRRR"}},
    {"Rectangle crayon 2 a l'interieur du cadre",
     [](TCanvas &C) {
       Preparer(C, 2, psInsideFrame);
       // With psInsideFrame the two pixels of the pen stay within columns 1..7 and rows 1..6,
       // which leaves blue on columns 3..5 and rows 3..4.
       C.Rectangle(1, 1, 8, 7);
     },
     {"..........", ".RRRRRRR..", ".RRRRRRR..", ".RRBBBRR..", ".RRBBBRR..", ".RRRRRRR..",
      ".RRRRRRR.."}},
    {"Rectangle sans crayon : un pixel de moins a droite et en bas",
     [](TCanvas &C) {
       Preparer(C, 1, psClear);
       // With a pen this would cover columns 1..4 and rows 1..3; without one, the fill stops at
       // column 3 and row 2.
       C.Rectangle(1, 1, 5, 4);
     },
     {"..........", ".BBB......", ".BBB......", "..........", "..........", "..........",
      ".........."}},
    {"Lignes jointes sans leur dernier point",
     [](TCanvas &C) {
       Preparer(C, 1);
       C.MoveTo(1, 1);
       C.LineTo(6, 1);
       // The first line stops at column 5, so the corner (6, 1) is set by this one, as its first
       // point. It ends in turn at row 4.
       C.LineTo(6, 5);
     },
     {"..........", ".RRRRRR...", "......R...", "......R...", "......R...", "..........",
      ".........."}},
    {"Diagonale sans son dernier point",
     [](TCanvas &C) {
       Preparer(C, 1);
       C.MoveTo(0, 0);
       C.LineTo(4, 4);
     },
     {"R.........", ".R........", "..R.......", "...R......", "..........", "..........",
      ".........."}},
    {"Polyligne",
     [](TCanvas &C) {
       Preparer(C, 1);
       const TPoint points[] = {{1, 5}, {1, 1}, {5, 1}};
       // The joint (1, 1) is drawn, while the end point (5, 1) is left out as LineTo would: row 1
       // stops at column 4.
       C.Polyline(points);
     },
     {"..........", ".RRRR.....", ".R........", ".R........", ".R........", ".R........",
      ".........."}},
    {"Polygone ferme et rempli",
     [](TCanvas &C) {
       Preparer(C, 1);
       const TPoint points[] = {{1, 1}, {7, 1}, {7, 5}, {1, 5}};
       // The outline passes through its points, so column 7 and row 5 are drawn, where a Rectangle
       // with Right 7 and Bottom 5 would stop one pixel before.
       C.Polygon(points);
     },
     {"..........", ".RRRRRRR..", ".RBBBBBR..", ".RBBBBBR..", ".RBBBBBR..", ".RRRRRRR..",
      ".........."}},
    {"Ellipse sans pixel intermediaire",
     [](TCanvas &C) {
       Preparer(C, 1);
       C.Ellipse(0, 0, 9, 7);
     },
     {"..RRRRR...", ".RBBBBBR..", "RBBBBBBBR.", "RBBBBBBBR.", "RBBBBBBBR.", ".RBBBBBR..",
      "..RRRRR..."}},
    {"FillRect ne couvre pas Right ni Bottom",
     [](TCanvas &C) {
       C.GetBrush()->SetColor(clRed);
       C.FillRect(Rect(2, 2, 5, 4));
     },
     {"..........", "..........", "..RRR.....", "..RRR.....", "..........", "..........",
      ".........."}},
    {"FrameRect d'un pixel a la couleur du pinceau",
     [](TCanvas &C) {
       C.GetBrush()->SetColor(clRed);
       C.FrameRect(Rect(1, 1, 6, 5));
     },
     {"..........", ".RRRRR....", ".R...R....", ".R...R....", ".RRRRR....", "..........",
      ".........."}},
    {"Pointille d'un pixel : trois dessines, trois sautes",
     [](TCanvas &C) {
       Preparer(C, 1, psDot);
       C.MoveTo(0, 3);
       // Columns 0..2 and 6..8 are drawn; column 9 begins the second gap.
       C.LineTo(10, 3);
     },
     {"..........", "..........", "..........", "RRR...RRR.", "..........", "..........",
      ".........."}},
    {"Crayon transparent : seul le pinceau dessine l'ellipse",
     [](TCanvas &C) {
       Preparer(C, 1, psClear);
       // Preparer leaves the brush able to fill, so it must be cleared too for both shapes to
       // leave the bitmap empty.
       C.GetBrush()->SetStyle(bsClear);
       C.Ellipse(0, 0, 9, 7);
       C.Rectangle(0, 0, 9, 7);
     },
     {"..........", "..........", "..........", "..........", "..........", "..........",
      ".........."}},
};

class Formes : public ::testing::TestWithParam<TCasForme> {};

TEST_P(Formes, SuiventLesReglesDeBordDeGdi) {
  auto bitmap = pixels::Bitmap32(10, 7);
  GetParam().Dessiner(*bitmap->GetCanvas());
  EXPECT_EQ(pixels::Lignes(*bitmap), GetParam().Attendu);
}

INSTANTIATE_TEST_SUITE_P(Canvas, Formes, ::testing::ValuesIn(CasFormes),
                         [](const auto &info) { return "Cas" + std::to_string(info.index); });

TEST(Canvas, LeStyleTraitIgnoreAuDelaDUnPixelDessinePlein) {
  auto bitmap = pixels::Bitmap32(10, 7);
  TCanvas &c = *bitmap->GetCanvas();
  Preparer(c, 2, psDot);
  c.MoveTo(0, 3);
  c.LineTo(9, 3);
  const std::string ligne = pixels::Lignes(*bitmap)[3];
  // A one-pixel psDot would leave gaps of three pixels in this range. The ends are not compared,
  // as the test is about the style and not about where a wide line stops.
  EXPECT_EQ(ligne.substr(1, 7), "RRRRRRR");
}

// A one-pixel line along an axis, in either direction and of any length (one pixel, or taller
// than Qt draws row by row on one thread), sets exactly the pixels from its first point up to,
// not including, its last: on both depths of bitmap, through the pen's mode, inside the clipping
// only, a hole in the clipping included.
TEST(Canvas, UneLigneDAxeSArreteAvantSonDernierPointPartout) {
  constexpr int L = 12, H = 150;
  // Some segments run backwards, some hold a single pixel, and some start or end outside the
  // bitmap, where the part inside must still be drawn.
  const std::pair<TPoint, TPoint> segments[] = {
      {{1, 3}, {9, 3}},      {{9, 5}, {1, 5}},      {{4, 0}, {4, 149}},  {{6, 148}, {6, 1}},
      {{3, 7}, {4, 7}},      {{7, 9}, {7, 8}},      {{0, 11}, {12, 11}}, {{5, -5}, {5, 160}},
      {{10, 140}, {10, 20}}, {{-3, 145}, {20, 145}}};
  for (const TPixelFormat format : {pf24bit, pf32bit})
    for (const TPenMode mode : {pmCopy, pmXor})
      for (const int decoupe : {0, 1, 2})
        for (const auto &[a, b] : segments) {
          SCOPED_TRACE(testing::Message()
                       << "format " << int(format) << ", mode " << int(mode) << ", découpe "
                       << decoupe << ", de " << a.X << "," << a.Y << " à " << b.X << "," << b.Y);
          TBitmap bitmap;
          bitmap.SetPixelFormat(format);
          bitmap.SetSize(L, H);
          TCanvas &c = *bitmap.GetCanvas();
          c.GetBrush()->SetColor(clWhite);
          c.FillRect(Rect(0, 0, L, H));
          // The clipping comes after the white fill, otherwise the pixels outside it would not be
          // white. Case 2 applies both calls: columns 2..9 and rows 2..139, less a hole on columns
          // 3..7 and rows 50..59.
          if (decoupe >= 1) IntersectClipRect(c.GetHandle(), 2, 2, 10, 140);
          if (decoupe == 2) ExcludeClipRect(c.GetHandle(), 3, 50, 8, 60);
          Preparer(c, 1);
          c.GetPen()->SetMode(mode);
          c.MoveTo(a.X, a.Y);
          c.LineTo(b.X, b.Y);
          const QImage &image = bitmap.Image();
          int fautes = 0;
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < L; ++x) {
              // The first point is included and the last excluded whatever the direction: from (9,
              // 5) to (1, 5), columns 9 down to 2 are expected.
              const bool surLigne =
                  a.X == b.X ? x == a.X && (a.Y < b.Y ? y >= a.Y && y < b.Y : y <= a.Y && y > b.Y)
                             : y == a.Y && (a.X < b.X ? x >= a.X && x < b.X : x <= a.X && x > b.X);
              const bool dansDecoupe =
                  decoupe == 0 || (x >= 2 && x < 10 && y >= 2 && y < 140 &&
                                   (decoupe == 1 || !(x >= 3 && x < 8 && y >= 50 && y < 60)));
              // In pmXor, red FF0000 over white FFFFFF gives 00FFFF.
              const QRgb attendu =
                  surLigne && dansDecoupe ? (mode == pmCopy ? 0xFF0000u : 0x00FFFFu) : 0xFFFFFFu;
              // The mask drops the alpha byte, so both depths compare alike. The count goes up on
              // a mismatch only, and messages stop after three while the counting goes on.
              if ((image.pixel(x, y) & 0xFFFFFFu) != attendu && fautes++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " : " << std::hex
                              << (image.pixel(x, y) & 0xFFFFFFu) << " au lieu de " << attendu;
            }
          EXPECT_EQ(fautes, 0);
        }
}

TEST(Canvas, UnBitmapVideNeDessineRienEtNAPasDeContexte) {
  TBitmap b;
  b.GetCanvas()->Rectangle(0, 0, 5, 5);
  b.GetCanvas()->TextOut(0, 0, QStringLiteral("x"));
  // Asked before GetHandle, so that the answer reflects the two drawing calls alone.
  EXPECT_FALSE(b.GetCanvas()->HandleAllocated());
  EXPECT_EQ(b.GetCanvas()->GetHandle(), nullptr);
}

}  // namespace
