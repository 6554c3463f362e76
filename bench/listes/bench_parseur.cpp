// The search of a typed text within a column of 10^6 cells, as the grid runs it at each
// keystroke: a number in a sorted number column, and a word in a column of words, each against a
// plain std::find_if over the same cells' search texts with QString::startsWith, which stops at
// the same row. The cells are search keys with their texts written beforehand, as the grid hands
// them, and the column's keys (TClesRecherche) are made once, as the grid keeps them while the
// user types: like the texts the reference scans, they are ready before the first keystroke.
// Target: Chercher over the keys within 1.5 times the reference; the search over the cell records
// themselves is shown beside it.
// And the statistics of a column of 10^5 distinct numbers (ranges, groups, colours) as the
// statistics view computes them when the column is chosen. Target: 200 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench/Cibles.h"

#include "listgrid/recherche/ParseurListe.h"
#include "listgrid/types/cellules/ConversionTexteCellule.h"
#include "listgrid/xi/stats/GenStatsObject.h"
#include "platform/base/Format.h"
#include "tests/support/StatsSansListe.h"

namespace {

constexpr int NombreCellules = 1000000;
constexpr int RangCherche = NombreCellules * 3 / 4;

struct TColonne {
  std::vector<TypeInfosCell> cellules;
  std::vector<QString> textes;
  TClesRecherche cles;
};

TColonne Preparer(std::vector<TypeInfosCell> ACellules) {
  TColonne c;
  c.cellules = std::move(ACellules);
  for (TypeInfosCell &x : c.cellules) {
    NormaliserTexteRecherche(x);
    c.textes.push_back(x.ToString(iceParseur));
  }
  c.cles = TClesRecherche(c.cellules);
  return c;
}

TColonne &Nombres() {
  static TColonne colonne = [] {
    FormatSettings() = TFormatSettings::French();
    std::vector<TypeInfosCell> cellules;
    cellules.reserve(NombreCellules);
    for (int i = 0; i < NombreCellules; ++i)
      cellules.push_back(TypeInfosCell::CreateNombre(i * 3 + 1, 0));
    return Preparer(std::move(cellules));
  }();
  return colonne;
}

TColonne &Mots() {
  static TColonne colonne = [] {
    std::mt19937 alea(7);
    std::uniform_int_distribution<int> lettre('a', 'z');
    std::vector<TypeInfosCell> cellules;
    cellules.reserve(NombreCellules);
    for (int i = 0; i < NombreCellules; ++i) {
      QString mot(10, u' ');
      for (QChar &ch : mot) ch = QChar(lettre(alea));
      cellules.push_back(TypeInfosCell::CreateStd(mot, taLeftJustify, QString()));
    }
    return Preparer(std::move(cellules));
  }();
  return colonne;
}

// Over the column's keys, or over the cell records themselves.
void Chercher(benchmark::State &state, TColonne &AColonne, TypeDrawCell AGenre, bool AParCles) {
  const QString texte = AColonne.textes[RangCherche];
  const int32_t fin = NombreCellules - 1;
  for (auto _ : state) {
    TMatchParse r;
    if (AParCles)
      ::Chercher(texte, AColonne.cles, 0, fin, AGenre, r);
    else
      ::Chercher(texte, AColonne.cellules, 0, fin, AGenre, r);
    if (r.Index != RangCherche) state.SkipWithError("mauvaise ligne");
    benchmark::DoNotOptimize(r);
  }
}

void FindIf(benchmark::State &state, TColonne &AColonne) {
  const QString texte = AColonne.textes[RangCherche];
  for (auto _ : state) {
    auto it = std::find_if(AColonne.textes.begin(), AColonne.textes.end(),
                           [&](const QString &t) { return t.startsWith(texte); });
    if (it - AColonne.textes.begin() != RangCherche) state.SkipWithError("mauvaise ligne");
    benchmark::DoNotOptimize(it);
  }
}

void BM_ChercherNombre(benchmark::State &state) {
  Chercher(state, Nombres(), dwNombre, false);
}
void BM_ChercherClesNombre(benchmark::State &state) {
  Chercher(state, Nombres(), dwNombre, true);
}
void BM_FindIfNombre(benchmark::State &state) {
  FindIf(state, Nombres());
}
void BM_ChercherTexte(benchmark::State &state) {
  Chercher(state, Mots(), dwTexte, false);
}
void BM_ChercherClesTexte(benchmark::State &state) {
  Chercher(state, Mots(), dwTexte, true);
}
void BM_FindIfTexte(benchmark::State &state) {
  FindIf(state, Mots());
}

// The statistics view keeps its object, and each choice of a column computes again into the
// memory of the previous computation: the object and the cells live across the runs. The very
// first computation also pays for fresh memory, which the system hands out page by page: the
// target is that one, timed alone (one iteration, the first use of the object), the later ones
// beside it.
const std::vector<TypeInfosCell> &CellulesStats() {
  static const std::vector<TypeInfosCell> cellules = [] {
    FormatSettings() = TFormatSettings::French();
    std::mt19937_64 alea(3);
    std::uniform_real_distribution<double> montant(-1e4, 1e4);
    std::vector<TypeInfosCell> c;
    c.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
      c.push_back(TypeInfosCell::CreateNombre(montant(alea), 2));
      c.back().FCellPos = TPoint(1, i);
    }
    return c;
  }();
  return cellules;
}

void CalculerStats(benchmark::State &state) {
  const std::vector<TypeInfosCell> &cellules = CellulesStats();
  static TStatsSansListe stats;
  for (auto _ : state) {
    stats.DefinirCellules(-1, &cellules);
    if (stats.GetValeursGroupees().empty()) state.SkipWithError("aucun groupe");
  }
}
void BM_CalculerStatsNombres(benchmark::State &state) {
  CalculerStats(state);
}
void BM_CalculerStatsNombresEnsuite(benchmark::State &state) {
  CalculerStats(state);
}

// In this order: the first computation is the first benchmark's only iteration.
BENCHMARK(BM_CalculerStatsNombres)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculerStatsNombresEnsuite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChercherNombre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChercherClesNombre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindIfNombre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChercherTexte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChercherClesTexte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindIfTexte)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_ChercherClesNombre"}, {"BM_FindIfNombre"}, 1.5);
  cibles::Ratio({"BM_ChercherClesTexte"}, {"BM_FindIfTexte"}, 1.5);
  cibles::Valeur({"BM_CalculerStatsNombres"}, 0.2);
  cibles::Valeur({"BM_CalculerStatsNombresEnsuite"}, 0.2);
  return 0;
}();
}  // namespace
