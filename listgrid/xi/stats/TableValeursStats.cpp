/*
 * Stores cells column-wise and totals them as they arrive. Both ways of adding go through
 * AjouterBloc, which extends the runs of places, then the parallel arrays of kinds and values,
 * then the totals of each kind. A read by rank searches the runs for the cell's place, while a
 * summary is handed back as already counted.
 */
#include "listgrid/xi/stats/TableValeursStats.h"

#include <algorithm>
#include <cstring>
#include <limits>

TTableValeursStats::TTableValeursStats() = default;

void TTableValeursStats::clear() {
  FGenres.clear();
  FValeurs.clear();
  FPlaces.clear();
  for (std::optional<TResume> &r : FResumes) r.reset();
}

void TTableValeursStats::reserve(size_t ANombre) {
  FGenres.reserve(ANombre);
  FValeurs.reserve(ANombre);
}

// Runs before the kinds are appended, because FGenres.size() gives a new run its first rank. A run
// of 3 rows from row 5 absorbs a block of the same column and level starting at row 8; a block
// starting at row 9 opens another run. The sums are made in 64 bits so that the tests cannot
// overflow.
void TTableValeursStats::AjouterPlace(int32_t AColonne, int32_t ALigne, int32_t ANiveau,
                                      int32_t ANombre) {
  if (!FPlaces.empty()) {
    TPlace &p = FPlaces.back();
    if (p.Colonne == AColonne && p.Niveau == ANiveau && int64_t(p.Ligne) + p.N == ALigne &&
        int64_t(p.N) + ANombre <= std::numeric_limits<int32_t>::max()) {
      p.N += ANombre;
      return;
    }
  }
  FPlaces.push_back(TPlace{AColonne, ALigne, ANiveau, ANombre, FGenres.size()});
}

void TTableValeursStats::push_back(const TValeurStat &AValeur) {
  AjouterBloc(AValeur.FColonne, AValeur.FLigne, AValeur.FNiveau, 1, &AValeur.FGenre,
              &AValeur.FValeur);
}

void TTableValeursStats::AjouterBloc(int32_t AColonne, int32_t ALigne, int32_t ANiveau,
                                     int32_t ANombre, const TypeDrawCell *AGenres,
                                     const double *AValeurs) {
  if (ANombre <= 0) return;
  AjouterPlace(AColonne, ALigne, ANiveau, ANombre);
  const size_t debut = FGenres.size();
  const auto n = static_cast<size_t>(ANombre);
  FGenres.insert(FGenres.end(), AGenres, AGenres + n);
  FValeurs.insert(FValeurs.end(), AValeurs, AValeurs + n);
  Compter(debut, n);
}

void TTableValeursStats::Compter(size_t ADebut, size_t ANombre) {
  const TypeDrawCell *genres = FGenres.data() + ADebut;
  const double *valeurs = FValeurs.data() + ADebut;
  const auto suite = [&](size_t ADe, size_t AA) {
    const TypeDrawCell genre = genres[ADe];
    if (!TCumulStats::GenreResumable(genre)) return;
    std::optional<TResume> &r = FResumes[genre];
    if (!r) r.emplace(TResume{TCumulStats(genre)});
    // The stretch is announced by its rank in the whole table, not in the block, so the ranks kept
    // for the bounds and the model stay valid from one block to the next.
    r->Cumul.AjouterSuite(valeurs + ADe, AA - ADe, ADebut + ADe, r->Mini, r->Maxi, r->Modele);
  };
  // Each stretch of one kind at once. A column's block is mostly one, which the library's byte
  // comparison of the kinds with themselves shifted by one tells at once.
  if (ANombre > 1 && std::memcmp(genres, genres + 1, ANombre - 1) == 0) return suite(0, ANombre);
  for (size_t i = 0; i < ANombre;) {
    size_t j = i + 1;
    while (j < ANombre && genres[j] == genres[i]) ++j;
    suite(i, j);
    i = j;
  }
}

TValeurStat TTableValeursStats::operator[](size_t AIndex) const {
  // The search stops at the first run starting after AIndex, and the run before it holds the cell.
  // With runs starting at 0, 3 and 10, rank 4 stops at 10 and gives the run from 3, one row after
  // its first.
  const auto p = std::upper_bound(FPlaces.begin(), FPlaces.end(), AIndex,
                                  [](size_t I, const TPlace &P) { return I < P.Debut; }) -
                 1;
  return TValeurStat{FGenres[AIndex], p->Colonne,
                     p->Ligne + static_cast<int32_t>(AIndex - p->Debut), p->Niveau,
                     FValeurs[AIndex]};
}

const TTableValeursStats::TResume *TTableValeursStats::Resume(TypeDrawCell AGenre) const {
  if (!TCumulStats::GenreResumable(AGenre)) return nullptr;
  const std::optional<TResume> &r = FResumes[AGenre];
  return r && r->Cumul.Nombre() > 0 ? &*r : nullptr;
}
