// The store's merge sort against std::stable_sort, side by side on 10^3 to 10^6 article
// references: compared through field comparers (an integer key; a text key without case and
// accents) and through a plain lambda, on random, already sorted, reversed and few-distinct
// input. Then the comparison of two articles on two criteria against the same comparison
// written by hand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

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

template <bool Xi>
void BM_Tri(benchmark::State &state) {
  const auto forme = Forme(state.range(0));
  const auto comparaison = Comparaison(state.range(1));
  const int n = int(state.range(2));
  const int variantes = NbVariantes(n);
  for (int k = 0; k < variantes; ++k) Jeu(forme, n, k);
  TComparateurChamps champs;
  champs.CreerDepuisChamps(
      {comparaison == ChampNom ? QStringLiteral("Nom^") : QStringLiteral("Entier")}, &Infos());
  auto parChamps = [&](TRef a, TRef b) { return champs.ComparerArticles(a, b, 0); };
  auto parLambda = [](TRef a, TRef b) {
    return a->Entier < b->Entier ? -1 : (a->Entier > b->Entier ? 1 : 0);
  };
  std::vector<TRef> v;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    v = Jeu(forme, n, k).refs;
    k = (k + 1) % variantes;
    state.ResumeTiming();
    auto trier = [&](auto &&cmp) {
      if constexpr (Xi)
        TMergeSort<TRef>::Sort(v, cmp);
      else
        std::stable_sort(v.begin(), v.end(), [&](TRef a, TRef b) { return cmp(a, b) < 0; });
    };
    if (comparaison == Lambda)
      trier(parLambda);
    else
      trier(parChamps);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Each case measured by both sorts one after the other, so that both see the same machine.
const bool Enregistres = [] {
  for (int comparaison : {ChampEntier, ChampNom, Lambda})
    for (int forme : {Aleatoire, Triee, Inversee, PeuDeCles})
      for (int n : {1000, 10000, 100000, 1000000})
        for (bool xi : {true, false})
          benchmark::RegisterBenchmark(xi ? "TriXi" : "StableSort",
                                       xi ? BM_Tri<true> : BM_Tri<false>)
              ->Args({forme, comparaison, n})
              ->ArgNames({"forme", "cmp", "n"})
              ->Unit(benchmark::kMicrosecond);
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
