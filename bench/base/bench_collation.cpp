// Sorting a million French words: through the collation service's comparer, and with ICU's
// ucol_strcoll called directly on a collator of the same locale and strength. Target: the service
// at most 1.2 times ICU's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include <QString>

#include <unicode/ucol.h>

#include "bench/Cibles.h"

#include "core/systeme/GestionIcu.h"
#include "core/systeme/OptionsDynamiques.h"

namespace {

const std::vector<QString> &Mots() {
  // The static is filled once, by the first caller, so both benchmarks sort the same million words
  // in the same starting order.
  static const std::vector<QString> mots = [] {
    const char16_t *syllabes[] = {u"ba", u"bé",   u"cha",  u"çon", u"dé",   u"è",  u"fi", u"gu",
                                  u"hô", u"je",   u"ke",   u"lâ",  u"mi",   u"né", u"o",  u"pu",
                                  u"qu", u"ré",   u"sa",   u"tè",  u"u",    u"vi", u"œu", u"ï",
                                  u"zé", u"ment", u"tion", u"eur", u"ette", u"oir"};
    // The seed is fixed, so that each run sorts the same words.
    std::mt19937 alea(20261212);
    // Both bounds are inclusive: a word has 2 to 5 syllables, and choix runs from 0 to 29 for the
    // 30 syllables.
    std::uniform_int_distribution<int> nb(2, 5), choix(0, std::size(syllabes) - 1), maj(0, 9);
    std::vector<QString> v;
    v.reserve(1000000);
    for (int i = 0; i < 1000000; ++i) {
      QString m;
      for (int k = nb(alea); k > 0; --k) m += QString::fromUtf16(syllabes[choix(alea)]);
      // One word in ten gets a capital. At least two non-empty syllables were appended, so m[0]
      // exists.
      if (maj(alea) == 0) m[0] = m[0].toUpper();
      v.push_back(m);
    }
    return v;
  }();
  return mots;
}

// The same number goes to the service and, by a cast, to ICU's strength attribute, so it must be a
// value that ICU accepts there.
constexpr int Force = FORCE_COMPARAISON_SECONDAIRE;

void BM_TriParLeService(benchmark::State &state) {
  OptionsLibrairies().ComparaisonsParIcu = true;
  ComPtr<IGestionIcu> icu(Creer<TGestionIcu>());
  ComPtr<IComparateurChaines> comparateur = icu->CreerComparateur(Force, QStringLiteral("fr-FR"));
  // The lambda holds a raw pointer, so the comparer copies made inside std::sort leave the
  // reference count alone; comparateur keeps the object alive.
  IComparateurChaines *c = comparateur.get();
  for (auto _ : state) {
    // Each iteration needs a fresh unsorted copy, made while the clock is stopped.
    state.PauseTiming();
    std::vector<QString> v = Mots();
    state.ResumeTiming();
    std::sort(v.begin(), v.end(),
              [c](const QString &a, const QString &b) { return c->Comparer(a, b) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_TriParUcolStrcoll(benchmark::State &state) {
  // ICU calls do nothing once the status holds an error, so the single test below covers both the
  // open and the attribute. Warnings, such as a locale fallback, are not failures.
  UErrorCode st = U_ZERO_ERROR;
  UCollator *coll = ucol_open("fr_FR", &st);
  ucol_setAttribute(coll, UCOL_STRENGTH, static_cast<UColAttributeValue>(Force), &st);
  if (U_FAILURE(st)) {
    state.SkipWithError("ucol_open");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<QString> v = Mots();
    state.ResumeTiming();
    std::sort(v.begin(), v.end(), [coll](const QString &a, const QString &b) {
      // Lengths are passed in UTF-16 units, straight from the QString buffers with no conversion.
      // Equal words must give false, as std::sort requires a strict order.
      return ucol_strcoll(
                 coll, reinterpret_cast<const UChar *>(a.utf16()), static_cast<int32_t>(a.size()),
                 reinterpret_cast<const UChar *>(b.utf16()), static_cast<int32_t>(b.size())) < 0;
    });
    benchmark::DoNotOptimize(v.data());
  }
  ucol_close(coll);
}

}  // namespace

BENCHMARK(BM_TriParLeService)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TriParUcolStrcoll)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratio({"BM_TriParLeService"}, {"BM_TriParUcolStrcoll"}, 1.2), 0);
}  // namespace
