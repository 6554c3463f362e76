// The store's B+ tree set against absl::btree_set<uint32_t> and std::set<uint32_t> at 10^3 to
// 10^6 values, side by side: random insert, erase and find, the in-order walk (through
// LeafNodeRef::Next), and the rank operations absl has not (FindNThElement and GetOrder, with a
// sorted std::vector and its index as the floor; the value of a rank also within a window of
// ranks that stays in cache and after each change, and the floor a random rank cannot go below:
// one dependent read of memory as large as the tree's nodes). The insert benchmarks report the
// memory per value: the node allocators' bytes for BTreeSet, the bytes requested through a
// counting allocator for the others.
// Every side runs under the program's heap policy (bench/TasProgramme.h). The comparisons with absl
// are judged on processor time: on a loaded machine the wall time counts the other processes' turns
// on the core, which moved these ratios by more than the trees' own differences.
// Targets: insert, erase and find at or better than absl at 10^5 and 10^6 values, the walk too; the
// ranks at 10^6 within 2 times their cost at 10^3 per call; the memory per value at most absl's.
// Measurements: docs/mesures/2026-12-xi-arbre.md.
#include <benchmark/benchmark.h>

#include <absl/container/btree_set.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "bench/Cibles.h"
#include "bench/TasProgramme.h"
#include "listgrid/xi/arbre/BTreeSet.h"

namespace {

// Bytes held through the counting allocator (single-threaded benchmark).
std::size_t OctetsTenus = 0;

template <class T>
struct AllocComptant {
  using value_type = T;
  AllocComptant() = default;
  template <class U>
  AllocComptant(const AllocComptant<U> &) {}
  T *allocate(std::size_t n) {
    OctetsTenus += n * sizeof(T);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T *p, std::size_t n) {
    OctetsTenus -= n * sizeof(T);
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const AllocComptant<U> &) const {
    return true;
  }
};

// N distinct values in random order (an odd multiplier is a bijection of the 32-bit values).
const std::vector<uint32_t> &Valeurs(std::size_t n) {
  static std::vector<std::vector<uint32_t>> cache(8);
  std::size_t i = std::size_t(std::log10(double(n)));
  if (cache[i].empty()) {
    cache[i].resize(n);
    for (std::size_t k = 0; k < n; ++k) cache[i][k] = uint32_t(k + 1) * 2654435761u;
    std::mt19937 alea{uint32_t(n)};
    std::shuffle(cache[i].begin(), cache[i].end(), alea);
  }
  return cache[i];
}

std::vector<uint32_t> Melange(std::vector<uint32_t> v, uint32_t graine) {
  std::mt19937 alea(graine);
  std::shuffle(v.begin(), v.end(), alea);
  return v;
}

struct ArbreXi {
  BTreeSet s;
  void Ajouter(uint32_t v) { s.Add(v); }
  void Retirer(uint32_t v) { s.Remove(v); }
  bool Contient(uint32_t v) const { return s.Contains(v); }
  uint64_t Parcourir() const {
    uint64_t somme = 0;
    if (s.IsEmpty()) return 0;
    LeafNodeRef r = s.FindNThElementNodeRef(1);
    do somme += r.Value();
    while (r.Next());
    return somme;
  }
  std::size_t Octets() const { return s.OctetsNoeuds(); }
};

struct ArbreAbsl {
  absl::btree_set<uint32_t, std::less<uint32_t>, AllocComptant<uint32_t>> s;
  void Ajouter(uint32_t v) { s.insert(v); }
  void Retirer(uint32_t v) { s.erase(v); }
  bool Contient(uint32_t v) const { return s.contains(v); }
  uint64_t Parcourir() const {
    uint64_t somme = 0;
    for (uint32_t v : s) somme += v;
    return somme;
  }
  std::size_t Octets() const { return OctetsTenus; }
};

struct EnsembleStd {
  std::set<uint32_t, std::less<uint32_t>, AllocComptant<uint32_t>> s;
  void Ajouter(uint32_t v) { s.insert(v); }
  void Retirer(uint32_t v) { s.erase(v); }
  bool Contient(uint32_t v) const { return s.count(v) != 0; }
  uint64_t Parcourir() const {
    uint64_t somme = 0;
    for (uint32_t v : s) somme += v;
    return somme;
  }
  std::size_t Octets() const { return OctetsTenus; }
};

template <class C>
void BM_Inserer(benchmark::State &state) {
  const auto &v = Valeurs(std::size_t(state.range(0)));
  double octetsParValeur = 0;
  for (auto _ : state) {
    OctetsTenus = 0;
    auto *c = new C;
    for (uint32_t x : v) c->Ajouter(x);
    state.PauseTiming();
    octetsParValeur = double(c->Octets()) / double(v.size());
    delete c;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(v.size()));
  state.counters["octets_par_valeur"] = octetsParValeur;
}

template <class C>
void BM_Retirer(benchmark::State &state) {
  const auto &v = Valeurs(std::size_t(state.range(0)));
  const auto ordre = Melange(v, 7);
  for (auto _ : state) {
    state.PauseTiming();
    auto *c = new C;
    for (uint32_t x : v) c->Ajouter(x);
    state.ResumeTiming();
    for (uint32_t x : ordre) c->Retirer(x);
    state.PauseTiming();
    delete c;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(v.size()));
}

template <class C>
void BM_Chercher(benchmark::State &state) {
  const auto &v = Valeurs(std::size_t(state.range(0)));
  C c;
  for (uint32_t x : v) c.Ajouter(x);
  const auto ordre = Melange(v, 11);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.Contient(ordre[i]));
    if (++i == ordre.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

template <class C>
void BM_Parcourir(benchmark::State &state) {
  const auto &v = Valeurs(std::size_t(state.range(0)));
  C c;
  for (uint32_t x : v) c.Ajouter(x);
  for (auto _ : state) benchmark::DoNotOptimize(c.Parcourir());
  state.SetItemsProcessed(state.iterations() * int64_t(v.size()));
}

// Random ranks: the tree's FindNThElement against indexing a sorted vector.
void BM_RangXi(benchmark::State &state) {
  const auto &v = Valeurs(std::size_t(state.range(0)));
  BTreeSet s;
  for (uint32_t x : v) s.Add(x);
  std::vector<int32_t> rangs(4096);
  std::mt19937 alea(3);
  for (auto &r : rangs) r = int32_t(alea() % v.size()) + 1;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.FindNThElement(rangs[i]));
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}

// 4096 ranks drawn from the 4096 consecutive ones in the middle of ANombre (all of them below).
std::vector<int32_t> RangsFenetre(int32_t ANombre, uint32_t AGraine) {
  const int32_t largeur = std::min<int32_t>(4096, ANombre);
  const int32_t debut = (ANombre - largeur) / 2;
  std::vector<int32_t> rangs(4096);
  std::mt19937 alea(AGraine);
  for (auto &r : rangs) r = debut + int32_t(alea() % uint32_t(largeur)) + 1;
  return rangs;
}

// The same ranks drawn from 4096 consecutive ones: the walk reads the same nodes at every
// size, about 80 leaves and their parents, which stay in cache. Beside BM_RangXi it tells how
// much of the cost at 10^6 values is the memory a random rank must reach, not the walk's steps.
void BM_RangXiFenetre(benchmark::State &state) {
  const auto &v = Valeurs(std::size_t(state.range(0)));
  BTreeSet s;
  for (uint32_t x : v) s.Add(x);
  const std::vector<int32_t> rangs = RangsFenetre(int32_t(v.size()), 3);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.FindNThElement(rangs[i]));
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}

// A change then a rank, in turn (what a sorted index does when a row changes and the list asks
// for its rows again): a random value removed and added back, then the value of a random rank.
// What a change costs the ranks that follow it, beside BM_RangXi where nothing changes.
void BM_ChangementPuisRangXi(benchmark::State &state) {
  const auto &v = Valeurs(std::size_t(state.range(0)));
  BTreeSet s;
  for (uint32_t x : v) s.Add(x);
  const auto ordre = Melange(v, 17);
  std::vector<int32_t> rangs(4096);
  std::mt19937 alea(19);
  for (auto &r : rangs) r = int32_t(alea() % v.size()) + 1;
  std::size_t i = 0, j = 0;
  for (auto _ : state) {
    s.Remove(ordre[i]);
    s.Add(ordre[i]);
    benchmark::DoNotOptimize(s.FindNThElement(rangs[j]));
    if (++i == ordre.size()) i = 0;
    j = (j + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RangVecteur(benchmark::State &state) {
  auto v = Valeurs(std::size_t(state.range(0)));
  std::sort(v.begin(), v.end());
  std::vector<int32_t> rangs(4096);
  std::mt19937 alea(3);
  for (auto &r : rangs) r = int32_t(alea() % v.size()) + 1;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(v[std::size_t(rangs[i] - 1)]);
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}

// The timed part of the rank benchmarks: the rank of each of 4096 kept positions in turn.
void MesurerOrdres(benchmark::State &state, const std::vector<LeafNodeRef> &APositions,
                   int32_t ACount) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(APositions[i].GetOrder(ACount));
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}

// The rank of random positions: LeafNodeRef::GetOrder against a vector iterator's distance.
void BM_OrdreXi(benchmark::State &state) {
  const auto &v = Valeurs(std::size_t(state.range(0)));
  BTreeSet s;
  for (uint32_t x : v) s.Add(x);
  std::vector<LeafNodeRef> positions(4096);
  std::mt19937 alea(5);
  for (auto &p : positions) p = s.FindNodeRef(v[alea() % v.size()]);
  MesurerOrdres(state, positions, s.Count());
}

// The same for positions within 4096 consecutive ranks, whose leaves and parents stay in cache.
void BM_OrdreXiFenetre(benchmark::State &state) {
  const auto &v = Valeurs(std::size_t(state.range(0)));
  BTreeSet s;
  for (uint32_t x : v) s.Add(x);
  std::vector<LeafNodeRef> positions;
  for (int32_t r : RangsFenetre(int32_t(v.size()), 5))
    positions.push_back(s.FindNThElementNodeRef(r));
  MesurerOrdres(state, positions, s.Count());
}

void BM_OrdreVecteur(benchmark::State &state) {
  auto v = Valeurs(std::size_t(state.range(0)));
  std::sort(v.begin(), v.end());
  std::vector<std::vector<uint32_t>::const_iterator> positions(4096);
  std::mt19937 alea(5);
  for (auto &p : positions) p = v.cbegin() + std::ptrdiff_t(alea() % v.size());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(positions[i] - v.cbegin() + 1);
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}

// The floor of a random rank: one dependent read of a random cache line within as many bytes as
// the tree's nodes take at that size (a chain through the lines in random order, so each read
// waits for the one before, as each level of a walk waits for its parent's pointer). A rank
// read at random must reach at least its leaf's line this way, whatever the nodes' layout.
void BM_LatenceLigne(benchmark::State &state) {
  const auto &v = Valeurs(std::size_t(state.range(0)));
  BTreeSet s;
  for (uint32_t x : v) s.Add(x);
  const std::size_t lignes = std::max<std::size_t>(2, s.OctetsNoeuds() / 64);
  std::vector<uint32_t> ordre(lignes);
  std::iota(ordre.begin(), ordre.end(), 0u);
  std::shuffle(ordre.begin(), ordre.end(), std::mt19937(13));
  // Line ordre[k] points to line ordre[k + 1]: one cycle through every line.
  std::vector<std::array<uint32_t, 16>> zone(lignes);
  for (std::size_t k = 0; k < lignes; ++k) zone[ordre[k]][0] = ordre[(k + 1) % lignes];
  uint32_t ligne = ordre[0];
  for (auto _ : state) {
    ligne = zone[ligne][0];
    benchmark::DoNotOptimize(ligne);
  }
  state.SetItemsProcessed(state.iterations());
}

// A fifth of a second per benchmark: the 80 of them at the default half-second made the program's
// run two and a half minutes long.
#define BENCH_TAILLES(b) b->RangeMultiplier(10)->Range(1000, 1000000)->MinTime(0.2)

// A set built at each iteration: warmed up, so that the heap's first touch is not measured.
#define BENCH_CONSTRUCTION(b) BENCH_TAILLES(b)->MinWarmUpTime(0.1)->Unit(benchmark::kMicrosecond)

BENCH_CONSTRUCTION(BENCHMARK_TEMPLATE(BM_Inserer, ArbreXi));
BENCH_CONSTRUCTION(BENCHMARK_TEMPLATE(BM_Inserer, ArbreAbsl));
BENCH_CONSTRUCTION(BENCHMARK_TEMPLATE(BM_Inserer, EnsembleStd));
BENCH_CONSTRUCTION(BENCHMARK_TEMPLATE(BM_Retirer, ArbreXi));
BENCH_CONSTRUCTION(BENCHMARK_TEMPLATE(BM_Retirer, ArbreAbsl));
BENCH_CONSTRUCTION(BENCHMARK_TEMPLATE(BM_Retirer, EnsembleStd));
BENCH_TAILLES(BENCHMARK_TEMPLATE(BM_Chercher, ArbreXi));
BENCH_TAILLES(BENCHMARK_TEMPLATE(BM_Chercher, ArbreAbsl));
BENCH_TAILLES(BENCHMARK_TEMPLATE(BM_Chercher, EnsembleStd));
BENCH_TAILLES(BENCHMARK_TEMPLATE(BM_Parcourir, ArbreXi))->Unit(benchmark::kMicrosecond);
BENCH_TAILLES(BENCHMARK_TEMPLATE(BM_Parcourir, ArbreAbsl))->Unit(benchmark::kMicrosecond);
BENCH_TAILLES(BENCHMARK_TEMPLATE(BM_Parcourir, EnsembleStd))->Unit(benchmark::kMicrosecond);
BENCH_TAILLES(BENCHMARK(BM_RangXi));
BENCH_TAILLES(BENCHMARK(BM_RangXiFenetre));
BENCH_TAILLES(BENCHMARK(BM_ChangementPuisRangXi));
BENCH_TAILLES(BENCHMARK(BM_RangVecteur));
BENCH_TAILLES(BENCHMARK(BM_OrdreXi));
BENCH_TAILLES(BENCHMARK(BM_OrdreXiFenetre));
BENCH_TAILLES(BENCHMARK(BM_OrdreVecteur));
BENCH_TAILLES(BENCHMARK(BM_LatenceLigne));

}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  for (const std::string n : {"100000", "1000000"})
    for (const std::string banc : {"BM_Inserer", "BM_Retirer", "BM_Chercher", "BM_Parcourir"})
      cibles::Ratio({banc + "<ArbreXi>/" + n, {}, true}, {banc + "<ArbreAbsl>/" + n, {}, true},
                    1.0);
  for (const std::string banc : {"BM_RangXi", "BM_RangXiFenetre", "BM_ChangementPuisRangXi",
                                 "BM_OrdreXi", "BM_OrdreXiFenetre"})
    cibles::Ratio({banc + "/1000000"}, {banc + "/1000"}, 2);
  for (const std::string n : {"1000", "10000", "100000", "1000000"})
    cibles::Ratio({"BM_Inserer<ArbreXi>/" + n, "octets_par_valeur"},
                  {"BM_Inserer<ArbreAbsl>/" + n, "octets_par_valeur"}, 1.0);
  return 0;
}();
}  // namespace
