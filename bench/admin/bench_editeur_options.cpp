// The option editor's list against the Qt models a user would pick, side by side: 100 wrappers of
// 100 integer options each (the texts read from the wrappers either way). Filling the table
// (the hidden root, a group row per wrapper, a row per option, ranks and visibility) against
// filling a QStandardItemModel of the same tree (six columns) shown through a
// QSortFilterProxyModel in a QTreeView; sorting the options by "Valeur" against the proxy's
// sort on that column; switching to the flat view against loading a flat model of every option
// into the proxy. Target: each step at most 1.5 times Qt's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <memory>
#include <vector>

#include "bench/Cibles.h"

#include "admin/options/TableAffOptions.h"
#include "core/application/OptionsWrapper.h"
#include "listgrid/xi/index/IndexXi.h"

namespace {
constexpr int NombreWrappers = 100;
// With 1,000 options each the program did not end: one sort of Qt's proxy over 10^5 options ran
// over half an hour (its profile: nearly every sample in one loop under
// QAbstractItemModelPrivate::removePersistentIndexData, the persistent indexes' hash), and each
// fill took 18 s on either side. A tenth of it keeps every step measurable in seconds.
constexpr int OptionsParWrapper = 100;

class TWrapperBanc : public TOptionsWrapper {
 public:
  explicit TWrapperBanc(int ANumero) : TOptionsWrapper(QStringLiteral("TWrapperBanc")) {
    SetNomOptions(QStringLiteral("Wrapper%1").arg(ANumero, 3, 10, QLatin1Char('0')));
    valeurs_.resize(OptionsParWrapper);
    // Values in a scrambled order, a tenth of them away from their default.
    for (int i = 0; i < OptionsParWrapper; ++i) valeurs_[i] = (i * 7919 + ANumero * 31) % 100000;
  }
  void BindOptions(TypeModeLiaison AMode) override {
    for (int i = 0; i < OptionsParWrapper; ++i)
      Bind(QStringLiteral("Option%1").arg(i, 4, 10, QLatin1Char('0')), valeurs_[i],
           i % 10 == 0 ? -1 : valeurs_[i], QStringLiteral("Description de l'option %1").arg(i),
           AMode);
  }

 private:
  std::vector<int32_t> valeurs_;
};

struct TWrappersBanc {
  std::vector<std::unique_ptr<TWrapperBanc>> Possedes;
  std::vector<TOptionsWrapper *> Liste;
  TWrappersBanc() {
    for (int i = 0; i < NombreWrappers; ++i) {
      Possedes.push_back(std::make_unique<TWrapperBanc>(i));
      Liste.push_back(Possedes.back().get());
      Possedes.back()->Initialiser();
    }
  }
};
TWrappersBanc &Wrappers() {
  static TWrappersBanc w;
  return w;
}

// --- the option editor's table ---------------------------------------------------------------

void BM_Editeur_Remplir(benchmark::State &state) {
  for (auto _ : state) {
    TTableAffOptions t;
    t.Remplir(Wrappers().Liste);
    benchmark::DoNotOptimize(t.GetIndexAffichage()->GetNombre());
  }
}
BENCHMARK(BM_Editeur_Remplir)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Editeur_TrierParValeur(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<TTableAffOptions>();
    t->Remplir(Wrappers().Liste);
    state.ResumeTiming();
    t->SetColonneTri(coVal);
    benchmark::DoNotOptimize(t->GetIndexAffichage()->NumeroDuRang(2));
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Editeur_TrierParValeur)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Editeur_VueAPlat(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<TTableAffOptions>();
    t->Remplir(Wrappers().Liste);
    t->SetColonneTri(coVal);
    state.ResumeTiming();
    t->SetModeArbre(false, true);
    benchmark::DoNotOptimize(t->GetIndexAffichage()->NumeroDuRang(1));
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Editeur_VueAPlat)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Qt's models -----------------------------------------------------------------------------

QList<QStandardItem *> LigneQt(const TOptionsWrapper &w, int n) {
  auto *defaut = new QStandardItem();
  defaut->setData(w.GetEstValeurParDefaut(n), Qt::DisplayRole);
  return {new QStandardItem(QString::number(n + 1)), new QStandardItem(w.GetStrIdentifiant(n)),
          new QStandardItem(w.GetStrDescription(n)), new QStandardItem(w.GetStrType(n)),
          new QStandardItem(w.GetStrValeur(n)),      defaut};
}

void RemplirArbreQt(QStandardItemModel &AModele) {
  AModele.setColumnCount(6);
  for (TOptionsWrapper *w : Wrappers().Liste) {
    auto *groupe = new QStandardItem(w->GetNomOptions());
    for (int n = 0; n < w->GetNbOptions(); ++n) groupe->appendRow(LigneQt(*w, n));
    AModele.appendRow(groupe);
  }
}

struct TVueQt {
  QStandardItemModel Modele;
  QSortFilterProxyModel Proxy;
  QTreeView Vue;
  TVueQt() {
    RemplirArbreQt(Modele);
    Proxy.setSourceModel(&Modele);
    Vue.setModel(&Proxy);
    Vue.expandAll();
  }
};

void BM_QStandardItemModel_Remplir(benchmark::State &state) {
  for (auto _ : state) {
    TVueQt v;
    benchmark::DoNotOptimize(v.Proxy.rowCount());
  }
}
BENCHMARK(BM_QStandardItemModel_Remplir)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QSortFilterProxyModel_TrierParValeur(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto v = std::make_unique<TVueQt>();
    state.ResumeTiming();
    v->Proxy.sort(4, Qt::AscendingOrder);
    benchmark::DoNotOptimize(v->Proxy.index(0, 0).row());
    state.PauseTiming();
    v.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QSortFilterProxyModel_TrierParValeur)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QSortFilterProxyModel_VueAPlat(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto v = std::make_unique<TVueQt>();
    v->Proxy.sort(4, Qt::AscendingOrder);
    state.ResumeTiming();
    // The flat view: every option in one model, sorted by the proxy as before.
    auto plat = std::make_unique<QStandardItemModel>();
    plat->setColumnCount(6);
    for (TOptionsWrapper *w : Wrappers().Liste)
      for (int n = 0; n < w->GetNbOptions(); ++n) plat->appendRow(LigneQt(*w, n));
    v->Proxy.setSourceModel(plat.get());
    benchmark::DoNotOptimize(v->Proxy.index(0, 0).row());
    state.PauseTiming();
    v.reset();
    plat.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QSortFilterProxyModel_VueAPlat)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_Editeur_Remplir"}, {"BM_QStandardItemModel_Remplir"}, 1.5);
  cibles::Ratio({"BM_Editeur_TrierParValeur"}, {"BM_QSortFilterProxyModel_TrierParValeur"}, 1.5);
  cibles::Ratio({"BM_Editeur_VueAPlat"}, {"BM_QSortFilterProxyModel_VueAPlat"}, 1.5);
  return 0;
}();
}  // namespace

// The tree view needs a widget application; the offscreen platform needs no display.
int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argcQt = 1;
  QApplication app(argcQt, argv);
  return cibles::ExecuterBancs(argc, argv);
}
