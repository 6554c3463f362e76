// The framework's own containers against the standard library on a million elements: list
// append, sort and binary search against std::vector with std::sort and std::lower_bound; hash
// map insert and find against std::unordered_map.
// Target: each operation at most the standard container's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "bench/Cibles.h"

#include "core/texte/Generics_HashMap.h"
#include "core/texte/Generics_Liste.h"

namespace {

constexpr int kN = 1000000;

const std::vector<int> &Valeurs() {
  static const std::vector<int> v = [] {
    std::mt19937 alea(42);
    std::vector<int> r(kN);
    // Clearing the top bit keeps the 32-bit draw within a non-negative int: 0xFFFFFFFF becomes
    // 2147483647. Values may repeat.
    for (int &x : r) x = int(alea() & 0x7FFFFFFF);
    return r;
  }();
  return v;
}

void BM_TypeListe_Append(benchmark::State &state) {
  const auto &v = Valeurs();
  for (auto _ : state) {
    // The list starts empty on each iteration with no capacity reserved, as the vector does below,
    // so growth and destruction are part of the time on both sides.
    TypeListe<int> l;
    for (int x : v) l.Append(x);
    benchmark::DoNotOptimize(l.Count());
  }
  // One iteration counts as kN items, which makes the reported rate one per element rather than
  // per pass.
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_TypeListe_Append)->Unit(benchmark::kMillisecond);

void BM_Vector_PushBack(benchmark::State &state) {
  const auto &v = Valeurs();
  for (auto _ : state) {
    std::vector<int> l;
    for (int x : v) l.push_back(x);
    benchmark::DoNotOptimize(l.data());
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_Vector_PushBack)->Unit(benchmark::kMillisecond);

// Both sorts include the copy of the unsorted source (the list's copy happens at its first write).
void BM_TypeListe_Sort(benchmark::State &state) {
  TypeListe<int> source;
  for (int x : Valeurs()) source.Append(x);
  for (auto _ : state) {
    // The source itself must stay unsorted, or later iterations would time the sorting of ordered
    // data.
    TypeListe<int> l = source;
    l.SortInPlace();
    benchmark::DoNotOptimize(l.GetValue(0));
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_TypeListe_Sort)->Unit(benchmark::kMillisecond);

void BM_Vector_StdSort(benchmark::State &state) {
  const std::vector<int> source = Valeurs();
  for (auto _ : state) {
    std::vector<int> l = source;
    std::sort(l.begin(), l.end());
    benchmark::DoNotOptimize(l.data());
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_Vector_StdSort)->Unit(benchmark::kMillisecond);

void BM_TypeListe_IndexOf(benchmark::State &state) {
  TypeListe<int> l;
  for (int x : Valeurs()) l.Append(x);
  // Sorting is done before the timed loop, so only the searches are measured, on ordered data as
  // in the vector's case.
  l.SortInPlace();
  for (auto _ : state) {
    int64_t trouves = 0;
    // Each x was appended above, so these are searches for values that are present, made in the
    // random order of Valeurs() and not in sorted order. The comparison adds 1 for each one found.
    for (int x : Valeurs()) trouves += l.IndexOf(x) >= 0;
    benchmark::DoNotOptimize(trouves);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_TypeListe_IndexOf)->Unit(benchmark::kMillisecond);

void BM_Vector_LowerBound(benchmark::State &state) {
  std::vector<int> l = Valeurs();
  // std::lower_bound is only valid on a sorted range.
  std::sort(l.begin(), l.end());
  for (auto _ : state) {
    int64_t trouves = 0;
    for (int x : Valeurs()) {
      const auto it = std::lower_bound(l.begin(), l.end(), x);
      // lower_bound gives the first element not less than x, which may be a larger one or the end.
      // In {2, 5}, 3 leads to 5 and 9 leads to the end, so the end is tested before the element is
      // read.
      trouves += it != l.end() && *it == x;
    }
    benchmark::DoNotOptimize(trouves);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_Vector_LowerBound)->Unit(benchmark::kMillisecond);

void BM_THashMap_Insert(benchmark::State &state) {
  for (auto _ : state) {
    THashMap<int, int> m;
    for (int x : Valeurs()) m.AddOrSetValue(x, x);
    benchmark::DoNotOptimize(m.Count());
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_THashMap_Insert)->Unit(benchmark::kMillisecond);

void BM_UnorderedMap_Insert(benchmark::State &state) {
  for (auto _ : state) {
    std::unordered_map<int, int> m;
    // A repeated x overwrites its own entry with the same value, so the final size can be below
    // kN.
    for (int x : Valeurs()) m[x] = x;
    benchmark::DoNotOptimize(m.size());
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_UnorderedMap_Insert)->Unit(benchmark::kMillisecond);

void BM_THashMap_Find(benchmark::State &state) {
  THashMap<int, int> m;
  for (int x : Valeurs()) m.AddOrSetValue(x, x);
  for (auto _ : state) {
    // The sum needs 64 bits: a million values of up to 2147483647 can reach about 2.1e15.
    int64_t somme = 0;
    // Left unset on purpose of speed or not, v is read only after TryGetValue has returned true.
    int v;
    for (int x : Valeurs())
      if (m.TryGetValue(x, v)) somme += v;
    benchmark::DoNotOptimize(somme);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_THashMap_Find)->Unit(benchmark::kMillisecond);

void BM_UnorderedMap_Find(benchmark::State &state) {
  std::unordered_map<int, int> m;
  for (int x : Valeurs()) m[x] = x;
  for (auto _ : state) {
    int64_t somme = 0;
    for (int x : Valeurs()) {
      // find leaves the map unchanged, where operator[] would insert an entry for an absent key.
      const auto it = m.find(x);
      if (it != m.end()) somme += it->second;
    }
    benchmark::DoNotOptimize(somme);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_UnorderedMap_Find)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// In each pair the framework's benchmark comes first and its standard counterpart second. The
// strings must follow the function names if a benchmark is renamed.
[[maybe_unused]] const int GCibles =
    (cibles::Ratios({{"BM_TypeListe_Append", "BM_Vector_PushBack"},
                     {"BM_TypeListe_Sort", "BM_Vector_StdSort"},
                     {"BM_TypeListe_IndexOf", "BM_Vector_LowerBound"},
                     {"BM_THashMap_Insert", "BM_UnorderedMap_Insert"},
                     {"BM_THashMap_Find", "BM_UnorderedMap_Find"}},
                    1.0),
     0);
}  // namespace
