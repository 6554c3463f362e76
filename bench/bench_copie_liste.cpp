// The list grid copied as text: 10^5 rows x 8 columns of text, number and date cells described by
// their columns, turned into lines (CopierTexteListe) and into the clipboard's text, set against
// a QTextStream writing the same precomputed strings tab-separated and against a loop over a
// QTableView model's data() building the same text, side by side in one run.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>
#include <QTextStream>

#include "bench/ApplicationBanc.h"
#include "bench/ListeBanc.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/base/Format.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
constexpr int Lignes = banc::LignesListe;
constexpr int Colonnes = banc::ColonnesListe;

QApplication &Application() {
  return ApplicationBanc("bench_copie_liste");
}

using banc::TColonneListeBanc;

QString Texte(int ALigne, int ACol) {
  return banc::CelluleListe(ALigne, ACol).ToString(iceCsv);
}

struct TGrilleBanc {
  TGrilleBanc() : fiche(nullptr) {
    liste = new TQvCustomSkinListe(&fiche);
    liste->SetParent(&fiche);
    TVelmoListe *g = liste->GetGrille();
    g->SetColCount(Colonnes);
    g->SetFixedCols(0);
    g->SetRowCount(Lignes + 1);
    for (int i = 0; i < Colonnes; ++i) g->InscrireColonne(new TColonneListeBanc(i));
    fiche.SetBounds(0, 0, 800, 600);
    liste->SetBounds(0, 0, 780, 580);
  }
  TForm fiche;
  TQvCustomSkinListe *liste = nullptr;
};

void BM_GrilleLignes(benchmark::State &state) {
  Application();
  TGrilleBanc banc;
  TVelmoListe *g = banc.liste->GetGrille();
  for (auto _ : state) {
    QStringList lignes =
        g->CopierTexteListe(u'\t', banc.liste, false, false, -1, nullptr, {}, nullptr);
    benchmark::DoNotOptimize(lignes);
  }
}

void BM_GrillePressePapiers(benchmark::State &state) {
  Application();
  TGrilleBanc banc;
  TVelmoListe *g = banc.liste->GetGrille();
  for (auto _ : state)
    g->CopierTexteListe(u'\t', banc.liste, true, false, -1, nullptr, {}, nullptr);
}

// The reference a Qt program writes the same text with: the strings ready, a text stream.
void BM_QTextStream(benchmark::State &state) {
  std::vector<QStringList> lignes;
  lignes.reserve(Lignes + 1);
  QStringList titres;
  for (int c = 0; c < Colonnes; ++c) titres.append(QStringLiteral("Colonne %1").arg(c));
  lignes.push_back(titres);
  for (int r = 0; r < Lignes; ++r) {
    QStringList l;
    for (int c = 0; c < Colonnes; ++c) l.append(Texte(r, c));
    lignes.push_back(l);
  }
  for (auto _ : state) {
    QString texte;
    QTextStream flux(&texte);
    for (const QStringList &l : lignes) {
      for (int c = 0; c < l.size(); ++c) {
        if (c > 0) flux << '\t';
        flux << l[c];
      }
      flux << "\r\n";
    }
    flux.flush();
    benchmark::DoNotOptimize(texte);
  }
}

class TModeleBanc : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex &) const override { return Lignes; }
  int columnCount(const QModelIndex &) const override { return Colonnes; }
  QVariant data(const QModelIndex &AIndex, int ARole) const override {
    if (ARole == Qt::DisplayRole) return Texte(AIndex.row(), AIndex.column());
    return QVariant();
  }
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override {
    if (ARole == Qt::DisplayRole && AOrientation == Qt::Horizontal)
      return QStringLiteral("Colonne %1").arg(ASection);
    return QVariant();
  }
};

// What a QTableView program copies with: the model's data() of every cell, joined.
void BM_QTableViewModele(benchmark::State &state) {
  Application();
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

BENCHMARK(BM_GrilleLignes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrillePressePapiers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableViewModele)->Unit(benchmark::kMillisecond);
