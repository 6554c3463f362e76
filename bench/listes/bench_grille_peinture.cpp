// The list grid's paint on a large list: one full paint of a grid of a million rows at its top,
// middle and bottom costs what one paint of a hundred-row grid costs (only the visible rows are
// walked), set against QTableView over a QAbstractTableModel of the same data rendered into a
// pixmap kept from one paint to the next, as the grid keeps its bitmap, over the same area (the
// header and the rows of 800 x 600, without frame or scroll bars); a page-down scroll with its
// repaint against the same QTableView scroll; and a zoom step with its repaint, to be set against a
// frame (16.7 ms). Offscreen, client area 800 x 600, a list of text, number and date columns, side
// by side in one run. QTableView is given the grid's title row height and its rows' and columns'
// pitch (Geometrie), so that both paint the same cells; the counter "lignes_visibles" is the rows
// each side paints, the last one cut at the bottom included: the same on both.
//
// Arguments: the row count, then 0 for the top of the list, 1 its middle, 2 its bottom.
// Targets: the 10^6-row paint costs what the 100-row one costs (ratio at most 1.1) and no more than
// the reference, a page down no more than the reference's, a zoom step within two frames.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <memory>

#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
constexpr int Largeur = 800;
constexpr int Hauteur = 600;
constexpr int Colonnes = 9;
constexpr int LargeurColonne = 86;

QApplication &Application() {
  return ApplicationBanc("bench_grille_peinture");
}

// The cell of a row: a text, a number or a date by column, the same for both tables. Every row's
// texts have the same length, so that the rows of the top and of the bottom cost the same to
// draw and only the grid's own walk could tell them apart.
enum TGenre { gTexte, gNombre, gDate };
TGenre Genre(int ACol) {
  return static_cast<TGenre>(ACol % 3);
}
QString TexteCellule(int ALigne, int ACol) {
  switch (Genre(ACol)) {
    case gTexte:
      return QStringLiteral("Article %1").arg(ALigne * 7 + ACol, 7, 10, QChar('0'));
    case gNombre:
      return QLocale(QLocale::French).toString(10000 + (ALigne * 37 + ACol) % 89999 + 0.25, 'f', 2);
    case gDate:
      return QDate(2020, 1, 1).addDays(ALigne % 3000 + ACol).toString(QStringLiteral("dd/MM/yyyy"));
  }
  return QString();
}

class TColonneBanc : public TInfoColonne {
 public:
  TColonneBanc(const QString &ANom, int ACol)
      : TInfoColonne(ANom, LargeurColonne, QString()), col_(ACol) {}
  void DessinerCellule(int, int ARow, TRect &ARect, TListEdTDrawState AState) override {
    TRect sortie;
    const int ligne = ARow - KaldaStringList->GetFixedRows();
    KaldaStringList->Peintre().DrawStdCell(ARect, TexteCellule(ligne, col_), sortie, -1, taVerticalCenter,
                                 bsClear, clNone, {},
                                 Genre(col_) == gNombre ? taRightJustify : taLeftJustify, AState);
  }
  void DessinerCelluleTitre(int, int, TRect &ARect, TListEdTDrawState AState) override {
    TRect sortie;
    KaldaStringList->Peintre().DrawStdCell(ARect, Nom, sortie, -1, taVerticalCenter, bsClear, clNone, {},
                                 taLeftJustify, AState);
  }

 private:
  int col_;
};

// The grid in its shown form, its client area Largeur x Hauteur, scrolled as asked (0 the top,
// 1 the middle, 2 the bottom).
struct TGrilleBanc {
  TGrilleBanc(int ALignes, int APosition) : fiche(nullptr) {
    Application();
    liste = new TQvCustomSkinListe(&fiche);
    liste->SetParent(&fiche);
    TVelmoListe *g = liste->GetGrille();
    g->SetColCount(Colonnes);
    g->SetFixedCols(0);
    g->SetRowCount(ALignes + 1);
    for (int i = 0; i < Colonnes; ++i) {
      auto *c = new TColonneBanc(QStringLiteral("Colonne %1").arg(i + 1), i);
      c->KaldaStringList = g;
      c->Numero = i + 1;
      g->GetColonnesParCreation()->Add(c);
      g->GetColonnesOrdonnees()->Add(c);
      g->GetColonnesAffichees()->Add(c);
      g->SetColWidth(i, LargeurColonne);
    }
    fiche.SetBounds(0, 0, Largeur + 40, Hauteur + 40);
    liste->SetBounds(0, 0, Largeur + 17, Hauteur + 17);
    TInfosDessin infos;
    g->CalculerInfosDessinXY(infos, Largeur, Hauteur);
    const int max = g->HautGaucheMax(TListCoord{Colonnes - 1, g->GetRowCount() - 1}, infos).Y;
    if (APosition == 1) g->SetTopRow(g->GetRowCount() / 2);
    if (APosition == 2) g->SetTopRow(max);
    // Shown once scrolled: the first paint is of the rows the benchmark paints.
    fiche.Show();
    QApplication::processEvents();
  }
  explicit TGrilleBanc(const benchmark::State &AState)
      : TGrilleBanc(static_cast<int>(AState.range(0)), static_cast<int>(AState.range(1))) {}
  TVelmoListe *Grille() const { return liste->GetGrille(); }
  // The rows the paint draws, the last one cut at the bottom included.
  int LignesVisibles() const {
    TVelmoListe *g = Grille();
    int n = 0;
    for (int r = g->GetTopRow(); r < g->GetRowCount(); ++r, ++n)
      if (g->CellRect(0, r, false).Top >= Hauteur) break;
    return n;
  }
  TForm fiche;
  TQvCustomSkinListe *liste = nullptr;
};

void BM_GrillePeinture(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc(state);
  TVelmoListe *g = banc.Grille();
  for (auto _ : state) {
    g->Repaint();
    benchmark::DoNotOptimize(g->GetBitmapHorsEcran());
  }
  state.counters["lignes_visibles"] = banc.LignesVisibles();
}

// Page down, wrapping to the top at the end, with the repaint it asks.
void BM_GrillePageSuivante(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc(state);
  TVelmoListe *g = banc.Grille();
  const int page = g->NbCellulesVisibles().Y;
  TInfosDessin infos;
  g->CalculerInfosDessin(infos);
  const int max = g->HautGaucheMax(TListCoord{Colonnes - 1, g->GetRowCount() - 1}, infos).Y;
  for (auto _ : state) {
    const int haut = g->GetTopRow() + page;
    g->SetTopRow(haut > max ? g->GetFixedRows() : haut);
    g->Repaint();
  }
}

// One zoom level up or down, with its repaint.
void BM_GrillePasZoom(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc(state);
  TVelmoListe *g = banc.Grille();
  int sens = 1;
  for (auto _ : state) {
    if (g->GetZoom() == 6) sens = -1;
    if (g->GetZoom() == 1) sens = 1;
    g->ChangerZoom(sens);
    g->Repaint();
  }
}

// Where the grid puts its rows and columns: the top of the first row under the title row, and the
// distance from one row (column) to the next, its line included. QTableView is given the same, so
// that both sides paint the same rows: with its own defaults (a taller header, 18-pixel rows) it
// showed 33 rows where the grid, its rows taller, showed 30.
struct TGeometrie {
  int hautDonnees, pasLigne, pasColonne;
};

const TGeometrie &Geometrie() {
  static const TGeometrie g = [] {
    const TGrilleBanc banc(100, 0);
    TVelmoListe *grille = banc.Grille();
    const int haut = grille->GetTopRow();
    const TRect premiere = grille->CellRect(0, haut, false);
    return TGeometrie{premiere.Top, grille->CellRect(0, haut + 1, false).Top - premiere.Top,
                      grille->CellRect(1, haut, false).Left - premiere.Left};
  }();
  return g;
}

class TModeleBanc : public QAbstractTableModel {
 public:
  explicit TModeleBanc(int ALignes) : lignes_(ALignes) {}
  int rowCount(const QModelIndex &) const override { return lignes_; }
  int columnCount(const QModelIndex &) const override { return Colonnes; }
  QVariant data(const QModelIndex &AIndex, int ARole) const override {
    if (ARole == Qt::DisplayRole) return TexteCellule(AIndex.row(), AIndex.column());
    if (ARole == Qt::TextAlignmentRole)
      return QVariant::fromValue(Genre(AIndex.column()) == gNombre
                                     ? Qt::AlignRight | Qt::AlignVCenter
                                     : Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
  }
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override {
    if (ARole == Qt::DisplayRole && AOrientation == Qt::Horizontal)
      return QStringLiteral("Colonne %1").arg(ASection + 1);
    return QVariant();
  }

 private:
  int lignes_;
};

// The same table in QTableView: columns, rows and header row of the grid's sizes (QTableView's
// grid line lies inside each section).
struct TVueBanc {
  explicit TVueBanc(const benchmark::State &AState) : modele(static_cast<int>(AState.range(0))) {
    Application();
    const TGeometrie &geometrie = Geometrie();
    vue.setModel(&modele);
    vue.horizontalHeader()->setMinimumSectionSize(1);
    vue.horizontalHeader()->setDefaultSectionSize(geometrie.pasColonne);
    vue.horizontalHeader()->setFixedHeight(geometrie.hautDonnees);
    vue.verticalHeader()->setMinimumSectionSize(1);
    vue.verticalHeader()->setDefaultSectionSize(geometrie.pasLigne);
    vue.verticalHeader()->hide();
    vue.setFrameShape(QFrame::NoFrame);
    // The header and the rows fill Largeur x Hauteur, as the grid's client area; the scroll bars
    // lie outside it (both shown, as the grid's are, even where the columns fit).
    vue.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    vue.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int epaisseur = vue.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    vue.resize(Largeur + epaisseur, Hauteur + epaisseur);
    vue.show();
    QApplication::processEvents();
    QScrollBar *barre = vue.verticalScrollBar();
    if (AState.range(1) == 1) barre->setValue(barre->maximum() / 2);
    if (AState.range(1) == 2) vue.scrollToBottom();
    QApplication::processEvents();
  }
  // The header and the rows, kept from one paint to the next.
  void Peindre() { vue.render(&image, QPoint(), QRegion(0, 0, Largeur, Hauteur)); }
  int LignesVisibles() const {
    const QWidget *zone = vue.viewport();
    const int bas = vue.rowAt(zone->height() - 1);
    return (bas < 0 ? modele.rowCount({}) - 1 : bas) - vue.rowAt(0) + 1;
  }
  TModeleBanc modele;
  QTableView vue;
  QPixmap image{Largeur, Hauteur};
};

void BM_QTableViewPeinture(benchmark::State &state) {
  Application();  // before any widget
  TVueBanc banc(state);
  for (auto _ : state) banc.Peindre();
  state.counters["lignes_visibles"] = banc.LignesVisibles();
}

void BM_QTableViewPageSuivante(benchmark::State &state) {
  Application();  // before any widget
  TVueBanc banc(state);
  QScrollBar *barre = banc.vue.verticalScrollBar();
  for (auto _ : state) {
    if (barre->value() >= barre->maximum())
      barre->setValue(0);
    else
      barre->triggerAction(QAbstractSlider::SliderPageStepAdd);
    banc.Peindre();
  }
}

void Positions(benchmark::internal::Benchmark *b) {
  b->Args({100, 0});
  for (const int position : {0, 1, 2}) b->Args({1000000, position});
}

void Liste(benchmark::internal::Benchmark *b) {
  b->Args({1000000, 1});
}
}  // namespace

BENCHMARK(BM_GrillePeinture)->Apply(Positions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTableViewPeinture)->Apply(Positions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrillePageSuivante)->Apply(Liste)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTableViewPageSuivante)->Apply(Liste)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrillePasZoom)->Apply(Liste)->Unit(benchmark::kMicrosecond);

namespace {
[[maybe_unused]] const int GCibles = [] {
  for (const std::string position : {"0", "1", "2"}) {
    cibles::Ratio({"BM_GrillePeinture/1000000/" + position}, {"BM_GrillePeinture/100/0"}, 1.1);
    cibles::Ratio({"BM_GrillePeinture/1000000/" + position},
                  {"BM_QTableViewPeinture/1000000/" + position}, 1.0);
  }
  cibles::Ratio({"BM_GrillePageSuivante/1000000/1"}, {"BM_QTableViewPageSuivante/1000000/1"}, 1.0);
  cibles::Valeur({"BM_GrillePasZoom/1000000/1"}, 2 * 16.7e-3);
  return 0;
}();
}  // namespace
