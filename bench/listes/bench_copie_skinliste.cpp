// The skinned list copied to the clipboard (CopierListe, every level: 10^5 rows x 8 columns of
// text, number and date cells described by their columns), side by side in one run with a plain
// loop building the same tab-separated text from the same cell strings, ready beforehand, and
// handing it to QClipboard::setText. Target: the list's copy at most 1.2x the loop. The counter
// "identiques" says whether both put the same text on the clipboard.
// Three lists are copied: one whose columns describe every cell (each text from a full cell
// description, written in place from the data a program holds: the stored texts, the numbers
// and dates as values, formatted at each copy), one whose columns hold their cells' texts,
// and answer the copy's text-alone question with the same strings the loop joins, and one whose
// columns write those strings straight into the copy's line.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>

#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "bench/listes/SkinListeBanc.h"
#include "listgrid/grille/colonnes/EcritureTexteColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
using banc::CelluleListe;
using banc::TitreColonne;
constexpr int Lignes = banc::LignesListe;
constexpr int Colonnes = banc::ColonnesListe;

// A column over the texts its cells show, held beforehand: the copy asks it the text alone.
class TColonneTextes : public banc::TColonneListeBanc {
 public:
  TColonneTextes(int ACol, const std::vector<QStringList> &AChamps)
      : TColonneListeBanc(ACol), col_(ACol), champs_(AChamps) {}
  bool GetTexteCellule(uint32_t ANumero, QString &ATexte) override {
    // Row 0 of the strings is the title line: data row n is at n.
    if (ANumero < 1 || ANumero >= champs_.size()) return false;
    ATexte = champs_[ANumero][col_];
    return true;
  }

 private:
  int col_;
  const std::vector<QStringList> &champs_;
};

// The same strings, written straight into the copy's line.
class TColonneEcrits : public TColonneTextes, public IEcritureTexteCellule {
 public:
  TColonneEcrits(int ACol, const std::vector<QStringList> &AChamps)
      : TColonneTextes(ACol, AChamps), col_(ACol), champs_(AChamps) {}
  bool EcrireTexteCellule(uint32_t ANumero, QString &ALigne) override {
    if (ANumero < 1 || ANumero >= champs_.size()) return false;
    ALigne += champs_[ANumero][col_];
    return true;
  }

 private:
  int col_;
  const std::vector<QStringList> &champs_;
};

struct TBanc {
  TBanc() {
    liste = banc::CreerSkinListeBanc(fiche, [](int ACol) { return new banc::TColonneTenue(ACol); });
    // The strings the loop joins: the cells' texts as the grid writes them.
    champs.reserve(Lignes + 1);
    QStringList titres;
    for (int c = 0; c < Colonnes; ++c) titres.append(TitreColonne(c));
    champs.push_back(titres);
    for (int r = 0; r < Lignes; ++r) {
      QStringList l;
      for (int c = 0; c < Colonnes; ++c) l.append(CelluleListe(r, c).ToString(iceCsv));
      champs.push_back(l);
    }
    listeTextes = banc::CreerSkinListeBanc(
        ficheTextes, [this](int ACol) { return new TColonneTextes(ACol, champs); });
    listeEcrits = banc::CreerSkinListeBanc(
        ficheEcrits, [this](int ACol) { return new TColonneEcrits(ACol, champs); });
  }
  QApplication &qt = ApplicationBanc("bench_copie_skinliste");
  TApplication app;
  TForm fiche{nullptr};
  TQvSkinListe *liste = nullptr;
  std::vector<QStringList> champs;
  TForm ficheTextes{nullptr};
  TQvSkinListe *listeTextes = nullptr;
  TForm ficheEcrits{nullptr};
  TQvSkinListe *listeEcrits = nullptr;
};

TBanc &Banc() {
  static TBanc banc;
  return banc;
}

QString TexteBoucle(const std::vector<QStringList> &AChamps) {
  QString texte;
  for (const QStringList &l : AChamps) {
    for (int c = 0; c < l.size(); ++c) {
      if (c > 0) texte += u'\t';
      texte += l[c];
    }
    texte += QStringLiteral("\r\n");
  }
  return texte;
}

void BM_CopierListe(benchmark::State &state) {
  TBanc &b = Banc();
  for (auto _ : state) b.liste->CopierListe(-1);
  const QString liste = QGuiApplication::clipboard()->text();
  state.counters["identiques"] = liste == TexteBoucle(b.champs) ? 1 : 0;
}

void BM_CopierListeTextes(benchmark::State &state) {
  TBanc &b = Banc();
  for (auto _ : state) b.listeTextes->CopierListe(-1);
  const QString liste = QGuiApplication::clipboard()->text();
  state.counters["identiques"] = liste == TexteBoucle(b.champs) ? 1 : 0;
}

void BM_CopierListeEcrits(benchmark::State &state) {
  TBanc &b = Banc();
  for (auto _ : state) b.listeEcrits->CopierListe(-1);
  const QString liste = QGuiApplication::clipboard()->text();
  state.counters["identiques"] = liste == TexteBoucle(b.champs) ? 1 : 0;
}

// The plain loop a Qt program would write: the same strings joined, then the clipboard.
void BM_BoucleSetText(benchmark::State &state) {
  TBanc &b = Banc();
  for (auto _ : state) QGuiApplication::clipboard()->setText(TexteBoucle(b.champs));
}
}  // namespace

BENCHMARK(BM_CopierListe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopierListeTextes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopierListeEcrits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoucleSetText)->Unit(benchmark::kMillisecond);

namespace {
[[maybe_unused]] const int GCibles = [] {
  for (const char *liste : {"BM_CopierListe", "BM_CopierListeTextes", "BM_CopierListeEcrits"})
    cibles::Ratio({liste}, {"BM_BoucleSetText"}, 1.2);
  return 0;
}();
}  // namespace
