// The text of number cells: ToString(iceDefault) of 10^6 number cells (the values and their
// decimals varied, the regional comma as separator, one cell described per value, as a column
// descriptor fills one for each cell it exports), against QString::number(v, 'f', p) with the
// regional separator put in place of its point, over the same values. Target: the cells within 1.5
// times the reference.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/Cibles.h"

#include "listgrid/types/cellules/InfosCellule.h"
#include "platform/base/Format.h"

namespace {

constexpr int NombreCellules = 1000000;

struct TValeur {
  double v;
  int precision;
};

const std::vector<TValeur> &Valeurs() {
  static const std::vector<TValeur> valeurs = [] {
    std::mt19937_64 alea(42);
    std::uniform_real_distribution<double> montant(-1e6, 1e6);
    std::uniform_int_distribution<int> decimales(0, 4);
    std::vector<TValeur> r(NombreCellules);
    for (TValeur &x : r) x = {montant(alea), decimales(alea)};
    return r;
  }();
  return valeurs;
}

// As a column descriptor and the export use them: one cell described per value, then its text.
void BM_ToStringCellulesNombre(benchmark::State &state) {
  FormatSettings() = TFormatSettings::French();
  for (auto _ : state) {
    for (const TValeur &x : Valeurs()) {
      TypeInfosCell c = TypeInfosCell::CreateNombre(x.v, x.precision);
      benchmark::DoNotOptimize(c.ToString(iceDefault));
    }
  }
  state.SetItemsProcessed(state.iterations() * NombreCellules);
}
BENCHMARK(BM_ToStringCellulesNombre)->Unit(benchmark::kMillisecond);

void BM_QStringNumberSeparateurRegional(benchmark::State &state) {
  const QChar separateur = TFormatSettings::French().DecimalSeparator;
  for (auto _ : state) {
    for (const TValeur &x : Valeurs()) {
      QString s = QString::number(x.v, 'f', x.precision);
      s.replace(u'.', separateur);
      benchmark::DoNotOptimize(s);
    }
  }
  state.SetItemsProcessed(state.iterations() * NombreCellules);
}
BENCHMARK(BM_QStringNumberSeparateurRegional)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratio({"BM_ToStringCellulesNombre"}, {"BM_QStringNumberSeparateurRegional"}, 1.5), 0);
}  // namespace
