// The colour conversions (hue, saturation and value both ways, halves rounded to even), the
// dominant colour of a bitmap, the piecewise-linear curves with their extrapolation, the bitmap
// recolouring that leaves magenta, greys, white and black alone, the sorted key map, and the
// display routines (text width, a control's rectangle on the screen).
#include <gtest/gtest.h>

#include <QImage>

#include "controls/images/AssociationCardinalCardinal.h"
#include "controls/images/BitmapChangeColor.h"
#include "controls/images/UtilitairesCouleur.h"
#include "controls/outils/QvUtilitairesAffichage.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace utilitaires_couleur_test {

// Couleur holds red in its low byte and blue in its high one, so 0x0000FF is red; Teinte is in
// degrees, Saturation and Valeur in percent.
struct TCasHsv {
  const char *Nom;
  TColor Couleur;
  int Teinte, Saturation, Valeur;
};

TEST(UtilitairesCouleur, RGBtoHSVDonneTeinteSaturationValeurArrondiesAuPair) {
  const TCasHsv cas[] = {
      {"rouge pur", 0x0000FF, 0, 100, 100},
      {"vert pur", 0x00FF00, 120, 100, 100},
      {"bleu pur", 0xFF0000, 240, 100, 100},
      {"noir", 0x000000, 0, 0, 0},
      {"gris moyen", 0x808080, 0, 0, 50},
      // 0x80 / 255 = 50.196 % ; a hue of 330 for this pink.
      {"rose", TUtilitairesCouleur::SetRGB(255, 0, 128), 330, 100, 100},
      // 127 / 255 = 49.8 %.
      {"rouge sombre", 0x00007F, 0, 100, 50},
  };
  for (const TCasHsv &c : cas) {
    SCOPED_TRACE(c.Nom);
    // None of the rows expects -1, so an output that RGBtoHSV left unwritten would fail the
    // comparison.
    int h = -1, s = -1, v = -1;
    TUtilitairesCouleur::RGBtoHSV(c.Couleur, h, s, v);
    EXPECT_EQ(h, c.Teinte);
    EXPECT_EQ(s, c.Saturation);
    EXPECT_EQ(v, c.Valeur);
  }
}

TEST(UtilitairesCouleur, HSVtoRGBEstLInverseEtLesPixelsOntLeBleuEnBas) {
  EXPECT_EQ(TUtilitairesCouleur::HSVtoRGB(240, 100, 100), 0xFF0000);
  EXPECT_EQ(TUtilitairesCouleur::HSVtoRGB(0, 100, 100), 0x0000FF);
  EXPECT_EQ(TUtilitairesCouleur::HSVtoRGB(0, 0, 50), 0x808080) << "127.5 rounds to 128 (even)";
  EXPECT_EQ(TUtilitairesCouleur::HSVtoRGB(360, 100, 100), 0x0000FF) << "360 degrees is red";
  // Whole degrees and percents can't hold a colour exactly, so the trip back is compared in HSV
  // within 1 and not as a colour. 0x123456 is red 86, green 52, blue 18: value 86 / 255 gives 34,
  // saturation 68 / 86 gives 79, hue 60 * 34 / 68 gives 30.
  for (TColor c : {0x123456, 0x00C0FF, 0x7F0040}) {
    int h, s, v;
    TUtilitairesCouleur::RGBtoHSV(c, h, s, v);
    int h2, s2, v2;
    TUtilitairesCouleur::RGBtoHSV(TUtilitairesCouleur::HSVtoRGB(h, s, v), h2, s2, v2);
    EXPECT_NEAR(h2, h, 1);
    EXPECT_NEAR(s2, s, 1);
    EXPECT_NEAR(v2, v, 1);
  }
  const TypeCouleurRGB rgb = TUtilitairesCouleur::GetRGB(0x112233);
  EXPECT_EQ(rgb.Rouge, 0x33);
  EXPECT_EQ(rgb.Bleu, 0x11);
  // Pixel() has red and blue the other way round from a TColor, with a zero alpha byte: 0x112233
  // becomes 0x00332211.
  EXPECT_EQ(rgb.Pixel(), static_cast<uint32_t>(qRgba(0x33, 0x22, 0x11, 0)))
      << "the pixel value of a 32-bit image";
  EXPECT_EQ(TUtilitairesCouleur::SetRGB(rgb), 0x112233);
  // The two pixels differ in their alpha byte alone, which the comparison must ignore.
  EXPECT_TRUE(TUtilitairesCouleur::CouleursIdentique(TypeCouleurRGB::DepuisPixel(0xFF102030),
                                                     TypeCouleurRGB::DepuisPixel(0x00102030)));
}

TEST(UtilitairesCouleur, LaCouleurDominanteEstLaPlusFrequenteEtLaPremiereAtteinteEnCasDEgalite) {
  TBitmap bitmap(4, 2);
  QImage image(4, 2, QImage::Format_RGB32);
  // A 4-4 tie: read from the bottom row (blue, blue, green, green) then the top one (green,
  // green, blue, blue), green reaches 3 first; read from the top, blue would.
  const QRgb bleu = qRgb(0, 0, 255), vert = qRgb(0, 255, 0);
  // Row 0 is the top of the image. The order inside a row counts too: read from the bottom but
  // right to left, blue would be first to its full count.
  const QRgb lignes[2][4] = {{vert, vert, bleu, bleu}, {bleu, bleu, vert, vert}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) image.setPixel(x, y, lignes[y][x]);
  bitmap.SetImage(image);
  EXPECT_EQ(TUtilitairesCouleur::CouleurDominante(bitmap), 0x00FF00);
  // The top row becomes red, red, red, blue over blue, blue, green, green. Red and blue both total
  // 3, and blue gets its third at the very last pixel read.
  for (int x = 0; x < 3; ++x) image.setPixel(x, 0, qRgb(200, 0, 0));
  bitmap.SetImage(image);
  EXPECT_EQ(TUtilitairesCouleur::CouleurDominante(bitmap), 0x0000C8)
      << "red 3 reached before blue 3";
  EXPECT_EQ(bitmap.GetPixelFormat(), pf32bit);
}

TEST(UtilitairesCouleur, LesDroitesParMorceauxInterpolentEtExtrapolent) {
  TDroitesParMorceaux f;
  double y = -1;
  EXPECT_FALSE(f.CalculeYFromX(10, y));
  // The point at x = 100 goes in before the one at x = 0, so the curve can't rely on points being
  // added in order of x.
  f.AjoutePoint(100, 100);
  EXPECT_FALSE(f.CalculeYFromX(10, y)) << "a segment needs two points";
  f.AjoutePoint(0, 0);
  ASSERT_TRUE(f.CalculeYFromX(10, y));
  EXPECT_DOUBLE_EQ(y, 10);
  f.AjoutePoint(50, 80);
  f.AjoutePoint(50, 10);
  EXPECT_EQ(f.NombrePoints(), 3) << "a second point at x = 50 is ignored";
  // The points are now (0, 0), (50, 80) and (100, 100), with slopes 1.6 and 0.4. Outside them the
  // nearest segment is prolonged: 150 gives 100 + 50 * 0.4 = 120 and -10 gives -10 * 1.6 = -16.
  // The case at x = 50 also shows that the first point added there was the one kept.
  const struct { double X, Y; } cas[] = {{25, 40}, {150, 120}, {-10, -16}, {75, 90}, {50, 80}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.X);
    ASSERT_TRUE(f.CalculeYFromX(c.X, y));
    EXPECT_DOUBLE_EQ(y, c.Y);
  }
}

TEST(UtilitairesCouleur, UneDroiteVerticaleOuNulleNaPasDeY) {
  double y;
  // Both points have x = 3, so even at x = 3 there is no single y to return.
  EXPECT_FALSE(TDroite2D(TPoint2D(3, 1), TPoint2D(3, 9), false).CalcYFromX(3, y));
  double a, b, c;
  EXPECT_FALSE(TDroite2D(TPoint2D(0, 0), TPoint2D(5, 5), true).GetEquationForme(a, b, c));
  // Both points lie on y = 2x, hence 20 at x = 10.
  TDroite2D d(TPoint2D(1, 2), TPoint2D(3, 6), false);
  ASSERT_TRUE(d.CalcYFromX(10, y));
  EXPECT_DOUBLE_EQ(y, 20);
  // A null point leaves the line's own point as it was.
  d.SetPoint(nullptr);
  EXPECT_DOUBLE_EQ(d.GetPoint().X, 1);
}

TEST(UtilitairesCouleur, LeChangementDeCouleurLaisseMagentaGrisBlancEtNoir) {
  QImage image(8, 1, QImage::Format_RGB32);
  const QRgb restent[] = {qRgb(255, 0, 255), qRgb(128, 128, 128), qRgb(255, 255, 255),
                          qRgb(0, 0, 0)};
  for (int x = 0; x < 4; ++x) image.setPixel(x, 0, restent[x]);
  image.setPixel(4, 0, qRgb(0, 0, 255));  // the source colour
  image.setPixel(5, 0, qRgb(0, 0, 128));  // a darker shade of it
  image.setPixel(6, 0, qRgb(0, 255, 0));  // another hue
  image.setPixel(7, 0, qRgb(0, 0, 128));
  TBitmap bitmap;
  bitmap.SetImage(image);
  TBitmapChangeColor changeur;
  // These are TColor values, with blue in the high byte, while the image's pixels are built by
  // qRgb with red there.
  changeur.AjouterCouleursEnCorrespondance(0xFF0000, 0x0000FF);  // blue -> red
  ASSERT_TRUE(changeur.ChangeImage(bitmap));
  const QImage &r = bitmap.Image();
  for (int x = 0; x < 4; ++x) {
    SCOPED_TRACE(x);
    // The mask drops the alpha byte, so the comparison covers the colour alone.
    EXPECT_EQ(r.pixel(x, 0) & 0xFFFFFF, restent[x] & 0xFFFFFF);
  }
  EXPECT_EQ(r.pixel(4, 0) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
  EXPECT_EQ(r.pixel(5, 0) & 0xFFFFFF, qRgb(128, 0, 0) & 0xFFFFFF) << "the shade keeps its value";
  // Green has no pair of its own, yet it takes the red hue because the change isn't limited here
  // to the colours of the set; the next test turns that limit on.
  EXPECT_EQ(r.pixel(6, 0) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF) << "moved to the target hue";
  EXPECT_EQ(r.pixel(7, 0), r.pixel(5, 0)) << "a colour seen again takes the remembered result";
  // A bitmap without an image is reported as a failure.
  TBitmap vide;
  EXPECT_FALSE(changeur.ChangeImage(vide));
}

TEST(UtilitairesCouleur, SeulementLesCouleursDuJeuLaisseLesAutres) {
  QImage image(2, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(0, 0, 255));
  image.setPixel(1, 0, qRgb(0, 200, 0));
  TBitmap bitmap;
  bitmap.SetImage(image);
  TBitmapChangeColor changeur;
  // With this set, a pixel whose colour has no pair keeps it: the green of 200 stays while blue
  // becomes 0x00FFFF, which is yellow as a TColor.
  changeur.FChangeSeulementCouleursDuJeuDeCouleur = true;
  changeur.AjouterCouleursEnCorrespondance(0xFF0000, 0x00FFFF);
  ASSERT_TRUE(changeur.ChangeImage(bitmap));
  EXPECT_EQ(bitmap.Image().pixel(0, 0) & 0xFFFFFF, qRgb(255, 255, 0) & 0xFFFFFF);
  EXPECT_EQ(bitmap.Image().pixel(1, 0) & 0xFFFFFF, qRgb(0, 200, 0) & 0xFFFFFF);
}

TEST(UtilitairesCouleur, LAssociationEstTrieeEtLaValeurParDefautRetireLaCle) {
  TAssociationCardinalCardinal a;
  // More than one growth step of 20 slots, keys given out of order, the largest unsigned key.
  for (uint32_t i = 0; i < 50; ++i) a.SetValeur((i * 37) % 50 + 1, i + 100);
  // As a signed number this key would be -1 and sort first; the walk below expects it last.
  a.SetValeur(0xFFFFFFFFu, 7);
  EXPECT_EQ(a.Nombre(), 51);
  EXPECT_EQ(a.GetValeur(0xFFFFFFFFu), 7u);
  // Zero is the default value, so storing it removes the key. Doing it again on the absent key
  // must change nothing, and the count goes from 51 to 50 once.
  a.SetValeur(10, 0);
  EXPECT_FALSE(a.Existe(10));
  EXPECT_EQ(a.GetValeur(10), 0u);
  a.SetValeur(10, 0);
  EXPECT_EQ(a.Nombre(), 50);
  a.SetValeur(60, 5);  // takes the freed slot
  // CleSuivante reads the current key from cle and replaces it with the next one, so the loop must
  // not alter cle between calls. The 50 keys are 1 to 50 without repeats, since 37 and 50 share no
  // factor; less 10, plus 60 and the largest, that makes 51.
  uint32_t cle = 0, precedente = 0;
  int n = 0;
  for (bool encore = a.PremiereCle(cle); encore; encore = a.CleSuivante(cle)) {
    if (n > 0) {
      EXPECT_GT(cle, precedente);
    }
    precedente = cle;
    ++n;
  }
  EXPECT_EQ(n, 51);
  EXPECT_EQ(precedente, 0xFFFFFFFFu);
  EXPECT_EQ(a.GetValeur(60), 5u);
  a.Vider();
  EXPECT_FALSE(a.PremiereCle(cle));
}

using UtilitairesAffichage = outils::TestFiches;

TEST_F(UtilitairesAffichage, RectangleEcranEtLargeurDeTexte) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 50, 300, 200);
  auto *panneau = new TPanel(&fiche);
  panneau->SetParent(&fiche);
  panneau->SetBounds(10, 20, 80, 40);
  fiche.Show();
  const TPoint origine = fiche.ClientToScreen(TPoint(0, 0));
  // The panel's 80 by 40 size is added to its corner in the form's client area: 10 + 80 = 90 and
  // 20 + 40 = 60.
  EXPECT_EQ(RectangleEcranControle(*panneau),
            TRect(origine.X + 10, origine.Y + 20, origine.X + 90, origine.Y + 60));
  // For the form itself the expected rectangle is its bounds, not its client area.
  EXPECT_EQ(RectangleEcranControle(fiche), fiche.GetBoundsRect());
  TFont police;
  police.SetName(QStringLiteral("Arial"));
  police.SetSize(9);
  const int court = TQvRetaillageObjet::LargeurTexteSelonPolice(police, QStringLiteral("ab"));
  const int long_ = TQvRetaillageObjet::LargeurTexteSelonPolice(police, QStringLiteral("abab"));
  EXPECT_GT(court, 0);
  // Twice the text is allowed one pixel of difference from twice the width.
  EXPECT_NEAR(long_, 2 * court, 1);
  EXPECT_EQ(TQvRetaillageObjet::LargeurTexteSelonPolice(police, QString()), 0);
}

}  // namespace utilitaires_couleur_test
