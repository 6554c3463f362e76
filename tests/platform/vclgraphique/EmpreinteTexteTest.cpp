// Words drawn again (by DrawText, or by TextOut from their second time) are copied from the pixels
// they left the last time when every pixel they may touch holds the same background: whatever the
// image's format, the painter's state and what lies under the words, the image must stay what
// QPainter::drawText gives.
#include <gtest/gtest.h>

#include <vector>

#include <QPainter>

#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/ContexteGdi.h"
#include "platform/vcl/graphique/DessinTexte.h"

namespace {

constexpr int Largeur = 420;
constexpr int Hauteur = 190;

// One step of a drawing: a text at the top-left of its cell, or (Texte empty) a filled rectangle.
struct TPas {
  const char *Nom;
  QString Texte;
  int X, Y;
  TColor Couleur;
  TFontStyles Styles = {};
  int Taille = 8;
  // The text clipped to that width from X (0: not clipped); for a rectangle, its size.
  int Largeur = 0;
  int Hauteur = 0;
};

const TPas Pas[] = {
    {"premier mot", QStringLiteral("renderer"), 10, 10, clBlack},
    {"le meme mot ailleurs", QStringLiteral("renderer"), 10, 40, clBlack},
    {"en rouge", QStringLiteral("renderer"), 120, 40, clRed},
    {"en noir encore", QStringLiteral("renderer"), 120, 10, clBlack},
    {"sur l'encre d'un autre", QStringLiteral("renderer"), 30, 10, clBlack},
    {"fond bleu", QString(), 300, 100, clBlue, {}, 8, 10, 30},
    {"a moitie sur le bleu", QStringLiteral("renderer"), 280, 100, clBlack},
    {"fond jaune", QString(), 200, 60, clYellow, {}, 8, 150, 30},
    {"sur le fond jaune", QStringLiteral("renderer"), 210, 65, clBlack},
    {"en rouge encore", QStringLiteral("renderer"), 10, 70, clRed},
    {"italique qui deborde", QStringLiteral("stuff"), 10, 100, clBlack, {fsItalic}},
    {"italique encore", QStringLiteral("stuff"), 60, 100, clBlack, {fsItalic}},
    {"italique colle", QStringLiteral("stuff"), 83, 100, clBlack, {fsItalic}},
    {"lien souligne", QStringLiteral("link"), 10, 130, clBlue, {fsUnderline}},
    {"lien souligne encore", QStringLiteral("link"), 60, 130, clBlue, {fsUnderline}},
    {"barre", QStringLiteral("link"), 110, 130, clBlack, {fsStrikeOut}},
    {"barre encore", QStringLiteral("link"), 150, 130, clBlack, {fsStrikeOut}},
    {"hors de l'image", QStringLiteral("edge"), Largeur - 12, 10, clBlack},
    {"grand et gras", QStringLiteral("Grand"), 200, 140, clBlack, {fsBold}, 19},
    {"grand et gras encore", QStringLiteral("Grand"), 300, 140, clBlack, {fsBold}, 19},
    {"coupe", QStringLiteral("renderer"), 10, 160, clBlack, {}, 8, 20},
    {"coupe encore", QStringLiteral("renderer"), 60, 160, clBlack, {}, 8, 20},
    {"entier apres coupe", QStringLiteral("renderer"), 110, 160, clBlack},
};

// The painter's state the words are drawn under.
struct TCasEmpreinte {
  const char *Nom;
  QImage::Format Format;
  QTransform Transformation;
  qreal Opacite = 1;
};

void PrintTo(const TCasEmpreinte &ACas, std::ostream *AFlux) {
  *AFlux << ACas.Nom;
}

const TCasEmpreinte Cas[] = {
    {"32 bits avec alpha", QImage::Format_ARGB32, {}},
    {"32 bits", QImage::Format_RGB32, {}},
    {"32 bits premultiplies", QImage::Format_ARGB32_Premultiplied, {}},
    {"24 bits BGR", QImage::Format_BGR888, {}},
    {"24 bits RGB", QImage::Format_RGB888, {}},
    {"16 bits", QImage::Format_RGB16, {}},
    {"decale de pixels entiers", QImage::Format_ARGB32, QTransform::fromTranslate(3, 5)},
    {"decale d'un demi pixel", QImage::Format_ARGB32, QTransform::fromTranslate(0.5, 0)},
    {"agrandi", QImage::Format_ARGB32, QTransform::fromScale(1.5, 1.5)},
    {"translucide", QImage::Format_ARGB32, {}, 0.5},
};

class EmpreinteTexte : public ::testing::TestWithParam<TCasEmpreinte> {};

TEST_P(EmpreinteTexte, LesMotsRedessinesDonnentLesPixelsDeDrawTextDeQt) {
  const TCasEmpreinte &cas = GetParam();
  // DrawText on one line, then TextOut (which draws a word from its kept pixels from its second
  // time on); TextOut has no clipping of its own, so the clipped steps are DrawText's alone.
  for (const bool parTextOut : {false, true}) {
    SCOPED_TRACE(parTextOut ? "TextOut" : "DrawText");
    QImage image(Largeur, Hauteur, cas.Format);
    QImage attendue(Largeur, Hauteur, cas.Format);
    image.fill(Qt::white);
    attendue.fill(Qt::white);
    QPainter p(&image);
    QPainter q(&attendue);
    for (QPainter *peintre : {&p, &q}) {
      peintre->setTransform(cas.Transformation);
      peintre->setOpacity(cas.Opacite);
    }
    q.setRenderHint(QPainter::Antialiasing, false);
    q.setRenderHint(QPainter::TextAntialiasing, true);
    TContexteGdi dc(&p, 96, &image);
    TCanvas c;
    c.SetHandle(&dc);
    TFont &police = *c.GetFont();
    police.SetName(QStringLiteral("Arial"));
    c.GetBrush()->SetStyle(bsClear);
    for (const TPas &pas : Pas) {
      SCOPED_TRACE(pas.Nom);
      if (pas.Texte.isEmpty()) {
        const QRect r(pas.X, pas.Y, pas.Largeur, pas.Hauteur);
        p.fillRect(r, CouleurQt(pas.Couleur));
        q.fillRect(r, CouleurQt(pas.Couleur));
        continue;
      }
      if (parTextOut && pas.Largeur) continue;
      police.SetStyle(pas.Styles);
      police.SetSize(pas.Taille);
      police.SetColor(pas.Couleur);
      if (parTextOut) {
        c.TextOut(pas.X, pas.Y, pas.Texte);
      } else {
        TRect r = Bounds(pas.X, pas.Y, pas.Largeur ? pas.Largeur : 200, 40);
        DrawText(c, pas.Texte, r, DT_NOPREFIX | DT_SINGLELINE | (pas.Largeur ? 0 : DT_NOCLIP));
      }
      q.setFont(police.PoliceQt());
      q.setPen(CouleurQt(pas.Couleur));
      if (pas.Largeur) q.setClipRect(QRect(pas.X, pas.Y, pas.Largeur, 40));
      q.drawText(QPointF(pas.X, pas.Y + police.Metriques().Ascent), pas.Texte);
      q.setClipping(false);
      ASSERT_TRUE(image == attendue);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DrawText, EmpreinteTexte, ::testing::ValuesIn(Cas),
                         [](const auto &AInfo) { return "Cas" + std::to_string(AInfo.index); });

// A canvas over a white picture, in Arial over a clear brush, as a control's paint hands one.
struct TToileBlanche {
  TToileBlanche() {
    image.fill(Qt::white);
    c.SetHandle(&dc);
    c.GetFont()->SetName(QStringLiteral("Arial"));
    c.GetBrush()->SetStyle(bsClear);
  }
  void Effacer() { p.fillRect(image.rect(), Qt::white); }

  QImage image{400, 80, QImage::Format_ARGB32};
  QPainter p{&image};
  TContexteGdi dc{&p, 96, &image};
  TCanvas c;
};

TEST(EmpreinteTexte, LaMemoireDesPixelsGardesResteBornee) {
  // Large words, each on a clean background so that each is kept, many more than the bound
  // holds.
  TToileBlanche t;
  TCanvas &c = t.c;
  c.GetFont()->SetSize(30);
  constexpr size_t Borne = size_t(4) << 20;
  size_t plus = 0;
  for (int i = 0; i < 900; ++i) {
    // A word is kept the second time it is drawn.
    for (int fois = 0; fois < 2; ++fois) {
      t.Effacer();
      TRect r = Bounds(10, 10, 380, 60);
      DrawText(c, QStringLiteral("mot%1").arg(i), r, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
    }
    plus = std::max(plus, c.OctetsEmpreintes());
  }
  EXPECT_GT(c.OctetsEmpreintes(), 0u);
  // What one word keeps is far below this: the bound is passed by one imprint at most.
  EXPECT_LE(plus, Borne + (size_t(64) << 10));
  EXPECT_GT(plus, Borne / 2);
}

TEST(EmpreinteTexte, TextOutGardeLesMotsRedessinesEtRienDesMotsDessinesUneFois) {
  TToileBlanche t;
  TCanvas &c = t.c;
  // Texts drawn once each, as a changing number is: nothing is kept for them.
  for (int i = 0; i < 20; ++i) {
    t.Effacer();
    c.TextOut(10, 10, QStringLiteral("nombre %1").arg(i));
  }
  EXPECT_EQ(c.OctetsEmpreintes(), 0u);
  // The same caption painted again and again is shaped from its second time and its pixels kept
  // from its third, then copied.
  for (int fois = 0; fois < 4; ++fois) {
    t.Effacer();
    c.TextOut(10, 10, QStringLiteral("Enregistrer sous..."));
  }
  EXPECT_GT(c.OctetsEmpreintes(), 0u);
}

// A number that changes at each paint is drawn once: TextOut keeps nothing of it, so that however
// many such numbers a screen draws, the captions it draws again keep their shapings and pixels.
TEST(EmpreinteTexte, LesNombresDessinesUneFoisNeChassentPasLesMotsGardes) {
  TToileBlanche t;
  TCanvas &c = t.c;
  for (int fois = 0; fois < 4; ++fois) {
    t.Effacer();
    c.TextOut(10, 10, QStringLiteral("Enregistrer sous..."));
  }
  const size_t gardes = c.OctetsEmpreintes();
  ASSERT_GT(gardes, 0u);
  // More numbers than a font's table of texts holds.
  for (int i = 0; i < 1100; ++i) c.TextOut(10, 40, QStringLiteral("nombre %1").arg(i));
  EXPECT_EQ(c.OctetsEmpreintes(), gardes);
}

// Whatever the canvas remembers of a text (nothing, its first drawing, its shaping and pixels,
// its width), and after it forgot all that among more texts than it keeps, TextOut draws the
// pixels of QPainter::drawText.
TEST(EmpreinteTexte, TextOutDonneLesPixelsDeDrawTextCeQueLeCanevasAitOublie) {
  enum class EPas { Dessiner, Mesurer, Oublier };
  using enum EPas;
  const struct {
    const char *Nom;
    std::vector<EPas> Pas;
  } cas[] = {
      {"dessine quatre fois", {Dessiner, Dessiner, Dessiner, Dessiner}},
      {"mesure puis dessine", {Mesurer, Dessiner, Dessiner, Dessiner}},
      {"oublie apres le premier dessin", {Dessiner, Oublier, Dessiner, Dessiner, Dessiner}},
      {"oublie apres le deuxieme", {Dessiner, Dessiner, Oublier, Dessiner, Dessiner}},
      {"oublie apres le troisieme", {Dessiner, Dessiner, Dessiner, Oublier, Dessiner, Dessiner}},
      {"mesure, dessine, oublie", {Mesurer, Dessiner, Oublier, Dessiner, Dessiner}},
  };
  const QString texte = QStringLiteral("Enregistrer sous...");
  for (const auto &un : cas) {
    SCOPED_TRACE(un.Nom);
    TToileBlanche t;
    TCanvas &c = t.c;
    c.GetFont()->SetColor(clBlack);
    QImage attendue(t.image.size(), t.image.format());
    attendue.fill(Qt::white);
    QPainter q(&attendue);
    q.setFont(c.GetFont()->PoliceQt());
    q.setPen(Qt::black);
    const int ascent = c.GetFont()->Metriques().Ascent;
    for (const EPas pas : un.Pas) {
      switch (pas) {
        case Dessiner:
          // On the same clean background each time, where its pixels may be kept and copied.
          t.Effacer();
          q.fillRect(attendue.rect(), Qt::white);
          c.TextOut(10, 10, texte);
          q.drawText(QPointF(10, 10 + ascent), texte);
          break;
        case Mesurer:
          c.TextExtent(texte);
          break;
        case Oublier:
          // More texts drawn once, and more measured, than the canvas keeps.
          for (int i = 0; i < 1100; ++i) {
            const QString autre = QStringLiteral("n° %1").arg(i);
            c.TextOut(10, 40, autre);
            q.drawText(QPointF(10, 40 + ascent), autre);
            c.TextExtent(QStringLiteral("mesure %1").arg(i));
          }
          break;
      }
      ASSERT_TRUE(t.image == attendue);
    }
  }
}

}  // namespace
