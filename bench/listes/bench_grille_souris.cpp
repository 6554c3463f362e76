// The grid's mouse on a list of a million rows, side by side with a QTableView in one run: the
// pointer moved over the cells (each move handled and whatever it asks painted before the next),
// and one step of a row drag over the rows (the target row's veil drawn), against a QTableView
// whose delegate frames the hovered cell and whose drag move shows its drop indicator. Then an
// idle shown grid with the pointer outside, after a hover and a typed character: the timer
// messages it gets in ten seconds and the processor time it takes.
// Targets: a pointer move and a drag step each at most QTableView's time; the idle grid takes
// no timer message and no processor time once the pointer is outside.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QEventLoop>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <ctime>

#include "listgrid/grille/liste/ColonnesGrille.h"
#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "listgrid/glisser/QvDragControlVelmo.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
constexpr int Colonnes = 8;
constexpr int Lignes = 1000000;
constexpr int LargeurColonne = 90;
constexpr int Largeur = 800;
constexpr int Hauteur = 600;

QApplication &Application() {
  return ApplicationBanc("bench_grille_souris");
}

class TColonneBanc : public TInfoColonne {
 public:
  explicit TColonneBanc(int ACol)
      : TInfoColonne(QStringLiteral("Colonne %1").arg(ACol + 1), LargeurColonne, QString()) {}
  void DessinerCellule(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState) override {
    TRect sortie;
    KaldaStringList->Peintre().DrawStdCell(ARect, QStringLiteral("Valeur %1.%2").arg(ARow).arg(ACol), sortie,
                                 -1, taVerticalCenter, bsClear, clNone, {}, taLeftJustify, AState);
  }
};

struct TGrilleBanc {
  TGrilleBanc() : fiche(nullptr) {
    Application();
    liste = new TQvCustomSkinListe(&fiche);
    liste->SetParent(&fiche);
    TVelmoListe *g = liste->GetGrille();
    g->SetColCount(Colonnes);
    g->SetFixedCols(0);
    g->SetRowCount(Lignes + 1);
    for (int i = 0; i < Colonnes; ++i) g->Colonnes().InscrireColonne(new TColonneBanc(i));
    for (int i = 0; i < Colonnes; ++i) g->SetColWidth(i, LargeurColonne);
    fiche.SetBounds(0, 0, Largeur + 40, Hauteur + 40);
    liste->SetBounds(0, 0, Largeur + 17, Hauteur + 17);
    g->SetTopRow(Lignes / 2);
    fiche.Show();
    QApplication::processEvents();
  }
  TVelmoListe *Grille() const { return liste->GetGrille(); }
  // A mouse event on the grid's widget at a client point.
  void Souris(QEvent::Type AType, TPoint AP, Qt::MouseButtons ATenus) {
    QWidget *w = Grille()->GetWidget();
    const QPoint local(AP.X, AP.Y);
    QMouseEvent e(AType, QPointF(local), QPointF(local), QPointF(w->mapToGlobal(local)),
                  AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, ATenus,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  TForm fiche;
  TQvCustomSkinListe *liste = nullptr;
};

// The points of the moves: the centres of the cells of the visible rows, walked row by row.
std::vector<TPoint> PointsGrille(TVelmoListe *g) {
  std::vector<TPoint> p;
  for (int r = g->GetTopRow(); r < g->GetTopRow() + 20; ++r)
    for (int c = 0; c < Colonnes; ++c) {
      const TRect x = g->CellRect(c, r, false);
      p.push_back(Point((x.Left + x.Right) / 2, (x.Top + x.Bottom) / 2));
    }
  return p;
}

void BM_GrilleSurvol(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc;
  const std::vector<TPoint> points = PointsGrille(banc.Grille());
  size_t i = 0;
  for (auto _ : state) {
    banc.Souris(QEvent::MouseMove, points[i++ % points.size()], Qt::NoButton);
    QApplication::processEvents();
  }
}

void BM_GrillePasGlisser(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc;
  TVelmoListe *g = banc.Grille();
  g->SetEdTOptions({AvecMultiSelec, AvecDragDrop});
  banc.liste->OnDragTitle = [](TComponent *, int, int) { return QStringLiteral("Ligne"); };
  banc.liste->OnDragInfos = [](TComponent *, TDragControlVelmo *AObjet, TDragState, TListCoord,
                               TListCoord) {
    AObjet->SetLookDragAction(dlaChangerPosition);
    AObjet->SetAcceptDrag(true);
  };
  const TRect depart = g->CellRect(1, g->GetTopRow() + 2, false);
  const TPoint appui = Point(depart.Left + 20, depart.Top + 5);
  banc.Souris(QEvent::MouseButtonPress, appui, Qt::LeftButton);
  banc.Souris(QEvent::MouseMove, Point(appui.X + 12, appui.Y), Qt::LeftButton);
  if (!g->Dragging()) state.SkipWithError("le glisser n'a pas commencé");
  std::vector<TPoint> points;
  for (int r = g->GetTopRow() + 4; r < g->GetTopRow() + 20; ++r) {
    const TRect x = g->CellRect(2, r, false);
    points.push_back(Point(x.Left + 10, (x.Top + x.Bottom) / 2));
  }
  size_t i = 0;
  for (auto _ : state) {
    banc.Souris(QEvent::MouseMove, points[i++ % points.size()], Qt::LeftButton);
    QApplication::processEvents();
  }
  banc.Souris(QEvent::MouseButtonRelease, points[0], Qt::NoButton);
}

class TModeleBanc : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex &AParent) const override { return AParent.isValid() ? 0 : Lignes; }
  int columnCount(const QModelIndex &AParent) const override {
    return AParent.isValid() ? 0 : Colonnes;
  }
  QVariant data(const QModelIndex &AIndex, int ARole) const override {
    if (ARole != Qt::DisplayRole) return {};
    return QStringLiteral("Valeur %1.%2").arg(AIndex.row() + 1).arg(AIndex.column());
  }
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override {
    return QAbstractTableModel::flags(AIndex) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
};

// The hovered cell framed, as the grid frames it.
class TDelegueSurvol : public QStyledItemDelegate {
 public:
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
             const QModelIndex &AIndex) const override {
    QStyledItemDelegate::paint(APainter, AOption, AIndex);
    if (AOption.state.testFlag(QStyle::State_MouseOver)) {
      APainter->setPen(QColor(0, 120, 215));
      APainter->drawRect(AOption.rect.adjusted(0, 0, -1, -1));
    }
  }
};

struct TVueBanc {
  TVueBanc() {
    Application();
    vue.setModel(&modele);
    vue.setItemDelegate(&delegue);
    vue.setMouseTracking(true);
    // Not InternalMove: the view only takes a move from a drag it started itself, which a
    // synthetic drag event is not.
    vue.setDragDropMode(QAbstractItemView::DragDrop);
    vue.setDefaultDropAction(Qt::MoveAction);
    vue.setDropIndicatorShown(true);
    for (int c = 0; c < Colonnes; ++c) vue.setColumnWidth(c, LargeurColonne);
    vue.resize(Largeur + 17, Hauteur + 17);
    vue.scrollTo(modele.index(Lignes / 2, 0), QAbstractItemView::PositionAtTop);
    vue.show();
    QApplication::processEvents();
  }
  std::vector<QPoint> Points(int APremiere, int ANombre, int AColonne) {
    std::vector<QPoint> p;
    const int haut = vue.rowAt(0);
    for (int r = haut + APremiere; r < haut + APremiere + ANombre; ++r)
      for (int c = AColonne < 0 ? 0 : AColonne; c < (AColonne < 0 ? Colonnes : AColonne + 1); ++c)
        p.push_back(vue.visualRect(modele.index(r, c)).center());
    return p;
  }
  TModeleBanc modele;
  TDelegueSurvol delegue;
  QTableView vue;
};

void BM_QTableViewSurvol(benchmark::State &state) {
  Application();  // before any widget
  TVueBanc banc;
  const std::vector<QPoint> points = banc.Points(0, 20, -1);
  QWidget *w = banc.vue.viewport();
  size_t i = 0;
  for (auto _ : state) {
    const QPoint p = points[i++ % points.size()];
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(p), QPointF(w->mapToGlobal(p)),
                  Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
  }
}

void BM_QTableViewPasGlisser(benchmark::State &state) {
  Application();  // before any widget
  TVueBanc banc;
  QWidget *w = banc.vue.viewport();
  QMimeData *donnees = banc.modele.mimeData({banc.modele.index(banc.vue.rowAt(0) + 2, 1)});
  const std::vector<QPoint> points = banc.Points(4, 16, 2);
  QDragEnterEvent entree(points[0], Qt::MoveAction, donnees, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &entree);
  size_t i = 0;
  for (auto _ : state) {
    QDragMoveEvent e(points[i++ % points.size()], Qt::MoveAction, donnees, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
  }
  QDragLeaveEvent sortie;
  QApplication::sendEvent(w, &sortie);
  delete donnees;
}

// Counts the timer messages reaching a window.
class TCompteurTimers : public QObject {
 public:
  int Ticks = 0;

 protected:
  bool eventFilter(QObject *, QEvent *AEvent) override {
    if (AEvent->type() == TEvenementMessage::TypeEvenement() &&
        static_cast<TEvenementMessage *>(AEvent)->Message.Msg == WM_TIMER)
      ++Ticks;
    return false;
  }
};

// One run of ten seconds: the ticks after the type-ahead sequence's own end, and the processor
// time of the whole process meanwhile.
void BM_GrilleInactive(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc banc;
  TVelmoListe *g = banc.Grille();
  g->SetFocus();
  const TRect r = g->CellRect(1, g->GetTopRow() + 3, false);
  banc.Souris(QEvent::MouseMove, Point(r.Left + 5, r.Top + 5), Qt::NoButton);
  g->Perform(WM_CHAR, 'v', 0);
  // The ticks counted are those of the window the timers use.
  const uint32_t delaiRecherche = g->PeriodeTimer(TVelmoListe::TimerRecherche);
  const TPoint dehors = g->ClientToScreen(Point(-200, -200));
  SetCursorPos(dehors.X, dehors.Y);
  TCompteurTimers compteur;
  g->GetHandle()->installEventFilter(&compteur);
  for (auto _ : state) {
    compteur.Ticks = 0;
    const std::clock_t debut = std::clock();
    QEventLoop boucle;
    QTimer::singleShot(10000, &boucle, &QEventLoop::quit);
    boucle.exec();
    state.counters["ticks"] = compteur.Ticks;
    state.counters["recherche_ms"] = delaiRecherche;
    state.counters["cpu_ms"] = 1000.0 * double(std::clock() - debut) / CLOCKS_PER_SEC;
  }
  g->GetHandle()->removeEventFilter(&compteur);
}
}  // namespace

BENCHMARK(BM_GrilleSurvol)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTableViewSurvol)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrillePasGlisser)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTableViewPasGlisser)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrilleInactive)->Iterations(1)->Unit(benchmark::kMillisecond);

namespace {
// The idle grid's ticks include the one that ends the type-ahead sequence typed before the ten
// seconds; none may follow it.
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_GrilleSurvol"}, {"BM_QTableViewSurvol"}, 1.0);
  cibles::Ratio({"BM_GrillePasGlisser"}, {"BM_QTableViewPasGlisser"}, 1.0);
  cibles::Valeur({"BM_GrilleInactive", "ticks"}, 1, "messages");
  cibles::Valeur({"BM_GrilleInactive", "cpu_ms"}, 0, "ms");
  return 0;
}();
}  // namespace
