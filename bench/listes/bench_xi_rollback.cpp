// Rolling back 10^4, 10^5 and 10^6 changes of a transactional collection (appends and
// replacements among the first thousand items, the changes whose undo is constant time and whose
// working set does not grow with their number): the cost per change must stay
// constant, that is the rollback linear in the number of changes.
// Runs under the program's heap policy (bench/TasProgramme.h): under the C library's moving
// thresholds, the journal's blocks freed at the end of a long rollback went back to the system
// inside the measure, and the unmapping of tens of megabytes, which the program never pays, made
// most of the cost per change at 10^6.
// Target: the cost per change constant within 20 % from 10^4 to 10^6. Measurements:
// docs/mesures/2026-12-xi-retour-arriere.md.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "bench/Cibles.h"
#include "bench/TasProgramme.h"
#include "listgrid/xi/journal/CollectionTransactionnelle.h"

namespace {

void BM_RollbackCollection(benchmark::State &state) {
  const int n = int(state.range(0));
  std::mt19937 alea(17);
  for (auto _ : state) {
    state.PauseTiming();
    auto c = std::make_unique<TCollection_Transactionnelle_Cardinal>();
    for (int i = 0; i < 1000; ++i) c->Insert(c->Count(), uint32_t(i));
    c->InitTrans();
    for (int i = 0; i < n; ++i) {
      if (i & 1)
        c->RemplacerArticle(int32_t(alea() % 1000u), uint32_t(i));
      else
        c->Insert(c->Count(), uint32_t(i));
    }
    state.ResumeTiming();
    c->Rollback();
    benchmark::DoNotOptimize(c->Count());
    state.PauseTiming();
    c.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_par_changement"] = benchmark::Counter(
      double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The set-up of each iteration is outside the measure and far longer than the rollback: a fixed
// count of 3 * 10^7 changes per size keeps the run short while the measured part stays long.
BENCHMARK(BM_RollbackCollection)->Arg(10000)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RollbackCollection)->Arg(100000)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RollbackCollection)->Arg(1000000)->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratio({"BM_RollbackCollection/1000000", "ns_par_changement"},
                   {"BM_RollbackCollection/10000", "ns_par_changement"}, 1.2),
     0);
}  // namespace
