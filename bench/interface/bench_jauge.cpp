// The endless gauge's frame (background, then the row of three pictures copied with its
// transparency, or three squares without picture) against the least any frame costs: a plain
// QPainter fill and copy of an image of the same size. The strip is 196 x 16 (a 200 x 20 gauge),
// the row 52 x 16, as the gauge builds them.
// Target: a frame at most 2 times the plain fill and copy.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "bench/Cibles.h"

#include "controls/patience/QvGaugeInfinie.h"

namespace {

constexpr int Largeur = 196;
constexpr int Carre = 16;
constexpr int Espacement = 2;
constexpr int NbImage = 3;

// A row like the gauge's: discs on white squares, the corners transparent.
QImage Rangee() {
  QImage rangee(NbImage * Carre + (NbImage - 1) * Espacement, Carre, QImage::Format_ARGB32);
  rangee.fill(Qt::transparent);
  QPainter p(&rangee);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 110, 215));
  for (int i = 0; i < NbImage; ++i) p.drawEllipse(i * (Carre + Espacement), 0, Carre, Carre);
  p.end();
  return rangee.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void BM_ImageJaugeRangee(benchmark::State &state) {
  QImage image(Largeur, Carre, QImage::Format_ARGB32_Premultiplied);
  const QImage rangee = Rangee();
  int position = -52;
  for (auto _ : state) {
    DessinerImageJauge(image, 0xFFFFFFFF, rangee, position, NbImage, Carre, Espacement, 0xFFFF0000);
    position = position >= Largeur ? -52 : position + 1;
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ImageJaugeRangee);

void BM_ImageJaugeCarres(benchmark::State &state) {
  QImage image(Largeur, Carre, QImage::Format_ARGB32_Premultiplied);
  int position = -52;
  for (auto _ : state) {
    DessinerImageJauge(image, 0xFFFFFFFF, QImage(), position, NbImage, Carre, Espacement,
                       0xFFFF0000);
    position = position >= Largeur ? -52 : position + 1;
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ImageJaugeCarres);

// The reference: fill the image, then copy an opaque image of the same size onto it.
void BM_ReferenceRemplissageEtCopie(benchmark::State &state) {
  QImage image(Largeur, Carre, QImage::Format_ARGB32_Premultiplied);
  QImage source(Largeur, Carre, QImage::Format_ARGB32_Premultiplied);
  source.fill(QColor(40, 110, 215));
  for (auto _ : state) {
    image.fill(0xFFFFFFFF);
    QPainter p(&image);
    p.drawImage(0, 0, source);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ReferenceRemplissageEtCopie);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  for (const char *image : {"BM_ImageJaugeRangee", "BM_ImageJaugeCarres"})
    cibles::Ratio({image}, {"BM_ReferenceRemplissageEtCopie"}, 2);
  return 0;
}();
}  // namespace
