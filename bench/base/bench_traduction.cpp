// The resource-string loader with the translation dictionary plugged in (one lookup under the
// dictionary's lock, the text shared with the dictionary), against the built-in text alone.
// The dictionary holds 5000 further keys in two languages, the size of a real language module.
// Target: the lookup at most 2 times the built-in text alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/Cibles.h"

#include "core/traduction/DictionnaireTraductions.h"
#include "core/traduction/HooksTraduction.h"

RESOURCESTRING(BenchTraduction_RS_Bonjour, u"Bonjour");

namespace {

void Preparer() {
  static bool fait = false;
  if (fait) return;
  fait = true;
  auto m = std::make_shared<TModuleLangues>();
  m->Version = TypeVersion{1, 0, 0, 0};
  for (uint16_t langue : {uint16_t(1036), uint16_t(1033)}) {
    QString texte;
    for (int i = 0; i < 5000; ++i)
      texte +=
          QStringLiteral("<chaine numero=\"%1\" cle=\"Unite%1_RS_Texte\">Texte %1 %2</chaine>\n")
              .arg(i)
              .arg(langue);
    texte += QStringLiteral("<chaine cle=\"BenchTraduction_RS_Bonjour\">%1</chaine>\n")
                 .arg(langue == 1033 ? QStringLiteral("Hello") : QStringLiteral("Bonjour"));
    m->Chaines.emplace_back(langue, texte.toUtf8());
  }
  AttacherInstanceRessources(m);
  DefinirLanguesPreferees({1033});
}

void BM_TexteIntegre(benchmark::State &state) {
  SetChargeurTraduction(nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(LoadResString(BenchTraduction_RS_Bonjour));
}
BENCHMARK(BM_TexteIntegre);

void BM_TexteTraduit(benchmark::State &state) {
  Preparer();
  InitialiserTraductions();
  if (LoadResString(BenchTraduction_RS_Bonjour) != QStringLiteral("Hello"))
    state.SkipWithError("not translated");
  for (auto _ : state) benchmark::DoNotOptimize(LoadResString(BenchTraduction_RS_Bonjour));
}
BENCHMARK(BM_TexteTraduit);
BENCHMARK(BM_TexteTraduit)->Threads(4);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratio({"BM_TexteTraduit"}, {"BM_TexteIntegre"}, 2), 0);
}  // namespace
