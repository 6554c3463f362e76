// The store's sorted index and sort field against the ordered containers a developer would use,
// side by side: 10^6 adds into a store with a non-unique index on an integer key (the whole add:
// the store, the waiting set and the one sort that places them) against absl::btree_multimap and
// std::multimap inserts of (key, number); a walk of 10^6 rows in index order through RangDuNumero
// against an absl::btree_multimap iteration; the change of one key under a unique index against
// an absl::btree_map erase and insert (and the same change with the store's implicit level
// around it, the path of a hook that cannot answer for its own failure); and the refresh of a
// sort field whose order did not change against one std::is_sorted pass over the same comparison.
// Every side runs under the program's heap policy (bench/TasProgramme.h). The sort field is judged
// on processor time: a pass of 10^6 reads from memory is long enough for the other processes'
// turns on a loaded core to double its wall time.
// Targets: the adds at most 1.5 times absl and 1.0 times std::multimap, the walk 1.0, the key
// change 2.0, the sort field 1.2. Measurements: docs/mesures/2026-12-xi-index.md.
#include <benchmark/benchmark.h>

#include <absl/container/btree_map.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "bench/Cibles.h"
#include "bench/TasProgramme.h"
#include "listgrid/xi/derives/ChampTri.h"
#include "listgrid/xi/index/IndexComparaison.h"
#include "listgrid/xi/table/CustomXi.h"
#include "platform/rtti/Descriptions.h"

namespace {
struct TFicheBanc {
  int32_t Cle = 0;
  int32_t Rang = 0;
  int64_t Valeur = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(TFicheBanc);
RTTI_DECRIRE_TYPE(TFicheBanc, t) {
  DecrireRecord<TFicheBanc>(t, "TFicheBanc")
      .Champ("Cle", &TFicheBanc::Cle)
      .Champ("Rang", &TFicheBanc::Rang)
      .Champ("Valeur", &TFicheBanc::Valeur);
}

namespace {
constexpr int Nombre = 1000000;

const std::vector<int32_t> &Cles() {
  static const std::vector<int32_t> cles = [] {
    std::vector<int32_t> c(Nombre);
    std::mt19937 alea(42);
    for (int32_t &k : c) k = int32_t(alea() % (Nombre / 4));
    return c;
  }();
  return cles;
}

class TXiBanc : public TCustomXi {
 public:
  TXiBanc() : TCustomXi(TArticle<TFicheBanc>::Description()) {}
};

// An index whose store opens its implicit level around every change, as for a hook that cannot
// answer for its own failure: the key change's former path, measured beside the new one.
class TIndexAvecNiveau : public TIndexComparaison_ {
 public:
  using TIndexComparaison_::TIndexComparaison_;
  bool ModificationIndivisible() const override { return false; }
};

template <class TIndex = TIndexComparaison_>
TIndexComparaison_ *Indexer(TCustomXi &AXi, bool AUnique) {
  auto comparateur = std::make_unique<TComparateurChamps>();
  comparateur->CreerDepuisChamps({"Cle"}, AXi.GetInfosChamps());
  std::unique_ptr<TFiltreIndex> filtre;
  TDeclarationIndex declaration;
  AXi.CreerDeclarationIndex({}, AUnique, filtre, declaration);
  return Creer<TIndex>(&AXi, std::move(filtre), declaration, std::move(comparateur));
}

// ---- 10^6 adds.

void BM_XiIndex_AjoutsNonUniques(benchmark::State &state) {
  for (auto _ : state) {
    auto xi = std::make_unique<TXiBanc>();
    TIndexComparaison_ *index = Indexer(*xi, false);
    TFicheBanc f;
    for (int32_t k : Cles()) {
      f.Cle = k;
      xi->AjouterArticle(&f);
    }
    benchmark::DoNotOptimize(index->GetNombre());
    state.PauseTiming();
    xi.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_XiIndex_AjoutsNonUniques)
    ->MinTime(0.5)
    ->MinWarmUpTime(1)
    ->Unit(benchmark::kMillisecond);

void BM_AbslBtreeMultimap_Insertions(benchmark::State &state) {
  for (auto _ : state) {
    auto m = std::make_unique<absl::btree_multimap<int32_t, uint32_t>>();
    uint32_t n = 0;
    for (int32_t k : Cles()) m->insert({k, ++n});
    benchmark::DoNotOptimize(m->size());
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AbslBtreeMultimap_Insertions)
    ->MinTime(0.5)
    ->MinWarmUpTime(1)
    ->Unit(benchmark::kMillisecond);

void BM_StdMultimap_Insertions(benchmark::State &state) {
  for (auto _ : state) {
    auto m = std::make_unique<std::multimap<int32_t, uint32_t>>();
    uint32_t n = 0;
    for (int32_t k : Cles()) m->insert({k, ++n});
    benchmark::DoNotOptimize(m->size());
    state.PauseTiming();
    m.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StdMultimap_Insertions)->MinTime(0.5)->MinWarmUpTime(1)->Unit(benchmark::kMillisecond);

// ---- The walk of 10^6 rows.

struct TMagasinIndexe {
  TXiBanc Xi;
  TIndexComparaison_ *Index;
  std::vector<int32_t> Numeros;
  TMagasinIndexe() {
    Index = Indexer(Xi, false);
    TFicheBanc f;
    for (int32_t k : Cles()) {
      f.Cle = k;
      Xi.AjouterArticle(&f);
    }
    Numeros = Index->GetNumeros();
  }
};

TMagasinIndexe &Magasin() {
  static TMagasinIndexe m;
  return m;
}

void BM_XiIndex_ParcoursRangDuNumero(benchmark::State &state) {
  TMagasinIndexe &m = Magasin();
  for (auto _ : state) {
    int64_t somme = 0;
    for (int32_t n : m.Numeros) somme += m.Index->RangDuNumero(n);
    benchmark::DoNotOptimize(somme);
  }
}
BENCHMARK(BM_XiIndex_ParcoursRangDuNumero)->Unit(benchmark::kMillisecond);

void BM_AbslBtreeMultimap_Parcours(benchmark::State &state) {
  absl::btree_multimap<int32_t, uint32_t> m;
  uint32_t n = 0;
  for (int32_t k : Cles()) m.insert({k, ++n});
  for (auto _ : state) {
    int64_t somme = 0;
    for (const auto &[k, v] : m) somme += v;
    benchmark::DoNotOptimize(somme);
  }
}
BENCHMARK(BM_AbslBtreeMultimap_Parcours)->Unit(benchmark::kMillisecond);

// ---- One key change under a unique index (10^6 articles, distinct keys).

const std::vector<int32_t> &ClesUniques() {
  static const std::vector<int32_t> cles = [] {
    std::vector<int32_t> c(Nombre);
    for (int32_t i = 0; i < Nombre; ++i) c[std::size_t(i)] = i * 2;
    std::shuffle(c.begin(), c.end(), std::mt19937(7));
    return c;
  }();
  return cles;
}

template <class TIndex>
void ChangementCleUnique(benchmark::State &state) {
  TXiBanc xi;
  TIndexComparaison_ *index = Indexer<TIndex>(xi, true);
  TFicheBanc f;
  std::vector<int32_t> numeros;
  for (int32_t k : ClesUniques()) {
    f.Cle = k;
    numeros.push_back(xi.AjouterArticle(&f));
  }
  std::mt19937 alea(3);
  // Odd keys are free: each change takes one and gives its old even one back to the next.
  std::vector<int32_t> cles(ClesUniques());
  for (auto _ : state) {
    const std::size_t i = alea() % Nombre;
    f.Cle = cles[i] ^ 1;
    cles[i] = f.Cle;
    benchmark::DoNotOptimize(xi.ModifierArticle(numeros[i], &f));
  }
  benchmark::DoNotOptimize(index->GetNombre());
}

void BM_XiIndex_ChangementCleUnique(benchmark::State &state) {
  ChangementCleUnique<TIndexComparaison_>(state);
}
BENCHMARK(BM_XiIndex_ChangementCleUnique);

void BM_XiIndex_ChangementCleUniqueAvecNiveau(benchmark::State &state) {
  ChangementCleUnique<TIndexAvecNiveau>(state);
}
BENCHMARK(BM_XiIndex_ChangementCleUniqueAvecNiveau);

void BM_AbslBtreeMap_EffacementInsertion(benchmark::State &state) {
  absl::btree_map<int32_t, uint32_t> m;
  uint32_t n = 0;
  for (int32_t k : ClesUniques()) m.insert({k, ++n});
  std::mt19937 alea(3);
  std::vector<int32_t> cles(ClesUniques());
  for (auto _ : state) {
    const std::size_t i = alea() % Nombre;
    m.erase(cles[i]);
    cles[i] ^= 1;
    benchmark::DoNotOptimize(m.insert({cles[i], uint32_t(i + 1)}));
  }
}
BENCHMARK(BM_AbslBtreeMap_EffacementInsertion);

// ---- A sort field whose order did not change.

int32_t ComparerCles(const void *a, const void *b) {
  const int32_t x = static_cast<const TFicheBanc *>(a)->Cle;
  const int32_t y = static_cast<const TFicheBanc *>(b)->Cle;
  return x < y ? -1 : (x > y ? 1 : 0);
}

void BM_ChampTri_OrdreInchange(benchmark::State &state) {
  TXiBanc xi;
  TFicheBanc f;
  for (int32_t k : Cles()) {
    f.Cle = k;
    xi.AjouterArticle(&f);
  }
  ComPtr<IChampTri> tri;
  CreerChampTri(&xi, "Rang", tri, ComparerCles);
  tri->MettreAJour();
  for (auto _ : state) tri->MettreAJour();
}
BENCHMARK(BM_ChampTri_OrdreInchange)->Unit(benchmark::kMillisecond);

void BM_StdIsSorted_MemeComparaison(benchmark::State &state) {
  TXiBanc xi;
  TFicheBanc f;
  for (int32_t k : Cles()) {
    f.Cle = k;
    xi.AjouterArticle(&f);
  }
  std::vector<int32_t> ordre = xi.GetNumerosArticles();
  const TComparaisonContenus comparaison = ComparerCles;
  auto avant = [&](int32_t a, int32_t b) {
    const int32_t r = comparaison(xi.GetContenu(a), xi.GetContenu(b));
    return r < 0 || (r == 0 && a < b);
  };
  std::stable_sort(ordre.begin(), ordre.end(), avant);
  for (auto _ : state) benchmark::DoNotOptimize(std::is_sorted(ordre.begin(), ordre.end(), avant));
}
BENCHMARK(BM_StdIsSorted_MemeComparaison)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_XiIndex_AjoutsNonUniques"}, {"BM_AbslBtreeMultimap_Insertions"}, 1.5);
  cibles::Ratio({"BM_XiIndex_AjoutsNonUniques"}, {"BM_StdMultimap_Insertions"}, 1.0);
  cibles::Ratio({"BM_XiIndex_ParcoursRangDuNumero"}, {"BM_AbslBtreeMultimap_Parcours"}, 1.0);
  for (const char *changement :
       {"BM_XiIndex_ChangementCleUnique", "BM_XiIndex_ChangementCleUniqueAvecNiveau"})
    cibles::Ratio({changement}, {"BM_AbslBtreeMap_EffacementInsertion"}, 2.0);
  cibles::Ratio({"BM_ChampTri_OrdreInchange", {}, true},
                {"BM_StdIsSorted_MemeComparaison", {}, true}, 1.2);
  return 0;
}();
}  // namespace
