// Measuring a text at a DPI: 10^4 MesurerTexte (the font set on the kept scratch bitmap at each
// call), the same on a temporary bitmap per call, against QFontMetrics on a kept font. Same
// face, size and strings on every side.
// Target: MesurerTexte at most 1.5 times QFontMetrics on a kept font.
#include <benchmark/benchmark.h>

#include <QFontMetrics>

#include "bench/Cibles.h"

#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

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

TFont &PoliceDefaut() {
  static TFont police;
  InitialiserPoliceDefaut(&police);
  return police;
}

void BM_MesurerTexte(benchmark::State &state) {
  const TFont &police = PoliceDefaut();
  for (auto _ : state) {
    for (int i = 0; i < Tours; ++i) benchmark::DoNotOptimize(MesurerTexte(&police, Texte(i), 120));
  }
}
BENCHMARK(BM_MesurerTexte)->Unit(benchmark::kMillisecond);

// The measure as it was first written: a bitmap made and freed for each text.
void BM_MesurerTexte_BitmapTemporaire(benchmark::State &state) {
  const TFont &police = PoliceDefaut();
  for (auto _ : state) {
    for (int i = 0; i < Tours; ++i) {
      TBitmap bitmap;
      TFont &f = *bitmap.GetCanvas()->GetFont();
      f.Assign(police);
      f.SetPixelsPerInch(120);
      f.SetSize(police.GetSize());
      benchmark::DoNotOptimize(bitmap.GetCanvas()->TextExtent(Texte(i)));
    }
  }
}
BENCHMARK(BM_MesurerTexte_BitmapTemporaire)->Unit(benchmark::kMillisecond);

void BM_MesurerTexte_QFontMetrics(benchmark::State &state) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(13);
  f.setKerning(false);
  const QFontMetrics fm(f);
  for (auto _ : state) {
    for (int i = 0; i < Tours; ++i)
      benchmark::DoNotOptimize(QSize(fm.horizontalAdvance(Texte(i)), fm.height()));
  }
}
BENCHMARK(BM_MesurerTexte_QFontMetrics)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratio({"BM_MesurerTexte"}, {"BM_MesurerTexte_QFontMetrics"}, 1.5), 0);
}  // namespace
