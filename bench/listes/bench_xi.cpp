// The object store against what a developer would write by hand, side by side: 10^6 adds, reads
// by number and deletes of a 32-byte record, against a vector of slots with a free list (the
// floor) and an unordered map of number to record; the allocator bytes per article; and a
// transaction of 10^4 to 10^6 changes, the cost per change of making them and of rolling them
// back (constant when the rollback is linear).
// Every side runs under the program's heap policy (bench/TasProgramme.h); the vector keeps its
// arrays from one round to the next as the store keeps its blocks. The counter "somme_lue" is
// the sum of the records read, the same on every side. The targets are judged on processor time:
// under load the wall time counts the other processes' turns on the core (three to five times
// the processor time of these cases at a load of 45 on eight cores).
// Targets: at most 1.5 times the vector, 0.7 times the map. Measurements:
// docs/mesures/2026-12-xi-magasin.md and, for the transactions,
// docs/mesures/2026-12-xi-retour-arriere.md.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <unordered_map>
#include <vector>

#include "bench/Cibles.h"
#include "bench/TasProgramme.h"
#include "listgrid/xi/table/CustomXi.h"
#include "platform/rtti/Descriptions.h"

namespace {
struct TRecord32 {
  int64_t A, B, C, D;
};
}  // namespace

RTTI_DECLARER_TYPE(TRecord32);
RTTI_DECRIRE_TYPE(TRecord32, t) {
  DecrireRecord<TRecord32>(t, "TRecord32")
      .Champ("A", &TRecord32::A)
      .Champ("B", &TRecord32::B)
      .Champ("C", &TRecord32::C)
      .Champ("D", &TRecord32::D);
}

namespace {
constexpr int Nombre = 1000000;

// Deletion order: ascending, the same for every container (see BM_Xi_SuppressionsAleatoires for
// a shuffled order).
const std::vector<int32_t> &Ordre() {
  static const std::vector<int32_t> ordre = [] {
    std::vector<int32_t> o(Nombre);
    std::iota(o.begin(), o.end(), 1);
    return o;
  }();
  return ordre;
}

// What a developer would write: slots in a vector, freed slots on a free list.
class TVecteurLibres {
 public:
  int32_t Ajouter(const TRecord32 &r) {
    if (!libres_.empty()) {
      const int32_t n = libres_.back();
      libres_.pop_back();
      slots_[std::size_t(n - 1)] = {r, true};
      return n;
    }
    slots_.push_back({r, true});
    return int32_t(slots_.size());
  }
  bool Lire(int32_t n, TRecord32 &r) const {
    const auto &s = slots_[std::size_t(n - 1)];
    if (s.vivant) r = s.r;
    return s.vivant;
  }
  void Supprimer(int32_t n) {
    slots_[std::size_t(n - 1)].vivant = false;
    libres_.push_back(n);
  }
  // Empty again, its arrays kept: the store's blocks stay in the heap from one round to the next
  // too, so neither side pays for the system's fresh pages.
  void Vider() {
    slots_.clear();
    libres_.clear();
  }

 private:
  struct Slot {
    TRecord32 r;
    bool vivant;
  };
  std::vector<Slot> slots_;
  std::vector<int32_t> libres_;
};

TRecord32 Valeur(int i) {
  return {i, 2 * i, 3 * i, 4 * i};
}

void BM_Xi_AjoutsLecturesSuppressions(benchmark::State &state) {
  std::vector<int32_t> un(1);
  TRecord32 lu{};
  int64_t somme = 0;
  double octets = 0;
  Ordre();  // built before the clock runs, as for the other containers
  for (auto _ : state) {
    auto xi = std::make_unique<TCustomXi>(TArticle<TRecord32>::Description());
    for (int i = 0; i < Nombre; ++i) {
      const TRecord32 r = Valeur(i);
      xi->AjouterArticle(&r);
    }
    octets = double(xi->OctetsArticles()) / Nombre;
    somme = 0;
    for (int i = 1; i <= Nombre; ++i) {
      xi->LireArticle(i, &lu);
      somme += lu.B;
    }
    for (int32_t n : Ordre()) {
      un[0] = n;
      xi->SupprimerArticles(un);
    }
    benchmark::DoNotOptimize(xi->GetNbArticles());
  }
  state.counters["somme_lue"] = double(somme);
  state.counters["octets_par_article"] = octets;
  state.counters["sizeof_T"] = double(sizeof(TRecord32));
}
BENCHMARK(BM_Xi_AjoutsLecturesSuppressions)
    ->MinTime(0.5)
    ->MinWarmUpTime(1)
    ->Unit(benchmark::kMillisecond);

void BM_VecteurLibres_AjoutsLecturesSuppressions(benchmark::State &state) {
  TRecord32 lu{};
  int64_t somme = 0;
  // One for the whole program: Google Benchmark calls this function again for each trial run and
  // repetition, and a 42 MB array freed goes back to the system (it is above the heap's mapping
  // threshold), where the store's blocks stay in the heap.
  static TVecteurLibres *const v = new TVecteurLibres;
  for (auto _ : state) {
    v->Vider();
    for (int i = 0; i < Nombre; ++i) v->Ajouter(Valeur(i));
    somme = 0;
    for (int i = 1; i <= Nombre; ++i) {
      v->Lire(i, lu);
      somme += lu.B;
    }
    for (int32_t n : Ordre()) v->Supprimer(n);
    benchmark::ClobberMemory();
  }
  state.counters["somme_lue"] = double(somme);
}
BENCHMARK(BM_VecteurLibres_AjoutsLecturesSuppressions)
    ->MinTime(0.5)
    ->MinWarmUpTime(1)
    ->Unit(benchmark::kMillisecond);

void BM_UnorderedMap_AjoutsLecturesSuppressions(benchmark::State &state) {
  TRecord32 lu{};
  int64_t somme = 0;
  for (auto _ : state) {
    auto m = std::make_unique<std::unordered_map<uint32_t, TRecord32>>();
    for (int i = 0; i < Nombre; ++i) m->emplace(uint32_t(i + 1), Valeur(i));
    somme = 0;
    for (int i = 1; i <= Nombre; ++i) {
      auto it = m->find(uint32_t(i));
      if (it != m->end()) lu = it->second;
      somme += lu.B;
    }
    for (int32_t n : Ordre()) m->erase(uint32_t(n));
    benchmark::ClobberMemory();
  }
  state.counters["somme_lue"] = double(somme);
}
BENCHMARK(BM_UnorderedMap_AjoutsLecturesSuppressions)
    ->MinTime(0.5)
    ->MinWarmUpTime(1)
    ->Unit(benchmark::kMillisecond);

// Deleting in a shuffled order: each number becomes a hole at a random place of the sorted set of
// holes, whose insertion moves the holes above it.
void BM_Xi_SuppressionsAleatoires(benchmark::State &state) {
  const int n = int(state.range(0));
  std::vector<int32_t> ordre(static_cast<std::size_t>(n));
  std::iota(ordre.begin(), ordre.end(), 1);
  std::shuffle(ordre.begin(), ordre.end(), std::mt19937(3));
  std::vector<int32_t> un(1);
  for (auto _ : state) {
    state.PauseTiming();
    auto xi = std::make_unique<TCustomXi>(TArticle<TRecord32>::Description());
    for (int i = 0; i < n; ++i) {
      const TRecord32 r = Valeur(i);
      xi->AjouterArticle(&r);
    }
    state.ResumeTiming();
    for (int32_t numero : ordre) {
      un[0] = numero;
      xi->SupprimerArticles(un);
    }
    benchmark::DoNotOptimize(xi->GetNbArticles());
  }
  state.counters["ns_par_suppression"] = benchmark::Counter(
      double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Xi_SuppressionsAleatoires)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A transaction of N changes: adds, and changes of articles drawn among N / 10 of those of before
// (a backup the first time only, as in real use). The same kinds of change come in the same
// proportions at every size: half adds, half changes, and about one change in ten backs an
// article up (N / 2 draws among N / 10 articles reach all but e^-5 of them).
// Two settings. In the first the store holds those N / 10 articles and no others, so it grows
// with N: at 10^4 changes the whole store is in cache, at 10^6 it is not, and the curve mixes
// the transaction's size with the store's. In the second the store is the largest size's at
// every N, and the N / 10 articles changed are scattered over it (a shuffled choice, the same
// numbers at every size as far as it goes): only the transaction's size moves, which is what a
// cost per change as the transaction grows asks for.
struct TCadreTransaction {
  int Articles;                           // in the store before the transaction
  const std::vector<int32_t> *Eparpille;  // the numbers changes are drawn among, or the first ones
};

constexpr int ArticlesMagasinFixe = Nombre / 10;

TCadreTransaction MagasinCroissant(int n) {
  return {n / 10, nullptr};
}

TCadreTransaction MagasinFixe(int) {
  static const std::vector<int32_t> numeros = [] {
    std::vector<int32_t> v(ArticlesMagasinFixe);
    std::iota(v.begin(), v.end(), 1);
    std::shuffle(v.begin(), v.end(), std::mt19937(5));
    return v;
  }();
  return {ArticlesMagasinFixe, &numeros};
}

using TypeCadre = TCadreTransaction (*)(int);

void Changer(TCustomXi &xi, int n, const TCadreTransaction &cadre, std::mt19937 &alea) {
  const uint32_t parmi = uint32_t(n / 10);
  for (int i = 0; i < n; ++i) {
    const TRecord32 r = Valeur(i);
    if (i & 1) {
      const uint32_t k = alea() % parmi;
      xi.ModifierArticle(cadre.Eparpille ? (*cadre.Eparpille)[k] : 1 + int32_t(k), &r);
    } else {
      xi.AjouterArticle(&r);
    }
  }
}

std::unique_ptr<TCustomXi> Remplie(const TCadreTransaction &cadre) {
  auto xi = std::make_unique<TCustomXi>(TArticle<TRecord32>::Description());
  for (int i = 0; i < cadre.Articles; ++i) {
    const TRecord32 r = Valeur(i);
    xi->AjouterArticle(&r);
  }
  return xi;
}

void ChangementsEnTransaction(benchmark::State &state, TypeCadre ACadre) {
  const int n = int(state.range(0));
  const TCadreTransaction cadre = ACadre(n);
  std::mt19937 alea(17);
  for (auto _ : state) {
    state.PauseTiming();
    auto xi = Remplie(cadre);
    xi->DebuterTransaction();
    state.ResumeTiming();
    Changer(*xi, n, cadre, alea);
    state.PauseTiming();
    xi->AnnulerTransaction();
    xi.reset();
    state.ResumeTiming();
  }
  state.counters["ns_par_changement"] = benchmark::Counter(
      double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The processor time of this thread, in seconds.
double SecondesProcesseur() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// What two reads of that clock measure with nothing between them, the least of many: the part of
// the reads themselves that falls inside a measured interval.
double CoutLecturesHorloge() {
  static const double cout = [] {
    double moins = 1;
    for (int i = 0; i < 1000; ++i) {
      const double debut = SecondesProcesseur();
      moins = std::min(moins, SecondesProcesseur() - debut);
    }
    return moins;
  }();
  return cout;
}

// The rollback alone is timed: its processor time, read around it, less the reads' own cost
// (manual time, which the rate below is computed from). That clock is a system call on the
// virtual machines measured (about 2 us a read), and pausing and resuming the benchmark's timer
// around the rollback put about 3.5 us of such reads into every iteration, a third of a rollback
// of 10^4 changes and nothing of one of 10^6: the small sizes looked dearer per change than they
// are. The monotonic clock would count the time other processes take the core, more often
// the longer the rollback.
void AnnulationTransaction(benchmark::State &state, TypeCadre ACadre) {
  const int n = int(state.range(0));
  const TCadreTransaction cadre = ACadre(n);
  std::mt19937 alea(17);
  for (auto _ : state) {
    auto xi = Remplie(cadre);
    xi->DebuterTransaction();
    Changer(*xi, n, cadre, alea);
    const double debut = SecondesProcesseur();
    xi->AnnulerTransaction();
    benchmark::DoNotOptimize(xi->GetNbArticles());
    const double fin = SecondesProcesseur();
    state.SetIterationTime(std::max(0.0, fin - debut - CoutLecturesHorloge()));
    xi.reset();
  }
  state.counters["ns_par_changement"] = benchmark::Counter(
      double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each size with its own count of iterations: every iteration builds its store again, and at
// 10^6 changes one takes a tenth of a second. Read a rollback curve from a run of its setting
// alone (a filter on its name): at 10^4 changes the rollback lasts a few microseconds, and run
// after the larger series, on a heap they have used, it measured up to three times its cost in
// a fresh process, the 10^6 case hardly moving.
const bool gTransactionsEnregistrees = [] {
  struct TSerie {
    const char *Nom;
    void (*Mesure)(benchmark::State &, TypeCadre);
    TypeCadre Cadre;
    bool TempsManuel;
  };
  const TSerie series[] = {
      {"BM_Xi_ChangementsEnTransaction", ChangementsEnTransaction, MagasinCroissant, false},
      {"BM_Xi_AnnulationTransaction", AnnulationTransaction, MagasinCroissant, true},
      {"BM_Xi_ChangementsEnTransactionMagasinFixe", ChangementsEnTransaction, MagasinFixe, false},
      {"BM_Xi_AnnulationTransactionMagasinFixe", AnnulationTransaction, MagasinFixe, true},
  };
  for (const TSerie &s : series) {
    for (const auto &[n, iterations] : {std::pair{10000, 300}, {100000, 30}, {1000000, 5}}) {
      auto *b = benchmark::RegisterBenchmark(s.Nom, s.Mesure, s.Cadre)
                    ->Arg(n)
                    ->Iterations(iterations)
                    ->Unit(benchmark::kMicrosecond);
      if (s.TempsManuel) b->UseManualTime();
    }
  }
  return true;
}();

}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_Xi_AjoutsLecturesSuppressions", {}, true},
                {"BM_VecteurLibres_AjoutsLecturesSuppressions", {}, true}, 1.5);
  cibles::Ratio({"BM_Xi_AjoutsLecturesSuppressions", {}, true},
                {"BM_UnorderedMap_AjoutsLecturesSuppressions", {}, true}, 0.7);
  return 0;
}();
}  // namespace
