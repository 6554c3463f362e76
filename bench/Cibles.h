// A program's targets, those its first comment states, judged once its benchmarks have run: each
// is printed on a line of its own, the figure it judges beside it, in one form for every program:
//   cible  BM_A / BM_B  ratio 1.02  cible ≤ 1.2  tenue
//   cible  BM_C  valeur 12.3 ms  cible ≤ 100 ms  manquée
// then a line counting the targets met, missed and not measured (a benchmark filtered out or in
// error). A program registers its targets at namespace scope, as it registers its benchmarks:
//   [[maybe_unused]] const int GCibles = (cibles::Ratio({"BM_A"}, {"BM_B"}, 1.2), 0);
// A figure is the median of the benchmark's repetitions when it has several.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

namespace cibles {

// What a target reads of one benchmark's result. `banc` is its name with its arguments, as the
// program names it ("BM_X/1000/1"; "threads:N" when it sets its threads), without what Google
// Benchmark appends for its options (min_time, real_time, manual_time, repeats).
struct TMesure {
  std::string banc;
  // One of its counters; empty: its time per iteration, in seconds.
  std::string compteur = {};
  // Its processor time per iteration instead of its wall time (manual time when it sets it).
  bool processeur = false;
  // Multiplies the figure: 1/N for a figure per item of a run over N items.
  double facteur = 1;
};

enum class ESens { AuPlus, AuMoins };

// `mesure` / `reference` at most (or at least) `seuil`.
void Ratio(TMesure mesure, TMesure reference, double seuil, ESens sens = ESens::AuPlus);

// The same threshold for each pair (ours, the reference), read from their times or from one
// counter of both.
void Ratios(std::initializer_list<std::pair<const char *, const char *>> paires, double seuil,
            const std::string &compteur = {}, ESens sens = ESens::AuPlus);

// `mesure` itself at most (or at least) `seuil`: in seconds for a time (printed in the fitting
// unit), else in the counter's own unit, printed as `unite` ("%", "ms", "Mo").
void Valeur(TMesure mesure, double seuil, std::string unite = "s", ESens sens = ESens::AuPlus);

// The same lines for the programs that measure by hand, printed at once.
void ImprimerRatio(const std::string &libelle, double ratio, double seuil,
                   ESens sens = ESens::AuPlus);
void ImprimerValeur(const std::string &libelle, double valeur, double seuil,
                    const std::string &unite = "s", ESens sens = ESens::AuPlus);

// Runs the benchmarks the command line names (Google Benchmark's flags), printing them as the
// console reporter does, then judges the registered targets. The entry of every program.
int ExecuterBancs(int argc, char **argv);

}  // namespace cibles
