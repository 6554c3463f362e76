// The grid's keyboard on a million rows: one type-ahead keystroke in the sorted text column of
// the first sort criterion (the column's search keys made once for the sequence, then the search,
// the found row selected and brought into view), a following keystroke of the same sequence
// (the search alone), and Page Down with its repaint. Set against
// QAbstractItemView::keyboardSearch on a QTableView showing the same texts, side by side in one
// run: a first keystroke (a fresh search text) and a following one (the text grows). The grid's
// column declares its kind (text) and answers a row's search text alone, as the columns that
// know them do.
// Targets: the first keystroke at most 1.0 times the reference, a following one at most 0.1, Page
// Down within one frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>
#include <vector>

#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/RechercheClavier.h"
#include "listgrid/grille/liste/SelectionGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/recherche/ClesRecherche.h"
#include "platform/vcl/boucle/Forms.h"

namespace {
constexpr int Lignes = 1000000;

QApplication &Application() {
  return ApplicationBanc("bench_grille_clavier");
}

// Row r (from 0) shows a five-letter word counted in base 26, so the words are sorted and the
// letter typed first ("m") lands near the middle of the list.
const std::vector<QString> &Mots() {
  static const std::vector<QString> mots = [] {
    std::vector<QString> m;
    m.reserve(Lignes);
    const int64_t pas = int64_t(26) * 26 * 26 * 26 * 26 / Lignes;
    for (int64_t i = 0; i < Lignes; ++i) {
      int64_t v = i * pas;
      QString s(5, QChar('a'));
      for (int k = 4; k >= 0; --k) {
        s[k] = QChar('a' + int(v % 26));
        v /= 26;
      }
      m.push_back(s);
    }
    return m;
  }();
  return mots;
}

// The column says its cells hold text, as a column of names or codes knows: the type-ahead then
// reads its cells only down to the row it finds.
class TColonneMots : public TInfoColonne {
 public:
  TColonneMots() : TInfoColonne(QStringLiteral("Mot"), 120, QString()) {}
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &ACell) override {
    if (ANumero < 1 || ANumero > Mots().size()) return false;
    ACell.FDrawCell = dwTexte;
    ACell.FTexte = Mots()[ANumero - 1];
    return true;
  }
  bool GenreCellules(TypeDrawCell &AGenre) override {
    AGenre = dwTexte;
    return true;
  }
  // The type-ahead asks only the word, as a column that holds its texts answers.
  bool GetCleRecherche(uint32_t ANumero, TypeCleRecherche &ACle) override {
    if (ANumero < 1 || ANumero > Mots().size()) return false;
    ACle = TypeCleRecherche::Std(Mots()[ANumero - 1]);
    return true;
  }
};

// The same column answering the search through its full cell descriptions (the base's key),
// as a column that does not say its search texts: the cost the key operation saves.
class TColonneMotsDecrits : public TColonneMots {
 public:
  bool GetCleRecherche(uint32_t ANumero, TypeCleRecherche &ACle) override {
    return TAbstractInfoColonneBase::GetCleRecherche(ANumero, ACle);
  }
};

template <typename TColonne = TColonneMots>
struct TGrilleBanc {
  TGrilleBanc() : liste(nullptr) {
    Application();
    Mots();  // made before any timing
    OptionsLibrairies().AutoriserParseurListeAutomatique = true;
    OptionsLibrairies().ForcerParseurListeAutomatique = false;
    TVelmoListe *g = liste.GetGrille();
    g->Colonnes().AjouterColonne(std::make_unique<TColonne>());
    g->SetColCount(1);
    g->SetFixedCols(0);
    g->SetRowCount(Lignes + 1);
    liste.CriteresTri().push_back(TCurseurTri{1, 1, false});
    liste.SetBounds(0, 0, 817, 617);
    liste.Show();
    QApplication::processEvents();
  }
  void Taper(QChar C) {
    QChar c = C;
    liste.GetGrille()->KeyPress(c);
  }
  TQvCustomSkinListe liste;
};

class TModeleMots : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex &AParent) const override { return AParent.isValid() ? 0 : Lignes; }
  int columnCount(const QModelIndex &AParent) const override { return AParent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex &AIndex, int ARole) const override {
    if (ARole != Qt::DisplayRole) return {};
    return Mots()[size_t(AIndex.row())];
  }
};

struct TVueBanc {
  TVueBanc() {
    Application();
    Mots();  // made before any timing
    vue.setModel(&modele);
    vue.resize(817, 617);
    vue.show();
    QApplication::processEvents();
  }
  // Back to the first row with no search text, as the grid starts each sequence.
  void Recommencer() {
    vue.setCurrentIndex(modele.index(0, 0));
    vue.keyboardSearch(QString());
  }
  TModeleMots modele;
  QTableView vue;
};

// The first keystroke of a sequence: the column's keys are gathered, then searched.
template <typename TColonne>
void FrappePremiere(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc<TColonne> banc;
  TVelmoListe *g = banc.liste.GetGrille();
  for (auto _ : state) {
    state.PauseTiming();
    g->ReinitialiserRecherche();
    g->Selection().SelectionnerLigne(TListCoord{0, 1});
    state.ResumeTiming();
    banc.Taper(QChar('m'));
    benchmark::DoNotOptimize(g->GetCourante().Y);
  }
}

void BM_GrilleFrappePremiere(benchmark::State &state) {
  FrappePremiere<TColonneMots>(state);
}

void BM_GrilleFrappePremiereDescriptions(benchmark::State &state) {
  FrappePremiere<TColonneMotsDecrits>(state);
}

// A following keystroke: the keys of the sequence are already made, the previous text found.
void BM_GrilleFrappeSuivante(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc<> banc;
  TVelmoListe *g = banc.liste.GetGrille();
  banc.Taper(QChar('m'));
  for (auto _ : state) {
    state.PauseTiming();
    // Backspace: the sequence is back at "m", found where a first "m" would be.
    if (g->RechercheClavier().Texte().size() > 1) banc.Taper(QChar(char16_t(8)));
    g->Selection().SelectionnerLigne(TListCoord{0, 1});
    state.ResumeTiming();
    banc.Taper(QChar('u'));
    benchmark::DoNotOptimize(g->GetCourante().Y);
  }
}

void BM_QTableViewFrappePremiere(benchmark::State &state) {
  Application();  // before any widget
  TVueBanc banc;
  for (auto _ : state) {
    state.PauseTiming();
    banc.Recommencer();
    state.ResumeTiming();
    banc.vue.keyboardSearch(QStringLiteral("m"));
    benchmark::DoNotOptimize(banc.vue.currentIndex().row());
  }
}

void BM_QTableViewFrappeSuivante(benchmark::State &state) {
  Application();  // before any widget
  TVueBanc banc;
  for (auto _ : state) {
    state.PauseTiming();
    banc.Recommencer();
    banc.vue.keyboardSearch(QStringLiteral("m"));
    banc.vue.setCurrentIndex(banc.modele.index(0, 0));
    state.ResumeTiming();
    banc.vue.keyboardSearch(QStringLiteral("u"));
    benchmark::DoNotOptimize(banc.vue.currentIndex().row());
  }
}

// Page Down with the repaint it asks for, from the top of the million rows downwards.
void BM_GrillePageBas(benchmark::State &state) {
  Application();  // before any widget
  TGrilleBanc<> banc;
  TVelmoListe *g = banc.liste.GetGrille();
  g->Selection().SelectionnerLigne(TListCoord{0, 1});
  for (auto _ : state) {
    Word cle = VK_NEXT;
    g->KeyDown(cle, {});
    g->Repaint();
    benchmark::DoNotOptimize(g->GetCourante().Y);
  }
}
}  // namespace

BENCHMARK(BM_GrilleFrappePremiere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrilleFrappePremiereDescriptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableViewFrappePremiere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrilleFrappeSuivante)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTableViewFrappeSuivante)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrillePageBas)->Unit(benchmark::kMillisecond);

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_GrilleFrappePremiere"}, {"BM_QTableViewFrappePremiere"}, 1.0);
  cibles::Ratio({"BM_GrilleFrappeSuivante"}, {"BM_QTableViewFrappeSuivante"}, 0.1);
  cibles::Valeur({"BM_GrillePageBas"}, 16.7e-3);
  return 0;
}();
}  // namespace
