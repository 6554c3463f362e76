// The targets' register, the reporter that keeps every result of the run, and their judgement.
#include "bench/Cibles.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Mediane.h"

namespace cibles {
namespace {

using TRun = benchmark::BenchmarkReporter::Run;

// One judgement to make after the run. With a reference, seuil bounds the quotient of the two
// figures and unite stays empty; without one, it bounds the figure itself, expressed in unite.
struct TCible {
  TMesure mesure;
  std::optional<TMesure> reference;
  double seuil;
  std::string unite;
  ESens sens;
};

// A static inside the function exists from its first use, even if that use comes from another
// file's static initialisation. Targets are judged in the order they were added.
std::vector<TCible> &Registre() {
  static std::vector<TCible> cibles;
  return cibles;
}

// The name a target gives a benchmark: its function, its arguments and its threads.
std::string Cle(const TRun &r) {
  // Function BM_X with arguments 8/2 and threads:4 gives BM_X/8/2/threads:4, and an empty part
  // adds no slash. Other parts of the library's full name, such as the minimum time or the
  // repetitions, are left out, so benchmarks differing only in those share one key.
  std::string cle = r.run_name.function_name;
  for (const std::string *partie : {&r.run_name.args, &r.run_name.threads})
    if (!partie->empty()) cle += '/' + *partie;
  return cle;
}

// Prints as the console reporter does and keeps every run, by the name targets give it.
class TRapporteur final : public benchmark::ConsoleReporter {
 public:
  TRapporteur() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
  void ReportRuns(const std::vector<TRun> &runs) override {
    // Repetitions and their aggregates gather under one key; Lire tells them apart by run type.
    for (const TRun &r : runs) runs_[Cle(r)].push_back(r);
    ConsoleReporter::ReportRuns(runs);
  }
  const std::vector<TRun> *Runs(const std::string &banc) const {
    // A name that never ran, for instance because a filter excluded it, gives null and ends as
    // "non mesurée".
    const auto it = runs_.find(banc);
    return it == runs_.end() ? nullptr : &it->second;
  }
  bool Vide() const { return runs_.empty(); }

 private:
  std::map<std::string, std::vector<TRun>> runs_;
};

std::optional<double> Figure(const TRun &r, const TMesure &m) {
  if (r.error_occurred) return std::nullopt;
  if (m.compteur.empty()) {
    const double t = m.processeur ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
    // The adjusted time is per iteration in the run's display unit; dividing by the unit's
    // multiplier gives seconds: 250 ms / 1000 = 0.25.
    return t / benchmark::GetTimeUnitMultiplier(r.time_unit) * m.facteur;
  }
  const auto it = r.counters.find(m.compteur);
  if (it == r.counters.end()) return std::nullopt;
  return it->second.value * m.facteur;
}

// The median the run reported when it repeated, else the median of its runs.
std::optional<double> Lire(const TRapporteur &rapport, const TMesure &m) {
  const std::vector<TRun> *runs = rapport.Runs(m.banc);
  if (!runs) return std::nullopt;
  // Looked for first because a run that reports aggregates only delivers no single iterations.
  // Once found it is final, even when Figure gets nothing from it.
  for (const TRun &r : *runs)
    if (r.run_type == TRun::RT_Aggregate && r.aggregate_name == "median") return Figure(r, m);
  std::vector<double> figures;
  for (const TRun &r : *runs) {
    if (r.run_type != TRun::RT_Iteration) continue;
    const std::optional<double> f = Figure(r, m);
    // One failed repetition, or one without the counter, voids the measurement instead of leaving
    // a median of the others.
    if (!f) return std::nullopt;
    figures.push_back(*f);
  }
  if (figures.empty()) return std::nullopt;
  return Mediane(std::move(figures));
}

// The benchmark's name, left out for the reference of a ratio of two figures of one benchmark.
std::string Nom(const TMesure &m, const TMesure *AMesureDuRatio = nullptr) {
  // A ratio of counters a and b of BM_X is thus labelled "BM_X[a] / [b]".
  std::string nom = AMesureDuRatio && AMesureDuRatio->banc == m.banc ? "" : m.banc;
  if (!m.compteur.empty()) nom += '[' + m.compteur + ']';
  if (m.processeur) nom += " (processeur)";
  return nom;
}

std::string Nombre(double v) {
  char texte[32];
  std::snprintf(texte, sizeof texte, "%.3g", v);
  return texte;
}

// A time in the unit that leaves it between 1 and 1000; another figure with its unit.
std::string AvecUnite(double v, const std::string &unite) {
  if (unite != "s") return Nombre(v) + (unite.empty() ? "" : " " + unite);
  static const std::pair<double, const char *> unites[] = {
      {1, "s"}, {1e-3, "ms"}, {1e-6, "µs"}, {1e-9, "ns"}};
  // 0.0025 fails the test for s, passes the one for ms and prints as "2.5 ms". The last unit takes
  // whatever is smaller, so zero prints as "0 ns".
  for (const auto &[echelle, nom] : unites)
    if (std::fabs(v) >= echelle || echelle == 1e-9) return Nombre(v / echelle) + ' ' + nom;
  return Nombre(v) + " s";
}

struct TBilan {
  int tenues = 0, manquees = 0, nonMesurees = 0;
};

void Imprimer(TBilan &bilan, const std::string &libelle, const char *genre,
              std::optional<double> figure, const std::string &figureTexte, double seuil,
              const std::string &seuilTexte, ESens sens) {
  const char *signe = sens == ESens::AuPlus ? "≤" : "≥";
  const char *verdict = "non mesurée";
  if (figure) {
    // Unrounded values are compared and equality holds the target: 1.004 against at most 1 is
    // missed, although both print as 1.
    const bool tenue = sens == ESens::AuPlus ? *figure <= seuil : *figure >= seuil;
    verdict = tenue ? "tenue" : "manquée";
    ++(tenue ? bilan.tenues : bilan.manquees);
  } else {
    ++bilan.nonMesurees;
  }
  std::cout << "cible  " << libelle << "  " << genre << ' ' << (figure ? figureTexte : "-")
            << "  cible " << signe << ' ' << seuilTexte << "  " << verdict << '\n';
}

void Juger(const TRapporteur &rapport) {
  // Prints nothing when no target was declared or no benchmark reported a run.
  if (Registre().empty() || rapport.Vide()) return;
  TBilan bilan;
  std::cout << '\n';
  for (const TCible &c : Registre()) {
    const std::optional<double> mesure = Lire(rapport, c.mesure);
    if (c.reference) {
      const std::optional<double> reference = Lire(rapport, *c.reference);
      std::optional<double> ratio;
      // A missing side or a zero reference leaves the ratio empty, which counts as not measured.
      if (mesure && reference && *reference != 0) ratio = *mesure / *reference;
      Imprimer(bilan, Nom(c.mesure) + " / " + Nom(*c.reference, &c.mesure), "ratio", ratio,
               ratio ? Nombre(*ratio) : "", c.seuil, Nombre(c.seuil), c.sens);
    } else {
      Imprimer(bilan, Nom(c.mesure), "valeur", mesure, mesure ? AvecUnite(*mesure, c.unite) : "",
               c.seuil, AvecUnite(c.seuil, c.unite), c.sens);
    }
  }
  std::cout << "cibles : " << bilan.tenues << " tenues, " << bilan.manquees << " manquées, "
            << bilan.nonMesurees << " non mesurées\n";
  std::cout.flush();
}

}  // namespace

void Ratio(TMesure mesure, TMesure reference, double seuil, ESens sens) {
  Registre().push_back({std::move(mesure), std::move(reference), seuil, {}, sens});
}

void Ratios(std::initializer_list<std::pair<const char *, const char *>> paires, double seuil,
            const std::string &compteur, ESens sens) {
  for (const auto &[mesure, reference] : paires)
    Ratio({mesure, compteur}, {reference, compteur}, seuil, sens);
}

void Valeur(TMesure mesure, double seuil, std::string unite, ESens sens) {
  // With the unit "s" the threshold is in seconds, whatever unit the benchmark displays.
  Registre().push_back({std::move(mesure), std::nullopt, seuil, std::move(unite), sens});
}

void ImprimerRatio(const std::string &libelle, double ratio, double seuil, ESens sens) {
  // This tally is discarded: the figure is judged at once and enters neither the register nor the
  // final count.
  TBilan bilan;
  Imprimer(bilan, libelle, "ratio", ratio, Nombre(ratio), seuil, Nombre(seuil), sens);
  std::cout.flush();
}

void ImprimerValeur(const std::string &libelle, double valeur, double seuil,
                    const std::string &unite, ESens sens) {
  TBilan bilan;
  Imprimer(bilan, libelle, "valeur", valeur, AvecUnite(valeur, unite), seuil,
           AvecUnite(seuil, unite), sens);
  std::cout.flush();
}

int ExecuterBancs(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the options it knows from argv, so what remains after the program name
  // is refused.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRapporteur rapport;
  benchmark::RunSpecifiedBenchmarks(&rapport);
  benchmark::Shutdown();
  // The reporter holds its own copies of the runs, so they can still be read here. A missed target
  // is only printed; the exit code stays 0.
  Juger(rapport);
  return 0;
}

}  // namespace cibles
