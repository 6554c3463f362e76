// Sorting a list store shown in a list against Qt's model sort, side by side: 10^6 rows sorted
// by one column (the flat rank field refreshed with a new comparison, then the display index
// placing every row) against QSortFilterProxyModel::sort over a QAbstractTableModel of the same
// 10^6 records (target 1.0); the same refresh on a column already sorted (one checking pass,
// target 0.2 of the first); and the expanding and collapsing of a parent of 10^4 children in a
// tree of 10^6 articles (target 10 ms each).
// Measurements: docs/mesures/2026-12-xi-tri-liste.md.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/Cibles.h"

#include "listgrid/xi/liste/XiTableAffListe.h"
#include "platform/rtti/Descriptions.h"

namespace {
struct TLigneBanc {
  int32_t Valeur = 0;
  int32_t Rang = 0;
  uint32_t Parent = 0;
  bool Deployable = false;
  bool Deploye = false;
  bool Visible = false;
};
}  // namespace

RTTI_DECLARER_TYPE(TLigneBanc);
RTTI_DECRIRE_TYPE(TLigneBanc, t) {
  DecrireRecord<TLigneBanc>(t, "TLigneBanc")
      .Champ("Valeur", &TLigneBanc::Valeur)
      .Champ("Rang", &TLigneBanc::Rang)
      .Champ("Parent", &TLigneBanc::Parent)
      .Champ("Deployable", &TLigneBanc::Deployable)
      .Champ("Deploye", &TLigneBanc::Deploye)
      .Champ("Visible", &TLigneBanc::Visible);
}

namespace {
constexpr int Nombre = 1000000;

const std::vector<int32_t> &Valeurs() {
  static const std::vector<int32_t> v = [] {
    std::vector<int32_t> r(Nombre);
    std::mt19937 alea(42);
    for (int32_t &x : r) x = int32_t(alea() % Nombre);
    return r;
  }();
  return v;
}

// The column is sorted one way or the other, as a click on its title does.
class TTableBanc : public TXiTableAffListe<TLigneBanc> {
 public:
  int32_t ComparerContenus(const TLigneBanc &A, const TLigneBanc &B) override {
    return (A.Valeur < B.Valeur ? -1 : A.Valeur > B.Valeur ? 1 : 0) * GetSensTri(1);
  }
  void Inverser() {
    TypeSensTri s = GetInterfaceur()->GetSensTri();
    s.Sens1 = int8_t(-s.Sens1);
    GetInterfaceur()->SetSensTri(s);
  }
};

std::unique_ptr<TTableBanc> TablePlate() {
  auto t = std::make_unique<TTableBanc>();
  t->DefinirChamps("", "", "", "Rang", "");
  for (int32_t v : Valeurs()) {
    TLigneBanc l;
    l.Valeur = v;
    t->Ajouter(l);
  }
  t->GetChampTriPlat()->MettreAJour();
  t->GetIndexAffichage()->GetNombre();
  return t;
}

void BM_TableListe_TriColonne(benchmark::State &state) {
  auto t = TablePlate();
  for (auto _ : state) {
    t->Inverser();
    t->GetChampTriPlat()->MettreAJour();
    benchmark::DoNotOptimize(t->GetIndexAffichage()->NumeroDuRang(1));
  }
}
BENCHMARK(BM_TableListe_TriColonne)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_TableListe_TriColonneDejaTriee(benchmark::State &state) {
  auto t = TablePlate();
  for (auto _ : state) {
    t->GetChampTriPlat()->MettreAJour();
    benchmark::DoNotOptimize(t->GetIndexAffichage()->NumeroDuRang(1));
  }
}
BENCHMARK(BM_TableListe_TriColonneDejaTriee)->Unit(benchmark::kMillisecond)->Iterations(8);

class TModeleBanc : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex &AParent) const override {
    return AParent.isValid() ? 0 : int(Valeurs().size());
  }
  int columnCount(const QModelIndex &AParent) const override { return AParent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex &AIndex, int ARole) const override {
    if (ARole != Qt::DisplayRole && ARole != Qt::EditRole) return {};
    return Valeurs()[size_t(AIndex.row())];
  }
};

void BM_QSortFilterProxyModel_TriColonne(benchmark::State &state) {
  TModeleBanc modele;
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&modele);
  proxy.sort(0, Qt::AscendingOrder);
  Qt::SortOrder ordre = Qt::DescendingOrder;
  for (auto _ : state) {
    proxy.sort(0, ordre);
    ordre = ordre == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    benchmark::DoNotOptimize(proxy.mapToSource(proxy.index(0, 0)).row());
  }
}
BENCHMARK(BM_QSortFilterProxyModel_TriColonne)->Unit(benchmark::kMillisecond)->Iterations(4);

// 10^6 articles: one parent of 10^4 children, and 990 other roots of 1,000 children each.
void BM_TableListe_DeployerParentDe10000Enfants(benchmark::State &state) {
  TTableBanc t;
  t.DefinirChamps("Parent", "Deployable", "Deploye", "Rang", "Visible");
  const auto racine = [&](int32_t v) {
    TLigneBanc l;
    l.Valeur = v;
    l.Deployable = l.Deploye = true;
    return uint32_t(t.Ajouter(l));
  };
  const auto enfants = [&](uint32_t parent, int n) {
    for (int i = 0; i < n; ++i) {
      TLigneBanc l;
      l.Valeur = Valeurs()[size_t(i)];
      l.Parent = parent;
      l.Deploye = true;
      t.Ajouter(l);
    }
  };
  const uint32_t parent = racine(0);
  enfants(parent, 10000);
  for (int r = 1; t.GetNbArticles() < Nombre; ++r) enfants(racine(r), 999);
  t.SetArborescent(true);
  // Loading ends with the display index placing the rows it admitted, and the by-parent index
  // is made at the first need of the table's life: the first read and the first expand after
  // loading pay them once, not each expand.
  t.GetIndexAffichage()->GetNombre();
  t.NbEnfants(int32_t(parent));
  TNumerosXi n;
  bool deploye = true;
  for (auto _ : state) {
    deploye = !deploye;
    t.Deployer(int32_t(parent), deploye, n, 0);
    benchmark::DoNotOptimize(t.GetIndexAffichage()->GetNombre());
  }
}
BENCHMARK(BM_TableListe_DeployerParentDe10000Enfants)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_TableListe_TriColonne"}, {"BM_QSortFilterProxyModel_TriColonne"}, 1.0);
  cibles::Ratio({"BM_TableListe_TriColonneDejaTriee"}, {"BM_TableListe_TriColonne"}, 0.2);
  cibles::Valeur({"BM_TableListe_DeployerParentDe10000Enfants"}, 10e-3);
  return 0;
}();
}  // namespace
