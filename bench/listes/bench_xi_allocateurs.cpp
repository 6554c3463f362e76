// The store's block allocators against malloc/free and new/delete on the store's patterns: LIFO
// churn (a record taken and given back at once, as journal operations are), 10^6 allocations then
// everything given back (Clear against freeing one by one), and interleaved allocations and
// releases of two sizes (journal records and tree nodes) released oldest first.
// Every side runs under the program's heap policy (bench/TasProgramme.h).
// Target: at most 0.5 times malloc/free. Measurements: docs/mesures/2026-12-xi-allocateurs.md.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/Cibles.h"
#include "bench/TasProgramme.h"
#include "listgrid/xi/memoire/AllocateurParBloc.h"

namespace {

constexpr int kPetit = 32;   // a journal operation
constexpr int kGrand = 304;  // a leaf of the tree

struct Petit {
  std::byte o[kPetit];
};
struct Grand {
  std::byte o[kGrand];
};

// One element touched so that nothing is optimised away.
inline void Toucher(void *p) {
  *static_cast<volatile char *>(p) = 1;
  benchmark::DoNotOptimize(p);
}

// LIFO churn: a stack of 64 elements filled then emptied.
void BM_PileAllocateur(benchmark::State &state) {
  TAllocateurParBloc a(kPetit, 16);
  void *pile[64];
  for (auto _ : state) {
    for (auto &p : pile) Toucher(p = a.Allouer());
    for (int i = 63; i >= 0; --i) a.Liberer(pile[i]);
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
void BM_PileMalloc(benchmark::State &state) {
  void *pile[64];
  for (auto _ : state) {
    for (auto &p : pile) Toucher(p = std::malloc(kPetit));
    for (int i = 63; i >= 0; --i) std::free(pile[i]);
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
void BM_PileNew(benchmark::State &state) {
  Petit *pile[64];
  for (auto _ : state) {
    for (auto &p : pile) Toucher(p = new Petit);
    for (int i = 63; i >= 0; --i) delete pile[i];
  }
  state.SetItemsProcessed(state.iterations() * 64);
}

// 10^6 allocations, then everything given back.
constexpr int kMillion = 1000000;
void BM_MillionPuisClearAllocateur(benchmark::State &state) {
  TAllocateurParBloc a(kPetit, 16);
  for (auto _ : state) {
    for (int i = 0; i < kMillion; ++i) Toucher(a.Allouer());
    a.Clear();
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
void BM_MillionPuisFreeMalloc(benchmark::State &state) {
  std::vector<void *> v(kMillion);
  for (auto _ : state) {
    for (auto &p : v) Toucher(p = std::malloc(kPetit));
    for (void *p : v) std::free(p);
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
void BM_MillionPuisDeleteNew(benchmark::State &state) {
  std::vector<Petit *> v(kMillion);
  for (auto _ : state) {
    for (auto &p : v) Toucher(p = new Petit);
    for (Petit *p : v) delete p;
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}

// Two sizes interleaved, 1024 of each alive, the oldest released first.
constexpr int kVivants = 1024;
void BM_DeuxTaillesAllocateur(benchmark::State &state) {
  TAllocateurParBloc petits(kPetit, 16), grands(kGrand, 16);
  std::vector<void *> p(kVivants), g(kVivants);
  for (int i = 0; i < kVivants; ++i) p[i] = petits.Allouer(), g[i] = grands.Allouer();
  std::size_t i = 0;
  for (auto _ : state) {
    petits.Liberer(p[i]);
    Toucher(p[i] = petits.Allouer());
    grands.Liberer(g[i]);
    Toucher(g[i] = grands.Allouer());
    i = (i + 1) & (kVivants - 1);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
void BM_DeuxTaillesMalloc(benchmark::State &state) {
  std::vector<void *> p(kVivants), g(kVivants);
  for (int i = 0; i < kVivants; ++i) p[i] = std::malloc(kPetit), g[i] = std::malloc(kGrand);
  std::size_t i = 0;
  for (auto _ : state) {
    std::free(p[i]);
    Toucher(p[i] = std::malloc(kPetit));
    std::free(g[i]);
    Toucher(g[i] = std::malloc(kGrand));
    i = (i + 1) & (kVivants - 1);
  }
  for (int k = 0; k < kVivants; ++k) std::free(p[k]), std::free(g[k]);
  state.SetItemsProcessed(state.iterations() * 2);
}
void BM_DeuxTaillesNew(benchmark::State &state) {
  std::vector<Petit *> p(kVivants);
  std::vector<Grand *> g(kVivants);
  for (int i = 0; i < kVivants; ++i) p[i] = new Petit, g[i] = new Grand;
  std::size_t i = 0;
  for (auto _ : state) {
    delete p[i];
    Toucher(p[i] = new Petit);
    delete g[i];
    Toucher(g[i] = new Grand);
    i = (i + 1) & (kVivants - 1);
  }
  for (int k = 0; k < kVivants; ++k) delete p[k], delete g[k];
  state.SetItemsProcessed(state.iterations() * 2);
}

BENCHMARK(BM_PileAllocateur);
BENCHMARK(BM_PileMalloc);
BENCHMARK(BM_PileNew);
BENCHMARK(BM_MillionPuisClearAllocateur)
    ->MinTime(0.5)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillionPuisFreeMalloc)
    ->MinTime(0.5)
    ->MinWarmUpTime(0.5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillionPuisDeleteNew)->MinTime(0.5)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeuxTaillesAllocateur);
BENCHMARK(BM_DeuxTaillesMalloc);
BENCHMARK(BM_DeuxTaillesNew);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratios({{"BM_PileAllocateur", "BM_PileMalloc"},
                     {"BM_MillionPuisClearAllocateur", "BM_MillionPuisFreeMalloc"},
                     {"BM_DeuxTaillesAllocateur", "BM_DeuxTaillesMalloc"}},
                    0.5),
     0);
}  // namespace
