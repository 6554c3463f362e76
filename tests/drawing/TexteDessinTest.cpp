// The canvas text routines: truncation and DrawText flags at their limits, the halo around a
// text, bounded drawing by placement kind with whole lines only, measuring at a DPI, shrinking a
// font to a width and the ink bounds of a text.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/DessinTexte.h"

namespace {
TEST(TronquerTexte, CoupeALaLimiteSansSepararUnePaireDeSubstitution) {
  struct TCas {
    int Longueur;
    uint8_t Options;
    int Attendu;
  };
  // With option 1 the limit is 2000 characters, so 2001 loses one. With options 0, 2 and 4 it is
  // 43679: 2001 passes untouched, while 43680 loses one. Each limit is tried at its exact length
  // or one beyond, where an off-by-one would show.
  for (const TCas &c :
       {TCas{1999, 1, 1999}, TCas{2000, 1, 2000}, TCas{2001, 1, 2000}, TCas{2001, 0, 2001},
        TCas{43679, 0, 43679}, TCas{43680, 2, 43679}, TCas{70000, 4, 43679}}) {
    SCOPED_TRACE(c.Longueur);
    EXPECT_EQ(TronquerTexte(QString(c.Longueur, u'a'), c.Options).size(), c.Attendu);
  }
  // The limit falls between the two halves of an emoji: the emoji goes as a whole.
  const QString emoji = QString(1999, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + u'b';
  // The emoji takes two QChar, at indexes 1999 and 2000. A plain cut at 2000 would keep its first
  // half alone, so the result stops at 1999.
  const QString coupe = TronquerTexte(emoji, 1);
  EXPECT_EQ(coupe.size(), 1999);
  EXPECT_FALSE(coupe.back().isHighSurrogate());
  // One letter fewer puts the pair at indexes 1998 and 1999: it ends right on the limit and stays,
  // and only the final b goes.
  const QString entier = QString(1998, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + u'b';
  EXPECT_EQ(TronquerTexte(entier, 1).size(), 2000);
}

TEST(DrapeauxDrawText, AlignementRetourALaLigneEtEllipses) {
  const QString court = QStringLiteral("abc");
  const QString long2001(2001, u'a');
  struct TCas {
    const QString *Texte;
    uint8_t Genre, Options;
    uint32_t Attendu;
  };
  constexpr uint32_t ellipses = DT_END_ELLIPSIS | DT_WORD_ELLIPSIS;
  // Kinds 0 to 3 give left, right, centre and right again. Option 1 removes DT_WORDBREAK and
  // option 2 removes the ellipsis flags. With both, a text of 2001 characters gets DT_END_ELLIPSIS
  // back, while "abc" does not; option 2 alone leaves the long text without it. DT_NOPREFIX is in
  // each row, so an ampersand is drawn as such.
  for (const TCas &c : {
           TCas{&court, 0, 0, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | ellipses},
           TCas{&court, 1, 1, DT_RIGHT | DT_NOPREFIX | ellipses},
           TCas{&court, 2, 1, DT_CENTER | DT_NOPREFIX | ellipses},
           TCas{&court, 3, 1, DT_RIGHT | DT_NOPREFIX | ellipses},
           TCas{&court, 0, 3, DT_LEFT | DT_NOPREFIX},
           TCas{&long2001, 0, 3, DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS},
           TCas{&long2001, 0, 2, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK},
       }) {
    SCOPED_TRACE(testing::Message() << int(c.Genre) << "/" << int(c.Options));
    EXPECT_EQ(DrapeauxDrawText(*c.Texte, c.Genre, c.Options), c.Attendu);
  }
}

// A canvas that records its TextOut calls with the font colour of the moment.
class TCanvasEnregistreur : public TCanvas {
 public:
  // The defaulted comparison lets whole vectors of calls be compared, order included.
  struct TAppel {
    int X, Y;
    TColor Couleur;
    friend bool operator==(const TAppel &, const TAppel &) = default;
  };
  // Does not call the base class, so nothing is painted. The colour is read during the call
  // because the same font object changes colour between the halo and the text.
  void TextOut(int X, int Y, const QString &) override {
    Appels.push_back({X, Y, GetFont()->GetColor()});
  }
  std::vector<TAppel> Appels;
};

TEST(Halo, HuitDecalagesDansLOrdrePuisLeTexte) {
  TCanvasEnregistreur canvas;
  TextOutAvecHalo(canvas, 10, 20, clRed, clBlue, QStringLiteral("a"));
  // Around (10, 20) the halo takes the eight positions from 9 to 11 and from 19 to 21. The text
  // comes last, at its own place, or the red copies would cover it.
  const std::vector<TCanvasEnregistreur::TAppel> attendus = {
      {9, 19, clRed}, {10, 19, clRed}, {11, 19, clRed}, {11, 20, clRed}, {9, 20, clRed},
      {9, 21, clRed}, {10, 21, clRed}, {11, 21, clRed}, {10, 20, clBlue}};
  EXPECT_EQ(canvas.Appels, attendus);
  // The brush must be clear: with a solid one, each shifted copy would paint its background over
  // the copies before it.
  EXPECT_EQ(canvas.GetBrush()->GetStyle(), bsClear);
}

// The pixels that are not white.
std::vector<std::vector<bool>> Encre(TBitmap &ABitmap) {
  // Indexed by row first, then column: encre[y][x].
  std::vector<std::vector<bool>> encre(ABitmap.GetHeight(),
                                       std::vector<bool>(ABitmap.GetWidth(), false));
  for (int y = 0; y < ABitmap.GetHeight(); ++y)
    for (int x = 0; x < ABitmap.GetWidth(); ++x)
      encre[y][x] = ABitmap.GetCanvas()->GetPixel(x, y) != clWhite;
  return encre;
}

// Makes a white 60 by 30 bitmap with a black bold font and hands back its address, so that a call
// can prepare it and reach its canvas in one expression. Encre relies on the white ground, and the
// loops of the halo tests on the size.
TBitmap *Blanc(TBitmap &ABitmap) {
  ABitmap.SetSize(60, 30);
  ABitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
  ABitmap.GetCanvas()->FillRect(Rect(0, 0, 60, 30));
  InitialiserPolice(ABitmap.GetCanvas()->GetFont(), {fsBold}, 12, clBlack);
  return &ABitmap;
}

// Draws the same text without and with a halo, both in black, so that halo and letters count alike
// as ink. A pixel of the second image must then be inked exactly when the first has ink on it or
// on one of its eight neighbours.
TEST(Halo, LeHaloCouvreExactementLesHuitVoisinsDuTexte) {
  TBitmap seul, halo;
  const TRect cadre = Rect(5, 5, 55, 28);
  DessinerTexteAvecHalo(*Blanc(seul)->GetCanvas(), cadre, QStringLiteral("Wi"), clBlack, 0, 0);
  DessinerTexteAvecHalo(*Blanc(halo)->GetCanvas(), cadre, QStringLiteral("Wi"), clBlack,
                        OptionTexteHalo, 0);
  const auto texte = Encre(seul), entoure = Encre(halo);
  int pixels = 0;
  // The outermost row and column on each side are left out, because the neighbours at y - 1, y +
  // 1, x - 1 and x + 1 must exist.
  for (int y = 1; y + 1 < 30; ++y)
    for (int x = 1; x + 1 < 60; ++x) {
      bool voisin = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) voisin = voisin || texte[y + dy][x + dx];
      pixels += texte[y][x];
      ASSERT_EQ(entoure[y][x], voisin) << x << "," << y;
    }
  // Two blank bitmaps would also agree pixel for pixel; this makes sure that there was text to
  // compare.
  EXPECT_GT(pixels, 20);
  // No halo colour given: the contrast of the text's colour, which comes back afterwards.
  TBitmap blancSurBlanc;
  TCanvas &canvas = *Blanc(blancSurBlanc)->GetCanvas();
  canvas.GetFont()->SetColor(clWhite);
  DessinerTexteAvecHalo(canvas, cadre, QStringLiteral("Wi"), clNone, OptionTexteHalo, 0);
  EXPECT_EQ(canvas.GetFont()->GetColor(), clWhite);
  // White letters on white leave no trace, so a black pixel can only come from the halo.
  bool noir = false;
  for (int y = 0; y < 30 && !noir; ++y)
    for (int x = 0; x < 60 && !noir; ++x) noir = canvas.GetPixel(x, y) == clBlack;
  EXPECT_TRUE(noir);
}

class TexteBorne : public ::testing::Test {
 protected:
  // Each test starts from a white 400 by 200 bitmap with the default font. The canvas belongs to
  // the bitmap, and FCanvas only points to it.
  void SetUp() override {
    FBitmap.SetSize(400, 200);
    FCanvas = FBitmap.GetCanvas();
    FCanvas->GetBrush()->SetColor(clWhite);
    FCanvas->FillRect(Rect(0, 0, 400, 200));
    InitialiserPoliceDefaut(FCanvas->GetFont());
  }
  TBitmap FBitmap;
  TCanvas *FCanvas = nullptr;
};

TEST_F(TexteBorne, RectangleRenduSelonLeGenre) {
  const QString texte = QStringLiteral("Texte borné");
  TRect mesure;
  // The size measured here is the reference for the whole table, which therefore holds whatever
  // font the machine supplies.
  CalculerRectTexte(*FCanvas, 0, 0, mesure, 1, {}, 0, texte, 0);
  const int w = mesure.Width(), h = mesure.Height();
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  struct TCas {
    uint8_t Genre;
    int LargeurMax;
    TRect Attendu;
  };
  constexpr int X = 200, Y = 50;
  // A maximum width of 0 means no bound. Kind 1 with 150 ends at 200 + 150 = 350 and starts w
  // before it; with 0 it has no edge to align to and starts at X. Kind 2 shifts by half the room
  // left, in whole pixels. Kind 3 takes X as its right edge and so covers X - w to X.
  for (const TCas &c :
       {TCas{0, 0, Rect(X, Y, X + w, Y + h)}, TCas{0, 300, Rect(X, Y, X + w, Y + h)},
        TCas{1, 0, Rect(X, Y, X + w, Y + h)}, TCas{1, 150, Rect(X + 150 - w, Y, X + 150, Y + h)},
        TCas{2, 151, Rect(X + (151 - w) / 2, Y, X + (151 - w) / 2 + w, Y + h)},
        TCas{3, 0, Rect(X - w, Y, X, Y + h)}}) {
    SCOPED_TRACE(testing::Message() << int(c.Genre) << "/" << c.LargeurMax);
    TRect rendu;
    DessinerTexteBorne(*FCanvas, X, Y, rendu, clNone, 1, {}, c.Genre, texte, 0, c.LargeurMax);
    EXPECT_EQ(rendu, c.Attendu);
  }
  // The halo widens the measure by one pixel on each side.
  TRect avecHalo;
  CalculerRectTexte(*FCanvas, 0, 0, avecHalo, 1 | OptionTexteHalo, {}, 0, texte, 0);
  EXPECT_EQ(avecHalo, Rect(-1, -1, w + 1, h + 1));
}

// One line, plain or haloed, in each placement, fitting or cut with its ellipsis: it is drawn,
// and its ink stays in the rectangle answered (one pixel wider each side for the halo) and
// within the maximum width.
TEST_F(TexteBorne, UneLigneDessineeDansLeRectangleRendu) {
  const QString court = QStringLiteral("Article 0001234");
  const QString longTexte = QStringLiteral("Une ligne bien trop longue pour sa colonne étroite");
  // The full width of the long text: a narrower rectangle shows that the text was cut.
  const int largeurLong = FCanvas->TextWidth(longTexte);
  struct TCas {
    uint8_t Options;
    uint8_t Genre;
    // A pointer, so that the address tells below which of the two texts the case uses.
    const QString *Texte;
    int LargeurMax;
  };
  constexpr int X = 200, Y = 60;
  for (const TCas &c :
       {TCas{1, GenreTexteGauche, &court, 150}, TCas{1, GenreTexteDroite, &court, 150},
        TCas{1, GenreTexteCentre, &court, 151}, TCas{1, GenreTexteFinissantA, &court, 0},
        TCas{1 | OptionTexteHalo, GenreTexteGauche, &court, 150},
        TCas{1 | OptionTexteHalo, GenreTexteDroite, &court, 150},
        TCas{1, GenreTexteGauche, &longTexte, 90}, TCas{1, GenreTexteDroite, &longTexte, 90},
        TCas{1 | OptionTexteHalo, GenreTexteGauche, &longTexte, 90}}) {
    SCOPED_TRACE(testing::Message()
                 << int(c.Options) << "/" << int(c.Genre) << "/" << c.LargeurMax);
    // The style is set again for each case because drawing text can leave the brush clear, and the
    // fill would then not wipe out the previous case's ink.
    FCanvas->GetBrush()->SetStyle(bsSolid);
    FCanvas->GetBrush()->SetColor(clWhite);
    FCanvas->FillRect(Rect(0, 0, 400, 200));
    FCanvas->GetFont()->SetColor(clBlack);
    TRect rendu;
    DessinerTexteBorne(*FCanvas, X, Y, rendu, clYellow, c.Options, {}, c.Genre, *c.Texte, 0,
                       c.LargeurMax);
    if (c.LargeurMax > 0) {
      // The 2 is the halo's pixel on each side.
      EXPECT_LE(rendu.Width(), c.LargeurMax + 2);
    }
    if (c.Texte == &longTexte) {
      EXPECT_LT(rendu.Width(), largeurLong);
    }
    const int marge = c.Options & OptionTexteHalo ? 1 : 0;
    // The area allowed is the answered rectangle widened by the halo, then cut to the maximum
    // width. For the long text at 90 with a halo, x may run from 199 up to, but not including,
    // 291. Without a maximum there is no second cut, since text that finishes at X lies wholly to
    // its left.
    TRect permis = rendu;
    permis.Inflate(marge, marge);
    // The text is never drawn past its maximum width, whatever its rectangle says.
    if (c.LargeurMax > 0)
      permis = Rect(std::max(permis.Left, X - marge), permis.Top,
                    std::min(permis.Right, X + c.LargeurMax + marge), permis.Bottom);
    bool encre = false, dehors = false;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) {
        if (FCanvas->GetPixel(x, y) == clWhite) continue;
        const bool dedans =
            x >= permis.Left && x < permis.Right && y >= permis.Top && y < permis.Bottom;
        // Yellow is the halo colour, so it does not count as proof that the letters were drawn.
        // Outside the area, yellow is refused like the rest.
        if (dedans && FCanvas->GetPixel(x, y) != clYellow) encre = true;
        if (!dedans) dehors = true;
      }
    EXPECT_TRUE(encre);
    EXPECT_FALSE(dehors);
  }
}

TEST_F(TexteBorne, RienPourUnTexteVideOuUneLargeurNegative) {
  // In both cases the rectangle shrinks to the point asked, (30, 40). It starts with other values
  // to show that it is really written, not just left alone.
  for (const auto &[texte, largeur] :
       {std::pair{QString(), 100}, std::pair{QStringLiteral("a"), -1}}) {
    TRect rendu = Rect(1, 2, 3, 4);
    DessinerTexteBorne(*FCanvas, 30, 40, rendu, clNone, 0, {}, 0, texte, 0, largeur);
    EXPECT_EQ(rendu, Rect(30, 40, 30, 40));
  }
  for (int y = 0; y < 200; y += 5)
    for (int x = 0; x < 400; x += 5) ASSERT_EQ(FCanvas->GetPixel(x, y), clWhite);
}

TEST_F(TexteBorne, SeulesLesLignesEntieresSontDessinees) {
  const int ligne = TailleLettreM(*FCanvas).cy;
  const QString texte = QStringLiteral("MMMM MMMM MMMM");
  // Four pixels more than one word: two words do not fit side by side, so the text wraps into
  // three lines.
  const int largeurMot = FCanvas->TextWidth(QStringLiteral("MMMM"));
  TRect rendu;
  // Room for two lines and a half: the half line is not drawn.
  DessinerTexteBorne(*FCanvas, 10, 10, rendu, clNone, 2, {}, 0, texte, ligne * 5 / 2,
                     largeurMot + 4);
  // The rectangle keeps the full height asked even though the drawing stops earlier: with a line
  // of 16 pixels it is 40 high, and the ink ends within the first 32.
  EXPECT_EQ(rendu.Height(), ligne * 5 / 2);
  const auto encreLigne = [&](int AHaut, int ABas) {
    for (int y = AHaut; y < ABas; ++y)
      for (int x = 10; x < 10 + largeurMot + 4; ++x)
        if (FCanvas->GetPixel(x, y) != clWhite) return true;
    return false;
  };
  EXPECT_TRUE(encreLigne(10, 10 + ligne));
  EXPECT_TRUE(encreLigne(10 + ligne, 10 + 2 * ligne));
  // Looks down to the bottom of the bitmap, so that neither a part of the third line nor a line
  // drawn past the rectangle goes unnoticed.
  EXPECT_FALSE(encreLigne(10 + 2 * ligne, 200));
}

TEST_F(TexteBorne, CentreVerticalementEtRepliAGaucheQuandTropLarge) {
  const QString texte = QStringLiteral("M");
  const TSize m = TailleLettreM(*FCanvas);
  DessinerTexteCentreV(*FCanvas, Rect(0, 0, 100, 100), texte, clNone, 1, taRightJustify);
  // Right-aligned and vertically centred: no ink in the left half nor above the middle line.
  const auto encre = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (FCanvas->GetPixel(x, y) != clWhite) return true;
    return false;
  };
  EXPECT_FALSE(encre(0, 0, 100 - m.cx, 100));
  EXPECT_FALSE(encre(0, 0, 100, (100 - m.cy) / 2));
  // The letter's own box, against the right edge and halfway down: for a height of 16 it runs from
  // 42 to 58. The extra row allows for the rounding of the halves.
  EXPECT_TRUE(encre(100 - m.cx, (100 - m.cy) / 2, 100, (100 + m.cy) / 2 + 1));
  // Wider than its rectangle: placed from the left.
  const QString large = QStringLiteral("MMMMMMMMMMMMMMMM");
  // Sixteen letters do not fit in 40 pixels, so the right alignment gives way and the first letter
  // starts at 200.
  DessinerTexteCentreV(*FCanvas, Rect(200, 0, 240, 100), large, clNone, 1 | 2, taRightJustify);
  EXPECT_TRUE(encre(200, 0, 200 + m.cx / 2 + 1, 100));
}

TEST(MesurerTexte, ALaResolutionDemandee) {
  TFont police;
  InitialiserPoliceDefaut(&police);
  // Without a font the size is zero in both directions.
  EXPECT_EQ(MesurerTexte(nullptr, QStringLiteral("0"), 96), (TSize{0, 0}));
  const TSize a96 = MesurerTexte(&police, QStringLiteral("0"), 96);
  const TSize a192 = MesurerTexte(&police, QStringLiteral("0"), 192);
  // The same as a canvas font of the same points at that resolution.
  for (int dpi : {96, 120, 144, 192}) {
    SCOPED_TRACE(dpi);
    TBitmap bitmap;
    TFont &f = *bitmap.GetCanvas()->GetFont();
    // The resolution is set before the default font is put in; the expected sizes are those
    // obtained in this order.
    f.SetPixelsPerInch(dpi);
    InitialiserPoliceDefaut(&f);
    EXPECT_EQ(MesurerTexte(&police, QStringLiteral("Bonjour"), dpi),
              bitmap.GetCanvas()->TextExtent(QStringLiteral("Bonjour")));
  }
  // Twice the resolution should give about twice the height; one and a half leaves room for the
  // rounding of font sizes.
  EXPECT_GT(a192.cy, a96.cy * 3 / 2);
  // The font given is left as it was.
  EXPECT_EQ(police.GetPixelsPerInch(), 96);
  // Starts at 1 by 1, so that a zero that was written can be told from a size left untouched.
  TSize taille{1, 1};
  MesurerTexteRect(nullptr, QStringLiteral("a"), Rect(0, 0, 10, 10), taille, 96, 0);
  EXPECT_EQ(taille, (TSize{0, 0}));
  MesurerTexteRect(&police, QStringLiteral("un deux trois quatre"), Rect(0, 0, 40, 10), taille, 96,
                   DT_WORDBREAK);
  // At 40 pixels wide the four words need at least three lines. The answer is the height needed,
  // not the 10 of the rectangle.
  EXPECT_GE(taille.cy, 3 * a96.cy);
}

TEST(AjusterHauteurPolice, ReduitJusquATroisSansJamaisDiviserParZero) {
  struct TCas {
    QString Texte;
    int Limite;
    bool Tient;
    int HauteurMax;  // the font's height at the end is at most this
    int HauteurMin;
  };
  const QString texte = QStringLiteral("Un texte assez long");
  // At 1000 the text fits at once and the height stays 20; at 60 it has to shrink. At 2 or -5 it
  // stops at height 3 and the answer is false. An empty text has no width to scale by, so its font
  // stays at 20, and the answer only says whether 0 is within the limit: true for 50, false for
  // -5.
  for (const TCas &c : {TCas{texte, 1000, true, 20, 20}, TCas{texte, 60, true, 19, 4},
                        TCas{texte, 2, false, 3, 3}, TCas{texte, -5, false, 3, 3},
                        TCas{QString(), 50, true, 20, 20}, TCas{QString(), -5, false, 20, 20}}) {
    SCOPED_TRACE(testing::Message() << c.Texte.toStdString() << "/" << c.Limite);
    TBitmap bitmap(10, 10);
    TCanvas &canvas = *bitmap.GetCanvas();
    // Serves both ways: the width limit and starting height go in, the text's extent with the
    // final font comes out.
    TSize taille{c.Limite, 20};
    EXPECT_EQ(AjusterHauteurPoliceALargeur(canvas, taille, c.Texte), c.Tient);
    EXPECT_LE(canvas.GetFont()->GetHeight(), c.HauteurMax);
    EXPECT_GE(canvas.GetFont()->GetHeight(), c.HauteurMin);
    EXPECT_EQ(taille, canvas.TextExtent(c.Texte));
    if (c.Tient) {
      EXPECT_LE(taille.cx, c.Limite);
    }
  }
}

TEST(ContourTexte, BornesDeLEncreOuEtendueSansEncre) {
  TBitmap bitmap(10, 10);
  TCanvas &canvas = *bitmap.GetCanvas();
  InitialiserPolice(canvas.GetFont(), {}, 20, clBlack);
  TSize taille;
  TPoint origine;
  // A full stop has little ink, low in its line: the ink height is under half of the line and its
  // origin, counted from the top, lies below the middle.
  ASSERT_TRUE(MesurerContourTexte(canvas, QStringLiteral("."), taille, origine));
  const TSize etendue = canvas.TextExtent(QStringLiteral("."));
  EXPECT_GT(taille.cy, 0);
  EXPECT_LT(taille.cy, etendue.cy / 2);
  EXPECT_GT(origine.Y, etendue.cy / 2);
  // Spaces leave no ink, so the answer is false, the size falls back to the ordinary extent and
  // the origin to (0, 0). Both variables still hold the full stop's values, which must be
  // overwritten.
  ASSERT_FALSE(MesurerContourTexte(canvas, QStringLiteral("  "), taille, origine));
  EXPECT_EQ(taille, canvas.TextExtent(QStringLiteral("  ")));
  EXPECT_EQ(origine, (TPoint{0, 0}));
}
}  // namespace
