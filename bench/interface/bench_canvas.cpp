// Text through the toolkit's canvas against Qt directly: 10^4 text runs (TextOut, and DrawText
// word-wrapped with end ellipsis) on a bitmap against QPainter on a QImage, and 10^4 text
// extents against QFontMetrics. Same face, size and strings on both sides.
//
// Eight strings drawn again and again let our canvas reuse its kept glyph runs and imprints while
// QPainter::drawText shapes each call, so each side also runs the other's case: texts never drawn
// before (a number that changes on every round, so nothing kept can serve) on both sides, and
// Qt's own kept form of a text (QStaticText, shaped once) against our kept runs.
// Target: each case at most QPainter's time for the same case.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <vector>

#include "bench/Cibles.h"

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

QFont PoliceQt() {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(11);
  f.setKerning(false);
  return f;
}

void PreparerCanvas(TCanvas &C) {
  C.GetFont()->SetName(QStringLiteral("Arial"));
  C.GetFont()->SetSize(8);
  C.GetBrush()->SetStyle(bsClear);
}

void BM_TextOut_TCanvas(benchmark::State &state) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(400, 400);
  TCanvas &c = *b.GetCanvas();
  PreparerCanvas(c);
  for (auto _ : state) {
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
  const int ascent = QFontMetrics(PoliceQt()).ascent();
  for (auto _ : state) {
    for (int i = 0; i < Tours; ++i) p.drawText(QPointF(i % 200, (i * 7) % 380 + ascent), Texte(i));
  }
}
BENCHMARK(BM_TextOut_QPainter)->Unit(benchmark::kMillisecond);

// Texts new on every round: Tours of them built before the round, each drawn once.
class TTextesNeufs {
 public:
  const std::vector<QString> &Suivants() {
    ++tour_;
    textes_.resize(Tours);
    for (int i = 0; i < Tours; ++i)
      textes_[i] = Texte(i) + QLatin1Char(' ') + QString::number(tour_ * Tours + i);
    return textes_;
  }

 private:
  int64_t tour_ = 0;
  std::vector<QString> textes_;
};

void BM_TextOut_TCanvas_TextesNeufs(benchmark::State &state) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(400, 400);
  TCanvas &c = *b.GetCanvas();
  PreparerCanvas(c);
  TTextesNeufs neufs;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<QString> &textes = neufs.Suivants();
    state.ResumeTiming();
    for (int i = 0; i < Tours; ++i) c.TextOut(i % 200, (i * 7) % 380, textes[i]);
  }
}
BENCHMARK(BM_TextOut_TCanvas_TextesNeufs)->Unit(benchmark::kMillisecond);

void BM_TextOut_QPainter_TextesNeufs(benchmark::State &state) {
  QImage image(400, 400, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(PoliceQt());
  p.setPen(Qt::black);
  const int ascent = QFontMetrics(PoliceQt()).ascent();
  TTextesNeufs neufs;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<QString> &textes = neufs.Suivants();
    state.ResumeTiming();
    for (int i = 0; i < Tours; ++i) p.drawText(QPointF(i % 200, (i * 7) % 380 + ascent), textes[i]);
  }
}
BENCHMARK(BM_TextOut_QPainter_TextesNeufs)->Unit(benchmark::kMillisecond);

// Qt's kept form of the eight texts, shaped once: what our kept glyph runs are to be compared
// with.
void BM_TextOut_QPainter_QStaticText(benchmark::State &state) {
  QImage image(400, 400, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(PoliceQt());
  p.setPen(Qt::black);
  std::vector<QStaticText> statiques;
  for (int i = 0; i < 8; ++i) {
    statiques.emplace_back(Texte(i));
    statiques.back().setTextFormat(Qt::PlainText);
    statiques.back().prepare(QTransform(), PoliceQt());
  }
  for (auto _ : state) {
    for (int i = 0; i < Tours; ++i)
      p.drawStaticText(QPointF(i % 200, (i * 7) % 380), statiques[i % 8]);
  }
}
BENCHMARK(BM_TextOut_QPainter_QStaticText)->Unit(benchmark::kMillisecond);

void BM_DrawText_TCanvas(benchmark::State &state) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(400, 400);
  TCanvas &c = *b.GetCanvas();
  PreparerCanvas(c);
  for (auto _ : state) {
    for (int i = 0; i < Tours; ++i) {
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
    for (int i = 0; i < Tours; ++i)
      p.drawText(QRect(i % 200, (i * 7) % 360, 120, 40), Qt::TextWordWrap, Paragraphe(i));
  }
}
BENCHMARK(BM_DrawText_QPainter)->Unit(benchmark::kMillisecond);

void BM_TextExtent_TCanvas(benchmark::State &state) {
  TBitmap b(10, 10);
  TCanvas &c = *b.GetCanvas();
  PreparerCanvas(c);
  for (auto _ : state) {
    for (int i = 0; i < Tours; ++i) benchmark::DoNotOptimize(c.TextExtent(Texte(i)));
  }
}
BENCHMARK(BM_TextExtent_TCanvas)->Unit(benchmark::kMillisecond);

void BM_TextExtent_QFontMetrics(benchmark::State &state) {
  const QFontMetrics fm(PoliceQt());
  for (auto _ : state) {
    for (int i = 0; i < Tours; ++i)
      benchmark::DoNotOptimize(QSize(fm.horizontalAdvance(Texte(i)), fm.height()));
  }
}
BENCHMARK(BM_TextExtent_QFontMetrics)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratios({{"BM_TextOut_TCanvas", "BM_TextOut_QPainter"},
                     {"BM_TextOut_TCanvas_TextesNeufs", "BM_TextOut_QPainter_TextesNeufs"},
                     {"BM_TextOut_TCanvas", "BM_TextOut_QPainter_QStaticText"},
                     {"BM_DrawText_TCanvas", "BM_DrawText_QPainter"},
                     {"BM_TextExtent_TCanvas", "BM_TextExtent_QFontMetrics"}},
                    1.0),
     0);
}  // namespace
