// The grid's column work on large lists: fitting one text column to its content over 10^5 rows
// on the measuring canvas, against QHeaderView::resizeSections(ResizeToContents) of a QTableView
// showing the same texts (every row measured, and Qt's default of 1000 sampled rows); and hiding
// then showing one column of a 50-column grid with the repaint that follows, against the
// 16.7 ms of a frame.
// Targets: the fit no slower than the reference measuring every row (ratio at most 1.0), a
// visibility change with its repaint within one frame.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <memory>
#include <vector>

#include "listgrid/grille/liste/ColonnesGrille.h"
#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

namespace {
constexpr int Lignes = 100000;
constexpr int ColonnesLarges = 50;

QApplication &Application() {
  return ApplicationBanc("bench_grille_colonnes");
}

// Texts of several lengths, the same for both lists.
const std::vector<QString> &Textes() {
  static const std::vector<QString> textes = [] {
    std::vector<QString> t;
    t.reserve(Lignes);
    for (int i = 0; i < Lignes; ++i)
      t.push_back(
          QStringLiteral("Article %1 %2").arg(i).arg(QString((i * 7919) % 23, QChar(u'x'))));
    return t;
  }();
  return textes;
}

// A text column painted as the grid paints its standard cells.
class TColonneBanc : public TInfoColonne {
 public:
  explicit TColonneBanc(const QString &ANom) : TInfoColonne(ANom, 80, QString()) {}
  void DessinerCellule(int, int ARow, TRect &ARect, TListEdTDrawState AState) override {
    const int i = ARow - KaldaStringList->GetFixedRows();
    TRect sortie;
    KaldaStringList->Peintre().DrawStdCell(ARect, Textes()[static_cast<size_t>(i) % Textes().size()], sortie,
                                 -1, taVerticalCenter, bsClear, clNone, {}, taLeftJustify, AState);
  }
};

struct TGrilleBanc {
  explicit TGrilleBanc(int AColonnes) : liste(nullptr) {
    Application();
    TVelmoListe *g = liste.GetGrille();
    for (int i = 0; i < AColonnes; ++i)
      g->Colonnes().AjouterColonne(std::make_unique<TColonneBanc>(QStringLiteral("C%1").arg(i + 1)));
    g->SetRowCount(Lignes + 1);
    liste.SetBounds(0, 0, 817, 617);
    liste.Show();
  }
  TQvCustomSkinListe liste;
};

void BM_GrilleAjusterColonne(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc(1);
  TVelmoListe *g = banc.liste.GetGrille();
  for (auto _ : state) benchmark::DoNotOptimize(g->Colonnes().AjusterLargeurColonne(0, false));
}

void BM_GrilleMasquerAfficherColonne(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc(ColonnesLarges);
  TVelmoListe *g = banc.liste.GetGrille();
  bool affichee = true;
  // One change of the column's visibility per iteration, the grid repainted after it.
  for (auto _ : state) {
    affichee = !affichee;
    g->Colonnes().SetColonneAffichee(3, affichee);
    g->Repaint();
    benchmark::DoNotOptimize(g->GetColCount());
  }
}

class TModeleBanc : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex &) const override { return Lignes; }
  int columnCount(const QModelIndex &) const override { return 1; }
  QVariant data(const QModelIndex &AIndex, int ARole) const override {
    if (ARole != Qt::DisplayRole) return QVariant();
    return Textes()[static_cast<size_t>(AIndex.row())];
  }
};

// Argument: the rows QHeaderView measures (-1 every row, as the grid does; 1000 its default).
void BM_QTableViewResizeToContents(benchmark::State &state) {
  Application();  // before any widget
  TModeleBanc modele;
  QTableView vue;
  vue.setModel(&modele);
  vue.resize(800, 600);
  vue.show();
  QApplication::processEvents();
  vue.horizontalHeader()->setResizeContentsPrecision(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    vue.horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    benchmark::DoNotOptimize(vue.horizontalHeader()->sectionSize(0));
  }
}
}  // namespace

BENCHMARK(BM_GrilleAjusterColonne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableViewResizeToContents)->Arg(-1)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrilleMasquerAfficherColonne)->Unit(benchmark::kMillisecond);

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_GrilleAjusterColonne"}, {"BM_QTableViewResizeToContents/-1"}, 1.0);
  cibles::Valeur({"BM_GrilleMasquerAfficherColonne"}, 16.7e-3);
  return 0;
}();
}  // namespace
