// The grid's row selection on a large list: selecting every row of a million and a Shift range
// of a hundred thousand rows, the owner's notification and repaint included, set against
// QItemSelectionModel::select of the same rows on a QTableView, side by side in one run. Then a
// reload: a million articles of a list table bound to the grid sorted the other way, the ten
// thousand selected articles found again at their new rows, against a QSortFilterProxyModel
// sorted the other way under a selection model holding the same rows.
//
// Argument: the row count of the range (the list holds a million rows).
// Targets: select-all and the range at most 1.0 times the reference, the reload at most 2.0.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <memory>

#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "listgrid/grille/liste/SelectionGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/liste/XiTableAffListe.h"
#include "platform/rtti/Descriptions.h"
#include "platform/vcl/boucle/Forms.h"

namespace {
struct TLigneSelectionBanc {
  int32_t Valeur = 0;
  int32_t Rang = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(TLigneSelectionBanc);
RTTI_DECRIRE_TYPE(TLigneSelectionBanc, t) {
  DecrireRecord<TLigneSelectionBanc>(t, "TLigneSelectionBanc")
      .Champ("Valeur", &TLigneSelectionBanc::Valeur)
      .Champ("Rang", &TLigneSelectionBanc::Rang);
}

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
    // Shown as the view is, so that the repaint a selection asks paints rows on both sides.
    liste.Show();
    QApplication::processEvents();
  }
  TQvCustomSkinListe liste;
};

void BM_GrilleToutSelectionner(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc;
  TVelmoListe *g = banc.liste.GetGrille();
  for (auto _ : state) {
    g->Selection().ToutSelectionner();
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
    g->Selection().SelectionnerNumeros({1});
    state.ResumeTiming();
    g->Selection().SelectionnerAuClic(TListCoord{1, fin}, TShiftState{ssShift});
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
// A million distinct values in a scrambled order; one row in a hundred selected.
constexpr int Pas = 100;
int32_t ValeurBanc(int I) {
  return static_cast<int32_t>((int64_t(I) * 7919) % Lignes);
}

class TTableSelectionBanc : public TXiTableAffListe<TLigneSelectionBanc> {
 public:
  int32_t ComparerContenus(const TLigneSelectionBanc &A, const TLigneSelectionBanc &B) override {
    return (A.Valeur < B.Valeur ? -1 : A.Valeur > B.Valeur ? 1 : 0) * GetSensTri(1);
  }
  void Inverser() {
    TypeSensTri s = GetInterfaceur()->GetSensTri();
    s.Sens1 = int8_t(-s.Sens1);
    GetInterfaceur()->SetSensTri(s);
    GetChampTriPlat()->MettreAJour();
  }
};

void BM_GrilleRechargementIdentites(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc;
  TVelmoListe *g = banc.liste.GetGrille();
  auto table = std::make_unique<TTableSelectionBanc>();
  table->DefinirChamps("", "", "", "Rang", "");
  for (int i = 0; i < Lignes; ++i) table->Ajouter(TLigneSelectionBanc{ValeurBanc(i), 0});
  table->GetChampTriPlat()->MettreAJour();
  g->SetInterfaceurListe(ComPtr<IInterfaceurListe>(table->GetInterfaceur()));
  g->SetNbLignes(table->GetIndexAffichage()->GetNombre(), 1, 0);
  std::vector<int32_t> selection;
  for (int r = 1; r <= Lignes; r += Pas) selection.push_back(r);
  g->Selection().SelectionnerNumeros(selection);
  for (auto _ : state) {
    // The rows change under the grid, which finds the selected articles again.
    table->Inverser();
    benchmark::DoNotOptimize(g->NbLignesSelectionnees());
  }
  if (g->NbLignesSelectionnees() != static_cast<int>(selection.size()))
    state.SkipWithError("la sélection n'a pas suivi les articles");
  g->SetInterfaceurListe(nullptr);
}

class TModeleValeurs : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex &AParent) const override { return AParent.isValid() ? 0 : Lignes; }
  int columnCount(const QModelIndex &AParent) const override { return AParent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex &AIndex, int ARole) const override {
    if (ARole != Qt::DisplayRole) return {};
    return ValeurBanc(AIndex.row());
  }
};

void BM_QSortFilterProxyModelRechargement(benchmark::State &state) {
  Application();  // before any widget
  TModeleValeurs modele;
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&modele);
  proxy.sort(0, Qt::AscendingOrder);
  QItemSelectionModel selection(&proxy);
  QItemSelection lignes;
  for (int r = 0; r < Lignes; r += Pas) lignes.select(proxy.index(r, 0), proxy.index(r, 0));
  selection.select(lignes, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Qt::SortOrder ordre = Qt::DescendingOrder;
  for (auto _ : state) {
    proxy.sort(0, ordre);
    ordre = ordre == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    benchmark::DoNotOptimize(selection.selectedRows().size());
  }
}
}  // namespace

BENCHMARK(BM_GrilleToutSelectionner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableViewToutSelectionner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrillePlageShift)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableViewPlageShift)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrilleRechargementIdentites)->Unit(benchmark::kMillisecond)->Iterations(4);
// Two reloads of 4 to 5 s each tell Qt's side (four made it half of the program's run).
BENCHMARK(BM_QSortFilterProxyModelRechargement)->Unit(benchmark::kMillisecond)->Iterations(2);

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_GrilleToutSelectionner"}, {"BM_QTableViewToutSelectionner"}, 1.0);
  cibles::Ratio({"BM_GrillePlageShift/100000"}, {"BM_QTableViewPlageShift/100000"}, 1.0);
  cibles::Ratio({"BM_GrilleRechargementIdentites"}, {"BM_QSortFilterProxyModelRechargement"}, 2.0);
  return 0;
}();
}  // namespace
