// The small GDI routines of the grid and the panels: translucent fills blended as the formula
// says and nowhere else, the sizes and rectangles of triangles, arrows and boxes, and the
// canvas's state put back.
#include <gtest/gtest.h>

#include "drawing/QvDrawFunctions.h"
#include "tests/drawing/PixelsDessin.h"

namespace {

using dessin::Pixel;

// The weighted mean of one channel, with 127 added before the division so that it rounds to the
// nearest value. For a source of 128 over 255 at alpha 100: (12800 + 39525 + 127) / 255 = 205.
// Alpha 255 gives back the source and alpha 0 the destination.
int Melange(int ASource, int ADestination, int AAlpha) {
  return (ASource * AAlpha + ADestination * (255 - AAlpha) + 127) / 255;
}

// Blends channel by channel over 255, because the bitmaps of these tests start white. With an
// alpha from 0 to 255 a blended channel stays between 0 and 255, so the casts lose nothing.
// 0x204080 holds red in its low byte: at alpha 100 its red 128, green 64 and blue 32 become 205,
// 180 and 168.
TColor MelangeSurBlanc(TColor ACouleur, int AAlpha) {
  return static_cast<TColor>(RGB(static_cast<uint8_t>(Melange(GetRValue(ACouleur), 255, AAlpha)),
                                 static_cast<uint8_t>(Melange(GetGValue(ACouleur), 255, AAlpha)),
                                 static_cast<uint8_t>(Melange(GetBValue(ACouleur), 255, AAlpha))));
}

TEST(DrawFunctions, LEtatDuCanvasEstSauveEtRestaureSansLaLargeurDuCrayon) {
  auto b = dessin::Bitmap(4, 4);
  TCanvas &c = *b->GetCanvas();
  c.GetPen()->SetColor(clRed);
  c.GetPen()->SetStyle(psDot);
  c.GetBrush()->SetColor(clBlue);
  // The style comes after the colour: in the VCL, giving a colour to a clear brush makes it solid.
  // The yellow set after the save therefore disturbs the style as well as the colour.
  c.GetBrush()->SetStyle(bsClear);
  TypeEtatCanvas etat;
  SauverEtatCanvas(c, etat);
  c.GetPen()->SetColor(clLime);
  c.GetPen()->SetStyle(psSolid);
  c.GetPen()->SetWidth(3);
  c.GetBrush()->SetColor(clYellow);
  RestaurerEtatCanvas(c, etat);
  EXPECT_EQ(c.GetPen()->GetColor(), clRed);
  EXPECT_EQ(c.GetPen()->GetStyle(), psDot);
  EXPECT_EQ(c.GetBrush()->GetColor(), clBlue);
  EXPECT_EQ(c.GetBrush()->GetStyle(), bsClear);
  // The width is not part of the saved state: the 3 set after the save survives the restore. A
  // routine that changes the width has to put it back by itself.
  EXPECT_EQ(c.GetPen()->GetWidth(), 3);
}

TEST(DrawFunctions, UnRemplissageTransparentEstUniformeSelonLaFormuleEtNulleAilleurs) {
  const struct {
    const char *Nom;
    uint8_t Alpha;
    TColor Couleur;
  } cas[] = {{"bleu-gris", 100, 0x204080}, {"opaque", 255, 0x204080}, {"invisible", 0, clRed}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    auto b = dessin::Bitmap(70, 70);
    RemplirRectTransparent(*b->GetCanvas(), c.Alpha, Rect(10, 10, 60, 60), c.Couleur, clNone);
    const TColor attendu = MelangeSurBlanc(c.Couleur, c.Alpha);
    // The first pixel inside serves as the reference. It may differ from the formula by the
    // tolerance of 1, but the other pixels of the rectangle must equal it exactly, which is what
    // makes the fill uniform.
    const TColor premier = Pixel(*b, 10, 10);
    EXPECT_TRUE(dessin::Proche(premier, attendu, 1)) << std::hex << premier << " " << attendu;
    for (int y = 0; y < 70; ++y) {
      for (int x = 0; x < 70; ++x) {
        // Right and bottom are excluded: the fill covers 10 to 59 on both axes, and row or column
        // 60 must still be white.
        const bool dedans = x >= 10 && x < 60 && y >= 10 && y < 60;
        // An ASSERT, so that one wrong fill stops the test at its first pixel instead of reporting
        // up to 4900 of them.
        ASSERT_EQ(Pixel(*b, x, y), dedans ? premier : clWhite) << x << "," << y;
      }
    }
  }
}

TEST(DrawFunctions, UnRectangleVideNeRemplitRienEtLeCadreGardeSaCouleur) {
  auto b = dessin::Bitmap(30, 30);
  TCanvas &c = *b->GetCanvas();
  // No width here, and a bottom above the top in the next call. Neither may leave a trace, not
  // even the blue frame that was asked for.
  RemplirRectTransparent(c, 128, Rect(10, 10, 10, 20), clRed, clBlue);
  RemplirRectTransparent(c, 128, Rect(10, 10, 20, 9), clRed, clBlue);
  EXPECT_EQ(dessin::Encre(*b), TRect());
  RemplirRectTransparent(c, 128, Rect(10, 10, 20, 20), clRed, clBlue);
  // The frame is laid in its plain colour, without blending. Column and row 19 are the last ones
  // inside a rectangle that ends at 20.
  EXPECT_EQ(Pixel(*b, 10, 15), clBlue);
  EXPECT_EQ(Pixel(*b, 19, 19), clBlue);
  EXPECT_TRUE(dessin::Proche(Pixel(*b, 15, 15), MelangeSurBlanc(clRed, 128), 1));
  // The test never sets the brush, so this blue was left by the routine: it does not restore the
  // brush, and a caller must set its own colour again before filling.
  EXPECT_EQ(c.GetBrush()->GetColor(), clBlue);
}

TEST(DrawFunctions, LeVoileUnEstVertAAlphaQuatreVingts) {
  auto b = dessin::Bitmap(20, 20);
  DessinerVoileCouleur(*b->GetCanvas(), Rect(0, 0, 20, 20), 1);
  // Green 0x008000 at alpha 80 over white gives red and blue 175 and green 215.
  EXPECT_TRUE(dessin::Proche(Pixel(*b, 5, 5), MelangeSurBlanc(0x008000, 80), 1))
      << std::hex << Pixel(*b, 5, 5);
  // Indexes 11 and -1 have no veil and draw nothing. Both calls share one bitmap, so ink from
  // either would show.
  auto hors = dessin::Bitmap(20, 20);
  DessinerVoileCouleur(*hors->GetCanvas(), Rect(0, 0, 20, 20), 11);
  DessinerVoileCouleur(*hors->GetCanvas(), Rect(0, 0, 20, 20), -1);
  EXPECT_EQ(dessin::Encre(*hors), TRect());
}

TEST(DrawFunctions, LesTrianglesRendentLeurTailleImpaireEtLeurRectangle) {
  // The expected rectangles depend on the pen width for direction 3 and the corner. Direction 3 at
  // size 9 measures 10 + width by 5 + width: 11 by 6, then 12 by 7 with a pen of 2. The corner
  // measures its odd size plus the width: 7 + 1 = 8, 9 + 3 = 12. Direction 5 is unknown, and its
  // point (-1, -1) marks that nothing is drawn.
  const struct {
    uint8_t Direction;
    int Taille;
    int LargeurCrayon;
    TRect Attendu;
    TPoint Interieur;
  } cas[] = {
      // Size 8 becomes 9 (d = 4) for the four directions, 7 for the corner.
      {0, 8, 1, Rect(10, 10, 15, 20), Point(13, 15)},
      {1, 8, 1, Rect(10, 10, 15, 20), Point(12, 15)},
      {2, 8, 1, Rect(10, 10, 20, 15), Point(15, 13)},
      {3, 8, 1, Rect(10, 10, 21, 16), Point(15, 12)},
      {3, 8, 2, Rect(10, 10, 22, 17), Point(15, 12)},
      {4, 8, 1, Rect(10, 10, 18, 18), Point(15, 15)},
      {4, 9, 3, Rect(10, 10, 22, 22), Point(16, 16)},
      {5, 8, 1, TRect(), Point(-1, -1)},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << int{c.Direction} << " " << c.Taille);
    auto b = dessin::Bitmap(30, 30);
    TCanvas &canvas = *b->GetCanvas();
    canvas.GetPen()->SetWidth(c.LargeurCrayon);
    canvas.GetPen()->SetColor(clLime);
    canvas.GetBrush()->SetColor(clYellow);
    // Starts with odd values, so that the unknown direction has to empty the rectangle rather than
    // leave it alone.
    TRect r{1, 2, 3, 4};
    DessinerTriangle(canvas, 10, 10, r, clRed, clBlue, c.Direction, c.Taille);
    EXPECT_EQ(r, c.Attendu);
    if (c.Interieur.X < 0) {
      EXPECT_EQ(dessin::Encre(*b), TRect());
    } else {
      EXPECT_EQ(Pixel(*b, c.Interieur.X, c.Interieur.Y), clRed);
    }
    EXPECT_EQ(canvas.GetPen()->GetColor(), clLime);
    EXPECT_EQ(canvas.GetBrush()->GetColor(), clYellow);
  }
}

TEST(DrawFunctions, LesFlechesRendentLeRectangleDeLeursSeptPoints) {
  // Size 8 becomes 9 while 11 is already odd. The rectangle has the odd size on one side and one
  // more on the other: 9 by 10 for directions 0 and 1, 10 by 9 for 2 and 3, 11 by 12 for size 11.
  const struct {
    uint8_t Direction;
    int Taille;
    TRect Attendu;
  } cas[] = {{0, 8, Rect(10, 10, 19, 20)},  {1, 8, Rect(10, 10, 19, 20)},
             {2, 8, Rect(10, 10, 20, 19)},  {3, 8, Rect(10, 10, 20, 19)},
             {1, 11, Rect(10, 10, 21, 22)}, {4, 8, TRect()}};
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << int{c.Direction} << " " << c.Taille);
    auto b = dessin::Bitmap(30, 30);
    TCanvas &canvas = *b->GetCanvas();
    // The arrow must come out filled although the brush arrives clear, and the clear style must be
    // back afterwards.
    canvas.GetBrush()->SetStyle(bsClear);
    TRect r{1, 2, 3, 4};
    DessinerFleche(canvas, 10, 10, r, clRed, clBlue, c.Direction, c.Taille);
    EXPECT_EQ(r, c.Attendu);
    if (c.Attendu.IsEmpty()) {
      EXPECT_EQ(dessin::Encre(*b), TRect());
    } else {
      // The shaft's middle row is filled.
      EXPECT_EQ(
          Pixel(*b, (c.Attendu.Left + c.Attendu.Right) / 2, (c.Attendu.Top + c.Attendu.Bottom) / 2),
          clRed);
    }
    EXPECT_EQ(canvas.GetBrush()->GetStyle(), bsClear);
  }
}

TEST(DrawFunctions, LesFormesDeLegendeOntLeursRectangles) {
  // At size 10, kinds 2 and 3 are lines two pixels and one pixel thick, in the second colour. Kind
  // 4 measures 11 by 12, as an arrow of size 11 does. Kind 9 is unknown, and its centre colour is
  // not read.
  const struct {
    uint8_t Genre;
    TRect Attendu;
    TColor Centre;
  } cas[] = {{0, Rect(5, 5, 15, 15), clRed}, {1, Rect(5, 5, 15, 15), clRed},
             {2, Rect(5, 5, 15, 7), clBlue}, {3, Rect(5, 5, 15, 6), clBlue},
             {4, Rect(5, 5, 16, 17), clRed}, {9, TRect(), clWhite}};
  for (const auto &c : cas) {
    SCOPED_TRACE(int{c.Genre});
    auto b = dessin::Bitmap(20, 20);
    TCanvas &canvas = *b->GetCanvas();
    canvas.GetPen()->SetColor(clLime);
    canvas.GetBrush()->SetColor(clYellow);
    TRect r;
    DessinerFormeLegende(canvas, 5, 5, r, clRed, clBlue, c.Genre, 10);
    EXPECT_EQ(r, c.Attendu);
    if (!r.IsEmpty()) {
      // The 1 taken off keeps the row inside thin shapes, since the bottom is excluded: (5 + 6 -
      // 1) / 2 = 5 is the only row of the thinnest line.
      EXPECT_EQ(Pixel(*b, (r.Left + r.Right) / 2, (r.Top + r.Bottom - 1) / 2), c.Centre);
    } else {
      EXPECT_EQ(dessin::Encre(*b), TRect());
    }
    EXPECT_EQ(canvas.GetPen()->GetColor(), clLime);
    EXPECT_EQ(canvas.GetBrush()->GetColor(), clYellow);
  }
}

TEST(DrawFunctions, LaCaseGDICocheeMontreSaMarqueEnRetraitSaufSiLaPlaceManque) {
  // At size 5 a margin of 2 would leave a single pixel for the mark, so the mark takes the whole
  // inside and no white remains. At size 9 the frame is on column 10 and the mark starts after
  // column 11, which stays white.
  const struct {
    int Taille;
    int Marge;
    TPoint Fond;  // (-1, -1): no pixel of the fill left
  } cas[] = {{5, 2, Point(-1, -1)}, {9, 2, Point(11, 14)}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Taille);
    auto b = dessin::Bitmap(20, 20);
    TCanvas &canvas = *b->GetCanvas();
    TRect r;
    DessinerCaseGDI(canvas, 10, 10, r, {true, false, true, false, false, false},
                    &TCanvas::Rectangle, c.Marge, c.Taille);
    EXPECT_EQ(r, Bounds(10, 10, c.Taille, c.Taille));
    int fond = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) fond += Pixel(*b, x, y) == clWhite ? 1 : 0;
    if (c.Fond.X < 0) {
      EXPECT_EQ(fond, 0);
    } else {
      EXPECT_EQ(Pixel(*b, c.Fond.X, c.Fond.Y), clWhite);
      EXPECT_EQ(Pixel(*b, 10 + c.Taille / 2, 10 + c.Taille / 2), 0x4B4B4B);
    }
  }
}

TEST(DrawFunctions, LesCouleursDeLaCaseGDISuiventLEtat) {
  // The states overlap, so the rows fix their priority: pressed wins over highlighted, and
  // inactive wins over both.
  const struct {
    const char *Nom;
    TypeEtatCaseACocher Etat;
    TColor Cadre, Marque, Fond;
  } cas[] = {{"actif", {false, false, true, false, false, false}, 0x4B4B4B, 0x4B4B4B, clWhite},
             {"surligne", {false, false, true, true, false, false}, clHighlight, 0x4B4B4B, clWhite},
             {"enfonce", {false, false, true, true, true, false}, clBlack, clBlack, clWhite},
             {"inactif", {false, false, false, true, true, false}, 0x776E6B, 0x776E6B, 0xEDEDED}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    const TCouleursCaseGDI couleurs = CouleursCaseGDI(c.Etat);
    EXPECT_EQ(couleurs.Cadre, c.Cadre);
    EXPECT_EQ(couleurs.Marque, c.Marque);
    EXPECT_EQ(couleurs.Fond, c.Fond);
  }
}

TEST(DrawFunctions, LeBoutonRadioGDIPrendUneTailleImpaireEtUnDisqueAuQuart) {
  auto b = dessin::Bitmap(20, 20);
  TCanvas &canvas = *b->GetCanvas();
  TRect r;
  DessinerBoutonRadioGDI(canvas, 2, 2, r, {true, false, true, false, false, false}, 8);
  EXPECT_EQ(r, Rect(2, 2, 11, 11));
  // Size 9, disc inset by 9 div 4 + 1 = 3.
  EXPECT_EQ(Pixel(*b, 6, 6), 0x4B4B4B);
  // Row 4 lies between the ring, at row 2, and the disc, which starts at 2 + 3 = 5.
  EXPECT_EQ(Pixel(*b, 6, 4), clWhite);
}

TEST(DrawFunctions, LaCaseACocherGDILaisseLeCrayonALargeurUn) {
  // Drawing the mark leaves the pen at width 1 whatever it was before. Without a mark the width is
  // untouched. The colours come back in both cases.
  const struct {
    bool Coche;
    int Largeur;
    int LargeurApres;
  } cas[] = {{true, 2, 1}, {true, 1, 1}, {false, 2, 2}};
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << c.Coche << " " << c.Largeur);
    auto b = dessin::Bitmap(20, 20);
    TCanvas &canvas = *b->GetCanvas();
    canvas.GetPen()->SetWidth(c.Largeur);
    canvas.GetPen()->SetColor(clLime);
    canvas.GetBrush()->SetColor(clYellow);
    TRect r;
    DessinerCaseACocherGDI(canvas, 2, 2, r, {c.Coche, false, true, false, false, false}, 15);
    EXPECT_EQ(r, Bounds(2, 2, 15, 15));
    EXPECT_EQ(canvas.GetPen()->GetWidth(), c.LargeurApres);
    EXPECT_EQ(canvas.GetPen()->GetColor(), clLime);
    EXPECT_EQ(canvas.GetBrush()->GetColor(), clYellow);
    // The mark's knee: e = w div 2 + 2, m = max(15 div 3, w div 2 + 4), first stroke row.
    const int e = c.Largeur / 2 + 2;
    const int m = std::max(5, c.Largeur / 2 + 4);
    // Computed from the width set before the call, as the pen may have changed since. Width 1
    // gives e = 2, m = 5 and the pixel (7, 13); width 2 gives e = 3, m = 5 and (7, 10).
    const TColor genou = Pixel(*b, 2 + m, 2 + 15 - e - 2 * c.Largeur);
    EXPECT_EQ(genou, c.Coche ? TColor{0x4B4B4B} : TColor{clWhite});
  }
}

}  // namespace
