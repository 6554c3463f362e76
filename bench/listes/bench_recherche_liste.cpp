// The search in the displayed rows of a skinned list over 10^5 rows of generated French names:
// opening the search (the rows written as text and fed to the search edit), then each keystroke
// of "d", "du", "dup", "dupo", "dupont j" typed into the list's edit, measured from the text's
// change through the posted search to the rows hidden, side by side in one run with the same
// keystroke typed into a bare search edit holding the same 10^5 texts. Target: the list's
// keystroke at most 1.5x the bare edit's.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "listgrid/grille/liste/ColonnesGrille.h"
#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "bench/NomsGeneres.h"
#include "controls/recherche/QvSmartSearch.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/ListeSmartSearch.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
using namespace Qt::StringLiterals;
using banc::NombreNoms;
using banc::Noms;

QApplication &ApplicationQt() {
  return ApplicationBanc("bench_recherche_liste");
}

// Data row n shows name n - 1.
class TColonneNoms : public TInfoColonne {
 public:
  TColonneNoms() : TInfoColonne(u"Nom"_s, u"Nom"_s, u"Nom"_s, 200, QString(), false, nullptr) {}
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &ACell) override {
    const int i = static_cast<int>(ANumero) - 1;
    ACell = TypeInfosCell::CreateStd(i >= 0 && i < NombreNoms ? Noms()[i] : QString(),
                                     taLeftJustify, {});
    return true;
  }
};

void Vider() {
  QCoreApplication::sendPostedEvents();
}

// The list and, on another form, the bare edit, under one application.
struct TBanc {
  TBanc() {
    fiche.SetBounds(40, 40, 600, 400);
    liste = new TQvSkinListe(&fiche);
    liste->SetParent(&fiche);
    liste->SetBounds(0, 0, 580, 380);
    TVelmoListe *g = liste->GetGrille();
    g->SetColCount(1);
    g->SetFixedCols(0);
    g->Colonnes().InscrireColonne(new TColonneNoms);
    liste->SetNbLignes(NombreNoms, 0, 0);
    fiche.Show();

    ficheEdit.SetBounds(40, 40, 400, 200);
    edit = new TQvSmartSearch(&ficheEdit);
    edit->SetParent(&ficheEdit);
    edit->SetBounds(10, 10, 200, 20);
    // As the list sets its edit: no drop-down, every result kept.
    edit->SetAcceptDropDown(false);
    edit->SetMinSearchLength(1);
    edit->SetMaxResults(NombreNoms + 1);
    edit->DebutMiseAJourElements();
    for (int i = 0; i < NombreNoms; ++i)
      edit->AjouterElement(Noms()[i], reinterpret_cast<void *>(intptr_t(i + 1)));
    edit->FinMiseAJourElements();
    ficheEdit.Show();
  }
  // The Qt application comes before every widget.
  QApplication &qt = ApplicationQt();
  TApplication app;
  TForm fiche{nullptr};
  TForm ficheEdit{nullptr};
  TQvSkinListe *liste = nullptr;
  TQvSmartSearch *edit = nullptr;
};

TBanc &Banc() {
  static TBanc banc;
  return banc;
}

const QStringList Frappes = {u"d"_s, u"du"_s, u"dup"_s, u"dupo"_s, u"dupont j"_s};

void Taper(TQvSmartSearch *AEdit, const QString &ATexte) {
  AEdit->SetText(ATexte);
  Vider();
}

// Opening: the rows written as text and fed to the edit.
void BM_OuvertureRecherche(benchmark::State &state) {
  TBanc &b = Banc();
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.liste->LancerRecherche());
    state.PauseTiming();
    b.liste->FermerRecherche(false);
    Vider();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OuvertureRecherche)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FrappeListe(benchmark::State &state) {
  TBanc &b = Banc();
  if (!b.liste->RechercheActive()) b.liste->LancerRecherche();
  TQvSmartSearch *edit = b.liste->GetEditRecherche();
  const int k = static_cast<int>(state.range(0));
  const QString avant = k == 0 ? QString() : Frappes[k - 1];
  for (auto _ : state) {
    state.PauseTiming();
    Taper(edit, QString());
    Taper(edit, avant);
    state.ResumeTiming();
    Taper(edit, Frappes[k]);
  }
  state.SetLabel(Frappes[k].toStdString());
  state.counters["lignes_masquees"] = double(b.liste->LignesMasquees().size());
}
// A keystroke's sample is a few typed: each comes after the text before it is typed again and the
// rows shown again, outside the measure but several times its cost, which a run of its own
// default length (half a second of keystrokes) multiplied.
BENCHMARK(BM_FrappeListe)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_FrappeEdit(benchmark::State &state) {
  TBanc &b = Banc();
  const int k = static_cast<int>(state.range(0));
  const QString avant = k == 0 ? QString() : Frappes[k - 1];
  for (auto _ : state) {
    state.PauseTiming();
    Taper(b.edit, QString());
    Taper(b.edit, avant);
    state.ResumeTiming();
    Taper(b.edit, Frappes[k]);
  }
  state.SetLabel(Frappes[k].toStdString());
  state.counters["resultats"] = b.edit->GetListe()->GetResultats().Count();
}
BENCHMARK(BM_FrappeEdit)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  for (const std::string frappe : {"0", "1", "2", "3", "4"})
    cibles::Ratio({"BM_FrappeListe/" + frappe}, {"BM_FrappeEdit/" + frappe}, 1.5);
  return 0;
}();
}  // namespace
