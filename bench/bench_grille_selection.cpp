// The grid's row selection on a large list: selecting every row of a million and a Shift range
// of a hundred thousand rows, the owner's notification and repaint included, set against
// QItemSelectionModel::select of the same rows on a QTableView, side by side in one run.
//
// Argument: the row count of the range (the list holds a million rows).
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <memory>

#include "bench/ApplicationBanc.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Forms.h"

namespace {
constexpr int Colonnes = 10;
constexpr int Lignes = 1000000;

QApplication &Application() {
  return ApplicationBanc("bench_grille_selection");
}

struct TGrilleBanc {
  TGrilleBanc() : liste(nullptr) {
    Application();
    TVelmoListe *g = liste.GetGrille();
    g->SetColCount(Colonnes);
    g->SetRowCount(Lignes + 1);
    g->SetEdTOptions({AvecMultiSelec});
    liste.SetBounds(0, 0, 817, 617);
  }
  TQvCustomSkinListe liste;
};

void BM_GrilleToutSelectionner(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc;
  TVelmoListe *g = banc.liste.GetGrille();
  for (auto _ : state) {
    g->ToutSelectionner();
    benchmark::DoNotOptimize(g->NbLignesSelectionnees());
  }
}

void BM_GrillePlageShift(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc;
  TVelmoListe *g = banc.liste.GetGrille();
  const int fin = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    g->SelectionnerNumeros({1});
    state.ResumeTiming();
    g->SelectionnerAuClic(TListCoord{1, fin}, TShiftState{ssShift});
    benchmark::DoNotOptimize(g->NbLignesSelectionnees());
  }
}

class TModeleBanc : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex &) const override { return Lignes; }
  int columnCount(const QModelIndex &) const override { return Colonnes; }
  QVariant data(const QModelIndex &, int) const override { return QVariant(); }
};

struct TVueBanc {
  TVueBanc() {
    Application();
    vue.setModel(&modele);
    vue.resize(800, 600);
    vue.show();
    QApplication::processEvents();
  }
  TModeleBanc modele;
  QTableView vue;
};

// Rows 0 to ALignes - 1 selected whole, then the view repainted as the grid is.
void SelectionnerVue(TVueBanc &ABanc, int ALignes) {
  QItemSelectionModel *s = ABanc.vue.selectionModel();
  const QItemSelection plage(ABanc.modele.index(0, 0),
                             ABanc.modele.index(ALignes - 1, Colonnes - 1));
  s->select(plage, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ABanc.vue.viewport()->repaint();
}

void BM_QTableViewToutSelectionner(benchmark::State &state) {
  Application();  // before any widget
  TVueBanc banc;
  for (auto _ : state) {
    SelectionnerVue(banc, Lignes);
    benchmark::DoNotOptimize(banc.vue.selectionModel()->hasSelection());
  }
}

void BM_QTableViewPlageShift(benchmark::State &state) {
  Application();  // before any widget
  TVueBanc banc;
  for (auto _ : state) {
    state.PauseTiming();
    banc.vue.selectionModel()->clearSelection();
    state.ResumeTiming();
    SelectionnerVue(banc, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(banc.vue.selectionModel()->hasSelection());
  }
}
}  // namespace

BENCHMARK(BM_GrilleToutSelectionner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableViewToutSelectionner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrillePlageShift)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableViewPlageShift)->Arg(100000)->Unit(benchmark::kMillisecond);
