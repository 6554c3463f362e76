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
#include "controls/recherche/QvSmartSearch.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
using namespace Qt::StringLiterals;
constexpr int NombreNoms = 100000;

QApplication &ApplicationQt() { return ApplicationBanc("bench_recherche_saisie"); }

// "Nom Prénom" or "Nom-Nom Prénom", drawn with a fixed generator.
const QStringList &Noms() {
  static const QStringList noms = [] {
    const QStringList familles = {
        u"Dupont"_s,   u"Durand"_s,  u"Lefèvre"_s,  u"Girard"_s,    u"Bérenger"_s, u"Côté"_s,
        u"Mélançon"_s, u"Dubois"_s,  u"Leroy"_s,    u"Moreau"_s,    u"Lefebvre"_s, u"Gauthier"_s,
        u"Rousseau"_s, u"Benoît"_s,  u"Noël"_s,     u"Chevalier"_s, u"Fournier"_s, u"Lemaître"_s,
        u"Boucher"_s,  u"Pâris"_s,   u"Dupontel"_s, u"Duval"_s,     u"Hébert"_s,   u"Gérard"_s,
        u"Thibault"_s, u"Mercier"_s, u"Bégin"_s,    u"Lévesque"_s,  u"Ménard"_s,   u"Dumont"_s,
        u"Faure"_s,    u"André"_s,   u"Roussel"_s,  u"Clément"_s,   u"Aubé"_s,     u"Barré"_s,
        u"Séguin"_s,   u"Vallée"_s,  u"Dupré"_s,    u"Jourdain"_s};
    const QStringList prenoms = {
        u"Jean"_s,   u"Élodie"_s,  u"Jérôme"_s,  u"Hélène"_s, u"François"_s, u"Cécile"_s,
        u"Loïc"_s,   u"Zoé"_s,     u"Agnès"_s,   u"Anaïs"_s,  u"Mathéo"_s,   u"Léa"_s,
        u"Chloé"_s,  u"Noémie"_s,  u"Joël"_s,    u"Gaëlle"_s, u"Rémi"_s,     u"Valérie"_s,
        u"Céline"_s, u"Thérèse"_s, u"Jacques"_s, u"Marie"_s,  u"Pierre"_s,   u"Sophie"_s,
        u"Éric"_s,   u"Inès"_s,    u"Raphaël"_s, u"Maëlys"_s, u"Benoît"_s,   u"Jeanne"_s};
    QStringList n;
    n.reserve(NombreNoms);
    uint32_t graine = 12345;
    auto suivant = [&graine](uint32_t m) {
      graine = graine * 1103515245u + 12345u;
      return (graine >> 8) % m;
    };
    for (int i = 0; i < NombreNoms; ++i) {
      QString famille = familles[suivant(familles.size())];
      if (suivant(4) == 0) famille += u'-' + familles[suivant(familles.size())];
      n << famille + u' ' + prenoms[suivant(prenoms.size())];
    }
    return n;
  }();
  return noms;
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
BENCHMARK(BM_Frappe)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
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
