// The list grid's cell painting by kind: one paint of a screen of 40 rows x 8 columns whose cells
// a column describes (text, number, date, HTML), through the central cell painter, set against
// QTableView painting the same texts with its QStyledItemDelegate (and, for HTML, a delegate that
// lays each cell out in a QTextDocument), both grabbed offscreen, side by side in one run.
//
// Argument: the kind, 0 text, 1 number, 2 date, 3 HTML; 4 the texts of 0 painted by the column
// itself through DrawStdCell (the cost of the description and its dispatch, by difference).
// Target: each kind at most QTableView's time.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>

#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/base/Format.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
// Both sides are laid out from these sizes, so a change here alters the grid and the table
// together.
constexpr int Lignes = 40;
constexpr int Colonnes = 8;
constexpr int LargeurColonne = 96;
constexpr int HauteurLigne = 18;
// One pixel is added to each column and row: 8 * 97 = 776 wide and 41 * 19 = 779 high, the 41st
// row being the title line.
constexpr int Largeur = Colonnes * (LargeurColonne + 1);
constexpr int Hauteur = (Lignes + 1) * (HauteurLigne + 1);

QApplication &Application() {
  return ApplicationBanc("bench_grille_cellules");
}

// The order is part of the benchmark's interface: state.range(0) is cast to this type, so gHtml is
// run as argument 3, and the targets at the end name the kinds by these numbers.
enum TGenre { gTexte, gNombre, gDate, gHtml, gTexteDirect };

// Row 2, column 3 gives 1000 + (74 + 33) % 8999 + 0.25 = 1107.25. With 40 rows the modulo is not
// reached, and the quarter is exact in binary, so two decimals show it without rounding.
double Nombre(int ALigne, int ACol) {
  return 1000 + (ALigne * 37 + ACol * 11) % 8999 + 0.25;
}
double Date(int ALigne, int ACol) {
  return 44000 + ALigne * 3 + ACol;
}
// The model shows these strings for every kind, while the grid's number and date columns hand over
// the raw value and leave its formatting to the cell. Row 2, column 3 is "Article 0019" as text,
// padded to four digits, but unpadded in the HTML kind.
QString Texte(TGenre AGenre, int ALigne, int ACol) {
  switch (AGenre) {
    case gTexte:
    case gTexteDirect:
      return QStringLiteral("Article %1").arg(ALigne * 8 + ACol, 4, 10, QChar('0'));
    case gNombre:
      return TexteNombreCellule(Nombre(ALigne, ACol), 2, FormatSettings());
    case gDate:
      return TypeInfosCell::CreateDate(Date(ALigne, ACol), {}).ToString(iceDefault);
    case gHtml:
      return QStringLiteral("<b>Article</b> %1").arg(ALigne * 8 + ACol);
  }
  return QString();
}

// One column of a single kind. GetInfosCell describes the cell and returns true, except for
// gTexteDirect, where it returns false and DessinerCellule draws the text itself.
class TColonneGenre : public TInfoColonne {
 public:
  TColonneGenre(int ACol, TGenre AGenre)
      : TInfoColonne(QStringLiteral("C%1").arg(ACol), LargeurColonne, QString()),
        col_(ACol),
        genre_(AGenre) {}
  void DessinerCellule(int, int ARow, TRect &ARect, TListEdTDrawState AState) override {
    // ARow counts the fixed rows, so they are taken off to get the data row that Texte expects.
    TRect sortie;
    KaldaStringList->Peintre().DrawStdCell(ARect, Texte(gTexte, ARow - KaldaStringList->GetFixedRows(), col_),
                                 sortie, -1, taVerticalCenter, bsClear, clNone, {}, taLeftJustify,
                                 AState);
  }
  bool GetInfosCell(uint32_t, TListEdTDrawState &, TypeInfosCell &ACell) override {
    if (genre_ == gTexteDirect) return false;
    // The position comes in through ACell, and the cases below replace the whole record, so the
    // row has to be read first.
    const int ligne = ACell.FCellPos.Y - KaldaStringList->GetFixedRows();
    switch (genre_) {
      case gTexte:
        ACell = TypeInfosCell::CreateStd(Texte(genre_, ligne, col_), taLeftJustify, {});
        break;
      case gNombre:
        ACell = TypeInfosCell::CreateNombre(Nombre(ligne, col_), 2);
        // Matches the right alignment that TModeleBanc gives its numbers, so both sides place the
        // text alike.
        ACell.FTxtHAlign = taRightJustify;
        break;
      case gDate:
        ACell = TypeInfosCell::CreateDate(Date(ligne, col_), {});
        break;
      case gHtml:
        ACell = TypeInfosCell::CreateHtmlStd(Texte(genre_, ligne, col_));
        break;
      // Already answered by the early return; listed so that the switch names every kind.
      case gTexteDirect:
        break;
    }
    return true;
  }

 private:
  int col_;
  TGenre genre_;
};

struct TGrilleBanc {
  explicit TGrilleBanc(TGenre AGenre) : fiche(nullptr) {
    liste = new TQvCustomSkinListe(&fiche);
    liste->SetParent(&fiche);
    TVelmoListe *g = liste->GetGrille();
    g->SetColCount(Colonnes);
    g->SetFixedCols(0);
    g->SetRowCount(Lignes + 1);
    g->SetDefaultRowHeight(HauteurLigne);
    for (int i = 0; i < Colonnes; ++i) {
      auto *c = new TColonneGenre(i, AGenre);
      // The columns are put into the grid's three lists by hand, so the links are set by hand too:
      // both drawing methods of TColonneGenre go through KaldaStringList, which must be set before
      // the first paint. Numero starts at 1, while the column index starts at 0.
      c->KaldaStringList = g;
      c->Numero = i + 1;
      g->GetColonnesParCreation()->Add(c);
      g->GetColonnesOrdonnees()->Add(c);
      g->GetColonnesAffichees()->Add(c);
      g->SetColWidth(i, LargeurColonne);
    }
    fiche.SetBounds(0, 0, Largeur + 40, Hauteur + 40);
    liste->SetBounds(0, 0, Largeur + 17, Hauteur + 17);
    fiche.Show();
    // Handles the events raised by showing the form here, outside the timed loop.
    QApplication::processEvents();
  }
  TForm fiche;
  TQvCustomSkinListe *liste = nullptr;
};

void BM_GrilleCellules(benchmark::State &state) {
  Application();  // before any widget
  // Building and showing the list stays outside the loop, which times the repaint alone.
  TGrilleBanc banc(static_cast<TGenre>(state.range(0)));
  TVelmoListe *g = banc.liste->GetGrille();
  for (auto _ : state) {
    g->Repaint();
    benchmark::DoNotOptimize(g->GetBitmapHorsEcran());
  }
}

class TModeleBanc : public QAbstractTableModel {
 public:
  explicit TModeleBanc(TGenre AGenre) : genre_(AGenre) {}
  int rowCount(const QModelIndex &) const override { return Lignes; }
  int columnCount(const QModelIndex &) const override { return Colonnes; }
  // The text is made again at each call, so the table pays for its formatting during the paint, as
  // the grid does.
  QVariant data(const QModelIndex &AIndex, int ARole) const override {
    if (ARole == Qt::DisplayRole) return Texte(genre_, AIndex.row(), AIndex.column());
    if (ARole == Qt::TextAlignmentRole)
      return QVariant::fromValue(genre_ == gNombre ? Qt::AlignRight | Qt::AlignVCenter
                                                   : Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
  }

 private:
  TGenre genre_;
};

// What a Qt program shows HTML in a table with: each cell laid out and drawn by a QTextDocument.
class TDelegueHtml : public QStyledItemDelegate {
 public:
  void paint(QPainter *APeintre, const QStyleOptionViewItem &AOption,
             const QModelIndex &AIndex) const override {
    // The option received is const; the copy is filled from the index with the text and font used
    // below.
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(option.font);
    document.setHtml(option.text);
    // The view draws its cells with the same painter, so without save and restore the shift and
    // clip of one cell would carry over to the next.
    APeintre->save();
    APeintre->translate(option.rect.topLeft() + QPoint(4, 2));
    APeintre->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
    document.drawContents(APeintre);
    APeintre->restore();
  }
};

void BM_QTableViewCellules(benchmark::State &state) {
  Application();  // before any widget
  const auto genre = static_cast<TGenre>(state.range(0));
  TModeleBanc modele(genre);
  QTableView vue;
  TDelegueHtml delegue;
  // The view takes ownership of neither the delegate nor the model; both are locals that outlive
  // the loop.
  if (genre == gHtml) vue.setItemDelegate(&delegue);
  vue.setModel(&modele);
  vue.horizontalHeader()->setDefaultSectionSize(LargeurColonne);
  // Lowered before the row height is set, so that a minimum derived from the font cannot hold the
  // rows above 18 pixels.
  vue.verticalHeader()->setMinimumSectionSize(1);
  vue.verticalHeader()->setDefaultSectionSize(HauteurLigne);
  vue.verticalHeader()->hide();
  vue.resize(Largeur, Hauteur);
  vue.show();
  QApplication::processEvents();
  // grab() renders the whole widget into a new pixmap, so the header is part of the time as well
  // as the cells.
  for (auto _ : state) benchmark::DoNotOptimize(vue.grab());
}

// Each argument becomes a suffix of the benchmark's name, such as "BM_GrilleCellules/2" for dates;
// the targets below look the results up by those names.
void Genres(benchmark::internal::Benchmark *b) {
  for (int genre : {gTexte, gNombre, gDate, gHtml, gTexteDirect}) b->Arg(genre);
}
}  // namespace

BENCHMARK(BM_GrilleCellules)->Apply(Genres)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTableViewCellules)->Apply(Genres)->Unit(benchmark::kMicrosecond);

namespace {
// The four kinds (0 text, 1 number, 2 date, 3 HTML).
[[maybe_unused]] const int GCibles = [] {
  // Kind 4 has no target: it only serves for comparison with kind 0.
  for (const char *genre : {"0", "1", "2", "3"})
    cibles::Ratio({std::string("BM_GrilleCellules/") + genre},
                  {std::string("BM_QTableViewCellules/") + genre}, 1.0);
  return 0;
}();
}  // namespace
