// Text through the toolkit's canvas against Qt directly: 10^4 text runs (TextOut, and DrawText
// word-wrapped with end ellipsis) on a bitmap against QPainter on a QImage, and 10^4 text
// extents against QFontMetrics. Same face, size and strings on both sides.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/DessinTexte.h"

namespace {

constexpr int Tours = 10000;

const QString &Texte(int i) {
  static const QString textes[] = {
      QStringLiteral("Bonjour"),
      QStringLiteral("Fichier"),
      QStringLiteral("Enregistrer sous..."),
      QStringLiteral("Paramètres du compte"),
      QStringLiteral("12 345,67 €"),
      QStringLiteral("Une ligne de texte un peu plus longue que les autres"),
      QStringLiteral("OK"),
      QStringLiteral("Annuler")};
  // The divisor must match the number of strings: i = 9 gives entry 1, "Fichier". Returning a
  // reference to a static keeps string building out of the measured loops.
  return textes[i % 8];
}

const QString &Paragraphe(int i) {
  static const QString textes[] = {
      QStringLiteral("Le message a été envoyé à tous les destinataires de la liste."),
      QStringLiteral("Impossible d'ouvrir le fichier demandé : vérifiez son emplacement."),
      QStringLiteral("Trois mots seulement"),
      QStringLiteral(
          "Une note assez longue pour tenir sur plusieurs lignes et même déborder du cadre.")};
  return textes[i % 4];
}

// Matches the canvas font set in PreparerCanvas: 8 points at 96 dpi is 8 * 96 / 72 = 10.67, so 11
// pixels, and Liberation Sans has the same metrics as Arial.
QFont PoliceQt() {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(11);
  f.setKerning(false);
  return f;
}

void PreparerCanvas(TCanvas &C) {
  C.GetFont()->SetName(QStringLiteral("Arial"));
  C.GetFont()->SetSize(8);
  // A clear brush leaves the background behind the text unpainted, as QPainter does by default.
  C.GetBrush()->SetStyle(bsClear);
}

void BM_TextOut_TCanvas(benchmark::State &state) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(400, 400);
  TCanvas &c = *b.GetCanvas();
  PreparerCanvas(c);
  for (auto _ : state) {
    // Positions vary but start inside the 400 by 400 bitmap: x stays below 200 and y below 380.
    // For i = 100 the text goes to (100, 320).
    for (int i = 0; i < Tours; ++i) c.TextOut(i % 200, (i * 7) % 380, Texte(i));
  }
}
BENCHMARK(BM_TextOut_TCanvas)->Unit(benchmark::kMillisecond);

void BM_TextOut_QPainter(benchmark::State &state) {
  QImage image(400, 400, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(PoliceQt());
  p.setPen(Qt::black);
  // drawText at a point takes the baseline, whereas TextOut takes the top of the text, so the
  // ascent is added to y to put both at the same height. It is computed once, outside the measure.
  const int ascent = QFontMetrics(PoliceQt()).ascent();
  for (auto _ : state) {
    for (int i = 0; i < Tours; ++i) p.drawText(QPointF(i % 200, (i * 7) % 380 + ascent), Texte(i));
  }
}
BENCHMARK(BM_TextOut_QPainter)->Unit(benchmark::kMillisecond);

void BM_DrawText_TCanvas(benchmark::State &state) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(400, 400);
  TCanvas &c = *b.GetCanvas();
  PreparerCanvas(c);
  for (auto _ : state) {
    for (int i = 0; i < Tours; ++i) {
      // The 120 by 40 box always fits in the bitmap: its right edge is at most 199 + 120 = 319 and
      // its bottom at most 359 + 40 = 399.
      TRect r = Bounds(i % 200, (i * 7) % 360, 120, 40);
      DrawText(c, Paragraphe(i), r, DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
  }
}
BENCHMARK(BM_DrawText_TCanvas)->Unit(benchmark::kMillisecond);

void BM_DrawText_QPainter(benchmark::State &state) {
  QImage image(400, 400, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(PoliceQt());
  p.setPen(Qt::black);
  for (auto _ : state) {
    // Same boxes and paragraphs as the canvas version, but the flags ask only for word wrap, so Qt
    // adds no ellipsis to a text that is too tall.
    for (int i = 0; i < Tours; ++i)
      p.drawText(QRect(i % 200, (i * 7) % 360, 120, 40), Qt::TextWordWrap, Paragraphe(i));
  }
}
BENCHMARK(BM_DrawText_QPainter)->Unit(benchmark::kMillisecond);

void BM_TextExtent_TCanvas(benchmark::State &state) {
  // Measuring draws nothing, so a tiny bitmap is enough to supply a canvas.
  TBitmap b(10, 10);
  TCanvas &c = *b.GetCanvas();
  PreparerCanvas(c);
  for (auto _ : state) {
    for (int i = 0; i < Tours; ++i) benchmark::DoNotOptimize(c.TextExtent(Texte(i)));
  }
}
BENCHMARK(BM_TextExtent_TCanvas)->Unit(benchmark::kMillisecond);

void BM_TextExtent_QFontMetrics(benchmark::State &state) {
  // The metrics object is built once, so the loop times only the measuring of the strings.
  const QFontMetrics fm(PoliceQt());
  for (auto _ : state) {
    for (int i = 0; i < Tours; ++i)
      benchmark::DoNotOptimize(QSize(fm.horizontalAdvance(Texte(i)), fm.height()));
  }
}
BENCHMARK(BM_TextExtent_QFontMetrics)->Unit(benchmark::kMillisecond);

}  // namespace
