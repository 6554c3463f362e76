// Canvases of one thread share the texts they measured and shaped: a new canvas drawing a text
// another canvas drew must still give the pixels QPainter::drawText gives in its own font, on
// its own device and in its own direction, and measure the advance of its own font, however
// close the two drawings are (same words, another size, weight, slant, face, resolution or
// direction).
#include <gtest/gtest.h>

#include <functional>

#include <QFontMetrics>
#include <QPainter>

#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/ContexteGdi.h"
#include "platform/vcl/graphique/DessinTexte.h"

namespace {

// What one drawing is made of.
struct TDessin {
  // Neutral marks at both ends: their place follows the direction.
  QString Texte = QStringLiteral("(a) Votre établissement.");
  QString Police = QStringLiteral("Arial");
  int Taille = 8;
  TFontStyles Styles = {};
  int Dpi = 96;
  Qt::LayoutDirection Sens = Qt::LeftToRight;
};

// Draws ADessin on a canvas of its own, on a fresh image, and checks it against drawText.
void DessinerEtComparer(const TDessin &ADessin) {
  QImage image(260, 40, QImage::Format_ARGB32);
  const int pointsParMetre = qRound(ADessin.Dpi / 0.0254);
  image.setDotsPerMeterX(pointsParMetre);
  image.setDotsPerMeterY(pointsParMetre);
  image.fill(Qt::white);
  QImage attendue = image.copy();

  TCanvas c;
  TFont &police = *c.GetFont();
  police.SetName(ADessin.Police);
  police.SetSize(ADessin.Taille);
  police.SetStyle(ADessin.Styles);
  c.GetBrush()->SetStyle(bsClear);
  {
    QPainter p(&image);
    p.setLayoutDirection(ADessin.Sens);
    TContexteGdi dc(&p, ADessin.Dpi, &image);
    c.SetHandle(&dc);
    TRect r = Bounds(4, 4, 250, 30);
    DrawText(c, ADessin.Texte, r, DT_NOPREFIX | DT_SINGLELINE);
    TRect mesure = Bounds(0, 0, 0, 0);
    DrawText(c, ADessin.Texte, mesure, DT_NOPREFIX | DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(mesure.Width(), QFontMetrics(police.PoliceQt()).horizontalAdvance(ADessin.Texte))
        << "the advance of the canvas's own font";
    c.SetHandle(nullptr);
  }
  {
    QPainter q(&attendue);
    q.setLayoutDirection(ADessin.Sens);
    q.setRenderHint(QPainter::Antialiasing, false);
    q.setRenderHint(QPainter::TextAntialiasing, true);
    q.setFont(police.PoliceQt());
    q.setPen(CouleurQt(police.GetColor()));
    q.setClipRect(QRect(4, 4, 250, 30));
    q.drawText(QPointF(4, 4 + police.Metriques().Ascent), ADessin.Texte);
  }
  EXPECT_TRUE(image == attendue) << "the pixels of drawText";
}

TEST(TextesPartages, UnNouveauCanvasDessineSonTexteDansSaPoliceSurSonPeripherique) {
  struct TCas {
    const char *Nom;
    std::function<void(TDessin &)> Changer;
  };
  const TCas cas[] = {
      {"the same drawing again", [](TDessin &) {}},
      {"another text", [](TDessin &d) { d.Texte = QStringLiteral("Votre nom"); }},
      {"a larger size", [](TDessin &d) { d.Taille = 14; }},
      {"bold", [](TDessin &d) { d.Styles = {fsBold}; }},
      {"italic", [](TDessin &d) { d.Styles = {fsItalic}; }},
      {"another face", [](TDessin &d) { d.Police = QStringLiteral("Courier New"); }},
      {"another resolution", [](TDessin &d) { d.Dpi = 144; }},
      {"right to left", [](TDessin &d) { d.Sens = Qt::RightToLeft; }},
      {"underlined", [](TDessin &d) { d.Styles = {fsUnderline}; }},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    // First drawn by another canvas as it is, then changed on a new one.
    TDessin dessin;
    DessinerEtComparer(dessin);
    k.Changer(dessin);
    DessinerEtComparer(dessin);
  }
}

}  // namespace
