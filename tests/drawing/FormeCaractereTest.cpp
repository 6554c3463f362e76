// The shaped badges: the text sized to the shape (shrunk, cut, or switched to the small face),
// the zones measured as drawn, and the canvas given back.
#include <gtest/gtest.h>

#include "drawing/QvFormeCaractere.h"
#include "tests/drawing/CanvasEspion.h"

namespace essais_forme_caractere {

namespace {

using dessin::TCanvasEspion;

// Snapshot of the canvas's font, pen and brush. The defaulted comparison goes field by field, so a
// property added here is compared at once, but Etat must fill it too.
struct TEtatCanvasComplet {
  QString Police;
  int Hauteur;
  TFontStyles Style;
  TColor CouleurPolice;
  TColor CouleurCrayon;
  int LargeurCrayon;
  TPenStyle StyleCrayon;
  TColor CouleurPinceau;
  TBrushStyle StylePinceau;
  friend bool operator==(const TEtatCanvasComplet &, const TEtatCanvasComplet &) = default;
};

// The values are matched to the fields by position. Several neighbours share a type, so swapping
// two of them, say the font colour and the pen colour, would still compile.
TEtatCanvasComplet Etat(TCanvas &C) {
  return {C.GetFont()->GetName(),  C.GetFont()->GetHeight(), C.GetFont()->GetStyle(),
          C.GetFont()->GetColor(), C.GetPen()->GetColor(),   C.GetPen()->GetWidth(),
          C.GetPen()->GetStyle(),  C.GetBrush()->GetColor(), C.GetBrush()->GetStyle()};
}

// Fuchsia, lime and yellow are none of the blue, red and green the shapes are asked to use, so a
// colour left over from the canvas cannot pass for a drawn one. The pen width of 3 and the clear
// brush likewise make a forgotten restore visible.
void PreparerCanvas(TCanvas &C) {
  C.GetFont()->SetName(QStringLiteral("Arial"));
  C.GetFont()->SetHeight(-11);
  C.GetFont()->SetColor(clFuchsia);
  C.GetPen()->SetColor(clLime);
  C.GetPen()->SetWidth(3);
  C.GetBrush()->SetColor(clYellow);
  C.GetBrush()->SetStyle(bsClear);
}

// One distinct colour per role: the letters come out in the blue, a filled shape takes the red for
// its brush and, without a perimeter, the green for its pen.
const TCtrlColors Couleurs = TCtrlColors::CreateMulti(clBlue, clRed, clGreen);

// The same text and box go through two shapes: the rectangle keeps the full height and loses
// letters, while the circle first lowers the height and only then cuts what still does not fit.
TEST(FormeCaractere, UnTexteTropLargeRapetisseDansLeCercleEtEstSeulementCoupeDansLeRectangle) {
  // 25 x 23: the font starts at 17 (3/4 of 23, rounded), the room is 25 - 2 x 2 = 21.
  const struct {
    TypeCharShape Forme;
    QString Attendu;
    int Hauteur;
  } cas[] = {
      // Only cut: "ABC" and "AB" are wider than 21 at 17 pixels.
      {csRect, QStringLiteral("A"), 17},
      // Shrunk in proportion to 11 pixels, where "ABC" still takes 22: then cut.
      {csCircle, QStringLiteral("AB"), 11},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(int{c.Forme});
    TCanvasEspion canvas(60, 60);
    PreparerCanvas(canvas);
    TypeZonesForme zones;
    // The first flag asks for bold, checked below through fsBold; the second, when true, measures
    // without drawing.
    DessinerFormeCaractere(canvas, c.Forme, Bounds(2, 2, 25, 23), zones, true, false, pLisere,
                           sRemplie, QStringLiteral("ABC"), Couleurs);
    // Fatal on purpose: the next line takes the first output, which must exist.
    ASSERT_EQ(canvas.Sorties.size(), 1u);
    const dessin::TSortieTexte &s = canvas.Sorties[0];
    // The recorded height is a positive number of pixels, although the canvas was prepared with a
    // negative one.
    EXPECT_EQ(s.Hauteur, c.Hauteur);
    EXPECT_EQ(s.Texte, c.Attendu);
    EXPECT_TRUE(s.Style.Contains(fsBold));
    EXPECT_EQ(s.Couleur, clBlue);
  }
}

// The three heights sit on both sides of the limit. 14 is the telling one: rounding its half
// upwards would give 11 and keep Arial.
TEST(FormeCaractere, UnePoliceDeDixPixelsOuMoinsPasseALaPetitePolice) {
  const struct {
    int Hauteur;
    QString Police;
  } cas[] = {{13, QStringLiteral("Small Fonts")},  // 3/4 of 13 rounds to 10
             {14, QStringLiteral("Small Fonts")},  // 10.5 rounds to the even 10
             {15, QStringLiteral("Arial")}};       // 11.25 gives 11
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Hauteur);
    TCanvasEspion canvas(60, 60);
    PreparerCanvas(canvas);
    TypeZonesForme zones;
    // Only the height changes from case to case; the width stays at 40, so the change of face can
    // come from nothing else.
    DessinerFormeCaractere(canvas, csRect, Bounds(2, 2, 40, c.Hauteur), zones, false, false,
                           pLisere, sEncadree, QStringLiteral("A"), Couleurs);
    ASSERT_EQ(canvas.Sorties.size(), 1u);
    EXPECT_EQ(canvas.Sorties[0].Police, c.Police);
  }
}

// Each shape, framed and filled, is first measured and then drawn on the same canvas. The two
// calls must agree on the zones, and both must leave the font, pen and brush as they were.
TEST(FormeCaractere, LaMesureSeuleDonneLeRectTexteDuDessinEtLaisseLeCanvasTel) {
  const TypeCharShape formes[] = {csRect,     csFixedRect, csRoundRect, csLosange, csCircle,
                                  csTriangle, csFicheT,    csPentagon,  csHexagon, csOctogon};
  for (TypeCharShape forme : formes) {
    for (TypeSurface surface : {sEncadree, sRemplie}) {
      SCOPED_TRACE(testing::Message() << int{forme} << " " << int{surface});
      TCanvasEspion canvas(80, 80);
      PreparerCanvas(canvas);
      const TEtatCanvasComplet avant = Etat(canvas);
      TypeZonesForme mesure;
      // Measuring has to come before drawing: the check for an empty ink rectangle means something
      // only while the canvas is still blank.
      DessinerFormeCaractere(canvas, forme, Rect(5, 5, 45, 35), mesure, true, true, pSans, surface,
                             QStringLiteral("Ab"), Couleurs);
      EXPECT_EQ(Etat(canvas), avant);
      EXPECT_EQ(canvas.Encre(), TRect());
      // A fresh structure, so that the comparison is between two separate results and not with
      // values left by the measuring call.
      TypeZonesForme dessin;
      DessinerFormeCaractere(canvas, forme, Rect(5, 5, 45, 35), dessin, true, false, pSans, surface,
                             QStringLiteral("Ab"), Couleurs);
      EXPECT_EQ(Etat(canvas), avant);
      EXPECT_EQ(dessin.RectTexte, mesure.RectTexte);
      EXPECT_EQ(dessin.RectForme, mesure.RectForme);
      EXPECT_EQ(dessin.CouleurCrayon, mesure.CouleurCrayon);
      // One output after two calls: the measuring call sent no text.
      ASSERT_EQ(canvas.Sorties.size(), 1u);
      // The text is put out at the top left corner of its zone, so the zone can be used as the
      // real position of the letters.
      EXPECT_EQ(canvas.Sorties[0].X, dessin.RectTexte.Left);
      EXPECT_EQ(canvas.Sorties[0].Y, dessin.RectTexte.Top);
    }
  }
}

// The third colour draws the pen except on a filled shape with pLisere, where the pen turns white;
// a shape that is only framed has a white inside instead of the red.
TEST(FormeCaractere, LesCouleursSuiventLaSurfaceEtLePerimetre) {
  const struct {
    TypeSurface Surface;
    TypePerimetre Perimetre;
    TColor Crayon;
    TColor Pinceau;
  } cas[] = {{sRemplie, pSans, clGreen, clRed},
             {sRemplie, pLisere, clWhite, clRed},
             {sEncadree, pLisere, clGreen, clWhite}};
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << int{c.Surface} << " " << int{c.Perimetre});
    TCanvasEspion canvas(60, 60);
    PreparerCanvas(canvas);
    TypeZonesForme zones;
    DessinerFormeCaractere(canvas, csRect, Rect(5, 5, 45, 35), zones, false, false, c.Perimetre,
                           c.Surface, QStringLiteral("A"), Couleurs);
    EXPECT_EQ(zones.CouleurCrayon, c.Crayon);
    EXPECT_EQ(zones.CouleurPinceau, c.Pinceau);
    // The shape's inside, away from the letter.
    EXPECT_EQ(canvas.Pixel(zones.RectForme.Left + 3, zones.RectForme.Top + 4), c.Pinceau);
  }
}

// Left + Right is twice the centre, so 40 stands for a centre at 20 and a tolerance of 2 on the
// sum is one pixel on the centre. Ink from 15 to 26 sums to 41 and passes.
TEST(FormeCaractere, LeTexteEstCentreSurSonEncre) {
  TCanvasEspion canvas(60, 60);
  PreparerCanvas(canvas);
  TypeZonesForme zones;
  // Fill and pen are both white, which leaves the letter as the only blue on the canvas.
  DessinerFormeCaractere(canvas, csCircle, Rect(0, 0, 40, 40), zones, true, false, pSans, sRemplie,
                         QStringLiteral("A"), TCtrlColors::CreateMulti(clBlue, clWhite, clWhite));
  // The ink of the blue letter, centred in the circle within a pixel.
  const TRect encre = canvas.Zone(clBlue);
  ASSERT_FALSE(encre.IsEmpty());
  EXPECT_NEAR(encre.Left + encre.Right, 40, 2);
  EXPECT_NEAR(encre.Top + encre.Bottom, 40, 2);
}

}  // namespace

}  // namespace essais_forme_caractere
