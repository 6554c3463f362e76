// The canvas's pen and brush turned into GDI+ for one call, and the anti-aliased shapes drawn
// with them: where the pixels land, which colours the states give, what is left on the canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/QvDPI.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvFormesGdiPlus.h"
#include "drawing/QvGdiPlus.h"
#include "tests/drawing/PixelsDessin.h"

namespace {

using dessin::Pixel;

// The drawing sizes depend on the screen scale. A fatal failure in SetUp keeps the test body from
// running, so another scale gives one clear message instead of a series of wrong pixels.
class PrimitivesGdiPlus : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(DPIEcran(), 96) << "the sizes below are at 96 DPI"; }
};

// An alpha of 0 is read as "none given" and becomes 255. The toolkit stores blue highest, so
// 0x123456 has red 0x56, green 0x34 and blue 0x12, and comes out as 01 56 34 12. A system colour
// is first resolved to its real value.
TEST_F(PrimitivesGdiPlus, LaCouleurARGBEstOpaqueSansAlphaEtPrendLAlphaDonne) {
  const struct {
    TColor Couleur;
    uint8_t Alpha;
    ARGB Attendu;
  } cas[] = {{clRed, 0, 0xFFFF0000u},
             {clRed, 128, 0x80FF0000u},
             {0x123456, 1, 0x01563412u},
             {clBtnFace, 0,
              MakeARGB(255, GetRValue(ColorToRGB(clBtnFace)), GetGValue(ColorToRGB(clBtnFace)),
                       GetBValue(ColorToRGB(clBtnFace)))}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Couleur);
    EXPECT_EQ(CouleurVersARGB(c.Couleur, c.Alpha), c.Attendu);
  }
}

// The inset is half the pen width, rounded up: 1 for widths 1 and 2, 2 for 3 and 4. The rectangle
// of 30 x 20 at (10, 20) then gives, for a width of 3, the corner (12, 22) and the size 26 x 16.
TEST_F(PrimitivesGdiPlus, LeRectangleInterieurRetireLaMoitieArrondieDuCrayon) {
  const struct {
    int Largeur;
    TGPRect Attendu;
  } cas[] = {
      {1, {11, 21, 28, 18}}, {2, {11, 21, 28, 18}}, {3, {12, 22, 26, 16}}, {4, {12, 22, 26, 16}}};
  // Nothing is drawn here; the bitmap only lends a canvas with a pen, so it can be smaller than
  // the rectangle.
  auto b = dessin::Bitmap(4, 4);
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Largeur);
    b->GetCanvas()->GetPen()->SetWidth(c.Largeur);
    EXPECT_EQ(RectInterieurCrayon(*b->GetCanvas(), Rect(10, 20, 40, 40)), c.Attendu);
  }
}

TEST_F(PrimitivesGdiPlus, UneLigneDUnPixelEnYCinqCouvreExactementLaLigneCinq) {
  auto b = dessin::Bitmap(20, 10);
  TCanvas &canvas = *b->GetCanvas();
  auto graphics = CreerGraphicsGdiPlus(canvas);
  DessinerLigneGdiPlus(*graphics, canvas, Point(2, 5), Point(17, 5));
  for (int x = 0; x < 20; ++x) {
    SCOPED_TRACE(x);
    // The neighbouring rows must stay pure white: a line laid between two pixel rows would leave
    // grey on one of them.
    EXPECT_EQ(Pixel(*b, x, 4), clWhite);
    EXPECT_EQ(Pixel(*b, x, 6), clWhite);
    // The columns at and beyond the two ends are left without an expectation on this row.
    if (x >= 3 && x <= 16) {
      EXPECT_EQ(Pixel(*b, x, 5), clBlack);
    }
  }
  // The mode of the call does not stay behind.
  EXPECT_EQ(graphics->GetPixelOffsetMode(), PixelOffsetModeHalf);
  EXPECT_EQ(graphics->GetSmoothingMode(), SmoothingModeAntiAlias8x8);
}

TEST_F(PrimitivesGdiPlus, LePinceauPleinOuHachureSuitLeCrayonEtLePinceauDuCanvas) {
  auto b = dessin::Bitmap(16, 8);
  TCanvas &canvas = *b->GetCanvas();
  canvas.GetPen()->SetColor(clBlue);
  canvas.GetBrush()->SetColor(clRed);
  auto graphics = CreerGraphicsGdiPlus(canvas);
  // HachureSolide asks for a plain brush in the canvas's brush colour; the pen plays no part in
  // it.
  graphics->FillRectangle(*PinceauGdiPlus(canvas, HachureSolide, 0), 0, 0, 8, 8);
  // With a hatch, the pen gives the colour of the strokes and the brush the colour between them.
  graphics->FillRectangle(*PinceauGdiPlus(canvas, HatchStyleDarkUpwardDiagonal, 0), 8, 0, 8, 8);
  // The area of 8 x 8 holds one full period of the pattern, so the counts are exact and do not
  // depend on where the pattern starts.
  int bleus = 0;
  int rouges = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(Pixel(*b, x, y), clRed);
      const TColor h = Pixel(*b, 8 + x, y);
      // Only the two pure colours may appear; a blended one would mean that the hatch had been
      // smoothed.
      EXPECT_TRUE(h == clBlue || h == clRed) << x << "," << y;
      (h == clBlue ? bleus : rouges)++;
    }
  }
  EXPECT_EQ(bleus, 32);
  EXPECT_EQ(rouges, 32);
}

// Fill and outline follow the canvas separately: a clear brush leaves the background in the
// middle, and a clear pen lets the fill reach the place of the outline.
TEST_F(PrimitivesGdiPlus, LeRectangleRempliGardeSonContourALInterieur) {
  const struct {
    TBrushStyle Pinceau;
    TPenStyle Crayon;
    TColor Centre;
    TColor Bord;
  } cas[] = {{bsSolid, psSolid, clRed, clBlue},
             {bsClear, psSolid, clWhite, clBlue},
             {bsSolid, psClear, clRed, clRed}};
  for (const auto &c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Pinceau) * 10 + c.Crayon);
    auto b = dessin::Bitmap(30, 30);
    TCanvas &canvas = *b->GetCanvas();
    canvas.GetPen()->SetColor(clBlue);
    canvas.GetPen()->SetStyle(c.Crayon);
    canvas.GetBrush()->SetColor(clRed);
    canvas.GetBrush()->SetStyle(c.Pinceau);
    auto graphics = CreerGraphicsGdiPlus(canvas);
    // With a pen of 1 the rectangle is inset to (6, 6), 18 x 18, so its outline runs along row 6
    // and column 6, where the pixels are read below.
    RemplirRectangleGdiPlus(*graphics, canvas, Rect(5, 5, 25, 25), HachureSolide, 0);
    EXPECT_EQ(Pixel(*b, 15, 15), c.Centre);
    // The outline on the inset rectangle, pixel centres on integers.
    EXPECT_EQ(Pixel(*b, 15, 6), c.Bord);
    EXPECT_EQ(Pixel(*b, 6, 15), c.Bord);
    EXPECT_EQ(Pixel(*b, 15, 3), clWhite);
  }
}

// The last argument is the index of the last point, not a count: 3 takes all four corners and 2
// the first three. An index beyond the array, such as 40, is brought back to its end.
TEST_F(PrimitivesGdiPlus, LesPolygonesSArretentAuDernierPointDemandeEtAuBoutDuTableau) {
  const TPoint points[] = {{2, 2}, {18, 2}, {18, 18}, {2, 18}};
  const struct {
    int Dernier;
    TRect Encre;
  } cas[] = {{3, Rect(2, 2, 18, 18)},    // the square
             {2, Rect(2, 2, 18, 18)},    // the triangle above the diagonal
             {1, TRect()},               // two points fill nothing
             {40, Rect(2, 2, 18, 18)}};  // no point read past the end
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Dernier);
    auto b = dessin::Bitmap(20, 20);
    TCanvas &canvas = *b->GetCanvas();
    canvas.GetBrush()->SetColor(clRed);
    auto graphics = CreerGraphicsGdiPlus(canvas);
    RemplirPolygoneGdiPlus(*graphics, canvas, points, HachureSolide, 0, c.Dernier);
    EXPECT_EQ(dessin::Encre(*b), c.Encre);
    // The square and the triangle have the same bounds, so one pixel on each side of the diagonal
    // is needed to tell them apart.
    if (c.Dernier == 2) {
      EXPECT_EQ(Pixel(*b, 4, 15), clWhite);
      EXPECT_EQ(Pixel(*b, 15, 4), clRed);
    }
  }
}

TEST_F(PrimitivesGdiPlus, LaPiluleArronditSesDeuxBoutsDansLeBonSens) {
  auto b = dessin::Bitmap(60, 20);
  TCanvas &canvas = *b->GetCanvas();
  canvas.GetPen()->SetStyle(psClear);
  canvas.GetBrush()->SetColor(clRed);
  // The final 0 is the alpha, which means opaque, so full red can be expected inside.
  DessinerPilule(canvas, Rect(0, 0, 60, 20), 0);
  // Inside the one-pixel inset (58 x 18): the round ends at the left and the right, the
  // straight edges between them.
  EXPECT_EQ(Pixel(*b, 2, 10), clRed);
  EXPECT_EQ(Pixel(*b, 57, 10), clRed);
  EXPECT_EQ(Pixel(*b, 30, 1), clRed);
  EXPECT_EQ(Pixel(*b, 30, 18), clRed);
  EXPECT_EQ(Pixel(*b, 30, 0), clWhite);
  // The points two pixels in from each corner lie inside the inset rectangle but outside the
  // rounding: the left end has its centre at (10, 10) and a radius of 9, and (2, 2) is more than
  // 10 away. Square ends, or arcs turned the wrong way, would colour them.
  for (const TPoint coin : {Point(0, 0), Point(59, 0), Point(0, 19), Point(59, 19), Point(2, 2),
                            Point(57, 17), Point(2, 17), Point(57, 2)}) {
    EXPECT_EQ(Pixel(*b, coin.X, coin.Y), clWhite) << coin.X << "," << coin.Y;
  }
}

// Both tools are clear, so neither the fill nor the outline may leave a trace.
TEST_F(PrimitivesGdiPlus, UnePiluleSansPinceauNiCrayonNeDessineRien) {
  auto b = dessin::Bitmap(40, 20);
  TCanvas &canvas = *b->GetCanvas();
  canvas.GetPen()->SetStyle(psClear);
  canvas.GetBrush()->SetStyle(bsClear);
  DessinerPilule(canvas, Rect(0, 0, 40, 20), 0);
  EXPECT_EQ(dessin::Encre(*b), TRect());
}

TEST_F(PrimitivesGdiPlus, LaPiluleTransparenteSeMelangeAuFond) {
  auto b = dessin::Bitmap(40, 20);
  TCanvas &canvas = *b->GetCanvas();
  canvas.GetPen()->SetStyle(psClear);
  canvas.GetBrush()->SetColor(clBlack);
  DessinerPilule(canvas, Rect(0, 0, 40, 20), 128);
  // Black at 128 of 255 over white leaves 255 - 128 = 127, or 0x7F, in each channel; the tolerance
  // of 1 allows for rounding in the blend.
  EXPECT_TRUE(dessin::Proche(Pixel(*b, 20, 10), 0x7F7F7F, 1));
}

// A wide pen is imitated by outlines laid further and further inside. The rows touched are one
// more than the width, 2 for a pen of 1 and 4 for a pen of 3.
TEST_F(PrimitivesGdiPlus, UnCrayonEpaisDuRectangleArronditEstImiteALInterieur) {
  const struct {
    int Largeur;
    int LignesSombres;
  } cas[] = {{1, 2}, {3, 4}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Largeur);
    auto b = dessin::Bitmap(40, 40);
    TCanvas &canvas = *b->GetCanvas();
    canvas.GetPen()->SetWidth(c.Largeur);
    canvas.GetBrush()->SetStyle(bsClear);
    DessinerRectangleArrondiGdiPlus(canvas, Rect(5, 5, 35, 35), 0, 8);
    // Down the middle of the top edge: the rows the outlines touch, from the edge inwards.
    int touchees = 0;
    // A pixel that is merely tinted counts as well, because a smoothed outline can cover a row
    // only in part.
    for (int y = 0; y < 20; ++y) touchees += Pixel(*b, 20, y) != clWhite ? 1 : 0;
    EXPECT_EQ(touchees, c.LignesSombres);
    // Row 3 lies above the rectangle and stays white even with the wide pen: the extra thickness
    // goes inwards. Row 20 shows that the clear brush filled nothing.
    EXPECT_EQ(Pixel(*b, 20, 3), clWhite);
    EXPECT_EQ(Pixel(*b, 20, 20), clWhite);
  }
}

// The colours a state gives, read where the frame, the fill and the mark lie.
struct TCasEtat {
  const char *Nom;
  // Filled by position in the table below: checked, undetermined, active, highlighted, pressed,
  // hovered. Inserting a flag in the type would shift the meaning of every row.
  TypeEtatCaseACocher Etat;
  TColor Cadre;
  TColor Fond;
  TColor Marque;  // clNone: no mark
};
// The flags pile up from row to row, which shows their rank for the frame colour: pressed wins
// over highlighted, and highlighted over hovered. The checkbox, the radio button and the switch
// are all checked against this one table.
const TCasEtat CasEtats[] = {
    {"actif", {false, false, true, false, false, false}, 0xB0B0B0, clWhite, clNone},
    {"coche", {true, false, true, false, false, false}, 0xB0B0B0, clWhite, clBlack},
    {"survole", {true, false, true, false, false, true}, 0x776E6B, clWhite, clBlack},
    {"surligne",
     {true, false, true, true, false, true},
     static_cast<TColor>(ColorToRGB(clHighlight)),
     clWhite,
     clBlack},
    {"enfonce", {true, false, true, true, true, true}, clBlack, clWhite, clBlack},
    {"inactif", {false, false, false, false, false, false}, 0xC5C5C5, 0xEDEDED, clNone},
    {"inactifCoche", {true, false, false, false, false, false}, 0xC5C5C5, 0xEDEDED, 0x776E6B},
};

// For each state, single pixels are read on the frame, in the fill and on the mark, and then the
// canvas's own colours are checked.
TEST_F(PrimitivesGdiPlus, LaCaseACocherMontreSonEtatAuCadreAuFondEtALaMarque) {
  for (const TCasEtat &c : CasEtats) {
    SCOPED_TRACE(c.Nom);
    // The background is lime because the box may be filled with white, which would not count as
    // ink on a white bitmap.
    auto b = dessin::Bitmap(60, 40, clLime);
    TCanvas &canvas = *b->GetCanvas();
    // Colours that no state uses, so that the two checks at the end of the loop can tell a
    // restored pen and brush from forgotten ones.
    canvas.GetPen()->SetColor(clRed);
    canvas.GetBrush()->SetColor(clBlue);
    auto graphics = CreerGraphicsGdiPlus(canvas);
    DessinerCaseACocher(*graphics, canvas, Rect(0, 0, 60, 40), c.Etat);
    // The box is the left square only.
    EXPECT_EQ(dessin::Encre(*b, clLime), Rect(0, 0, 40, 40));
    EXPECT_EQ(Pixel(*b, 0, 20), c.Cadre);
    EXPECT_EQ(Pixel(*b, 39, 20), c.Cadre);
    EXPECT_EQ(Pixel(*b, 30, 30), c.Fond);
    // On the mark's second stroke, from (16, 31) to (32, 8).
    EXPECT_EQ(Pixel(*b, 24, 19), c.Marque == clNone ? c.Fond : c.Marque);
    EXPECT_EQ(canvas.GetPen()->GetColor(), clRed);
    EXPECT_EQ(canvas.GetBrush()->GetColor(), clBlue);
  }
}

TEST_F(PrimitivesGdiPlus, LaCaseIndetermineeEstHachureeDansLaCaseSeulement) {
  const struct {
    bool Actif;
    TColor Cadre;
    TColor Fond;
  } cas[] = {{true, 0xB0B0B0, clWhite}, {false, 0xC5C5C5, 0xEDEDED}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Actif);
    auto b = dessin::Bitmap(40, 40);
    TCanvas &canvas = *b->GetCanvas();
    auto graphics = CreerGraphicsGdiPlus(canvas);
    // Unchecked but undetermined: the second flag alone brings out the hatch, and the third
    // chooses between the active and the greyed colours.
    DessinerCaseACocher(*graphics, canvas, Rect(0, 0, 40, 40),
                        {false, true, c.Actif, false, false, false});
    // Side 40: line width 4, the hatch square from 4 to 35 (right and bottom one pixel short).
    int hachures = 0;
    // The outermost ring is left out because it belongs to the frame, which has the same colour as
    // the hatch and would be counted with it.
    for (int y = 1; y < 39; ++y) {
      for (int x = 1; x < 39; ++x) {
        const TColor p = Pixel(*b, x, y);
        // Columns and rows 4 to 34, that is 31 each way: 31 x 31 / 2 = 480 hatched pixels are
        // expected, give or take 8 since 31 is not a multiple of the period.
        const bool dedans = x >= 4 && x < 35 && y >= 4 && y < 35;
        // The frame colour anywhere outside that square means the hatch has run over; everything
        // else must be the plain fill.
        if (p == c.Cadre) {
          ++hachures;
          EXPECT_TRUE(dedans) << x << "," << y;
        } else {
          EXPECT_EQ(p, c.Fond) << x << "," << y;
        }
      }
    }
    // The dark upward diagonal: half of each 8 x 8 pattern.
    EXPECT_NEAR(hachures, 31 * 31 / 2, 8);
  }
}

// The same states as the checkbox, read on a circle: row 1 falls on the ring, row 6 between the
// ring and the disc, and the centre on the disc, which shows the fill when there is no mark.
TEST_F(PrimitivesGdiPlus, LeBoutonRadioMontreSonEtatAuCadreAuFondEtAuDisque) {
  for (const TCasEtat &c : CasEtats) {
    SCOPED_TRACE(c.Nom);
    auto b = dessin::Bitmap(40, 40, clLime);
    TCanvas &canvas = *b->GetCanvas();
    auto graphics = CreerGraphicsGdiPlus(canvas);
    DessinerBoutonRadio(*graphics, canvas, Rect(0, 0, 40, 40), c.Etat);
    // Pen of 4 on the circle inset by 2; the disc inset by 8.
    EXPECT_EQ(Pixel(*b, 20, 1), c.Cadre);
    EXPECT_EQ(Pixel(*b, 1, 20), c.Cadre);
    EXPECT_EQ(Pixel(*b, 20, 6), c.Fond);
    EXPECT_EQ(Pixel(*b, 20, 20), c.Marque == clNone ? c.Fond : c.Marque);
    EXPECT_EQ(Pixel(*b, 1, 1), clLime);
    // The ring is drawn with a pen of 4, so a width of 1 here shows that the canvas's pen was put
    // back.
    EXPECT_EQ(canvas.GetPen()->GetWidth(), 1);
  }
}

// The knob occupies columns 6 to 24 on the left or 36 to 54 on the right, with centres at 15 and
// 45. The opposite place must show the fill, and so must the middle at 30, which neither position
// covers.
TEST_F(PrimitivesGdiPlus, LInterrupteurPorteSonBoutonADroiteQuandIlEstCoche) {
  for (const TCasEtat &c : CasEtats) {
    SCOPED_TRACE(c.Nom);
    auto b = dessin::Bitmap(60, 30, clLime);
    TCanvas &canvas = *b->GetCanvas();
    auto graphics = CreerGraphicsGdiPlus(canvas);
    DessinerInterrupteur(*graphics, canvas, Rect(0, 0, 60, 30), 2, c.Etat);
    // Pen 2, inset 1: height 28, knob 18 at a margin of 5, in the mark colour either side.
    const TColor bouton = CouleursCaseACocher(c.Etat).Marque;
    EXPECT_EQ(Pixel(*b, 15, 15), c.Etat.Coche ? c.Fond : bouton);
    EXPECT_EQ(Pixel(*b, 45, 15), c.Etat.Coche ? bouton : c.Fond);
    EXPECT_EQ(Pixel(*b, 30, 0), c.Cadre);
    EXPECT_EQ(Pixel(*b, 30, 29), c.Cadre);
    EXPECT_EQ(Pixel(*b, 30, 15), c.Fond);
    // The corner keeps the background, since the ends of the switch are round.
    EXPECT_EQ(Pixel(*b, 0, 0), clLime);
  }
}

// The smaller side, 25, is lowered to the even 24, which lets a bar of two pixels sit exactly on
// the centre: rows and columns 11 and 12.
TEST_F(PrimitivesGdiPlus, LeCerclePlusTientDansLeCarrePairEnHautAGauche) {
  auto b = dessin::Bitmap(30, 25);
  TCanvas &canvas = *b->GetCanvas();
  canvas.GetBrush()->SetColor(clBlue);
  auto graphics = CreerGraphicsGdiPlus(canvas);
  DessinerCerclePlus(*graphics, canvas, clRed, Rect(0, 0, 30, 25));
  // Side 24: the bars from 3 to 21, two pixels thick through the centre.
  EXPECT_EQ(dessin::Encre(*b), Rect(0, 0, 24, 24));
  for (int i = 3; i < 21; ++i) {
    EXPECT_EQ(Pixel(*b, i, 11), clRed) << i;
    EXPECT_EQ(Pixel(*b, i, 12), clRed) << i;
    EXPECT_EQ(Pixel(*b, 11, i), clRed) << i;
    EXPECT_EQ(Pixel(*b, 12, i), clRed) << i;
  }
  // Just before the end of the vertical bar and in the angle between the two bars, the inside
  // stays white.
  EXPECT_EQ(Pixel(*b, 11, 2), clWhite);
  EXPECT_EQ(Pixel(*b, 10, 10), clWhite);
  // The red was passed as an argument; the canvas's own brush colour and pen width must come out
  // unchanged.
  EXPECT_EQ(canvas.GetBrush()->GetColor(), clBlue);
  EXPECT_EQ(canvas.GetPen()->GetWidth(), 1);
}

// The tag is drawn with its tip to the left, to the right, and with a width cap; 0 means that
// there is no cap.
TEST_F(PrimitivesGdiPlus, LEtiquetteFlechePorteSaPointeAuPointEtSonTexteAuMilieu) {
  const struct {
    bool PointeADroite;
    int LargeurMax;
  } cas[] = {{false, 0}, {true, 0}, {false, 50}};
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << c.PointeADroite << " " << c.LargeurMax);
    auto b = dessin::Bitmap(200, 40);
    TCanvas &canvas = *b->GetCanvas();
    canvas.GetFont()->SetName(QStringLiteral("Arial"));
    canvas.GetFont()->SetHeight(-11);
    canvas.GetFont()->SetColor(clBlack);
    canvas.GetBrush()->SetColor(clBlue);
    const QString texte = QStringLiteral("Mardi");
    const TSize extent = canvas.TextExtent(texte);
    auto graphics = CreerGraphicsGdiPlus(canvas);
    // The tip is the fixed point and the body extends away from it, so the right-hand tip is
    // placed far enough along for the tag to stay on the bitmap.
    const TPoint pointe = c.PointeADroite ? Point(150, 20) : Point(20, 20);
    TRect r;
    DessinerEtiquetteFleche(*graphics, canvas, pointe, r, clBlue, clRed, c.PointeADroite, texte,
                            c.LargeurMax);
    // Height 1.2 x the text's, made odd; centred on the point; width text + 2h - 2 (55 here)
    // or the cap.
    const int h = r.Height();
    EXPECT_EQ(h % 2, 1);
    // A text 14 high gives 14 x 6 / 5 = 16, raised to the odd 17. An odd height has a middle row,
    // on which the tip can lie: here from 12 to 29, with 20 in the middle.
    EXPECT_EQ(h, RendreImpair(extent.cy * 6 / 5, true));
    EXPECT_EQ(r.Top, 20 - h / 2);
    EXPECT_EQ(r.Width(), c.LargeurMax > 0 ? c.LargeurMax : extent.cx + 2 * h - 2);
    EXPECT_EQ(c.PointeADroite ? r.Right : r.Left, pointe.X);
    // Filled behind the tip, nothing beyond it.
    const int sens = c.PointeADroite ? -1 : 1;
    EXPECT_EQ(Pixel(*b, pointe.X + sens * 4, 20), clRed);
    EXPECT_EQ(Pixel(*b, pointe.X - sens * 2, 20), clWhite);
    // Beside the tip near the top edge: the pointed end has to leave this pixel white, where a
    // plain rectangle would fill it.
    EXPECT_EQ(Pixel(*b, pointe.X + sens * 2, r.Top + 1), clWhite);
    // The text in black (dark without the blue of the outline) inside the tag.
    int noirs = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = r.Left; x < r.Right; ++x) {
        const TColor p = Pixel(*b, x, y);
        // Low red excludes the red fill and the white background, and low blue excludes the
        // outline, so only the dark pixels of the letters are left.
        noirs += GetRValue(p) < 128 && GetBValue(p) < 128 ? 1 : 0;
      }
    }
    EXPECT_GT(noirs, 20);
    // Drawing the tag used another fill colour and the text output may need a clear brush, so both
    // the colour and the style are checked.
    EXPECT_EQ(canvas.GetBrush()->GetColor(), clBlue);
    EXPECT_EQ(canvas.GetBrush()->GetStyle(), bsSolid);
  }
}

TEST_F(PrimitivesGdiPlus, LeBoutonPilulePlaceSonImageDuCoteDemandeEtRedessineSonContour) {
  auto image = dessin::Bitmap(10, 10, clBlue);
  const struct {
    // 0 puts the picture on the left and 1 on the right. With another value, such as 2, the button
    // is not drawn at all.
    uint8_t Alignement;
    TPenStyle Crayon;
    TRect Image;  // empty: nothing drawn at all
  } cas[] = {{0, psSolid, Rect(15, 10, 25, 20)},
             {1, psSolid, Rect(75, 10, 85, 20)},
             {0, psClear, Rect(15, 10, 25, 20)},
             {2, psSolid, TRect()}};
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << int{c.Alignement} << " " << int{c.Crayon});
    auto b = dessin::Bitmap(100, 30);
    TCanvas &canvas = *b->GetCanvas();
    canvas.GetPen()->SetColor(clRed);
    canvas.GetPen()->SetStyle(c.Crayon);
    canvas.GetBrush()->SetColor(clLime);
    auto graphics = CreerGraphicsGdiPlus(canvas);
    DessinerBoutonPilule(*graphics, canvas, Rect(0, 0, 100, 30), c.Alignement, image.get(),
                         QString());
    EXPECT_EQ(canvas.GetPen()->GetStyle(), c.Crayon);
    EXPECT_EQ(canvas.GetBrush()->GetStyle(), bsSolid);
    // The style checks above also hold for the refused alignment; there is nothing to measure
    // beyond an untouched bitmap.
    if (c.Image.IsEmpty()) {
      EXPECT_EQ(dessin::Encre(*b), TRect());
      continue;
    }
    // The text area lies half the height inside each end; the picture two pixels inside it
    // vertically, centred.
    int bleus = 0;
    // Starts inside out, with the left and top at their maximum and the right and bottom at 0, so
    // the first blue pixel sets all four sides. Right and bottom are exclusive, hence the + 1.
    TRect zone{100, 30, 0, 0};
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (Pixel(*b, x, y) != clBlue) continue;
        ++bleus;
        zone = {std::min(zone.Left, x), std::min(zone.Top, y), std::max(zone.Right, x + 1),
                std::max(zone.Bottom, y + 1)};
      }
    }
    // All 100 pixels of the 10 x 10 picture arrive in pure blue: it was neither scaled nor
    // covered. The ends take 30 / 2 = 15 pixels each, so it begins at 15 on the left or finishes
    // at 85 on the right.
    EXPECT_EQ(bleus, 100);
    EXPECT_EQ(zone, c.Image);
    EXPECT_EQ(Pixel(*b, 50, 15), clLime);
    // The outline, drawn again over the fill when the pen shows.
    const TColor bord = Pixel(*b, 50, 2);
    // The outline is smoothed and may blend with the fill, so the pixel only has to be clearly
    // reddish and no longer lime; with a clear pen the opposite is required.
    EXPECT_EQ(bord != clLime && GetRValue(bord) > 100, c.Crayon != psClear) << std::hex << bord;
  }
}

// The group is 3 x 6 + 2 x 2 = 22 wide, which leaves (30 - 22) / 2 = 4 on each side and (10 - 6) /
// 2 = 2 above. clNone falls back on the system's text colour.
TEST_F(PrimitivesGdiPlus, LesTroisPointsSontCentresEnGroupe) {
  const struct {
    TColor Couleur;
    TColor Attendue;
  } cas[] = {{clRed, clRed}, {clNone, static_cast<TColor>(ColorToRGB(clWindowText))}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Couleur);
    auto b = dessin::Bitmap(30, 10);
    DessinerTroisPoints(*b->GetCanvas(), Rect(0, 0, 30, 10), 6, c.Couleur);
    // Diameter 6, gap 2: the group of 22 from x = 4, the dots from y = 2.
    EXPECT_EQ(dessin::Encre(*b), Rect(4, 2, 26, 8));
    for (int x : {7, 15, 23}) {
      EXPECT_EQ(Pixel(*b, x, 5), c.Attendue) << x;
    }
    // Columns 11 and 19 lie in the two gaps, so white there proves three separate dots and not one
    // bar.
    for (int x : {11, 19}) {
      EXPECT_EQ(Pixel(*b, x, 5), clWhite) << x;
    }
  }
}

// The polygon lies on the circle of the largest square at the top left: 20 x 30 gives the centre
// (10, 10) and the radius 10. The first point is repeated at the end, so N sides make N + 1
// points.
TEST_F(PrimitivesGdiPlus, LesPolygonesReguliersPartentDeLAngleDonneEtSeFerment) {
  const struct {
    int N;
    double Angle;
    std::vector<TPoint> Attendu;
  } cas[] = {{4, 0, {{20, 10}, {10, 20}, {0, 10}, {10, 0}, {20, 10}}},
             {6, 0, {{20, 10}, {15, 19}, {5, 19}, {0, 10}, {5, 1}, {15, 1}, {20, 10}}}};
  // For six sides the second point is at 60 degrees: 10 + 10 x 0.5 = 15 and 10 + 10 x 0.866 =
  // 18.66, rounded to 19. With y growing downwards, the points go clockwise on the screen.
  for (const auto &c : cas) {
    SCOPED_TRACE(c.N);
    EXPECT_EQ(PointsPolygoneRegulier(Rect(0, 0, 20, 30), c.N, c.Angle), c.Attendu);
  }
}

}  // namespace
