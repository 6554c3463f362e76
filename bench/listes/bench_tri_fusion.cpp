// The store's merge sort against std::stable_sort, side by side on 10^3 to 10^6 article
// references: compared through field comparers (an integer key; a text key without case and
// accents) and through a plain lambda, on random, already sorted, reversed and few-distinct
// input, each case in two ways: the two sorts in runs of their own, one after the other, and both
// sorts in each iteration of one run. Then the comparison of two articles on two criteria
// against the same comparison written by hand.
// Targets: at most 1.1 times std::stable_sort on random and few-distinct input, 0.5 on sorted and
// reversed input; the comparison of two articles at most 1.5 times the hand-written one.
// Measurements: docs/mesures/2026-12-tri-fusion.md.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "bench/Cibles.h"
#include "bench/Mediane.h"
#include "listgrid/xi/champs/ComparateurChamps.h"
#include "listgrid/xi/tri/MergeSort.h"
#include "platform/rtti/Descriptions.h"
#include "serialisation/registres/InfosGlobales.h"

namespace {
struct TArticleBench {
  int32_t Entier = 0;
  QString Nom;
};
}  // namespace

RTTI_DECLARER_TYPE(TArticleBench);
RTTI_DECRIRE_TYPE(TArticleBench, t) {
  DecrireRecord<TArticleBench>(t, "TArticleBench")
      .Champ("Entier", &TArticleBench::Entier)
      .Champ("Nom", &TArticleBench::Nom);
}

namespace {
using TRef = const TArticleBench *;

enum Forme : int { Aleatoire, Triee, Inversee, PeuDeCles };
enum Comparaison : int { ChampEntier, ChampNom, Lambda };

const TInfosChamps &Infos() {
  static const std::unique_ptr<TInfosChamps> infos = [] {
    EnregistrerInfosGlobales();
    return CreerInfosChamps(TypeInfo<TArticleBench>(), true);
  }();
  return *infos;
}

// Articles whose keys follow the shape, in creation order; their references in that order.
struct TJeu {
  std::vector<TArticleBench> articles;
  std::vector<TRef> refs;
};

// How many different inputs of a shape and size the iterations take in turn. Sorting one same
// small input at every iteration measured the processor's branch predictor, which learns the
// outcomes of a sort of 10^3 items repeated (about 5 times faster per item than at 10^4, for
// either sort); real sorts seldom meet the same input twice. Large inputs are past its memory.
int NbVariantes(int n) {
  return n <= 10000 ? 16 : (n <= 100000 ? 4 : 1);
}

const TJeu &Jeu(Forme forme, int n, int variante) {
  static std::map<std::tuple<int, int, int>, std::unique_ptr<TJeu>> jeux;
  auto &j = jeux[{forme, n, variante}];
  if (j) return *j;
  j = std::make_unique<TJeu>();
  std::mt19937 alea(uint32_t(n) * 31 + uint32_t(forme) + uint32_t(variante) * 7919);
  j->articles.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    int32_t cle = 0;
    switch (forme) {
      case Aleatoire:
        cle = int32_t(alea() % uint32_t(n * 4));
        break;
      case Triee:
        cle = i;
        break;
      case Inversee:
        cle = n - i;
        break;
      case PeuDeCles:
        cle = int32_t(alea() % 8);
        break;
    }
    j->articles[std::size_t(i)].Entier = cle;
    // Mixed case and accents, in the order of the key. The letter goes in as a QChar: a bare
    // char16_t picks arg's integer overload and writes "65" or "97", which put every other
    // article out of the key's order.
    j->articles[std::size_t(i)].Nom = QStringLiteral("%1Élément %2")
                                          .arg(QChar(i % 2 ? u'a' : u'A'))
                                          .arg(cle, 8, 10, QLatin1Char('0'));
  }
  for (const auto &a : j->articles) j->refs.push_back(&a);
  return *j;
}

// One sort of v by the shape's comparison: the store's merge sort or std::stable_sort.
template <bool Xi>
void Trier(std::vector<TRef> &v, Comparaison comparaison, const TComparateurChamps &champs) {
  auto trier = [&](auto &&cmp) {
    if constexpr (Xi)
      TMergeSort<TRef>::Sort(v, cmp);
    else
      std::stable_sort(v.begin(), v.end(), [&](TRef a, TRef b) { return cmp(a, b) < 0; });
  };
  if (comparaison == Lambda)
    trier([](TRef a, TRef b) {
      return a->Entier < b->Entier ? -1 : (a->Entier > b->Entier ? 1 : 0);
    });
  else
    trier([&](TRef a, TRef b) { return champs.ComparerArticles(a, b, 0); });
  benchmark::DoNotOptimize(v.data());
}

// A benchmark's case: its input's shape and size, its inputs made ahead, and the comparer of
// its field (unused by the lambda's cases).
struct TCas {
  Forme forme;
  Comparaison comparaison;
  int n;
  int variantes;
  TComparateurChamps champs;

  explicit TCas(const benchmark::State &state)
      : forme(Forme(state.range(0))),
        comparaison(Comparaison(state.range(1))),
        n(int(state.range(2))),
        variantes(NbVariantes(n)) {
    for (int k = 0; k < variantes; ++k) Jeu(forme, n, k);
    champs.CreerDepuisChamps(
        {comparaison == ChampNom ? QStringLiteral("Nom^") : QStringLiteral("Entier")}, &Infos());
  }
};

template <bool Xi>
void BM_Tri(benchmark::State &state) {
  const TCas cas(state);
  std::vector<TRef> v;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    v = Jeu(cas.forme, cas.n, k).refs;
    k = (k + 1) % cas.variantes;
    state.ResumeTiming();
    Trier<Xi>(v, cas.comparaison, cas.champs);
  }
  state.SetItemsProcessed(state.iterations() * cas.n);
}

// Both sorts on the same input in every iteration, which of them goes first turning each time,
// each timed on its own. On a shared machine a burst of load between two benchmarks' runs moves
// the ratio of the separate pairs above by a tenth and more at 10^3 and 10^4; here it falls on
// both sides of one iteration, and `ratio` is the median of the iterations' ratios (`xi_us` and
// `std_us` the medians of each side's times).
void BM_CoteACote(benchmark::State &state) {
  const TCas cas(state);
  std::vector<TRef> v;
  std::vector<double> tempsXi, tempsStd, ratios;
  auto mesurer = [&](const std::vector<TRef> &refs, bool xi) {
    v = refs;
    const auto debut = std::chrono::steady_clock::now();
    if (xi)
      Trier<true>(v, cas.comparaison, cas.champs);
    else
      Trier<false>(v, cas.comparaison, cas.champs);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut)
        .count();
  };
  int k = 0;
  bool xiDAbord = true;
  for (auto _ : state) {
    const auto &refs = Jeu(cas.forme, cas.n, k).refs;
    k = (k + 1) % cas.variantes;
    const double premier = mesurer(refs, xiDAbord);
    const double second = mesurer(refs, !xiDAbord);
    const double xi = xiDAbord ? premier : second;
    const double st = xiDAbord ? second : premier;
    xiDAbord = !xiDAbord;
    tempsXi.push_back(xi);
    tempsStd.push_back(st);
    ratios.push_back(xi / st);
    state.SetIterationTime((xi + st) / 1e6);
  }
  state.counters["xi_us"] = Mediane(tempsXi);
  state.counters["std_us"] = Mediane(tempsStd);
  state.counters["ratio"] = Mediane(ratios);
}

// Each case measured by both sorts one after the other, so that both see the same machine; then
// every case again with both sorts in each iteration. A fifth of a second per benchmark: 144 of
// them at the default half-second made the program's run three minutes long, and the largest
// cases run one or two sorts either way.
const bool Enregistres = [] {
  const auto pourChaqueCas = [](auto AEnregistrer) {
    for (int comparaison : {ChampEntier, ChampNom, Lambda})
      for (int forme : {Aleatoire, Triee, Inversee, PeuDeCles})
        for (int n : {1000, 10000, 100000, 1000000}) AEnregistrer(forme, comparaison, n);
  };
  pourChaqueCas([](int forme, int comparaison, int n) {
    for (bool xi : {true, false})
      benchmark::RegisterBenchmark(xi ? "TriXi" : "StableSort", xi ? BM_Tri<true> : BM_Tri<false>)
          ->Args({forme, comparaison, n})
          ->ArgNames({"forme", "cmp", "n"})
          ->MinTime(0.2)
          ->Unit(benchmark::kMicrosecond);
  });
  pourChaqueCas([](int forme, int comparaison, int n) {
    benchmark::RegisterBenchmark("CoteACote", BM_CoteACote)
        ->Args({forme, comparaison, n})
        ->ArgNames({"forme", "cmp", "n"})
        ->UseManualTime()
        ->MinTime(0.2)
        ->Unit(benchmark::kMicrosecond);
  });
  return true;
}();

// Two criteria, the integer deciding seven times in eight; the text breaks the ties.
std::vector<TArticleBench> Paires() {
  std::mt19937 alea(5);
  std::vector<TArticleBench> v(1 << 16);
  for (auto &a : v) {
    a.Entier = int32_t(alea() % 8);
    a.Nom = QStringLiteral("nom %1").arg(alea() % 1000);
  }
  return v;
}

void BM_ComparerArticles(benchmark::State &state) {
  const auto v = Paires();
  TComparateurChamps champs;
  champs.CreerDepuisChamps({QStringLiteral("Entier"), QStringLiteral("Nom")}, &Infos());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(champs.ComparerArticles(&v[i & 0xFFFF], &v[(i + 1) & 0xFFFF], 0));
    ++i;
  }
}
BENCHMARK(BM_ComparerArticles);

void BM_ComparerALaMain(benchmark::State &state) {
  const auto v = Paires();
  auto comparer = [](const TArticleBench &a, const TArticleBench &b) {
    if (a.Entier != b.Entier) return a.Entier < b.Entier ? -1 : 1;
    return TBaseComparer::ComparerTexte(&a.Nom, &b.Nom);
  };
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(comparer(v[i & 0xFFFF], v[(i + 1) & 0xFFFF]));
    ++i;
  }
}
BENCHMARK(BM_ComparerALaMain);
}  // namespace

namespace {
// Both sorts in each iteration of one run (CoteACote): the medians of each side's times.
[[maybe_unused]] const int GCibles = [] {
  for (int comparaison : {ChampEntier, ChampNom, Lambda})
    for (int forme : {Aleatoire, Triee, Inversee, PeuDeCles})
      for (int n : {1000, 10000, 100000, 1000000}) {
        const std::string banc = "CoteACote/forme:" + std::to_string(forme) +
                                 "/cmp:" + std::to_string(comparaison) + "/n:" + std::to_string(n);
        const bool rangee = forme == Triee || forme == Inversee;
        cibles::Ratio({banc, "xi_us"}, {banc, "std_us"}, rangee ? 0.5 : 1.1);
      }
  cibles::Ratio({"BM_ComparerArticles"}, {"BM_ComparerALaMain"}, 1.5);
  return 0;
}();
}  // namespace
