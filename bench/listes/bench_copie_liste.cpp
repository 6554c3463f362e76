// The list grid copied as text: 10^5 rows x 8 columns of text, number and date cells described by
// their columns, turned into lines (CopierTexteListe) and into the clipboard's text, set against
// a QTextStream writing the same precomputed strings tab-separated and against a loop over a
// QTableView model's data() building the same text, side by side in one run.
// The columns read the data a program holds as a list over the object store holds it: a text
// cell's text is the article's stored string, read as it is, while numbers and dates are values
// the copy formats at each copy. The model's data() asks the same cell description, so both
// sides read the same stored texts and format the same values; the ready strings format nothing.
// A third reference, a QTextStream formatting the same values the way a Qt program would (QLocale
// for the numbers, QDate for the dates), tells what that formatting costs outside the grid.
// The counter "identiques" says whether the grid's clipboard text is both references' text.
// Every side runs under the program's heap policy (bench/TasProgramme.h), as the program does, and
// warms up first. Under the C library's moving thresholds a side's cost followed what the sides
// run before it had freed: the model loop, whose text grows by reallocation, took 0.3 s after the
// grid's copies and 0.85 s run alone, its text's pages faulted in again at each iteration.
// Targets: at most 2.0 against the stream of ready strings, at most 1.0 against the model loop.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QTableView>
#include <QTextStream>

#include "listgrid/grille/liste/ColonnesGrille.h"
#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "bench/TasProgramme.h"
#include "bench/listes/ListeBanc.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/base/DateTime.h"
#include "platform/base/Format.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
constexpr int Lignes = banc::LignesListe;
constexpr int Colonnes = banc::ColonnesListe;

QApplication &Application() {
  return ApplicationBanc("bench_copie_liste");
}

using banc::CelluleTenue;
using banc::DecrireCelluleTenue;
using banc::Donnees;
using banc::TColonneTenue;
using banc::TDonneesTenues;

struct TGrilleBanc {
  TGrilleBanc() : fiche(nullptr) {
    liste = new TQvCustomSkinListe(&fiche);
    liste->SetParent(&fiche);
    TVelmoListe *g = liste->GetGrille();
    g->SetColCount(Colonnes);
    g->SetFixedCols(0);
    g->SetRowCount(Lignes + 1);
    for (int i = 0; i < Colonnes; ++i) g->Colonnes().InscrireColonne(new TColonneTenue(i));
    fiche.SetBounds(0, 0, 800, 600);
    liste->SetBounds(0, 0, 780, 580);
  }
  TForm fiche;
  TQvCustomSkinListe *liste = nullptr;
};

// The ready strings: every cell's text made once, before timing.
std::vector<QStringList> &LignesPretes() {
  static std::vector<QStringList> lignes = [] {
    std::vector<QStringList> l;
    l.reserve(Lignes + 1);
    QStringList titres;
    for (int c = 0; c < Colonnes; ++c) titres.append(banc::TitreColonne(c));
    l.push_back(titres);
    for (int r = 0; r < Lignes; ++r) {
      QStringList champs;
      for (int c = 0; c < Colonnes; ++c) champs.append(CelluleTenue(r, c).ToString(iceCsv));
      l.push_back(champs);
    }
    return l;
  }();
  return lignes;
}

// The ready strings written tab-separated by a text stream.
QString TexteLignesPretes() {
  QString texte;
  QTextStream flux(&texte);
  for (const QStringList &l : LignesPretes()) {
    for (int c = 0; c < l.size(); ++c) {
      if (c > 0) flux << '\t';
      flux << l[c];
    }
    flux << "\r\n";
  }
  flux.flush();
  return texte;
}

// The held data's text as a Qt program writes it: a text stream, the texts as they are, the
// numbers through a QLocale with the regional decimal separator, the dates through QDate.
QString TexteValeursQt() {
  const TDonneesTenues &d = Donnees();
  QLocale locale =
      FormatSettings().DecimalSeparator == u',' ? QLocale(QLocale::French) : QLocale::c();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // Day and month in the regional order, as a date cell without year options shows them.
  const QString separateur(FormatSettings().DateSeparator);
  const QString formatDate = OrdreDate(FormatSettings().ShortDateFormat) == odJourMoisAnnee
                                 ? QStringLiteral("dd") + separateur + QStringLiteral("MM")
                                 : QStringLiteral("MM") + separateur + QStringLiteral("dd");
  const QDate origine(1899, 12, 30);
  QString texte;
  QTextStream flux(&texte);
  for (int c = 0; c < Colonnes; ++c) {
    if (c > 0) flux << '\t';
    flux << banc::TitreColonne(c);
  }
  flux << "\r\n";
  for (int r = 0; r < Lignes; ++r) {
    for (int c = 0; c < Colonnes; ++c) {
      if (c > 0) flux << '\t';
      const size_t i = TDonneesTenues::Place(r, c);
      if (c < 3)
        flux << d.textes[i];
      else if (c < 6)
        flux << locale.toString(d.valeurs[i], 'f', 2);
      else
        flux << origine.addDays(static_cast<qint64>(d.valeurs[i])).toString(formatDate);
    }
    flux << "\r\n";
  }
  flux.flush();
  return texte;
}

// The grid's copy to lines, or to the clipboard (its lines are then empty).
void CopierGrille(benchmark::State &state, bool APressePapiers) {
  Application();
  Donnees();
  TGrilleBanc banc;
  TVelmoListe *g = banc.liste->GetGrille();
  for (auto _ : state) {
    QStringList lignes =
        g->CopierTexteListe(u'\t', banc.liste, APressePapiers, false, -1, nullptr, {}, nullptr);
    benchmark::DoNotOptimize(lignes);
  }
}

void BM_GrilleLignes(benchmark::State &state) {
  CopierGrille(state, false);
}

void BM_GrillePressePapiers(benchmark::State &state) {
  CopierGrille(state, true);
  const QString copie = QGuiApplication::clipboard()->text();
  state.counters["identiques"] = copie == TexteLignesPretes() && copie == TexteValeursQt() ? 1 : 0;
}

void BM_QTextStreamValeurs(benchmark::State &state) {
  Donnees();
  for (auto _ : state) {
    QString texte = TexteValeursQt();
    benchmark::DoNotOptimize(texte);
  }
}

// The reference a Qt program writes the same text with: the strings ready, a text stream.
void BM_QTextStream(benchmark::State &state) {
  LignesPretes();
  for (auto _ : state) {
    QString texte = TexteLignesPretes();
    benchmark::DoNotOptimize(texte);
  }
}

class TModeleBanc : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex &) const override { return Lignes; }
  int columnCount(const QModelIndex &) const override { return Colonnes; }
  QVariant data(const QModelIndex &AIndex, int ARole) const override {
    if (ARole == Qt::DisplayRole)
      return CelluleTenue(AIndex.row(), AIndex.column()).ToString(iceCsv);
    return QVariant();
  }
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override {
    if (ARole == Qt::DisplayRole && AOrientation == Qt::Horizontal)
      return banc::TitreColonne(ASection);
    return QVariant();
  }
};

// What a QTableView program copies with: the model's data() of every cell, joined.
void BM_QTableViewModele(benchmark::State &state) {
  Application();
  Donnees();
  TModeleBanc modele;
  QTableView vue;
  vue.setModel(&modele);
  for (auto _ : state) {
    QAbstractItemModel *m = vue.model();
    QStringList lignes;
    QStringList titres;
    for (int c = 0; c < Colonnes; ++c)
      titres.append(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    lignes.append(titres.join(u'\t'));
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList champs;
      for (int c = 0; c < Colonnes; ++c) champs.append(m->data(m->index(r, c)).toString());
      lignes.append(champs.join(u'\t'));
    }
    QString texte;
    for (const QString &l : lignes) texte += l + QStringLiteral("\r\n");
    benchmark::DoNotOptimize(texte);
  }
}
}  // namespace

// The warm-up, honoured by this version of Google Benchmark only beside a MinTime of the
// benchmark's own, leaves each side's first touch of its memory out of the figures.
#define BANC_COPIE(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1)
BANC_COPIE(BM_GrilleLignes);
BANC_COPIE(BM_GrillePressePapiers);
BANC_COPIE(BM_QTextStream);
BANC_COPIE(BM_QTableViewModele);
BANC_COPIE(BM_QTextStreamValeurs);

namespace {
[[maybe_unused]] const int GCibles = [] {
  for (const char *grille : {"BM_GrilleLignes", "BM_GrillePressePapiers"}) {
    cibles::Ratio({grille}, {"BM_QTextStream"}, 2.0);
    cibles::Ratio({grille}, {"BM_QTableViewModele"}, 1.0);
  }
  return 0;
}();
}  // namespace
