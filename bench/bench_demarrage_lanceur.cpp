// The launcher's start-up as the user sees it: a fresh process of the program, offscreen, until
// its identification frame shows (the program's measurement hook, apps/MesureDemarrage.h, prints
// a line then), against a bare Qt Widgets program showing one window measured the same way
// (fenetre_qt_nue.cpp). Both run with HOME, the XDG folders and the machine root in a temporary
// folder (tests/support/TestEnv.cpp).
//
// Each iteration starts both programs one after the other, so that both see the same machine.
// Per start: the wall time until the line, and from the child's own resource use (wait4) its
// processor time (user + system, every thread) and its peak resident memory. The hook ends the
// program right after the line, so the child's whole life is the start. The counters give the
// medians of both sides and their ratios. Quiet (/0), then with a processor hog on the same
// processors (/1, ConcurrenceProcesseur.h); pin with taskset for figures that compare.
// Targets: processor time per start at most 2x the bare window, peak resident memory at most
// 1.6x.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ConcurrenceProcesseur.h"
#include "tests/support/TestEnv.h"

extern char **environ;

namespace {

struct TEnvironnementDemarrage {
  TEnvironnementDemarrage() {
    testenv::Initialiser();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("VELMO_MESURE_DEMARRAGE", "1", 1);
  }
  ~TEnvironnementDemarrage() { testenv::Terminer(); }
};

void PreparerEnvironnement() {
  static TEnvironnementDemarrage e;
}

struct TMesureDemarrage {
  bool Montree = false;
  double ReelMs = 0;
  double ProcesseurMs = 0;
  double ResidentMo = 0;
};

double EnMs(const timeval &AT) {
  return static_cast<double>(AT.tv_sec) * 1e3 + static_cast<double>(AT.tv_usec) / 1e3;
}

// One start, its standard output read through a pipe; standard error goes to /dev/null.
TMesureDemarrage DemarrerUneFois(const char *AProgramme) {
  TMesureDemarrage m;
  int tube[2];
  if (pipe2(tube, O_CLOEXEC) != 0) return m;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char *argv[] = {const_cast<char *>(AProgramme), nullptr};
  pid_t pid = -1;
  const auto debut = std::chrono::steady_clock::now();
  const int erreur = posix_spawn(&pid, AProgramme, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(tube[1]);
  if (erreur != 0) {
    close(tube[0]);
    return m;
  }
  std::string sortie;
  while (sortie.find('\n') == std::string::npos) {
    pollfd attente{tube[0], POLLIN, 0};
    if (poll(&attente, 1, 30000) <= 0) break;
    char bloc[256];
    const ssize_t lu = read(tube[0], bloc, sizeof bloc);
    if (lu <= 0) break;
    sortie.append(bloc, static_cast<size_t>(lu));
  }
  m.ReelMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
  close(tube[0]);
  // A program that never showed its window is ended; one that did ends by itself.
  if (sortie.find('\n') == std::string::npos) kill(pid, SIGKILL);
  int etat = 0;
  rusage usage{};
  if (wait4(pid, &etat, 0, &usage) != pid) return m;
  m.ProcesseurMs = EnMs(usage.ru_utime) + EnMs(usage.ru_stime);
  m.ResidentMo = static_cast<double>(usage.ru_maxrss) / 1024.0;
  m.Montree =
      sortie.rfind("identification affich", 0) == 0 && WIFEXITED(etat) && WEXITSTATUS(etat) == 0;
  return m;
}

double Mediane(std::vector<double> AValeurs) {
  if (AValeurs.empty()) return 0;
  std::sort(AValeurs.begin(), AValeurs.end());
  const size_t n = AValeurs.size();
  return n % 2 ? AValeurs[n / 2] : (AValeurs[n / 2 - 1] + AValeurs[n / 2]) / 2;
}

struct TSerie {
  std::vector<double> Reel, Processeur, Resident;
  void Ajouter(const TMesureDemarrage &AM) {
    Reel.push_back(AM.ReelMs);
    Processeur.push_back(AM.ProcesseurMs);
    Resident.push_back(AM.ResidentMo);
  }
};

void DemarrageCoteACote(benchmark::State &state) {
  PreparerEnvironnement();
  // A first start of each outside the measure: the programs' files in the page cache and the
  // user's folders made, as on any start after the first.
  for (const char *programme : {VELMO_PROGRAMME_LANCEUR, VELMO_FENETRE_QT_NUE}) {
    if (!DemarrerUneFois(programme).Montree) {
      state.SkipWithError("la fenêtre n'a jamais été montrée");
      return;
    }
  }
  const TConcurrentsProcesseur concurrents(state.range(0) != 0);
  TSerie lanceur, nue;
  for (auto _ : state) {
    const TMesureDemarrage l = DemarrerUneFois(VELMO_PROGRAMME_LANCEUR);
    const TMesureDemarrage n = DemarrerUneFois(VELMO_FENETRE_QT_NUE);
    if (!l.Montree || !n.Montree) {
      state.SkipWithError("la fenêtre n'a jamais été montrée");
      return;
    }
    lanceur.Ajouter(l);
    nue.Ajouter(n);
    state.SetIterationTime(l.ReelMs / 1e3);
  }
  auto &c = state.counters;
  c["lanceur_ms"] = Mediane(lanceur.Reel);
  c["nue_ms"] = Mediane(nue.Reel);
  c["lanceur_cpu_ms"] = Mediane(lanceur.Processeur);
  c["nue_cpu_ms"] = Mediane(nue.Processeur);
  c["lanceur_rss_Mo"] = Mediane(lanceur.Resident);
  c["nue_rss_Mo"] = Mediane(nue.Resident);
  c["ratio_reel"] = c["lanceur_ms"] / c["nue_ms"];
  c["ratio_cpu"] = c["lanceur_cpu_ms"] / c["nue_cpu_ms"];
  c["ratio_rss"] = c["lanceur_rss_Mo"] / c["nue_rss_Mo"];
}

}  // namespace

// The manual time is the launcher's wall time to its frame; the counters say the rest.
BENCHMARK(DemarrageCoteACote)
    ->ArgName("concurrents")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);
