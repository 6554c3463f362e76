// The first search for a better HTTP configuration in a fresh process against the ones after it:
// a process usually searches once, so the first search's cost is the one a user meets, and a
// Google Benchmark repeating the search in one process hides it. Sets up the bench of
// bench_recherche (its servers, test authority and proxies, bench/web/BancRecherche.h) outside the
// measure, then runs the same search several times and prints, for each, its wall time and this
// process's processor time (the search, the test servers and the proxies), in milliseconds.
// Run it several times, each a fresh process (scripts/premiere-recherche.sh).
// Arguments: candidates (1 to 40, default 1), one-way delay of the proxies in ms (0, 2 or 10,
// default 0), searches (default 3).
// Target: the first search within 2 times a later one of the same process.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/Cibles.h"
#include "bench/Mediane.h"
#include "bench/web/BancRecherche.h"

int main(int argc, char **argv) {
  const int candidats = argc > 1 ? std::atoi(argv[1]) : 1;
  const int delai = argc > 2 ? std::atoi(argv[2]) : 0;
  const int recherches = argc > 3 ? std::atoi(argv[3]) : 3;
  if (candidats < 1 || candidats > 40 || (delai != 0 && delai != 2 && delai != 10) ||
      recherches < 1) {
    std::fprintf(stderr,
                 "usage: premiere_recherche [candidats 1-40] [delai 0|2|10] [recherches]\n");
    return 2;
  }
  using Horloge = std::chrono::steady_clock;
  const auto ms = [](Horloge::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  const Horloge::time_point t0 = Horloge::now();
  const double p0 = banc::MsProcesseur();
  banc::TBancRecherche b;
  std::printf("preparation mur=%.1f processeur=%.1f\n", ms(Horloge::now() - t0),
              banc::MsProcesseur() - p0);
  const banc::TRelais &relais = delai == 0 ? b.relais : delai == 2 ? b.relaisLan : b.relaisWan;
  QStringList proxies;
  for (int i = 0; i < candidats; ++i)
    proxies << QStringLiteral("127.0.0.1:%1").arg(relais.Port(static_cast<size_t>(i)));
  std::vector<double> murs;
  for (int i = 1; i <= recherches; ++i) {
    const Horloge::time_point debut = Horloge::now();
    const double processeur = banc::MsProcesseur();
    const size_t propositions = b.Rechercher(proxies, {});
    murs.push_back(ms(Horloge::now() - debut));
    std::printf("recherche %d mur=%.1f processeur=%.1f propositions=%zu\n", i, murs.back(),
                banc::MsProcesseur() - processeur, propositions);
  }
  if (murs.size() > 1)
    cibles::ImprimerRatio("première recherche / médiane des suivantes (mur)",
                          murs.front() / Mediane({murs.begin() + 1, murs.end()}), 2);
  return 0;
}
