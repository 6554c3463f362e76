// The search-as-you-type edit over 10^5 generated French names with accents: each keystroke of
// "d", "du", "dup", "dupo", "dupont j" typed into the edit, measured from the text's change
// through the posted search and the refill of the drop-down (target: median under 16 ms); and
// the matching alone against a plain case-insensitive QString::contains scan of the same texts
// in the same run: pass 1 (the whole text only, target at or below 1.0x) and the full search
// with words in any order (target at most 3x). The counter octets_normalises is the memory the
// normalised texts hold (strings and their slots).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/ApplicationBanc.h"
#include "bench/Cibles.h"
#include "bench/NomsGeneres.h"
#include "controls/recherche/QvSmartSearch.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
using namespace Qt::StringLiterals;
using banc::NombreNoms;
using banc::Noms;

QApplication &ApplicationQt() {
  return ApplicationBanc("bench_recherche_saisie");
}

struct TBancSaisie {
  TBancSaisie() {
    fiche.SetBounds(40, 40, 400, 200);
    edit = new TQvSmartSearch(&fiche);
    edit->SetParent(&fiche);
    edit->SetBounds(10, 10, 200, 20);
    edit->DebutMiseAJourElements();
    for (const QString &n : Noms()) edit->AjouterElement(n, nullptr);
    edit->FinMiseAJourElements();
    fiche.Show();
    // The first search computes the normalised texts, once per element list.
    Taper(u"du"_s);
    Taper(QString());
  }
  void Taper(const QString &ATexte) {
    edit->SetText(ATexte);
    QCoreApplication::sendPostedEvents();
  }
  // The Qt application comes before every widget.
  QApplication &qt = ApplicationQt();
  TApplication app;
  TForm fiche{nullptr};
  TQvSmartSearch *edit = nullptr;
};

TBancSaisie &Banc() {
  static TBancSaisie banc;
  return banc;
}

const QStringList Frappes = {u"d"_s, u"du"_s, u"dup"_s, u"dupo"_s, u"dupont j"_s};

// One keystroke: the text before it is in place (outside the measure), then the keystroke's
// change, its posted search and the refill.
void BM_Frappe(benchmark::State &state) {
  TBancSaisie &b = Banc();
  const int k = static_cast<int>(state.range(0));
  const QString avant = k == 0 ? QString() : Frappes[k - 1];
  for (auto _ : state) {
    state.PauseTiming();
    b.Taper(QString());
    b.Taper(avant);
    state.ResumeTiming();
    b.Taper(Frappes[k]);
  }
  state.SetLabel(Frappes[k].toStdString());
  state.counters["resultats"] = b.edit->GetListe()->GetResultats().Count();
  state.counters["elements_montres"] = b.edit->GetListe()->GetListBox()->GetCount();
  double octets = 0;
  for (const QString &n : b.edit->GetListe()->GetElementsNormalises())
    octets += sizeof(QString) + 16.0 + 2.0 * (n.capacity() + 1);
  state.counters["octets_normalises"] = octets;
}
// A keystroke's sample is twenty typed: each comes after the text before it is typed again,
// outside the measure but dearer than it, which a run of its own default length (half a second
// of keystrokes) multiplied.
BENCHMARK(BM_Frappe)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

struct TTextes {
  // What the edit computes once per element list: the normalised texts and the texts' ranks.
  TTextes() {
    for (const QString &n : Noms()) {
      liste.Add(n);
      normalises.push_back(Normaliser(n));
    }
    rangs = RangsTextes(liste);
  }
  TStringList liste;
  std::vector<QString> normalises;
  std::vector<int32_t> rangs;
};

TTextes &Textes() {
  static TTextes t;
  return t;
}

// The reference: a case-insensitive contains over the raw texts.
void BM_ReferenceContains(benchmark::State &state, const QString &ARequete) {
  TTextes &t = Textes();
  const QStringList &noms = Noms();
  for (auto _ : state) {
    int n = 0;
    for (const QString &s : noms) n += s.contains(ARequete, Qt::CaseInsensitive) ? 1 : 0;
    benchmark::DoNotOptimize(n);
  }
  (void)t;
}

void BM_Correspondance(benchmark::State &state, const QString &ARequete, TypeSearchDepth ADepth) {
  TTextes &t = Textes();
  int trouves = 0;
  for (auto _ : state) {
    TSearchResults r;
    r.SetCapacity(t.liste.GetCount());
    EvaluerElements(t.liste, t.normalises, ARequete, ADepth, 8, r, &t.rangs);
    trouves = r.Count();
    benchmark::DoNotOptimize(r);
  }
  state.counters["resultats"] = trouves;
}

BENCHMARK_CAPTURE(BM_ReferenceContains, dupont, u"dupont"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Correspondance, passe1_dupont, u"dupont"_s, sdExactContains)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Correspondance, complete_dupont, u"dupont"_s, sdPosIndependant)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReferenceContains, dupont_j, u"dupont j"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Correspondance, passe1_dupont_j, u"dupont j"_s, sdExactContains)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Correspondance, complete_dupont_j, u"dupont j"_s, sdPosIndependant)
    ->Unit(benchmark::kMillisecond);
// Words out of order: few whole-text results, so the second pass runs over nearly every element.
BENCHMARK_CAPTURE(BM_ReferenceContains, jean_dup, u"jean dup"_s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Correspondance, complete_jean_dup, u"jean dup"_s, sdPosIndependant)
    ->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  for (const char *frappe : {"0", "1", "2", "3", "4"})
    cibles::Valeur({std::string("BM_Frappe/") + frappe}, 16e-3);
  for (const std::string requete : {"dupont", "dupont_j"})
    cibles::Ratio({"BM_Correspondance/passe1_" + requete}, {"BM_ReferenceContains/" + requete},
                  1.0);
  for (const std::string requete : {"dupont", "dupont_j", "jean_dup"})
    cibles::Ratio({"BM_Correspondance/complete_" + requete}, {"BM_ReferenceContains/" + requete},
                  3);
  return 0;
}();
}  // namespace
