// The statistics of a skinned list's spreadsheet mode: a whole numeric column of 10^5 rows (of 8
// columns) selected by a press on its header and the statistics form's figures refreshed (count,
// sum, mean, minimum, maximum), side by side in one run with std::accumulate and
// std::minmax_element over the same values, parsed beforehand from the cells' texts. Target: the
// list at most 1.5x the reference. The counter "somme" is the sum the form shows, for checking.
// Three lists are measured: one whose columns describe every cell (the statistics read each value
// from its cell's description, written in place from the values a program holds), one whose
// numeric columns know their numbers and answer the statistics' value question without
// describing the cell, and one whose numeric columns answer it for a block of rows in one call,
// as a program holding its numbers in an array would.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <numeric>

#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "bench/listes/SkinListeBanc.h"
#include "listgrid/fiches/FicheStatistiques.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
using banc::CelluleListe;
constexpr int Lignes = banc::LignesListe;
// The numeric column selected.
constexpr int Colonne = 3;

// The generated column whose numbers are read without describing their cells.
class TColonneNombres : public banc::TColonneListeBanc {
 public:
  explicit TColonneNombres(int ACol) : TColonneListeBanc(ACol), col_(ACol) {}
  bool GetValeurStat(uint32_t ANumero, TypeDrawCell &AGenre, double &AValeur) override {
    if (col_ < 3 || col_ >= 6) return TColonneListeBanc::GetValeurStat(ANumero, AGenre, AValeur);
    AGenre = dwNombre;
    AValeur = banc::ValeurNombre(static_cast<int>(ANumero) - 1, col_);
    return true;
  }

 private:
  int col_;
};

// The same numbers, a block of rows per call.
class TColonneBlocs : public TColonneNombres {
 public:
  explicit TColonneBlocs(int ACol) : TColonneNombres(ACol), col_(ACol) {}
  void GetValeursStat(uint32_t APremier, int32_t ANombre, TypeDrawCell *AGenres,
                      double *AValeurs) override {
    if (col_ < 3 || col_ >= 6)
      return TColonneNombres::GetValeursStat(APremier, ANombre, AGenres, AValeurs);
    for (int32_t i = 0; i < ANombre; ++i) {
      AGenres[i] = dwNombre;
      AValeurs[i] = banc::ValeurNombre(static_cast<int>(APremier) - 1 + i, col_);
    }
  }

 private:
  int col_;
};

struct TBanc {
  TBanc() {
    liste = banc::CreerSkinListeBanc(fiche, [](int ACol) { return new banc::TColonneTenue(ACol); });
    listeValeurs =
        banc::CreerSkinListeBanc(ficheValeurs, [](int ACol) { return new TColonneNombres(ACol); });
    listeBlocs =
        banc::CreerSkinListeBanc(ficheBlocs, [](int ACol) { return new TColonneBlocs(ACol); });
    EnregistrerFabriqueFicheStatistiques();
    liste->ActiverModeTableur();
    listeValeurs->ActiverModeTableur();
    listeBlocs->ActiverModeTableur();
    // The values as a program would hold them: parsed once from the texts the cells show.
    valeurs.reserve(Lignes);
    for (int r = 0; r < Lignes; ++r)
      valeurs.push_back(
          CelluleListe(r, Colonne).ToString(iceCsv).remove(u' ').replace(u',', u'.').toDouble());
  }
  // The middle of the column's header, in the list's coordinates.
  static TPoint Entete(TQvSkinListe *liste) {
    TVelmoListe *g = liste->GetGrille();
    const TRect grille = g->GetBoundsRect();
    const TRect c = g->CellRect(Colonne, 0);
    return TPoint((c.Left + c.Right) / 2 + grille.Left, grille.Top / 2);
  }
  QApplication &qt = ApplicationBanc("bench_statistiques_liste");
  TApplication app;
  TForm fiche{nullptr};
  TQvSkinListe *liste = nullptr;
  TForm ficheValeurs{nullptr};
  TQvSkinListe *listeValeurs = nullptr;
  TForm ficheBlocs{nullptr};
  TQvSkinListe *listeBlocs = nullptr;
  std::vector<double> valeurs;
};

TBanc &Banc() {
  static TBanc banc;
  return banc;
}

void Mesurer(benchmark::State &state, TQvSkinListe *liste) {
  const TPoint p = TBanc::Entete(liste);
  for (auto _ : state) liste->EnteteTableurMouseDown(mbLeft, TShiftState{}, p.X, p.Y);
  auto *fiche = dynamic_cast<TFicheStatistiques *>(liste->GetFicheStatistiques()->GetFiche());
  QString somme = fiche->Valeur(TFicheStatistiques::scSomme);
  state.SetLabel(fiche->Valeur(TFicheStatistiques::scNombre).toStdString() + " / " +
                 somme.toStdString());
  state.counters["somme"] =
      somme.remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F)).replace(u',', u'.').toDouble();
}

void BM_StatistiquesColonne(benchmark::State &state) {
  Mesurer(state, Banc().liste);
}

void BM_StatistiquesColonneValeurs(benchmark::State &state) {
  Mesurer(state, Banc().listeValeurs);
}

void BM_StatistiquesColonneBlocs(benchmark::State &state) {
  Mesurer(state, Banc().listeBlocs);
}

void BM_AccumulateMinmax(benchmark::State &state) {
  const std::vector<double> &v = Banc().valeurs;
  for (auto _ : state) {
    const double somme = std::accumulate(v.begin(), v.end(), 0.0);
    const auto [mini, maxi] = std::minmax_element(v.begin(), v.end());
    const double moyenne = somme / static_cast<double>(v.size());
    benchmark::DoNotOptimize(somme);
    benchmark::DoNotOptimize(moyenne);
    benchmark::DoNotOptimize(*mini);
    benchmark::DoNotOptimize(*maxi);
  }
  state.counters["somme"] = std::accumulate(v.begin(), v.end(), 0.0);
}
}  // namespace

BENCHMARK(BM_StatistiquesColonne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatistiquesColonneValeurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatistiquesColonneBlocs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccumulateMinmax)->Unit(benchmark::kMillisecond);

namespace {
[[maybe_unused]] const int GCibles = [] {
  for (const char *liste :
       {"BM_StatistiquesColonne", "BM_StatistiquesColonneValeurs", "BM_StatistiquesColonneBlocs"})
    cibles::Ratio({liste}, {"BM_AccumulateMinmax"}, 1.5);
  return 0;
}();
}  // namespace
