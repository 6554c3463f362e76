// The list grid's layout on a large list: the drawing layout and the cell under a point cost the
// same on a grid of a million rows, scrolled to the top or to the bottom, as on a grid of a
// hundred rows (only the visible rows are walked), set against QTableView's indexAt and
// visualRect on a QAbstractTableModel of the same size, side by side in one run. Each is measured
// as a mouse move over a still grid asks it (the grid keeps its layout), and laid out anew at
// every call (the client height alternates by one pixel, as after any change): the walk, and the
// cost every query paid before the grid kept its layout.
//
// Arguments: the row count, then 0 for the top of the list, 1 for its bottom.
// Targets: the 10^6-row grid costs what the 100-row grid costs (ratio at most 1.1), and no more
// than the reference.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <memory>

#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Forms.h"

namespace {
constexpr int Colonnes = 10;
constexpr int Largeur = 800;
constexpr int Hauteur = 600;
// Where the pointer is: a data cell in the lower part of the client area.
constexpr int PointX = 420;
constexpr int PointY = 500;

QApplication &Application() {
  return ApplicationBanc("bench_grille_geometrie");
}

// The grid in its owner, its client area Largeur x Hauteur, scrolled as asked.
struct TGrilleBanc {
  explicit TGrilleBanc(const benchmark::State &AState) : liste(nullptr) {
    Application();
    TVelmoListe *g = liste.GetGrille();
    g->SetColCount(Colonnes);
    g->SetRowCount(static_cast<int>(AState.range(0)) + 1);
    liste.SetBounds(0, 0, Largeur + 17, Hauteur + 17);
    if (AState.range(1) == 1) g->SetTopRow(g->GetRowCount() - 20);
  }
  TQvCustomSkinListe liste;
};

// A client height that differs from the previous call's: the grid lays itself out again.
int HauteurChangee(int &ABascule) {
  ABascule ^= 1;
  return Hauteur - ABascule;
}

void BM_GrilleCalculerInfosDessin(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc(state);
  TVelmoListe *g = banc.liste.GetGrille();
  TInfosDessin infos;
  for (auto _ : state) {
    g->CalculerInfosDessinXY(infos, Largeur, Hauteur);
    benchmark::DoNotOptimize(infos);
  }
}

// The same laid out anew at every call.
void BM_GrilleCalculerInfosDessinNeuve(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc(state);
  TVelmoListe *g = banc.liste.GetGrille();
  TInfosDessin infos;
  int bascule = 0;
  for (auto _ : state) {
    g->CalculerInfosDessinXY(infos, Largeur, HauteurChangee(bascule));
    benchmark::DoNotOptimize(infos);
  }
}

void BM_GrilleMouseCoord(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc(state);
  TVelmoListe *g = banc.liste.GetGrille();
  for (auto _ : state) {
    // The layout is asked by every query, as the grid's mouse handlers ask it.
    TInfosDessin infos;
    g->CalculerInfosDessinXY(infos, Largeur, Hauteur);
    benchmark::DoNotOptimize(g->MouseCoord(infos, PointX, PointY));
  }
}

// The same with the grid laid out anew at every query.
void BM_GrilleMouseCoordMiseEnPageNeuve(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc(state);
  TVelmoListe *g = banc.liste.GetGrille();
  int bascule = 0;
  for (auto _ : state) {
    TInfosDessin infos;
    g->CalculerInfosDessinXY(infos, Largeur, HauteurChangee(bascule));
    benchmark::DoNotOptimize(g->MouseCoord(infos, PointX, PointY));
  }
}

// The hit test alone on a layout computed once, as a paint or a mouse handler computes it.
void BM_GrilleMouseCoordSurInfos(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc(state);
  TVelmoListe *g = banc.liste.GetGrille();
  TInfosDessin infos;
  g->CalculerInfosDessinXY(infos, Largeur, Hauteur);
  for (auto _ : state) benchmark::DoNotOptimize(g->MouseCoord(infos, PointX, PointY));
}

void BM_GrilleCellRect(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc(state);
  TVelmoListe *g = banc.liste.GetGrille();
  const TListCoord cellule = g->MouseCoord(PointX, PointY);
  for (auto _ : state) {
    TInfosDessin infos;
    g->CalculerInfosDessinXY(infos, Largeur, Hauteur);
    benchmark::DoNotOptimize(
        g->RectCellules(infos, cellule.X, cellule.Y, cellule.X, cellule.Y, true, false));
  }
}

// The same with the grid laid out anew at every query.
void BM_GrilleCellRectMiseEnPageNeuve(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc(state);
  TVelmoListe *g = banc.liste.GetGrille();
  const TListCoord cellule = g->MouseCoord(PointX, PointY);
  int bascule = 0;
  for (auto _ : state) {
    TInfosDessin infos;
    g->CalculerInfosDessinXY(infos, Largeur, HauteurChangee(bascule));
    benchmark::DoNotOptimize(
        g->RectCellules(infos, cellule.X, cellule.Y, cellule.X, cellule.Y, true, false));
  }
}

class TModeleBanc : public QAbstractTableModel {
 public:
  explicit TModeleBanc(int ALignes) : lignes_(ALignes) {}
  int rowCount(const QModelIndex &) const override { return lignes_; }
  int columnCount(const QModelIndex &) const override { return Colonnes; }
  QVariant data(const QModelIndex &, int) const override { return QVariant(); }

 private:
  int lignes_;
};

// The same table in QTableView: 64-pixel columns, rows of the grid's height, a header row.
struct TVueBanc {
  explicit TVueBanc(const benchmark::State &AState) : modele(static_cast<int>(AState.range(0))) {
    Application();
    vue.setModel(&modele);
    vue.horizontalHeader()->setDefaultSectionSize(64);
    vue.verticalHeader()->setDefaultSectionSize(18);
    vue.verticalHeader()->setMinimumSectionSize(1);
    vue.resize(Largeur, Hauteur);
    vue.show();
    if (AState.range(1) == 1) vue.scrollToBottom();
    QApplication::processEvents();
  }
  TModeleBanc modele;
  QTableView vue;
};

void BM_QTableViewIndexAt(benchmark::State &state) {
  Application();  // before any widget
  TVueBanc banc(state);
  for (auto _ : state) benchmark::DoNotOptimize(banc.vue.indexAt(QPoint(PointX, PointY)));
}

void BM_QTableViewVisualRect(benchmark::State &state) {
  Application();  // before any widget
  TVueBanc banc(state);
  const QModelIndex index = banc.vue.indexAt(QPoint(PointX, PointY));
  for (auto _ : state) benchmark::DoNotOptimize(banc.vue.visualRect(index));
}

// Each figure is tens of nanoseconds: a fifth of a second of calls tells it (the default half
// second made 36 benchmarks last as long as the rest of the list's programs).
void Tailles(benchmark::internal::Benchmark *b) {
  for (const int lignes : {100, 1000000})
    for (const int bas : {0, 1}) b->Args({lignes, bas});
  b->MinTime(0.2);
}
}  // namespace

BENCHMARK(BM_GrilleCalculerInfosDessin)->Apply(Tailles);
BENCHMARK(BM_GrilleCalculerInfosDessinNeuve)->Apply(Tailles);
BENCHMARK(BM_GrilleMouseCoord)->Apply(Tailles);
BENCHMARK(BM_GrilleMouseCoordMiseEnPageNeuve)->Apply(Tailles);
BENCHMARK(BM_GrilleMouseCoordSurInfos)->Apply(Tailles);
BENCHMARK(BM_GrilleCellRect)->Apply(Tailles);
BENCHMARK(BM_GrilleCellRectMiseEnPageNeuve)->Apply(Tailles);
BENCHMARK(BM_QTableViewIndexAt)->Apply(Tailles);
BENCHMARK(BM_QTableViewVisualRect)->Apply(Tailles);

namespace {
// At the top (/0) and the bottom (/1) of the list: each of the grid's figures at 10^6 rows
// against the same at 100 rows, and the cell under a point and the cell's rectangle at 10^6 rows
// against QTableView's.
[[maybe_unused]] const int GCibles = [] {
  for (const std::string bas : {"0", "1"}) {
    for (const std::string banc :
         {"BM_GrilleCalculerInfosDessin", "BM_GrilleCalculerInfosDessinNeuve",
          "BM_GrilleMouseCoord", "BM_GrilleMouseCoordMiseEnPageNeuve",
          "BM_GrilleMouseCoordSurInfos", "BM_GrilleCellRect", "BM_GrilleCellRectMiseEnPageNeuve"})
      cibles::Ratio({banc + "/1000000/" + bas}, {banc + "/100/" + bas}, 1.1);
    for (const std::string banc : {"BM_GrilleMouseCoord", "BM_GrilleMouseCoordMiseEnPageNeuve"})
      cibles::Ratio({banc + "/1000000/" + bas}, {"BM_QTableViewIndexAt/1000000/" + bas}, 1.0);
    for (const std::string banc : {"BM_GrilleCellRect", "BM_GrilleCellRectMiseEnPageNeuve"})
      cibles::Ratio({banc + "/1000000/" + bas}, {"BM_QTableViewVisualRect/1000000/" + bas}, 1.0);
  }
  return 0;
}();
}  // namespace
