// DrawText: DT_CALCRECT answers exactly the area that drawing with the same flags fills (a
// solid brush fills each line's cell), and the flags place, cut and shorten the text.
#include <gtest/gtest.h>

#include <algorithm>

#include <QPainter>

#include "platform/vcl/graphique/DessinTexte.h"
#include "tests/platform/vclgraphique/Pixels.h"

namespace {

struct TCasDrawText {
  const char *Nom;
  QString Texte;
  UINT Format;
  int Largeur;
};

void PrintTo(const TCasDrawText &ACas, std::ostream *AFlux) {
  *AFlux << ACas.Nom;
}

std::unique_ptr<TBitmap> BitmapTexte() {
  auto b = pixels::Bitmap32(260, 120);
  TCanvas &c = *b->GetCanvas();
  c.GetFont()->SetName(QStringLiteral("Arial"));
  c.GetFont()->SetSize(8);
  c.GetFont()->SetColor(clBlack);
  c.GetBrush()->SetColor(clRed);
  return b;
}

const TCasDrawText CasCalcRect[] = {
    {"une ligne a gauche", QStringLiteral("Bonjour"), DT_LEFT | DT_SINGLELINE, 200},
    {"une ligne a droite", QStringLiteral("Bonjour"), DT_RIGHT | DT_SINGLELINE, 200},
    {"coupure aux mots", QStringLiteral("Un texte assez long pour être coupé en lignes"),
     DT_WORDBREAK, 80},
    {"lignes centrees", QStringLiteral("A\r\nBBBB\nCC"), DT_CENTER, 200},
    {"prefixe souligne", QStringLiteral("&Fichier && édition"), DT_SINGLELINE, 200},
    {"tabulations developpees", QStringLiteral("a\tb\tc"), DT_EXPANDTABS | DT_SINGLELINE, 200},
    {"coupure et points de suspension",
     QStringLiteral("Anticonstitutionnellement dit, le mot est long"),
     DT_WORDBREAK | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_NOPREFIX, 70},
    {"fin de ligne unique abregee", QStringLiteral("Un texte qui ne tient pas"),
     DT_SINGLELINE | DT_END_ELLIPSIS, 60},
};

class CalcRect : public ::testing::TestWithParam<TCasDrawText> {};

TEST_P(CalcRect, DonneExactementLaZoneQueLeDessinRemplit) {
  const TCasDrawText &cas = GetParam();
  auto b = BitmapTexte();
  TRect calcul = Bounds(10, 10, cas.Largeur, 0);
  const int hauteur = DrawText(*b->GetCanvas(), cas.Texte, calcul, cas.Format | DT_CALCRECT);
  EXPECT_EQ(hauteur, calcul.Height());
  EXPECT_LE(calcul.Width(), cas.Largeur) << "le texte tient dans la largeur demandee";
  // Drawn in the rectangle it was given, clipped to it.
  TRect dessin = Bounds(10, 10, cas.Largeur, calcul.Height());
  if (cas.Format & (DT_CENTER | DT_RIGHT)) dessin = calcul;
  DrawText(*b->GetCanvas(), cas.Texte, dessin, cas.Format);
  EXPECT_EQ(pixels::Encre(*b), calcul);
}

INSTANTIATE_TEST_SUITE_P(DrawText, CalcRect, ::testing::ValuesIn(CasCalcRect),
                         [](const auto &info) { return "Cas" + std::to_string(info.index); });

TEST(DrawText, LaCoupureAuxMotsDonneUneLigneParCelluleDePolice) {
  auto b = BitmapTexte();
  TCanvas &c = *b->GetCanvas();
  const int cellule = c.TextHeight(QStringLiteral("0"));
  TRect r = Bounds(0, 0, 1000, 0);
  DrawText(c, QStringLiteral("un deux trois"), r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(r.Height(), cellule);
  r = Bounds(0, 0, c.TextWidth(QStringLiteral("un deux")), 0);
  DrawText(c, QStringLiteral("un deux trois"), r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(r.Height(), 2 * cellule);
  EXPECT_EQ(r.Width(), c.TextWidth(QStringLiteral("un deux")));
  r = Bounds(0, 0, 1000, 0);
  DrawText(c, QStringLiteral("un\r\ndeux\ntrois\rquatre"), r, DT_CALCRECT);
  EXPECT_EQ(r.Height(), 4 * cellule);
  // A text exactly as wide as the rectangle is not broken, even where its words' advances
  // rounded one by one add up to more than the line's (at 7 points, "i i" was cut in two).
  c.GetFont()->SetSize(7);
  for (const QString &texte :
       {QStringLiteral("i i"), QStringLiteral("l i l i"), QStringLiteral("mot ")}) {
    SCOPED_TRACE(texte.toStdString());
    r = Bounds(0, 0, c.TextWidth(texte), 0);
    DrawText(c, texte, r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(r.Height(), c.TextHeight(QStringLiteral("0")));
    EXPECT_EQ(r.Width(), c.TextWidth(texte));
  }
}

// Cut at words, no line is wider than the rectangle: words whose rounded advances add up to the
// width may make a line a pixel wider measured whole (at 22 px, "demande" ended a 631-px line in
// 630). Every width of a range, at the sizes of 8 points at 96, 144 and 192 DPI.
TEST(DrawText, LaCoupureAuxMotsNeDepasseJamaisLaLargeur) {
  auto b = BitmapTexte();
  TCanvas &c = *b->GetCanvas();
  const QString texte = QStringLiteral(
      "Le serveur mandataire « proxy.etablissement.fr:3128 » demande un identifiant et un mot de "
      "passe pour accéder à Internet.");
  for (const int pixels : {11, 16, 22}) {
    c.GetFont()->SetHeight(-pixels);
    int plusLong = 0;
    for (const QString &mot : texte.split(u' ')) plusLong = std::max(plusLong, c.TextWidth(mot));
    for (int largeur = plusLong; largeur <= 60 * pixels; ++largeur) {
      TRect r = Bounds(0, 0, largeur, 0);
      DrawText(c, texte, r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
      ASSERT_LE(r.Width(), largeur) << pixels << " px";
    }
  }
}

TEST(DrawText, LesPrefixesSoulignentEtDoublesDonnentEtCommercial) {
  auto b = BitmapTexte();
  TCanvas &c = *b->GetCanvas();
  TRect r = Bounds(0, 0, 1000, 0);
  DrawText(c, QStringLiteral("a&&b"), r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(r.Width(), c.TextWidth(QStringLiteral("a&b")));
  r = Bounds(0, 0, 1000, 0);
  DrawText(c, QStringLiteral("a&&b"), r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  EXPECT_EQ(r.Width(), c.TextWidth(QStringLiteral("a&&b")));

  // The underline of "&F" is one pixel below the baseline, under F only.
  c.GetBrush()->SetStyle(bsClear);
  TRect dessin = Bounds(0, 0, 200, 40);
  DrawText(c, QStringLiteral("&Fi"), dessin, DT_SINGLELINE);
  const int y = c.GetFont()->Metriques().Ascent + 1;
  const int largeurF = c.TextWidth(QStringLiteral("F"));
  const std::string ligne = pixels::Lignes(*b)[static_cast<size_t>(y)];
  EXPECT_EQ(ligne.substr(0, static_cast<size_t>(largeurF)),
            std::string(static_cast<size_t>(largeurF), '#'));
  EXPECT_EQ(ligne.substr(static_cast<size_t>(largeurF), 8), "........");
}

TEST(DrawText, UneLigneSeulePeutEtreCentreeOuEnBasVerticalement) {
  auto b = BitmapTexte();
  TCanvas &c = *b->GetCanvas();
  const int cellule = c.TextHeight(QStringLiteral("0"));
  const struct {
    UINT Format;
    int Haut;
  } cas[] = {{DT_SINGLELINE | DT_VCENTER, (40 - cellule) / 2},
             {DT_SINGLELINE | DT_BOTTOM, 40 - cellule},
             {DT_SINGLELINE | DT_TOP, 0}};
  for (const auto &k : cas) {
    SCOPED_TRACE(k.Format);
    c.GetBrush()->SetColor(clWhite);
    c.FillRect(Rect(0, 0, 260, 120));
    c.GetBrush()->SetColor(clRed);
    TRect r = Bounds(0, 0, 100, 40);
    EXPECT_EQ(DrawText(c, QStringLiteral("Bonjour"), r, k.Format), k.Haut + cellule);
    EXPECT_EQ(pixels::Encre(*b).Top, k.Haut);
    EXPECT_EQ(pixels::Encre(*b).Bottom, k.Haut + cellule);
  }
}

TEST(DrawText, LesPointsDeSuspensionAbregentAuPlusPresDeLaLargeur) {
  auto b = BitmapTexte();
  TCanvas &c = *b->GetCanvas();
  const QString texte = QStringLiteral("Un texte qui ne tient pas");
  TRect r = Bounds(0, 0, 60, 0);
  DrawText(c, texte, r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_LE(r.Width(), 60);
  // One more character would not fit.
  QString debut;
  for (int n = 1; n < texte.size(); ++n) {
    if (c.TextWidth(texte.left(n) + QStringLiteral("...")) > 60) break;
    debut = texte.left(n);
  }
  EXPECT_EQ(r.Width(), c.TextWidth(debut + QStringLiteral("...")));
  // Without ellipsis a single line is as wide as its text.
  r = Bounds(0, 0, 60, 0);
  DrawText(c, texte, r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(r.Width(), c.TextWidth(texte));
}

TEST(DrawText, SansDecoupageLeTexteDepasseLeRectangle) {
  auto b = BitmapTexte();
  TCanvas &c = *b->GetCanvas();
  TRect r = Bounds(0, 0, 20, 20);
  DrawText(c, QStringLiteral("Bonjour"), r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(pixels::Encre(*b).Right, c.TextWidth(QStringLiteral("Bonjour")));
  c.GetBrush()->SetColor(clWhite);
  c.FillRect(Rect(0, 0, 260, 120));
  c.GetBrush()->SetColor(clRed);
  DrawText(c, QStringLiteral("Bonjour"), r, DT_SINGLELINE);
  EXPECT_EQ(pixels::Encre(*b).Right, 20);
}

// The canvas keeps the shaping of the words it drew per font; drawing them again, in another
// decoration or colour, or after other fonts, must still give the pixels of QPainter::drawText.
struct TCasLigne {
  const char *Nom;
  QString Texte;
  TFontStyles Styles;
  TColor Couleur;
  int Taille = 8;
};

const TCasLigne CasLignes[] = {
    {"mots", QStringLiteral("Bonjour le monde"), {}, clBlack},
    {"mots soulignes", QStringLiteral("Bonjour le monde"), {fsUnderline}, clBlack},
    {"mots barres", QStringLiteral("Bonjour le monde"), {fsStrikeOut}, clBlack},
    {"mots soulignes et barres",
     QStringLiteral("Bonjour le monde"),
     {fsUnderline, fsStrikeOut},
     clBlack},
    {"mots gras en rouge", QStringLiteral("Bonjour le monde"), {fsBold}, clRed},
    {"mots italiques en bleu", QStringLiteral("Bonjour le monde"), {fsItalic}, clBlue},
    {"les memes mots encore", QStringLiteral("Bonjour le monde"), {}, clBlack},
    {"espaces soulignes", QStringLiteral("    "), {fsUnderline}, clBlack},
    {"espaces", QStringLiteral("    "), {}, clBlack},
    {"de droite a gauche", QStringLiteral("שלום עולם abc"), {}, clBlack},
    {"tabulation", QStringLiteral("a\tb"), {}, clBlack},
    {"accents combines", QStringLiteral("e\u0301te\u0301 fi ffl"), {}, clBlack},
    {"police de secours", QStringLiteral("abc 日本 ∑"), {}, clBlack},
    {"police de secours soulignee", QStringLiteral("abc 日本 ∑"), {fsUnderline}, clBlack},
    {"de droite a gauche barres", QStringLiteral("שלום abc"), {fsStrikeOut}, clBlack},
    {"grands mots soulignes en bleu",
     QStringLiteral("Bonjour le monde"),
     {fsUnderline},
     clBlue,
     19},
    {"mots gras soulignes et barres",
     QStringLiteral("lien gras"),
     {fsBold, fsUnderline, fsStrikeOut},
     clRed,
     11},
    {"mot souligne suivi d'espaces", QStringLiteral("lien  "), {fsUnderline}, clBlack, 13},
};

TEST(DrawText, LesMotsGardesDonnentLesPixelsDeDrawTextDeQt) {
  // One canvas for the whole table, twice through: each case finds what the earlier ones left,
  // and the second round draws only what was kept.
  auto b = BitmapTexte();
  TCanvas &c = *b->GetCanvas();
  const QSize taille = b->Image().size();
  for (int tour = 1; tour <= 2; ++tour) {
    for (const TCasLigne &cas : CasLignes) {
      SCOPED_TRACE(testing::Message() << cas.Nom << ", tour " << tour);
      c.GetFont()->SetStyle(cas.Styles);
      c.GetFont()->SetColor(cas.Couleur);
      c.GetFont()->SetSize(cas.Taille);
      QImage attendue(taille, b->Image().format());
      attendue.fill(Qt::white);
      {
        QPainter p(&attendue);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(c.GetFont()->PoliceQt());
        p.setPen(CouleurQt(cas.Couleur));
        p.drawText(QPointF(10, 10 + c.GetFont()->Metriques().Ascent), cas.Texte);
      }
      c.GetBrush()->SetStyle(bsSolid);
      c.GetBrush()->SetColor(clWhite);
      c.FillRect(Rect(0, 0, taille.width(), taille.height()));
      c.GetBrush()->SetStyle(bsClear);
      TRect r = Bounds(10, 10, 240, 40);
      DrawText(c, cas.Texte, r, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE);
      EXPECT_TRUE(b->Image() == attendue);
    }
  }
}

TEST(EncreTexte, BorneLesPixelsDesContoursDesGlyphes) {
  auto b = BitmapTexte();
  TCanvas &c = *b->GetCanvas();
  c.GetFont()->SetHeight(-40);
  const TRect encre = EncreTexte(c, QStringLiteral("AB"));
  const TMetriquesTexte &m = c.GetFont()->Metriques();
  // Capitals stand on the baseline and reach below the cell's top (internal leading).
  EXPECT_EQ(encre.Bottom, m.Ascent);
  EXPECT_GT(encre.Top, 0);
  EXPECT_LT(encre.Top, m.InternalLeading + 6);
  EXPECT_GE(encre.Left, 0);
  EXPECT_LE(encre.Right, c.TextWidth(QStringLiteral("AB")));
  EXPECT_GT(encre.Width(), c.TextWidth(QStringLiteral("AB")) - 6);
  EXPECT_EQ(EncreTexte(c, QStringLiteral("  ")), TRect());
}

}  // namespace
