// The launcher's start-up as the user sees it: a fresh process of the program, offscreen, until
// its identification frame shows (the program's measurement hook, apps/MesureDemarrage.h, prints
// a line then), against a bare Qt Widgets program showing one window measured the same way
// (fenetre_qt_nue.cpp). Both run with HOME, the XDG folders and the machine root in a temporary
// folder (tests/support/TestEnv.cpp).
//
// Each iteration starts the programs one after the other, so that all see the same machine: the
// launcher, the bare window, and the bare window showing one line of text (--texte): the
// launcher's frame shows text, and a Qt program's first text sets up its whole font stack, which
// the empty window never loads; the `_texte` counters give the launcher against that fairer
// reference. On a loaded machine the program started second in a row pays a few per cent more
// than the one started first, so the order turns by one place at each iteration: over the
// iterations (a multiple of the number of programs) each program takes each place equally often.
// Per start: the wall time until the line, and from the child's own resource use (wait4) its
// processor time (user + system, every thread) and its peak resident memory. The hook ends the
// program right after the line, so the child's whole life is the start. The counters give the
// medians of both sides and their ratios. Quiet (concurrents:0), then with a processor hog on the
// same processors (concurrents:1, ConcurrenceProcesseur.h); pin with taskset for figures that
// compare. Without an update service (svcmaj:0: the launcher's start-up check finds no pipe and
// goes on at once), then with the update-service simulator listening on the pipe the launcher
// looks for in the same runtime folder (svcmaj:1: the check connects and asks for the latest
// version, which the scenario makes older than the program's, so nothing is shown: a newer one
// would put the installation question before the frame); `appels_svcmaj` counts the
// simulator's version questions per launcher start, so a launcher that never reached it shows.
// Targets: processor time per start at most 2x the bare window, peak resident memory at most
// 1.6x.
// With VELMO_LANCEUR_AVANT naming another build of the program (a copy kept before a change),
// each iteration starts it too, in the turning order right after this one, and the `avant_`
// counters give its medians: before and after measured side by side on the same machine.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QFile>

#include "bench/Cibles.h"
#include "bench/ConcurrenceProcesseur.h"
#include "bench/Mediane.h"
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
TMesureDemarrage DemarrerUneFois(const char *AProgramme, const char *AArgument = nullptr) {
  TMesureDemarrage m;
  int tube[2];
  if (pipe2(tube, O_CLOEXEC) != 0) return m;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char *argv[] = {const_cast<char *>(AProgramme), const_cast<char *>(AArgument), nullptr};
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

// The update-service simulator, started in the benchmark's runtime folder: it listens once it
// printed its ready line, and ends when its input closes. Its standard output (one line per call)
// is read on a thread of its own, so that a long run never fills the pipe; the lines that are the
// launcher's version questions are counted.
class TSimulateurSvcMaj {
 public:
  TSimulateurSvcMaj() {
    // Its latest version older than any the program is built as.
    const QString scenario =
        testenv::NouveauDossier(QStringLiteral("svcmaj")) + QStringLiteral("/scenario.json");
    QFile fichier(scenario);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(R"({"DerniereVersion": "0.1"})") <= 0)
      return;
    fichier.close();
    const QByteArray cheminScenario = QFile::encodeName(scenario);
    int entree[2], sortie[2];
    if (pipe2(entree, O_CLOEXEC) != 0) return;
    if (pipe2(sortie, O_CLOEXEC) != 0) {
      close(entree[0]);
      close(entree[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, entree[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, sortie[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(VELMO_SIMULATEUR_SVCMAJ), const_cast<char *>("--scenario"),
                    const_cast<char *>(cheminScenario.constData()), nullptr};
    const int erreur =
        posix_spawn(&pid_, VELMO_SIMULATEUR_SVCMAJ, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(entree[0]);
    close(sortie[1]);
    if (erreur != 0) {
      pid_ = -1;
      close(entree[1]);
      close(sortie[0]);
      return;
    }
    entree_ = entree[1];
    sortie_ = sortie[0];
    std::string ligne;
    while (LireLigne(ligne))
      if (ligne.rfind("pret ", 0) == 0) {
        pret_ = true;
        break;
      }
    if (pret_)
      lecteur_ = std::thread([this] {
        std::string l;
        while (LireLigne(l))
          if (l.find("ChercherDerniereVersion") != std::string::npos) ++questions_;
      });
  }
  ~TSimulateurSvcMaj() { Terminer(); }
  TSimulateurSvcMaj(const TSimulateurSvcMaj &) = delete;
  TSimulateurSvcMaj &operator=(const TSimulateurSvcMaj &) = delete;

  bool Pret() const { return pret_; }

  // Closes its input, so that it ends, and gives the number of version questions it answered.
  int Terminer() {
    if (entree_ != -1) close(entree_);
    entree_ = -1;
    if (pid_ > 0) {
      if (!pret_) kill(pid_, SIGKILL);
      int etat = 0;
      waitpid(pid_, &etat, 0);
      pid_ = -1;
    }
    if (lecteur_.joinable()) lecteur_.join();
    if (sortie_ != -1) close(sortie_);
    sortie_ = -1;
    return questions_.load();
  }

 private:
  // One line of the simulator's output, or false at its end.
  bool LireLigne(std::string &ALigne) {
    for (;;) {
      const size_t fin = tampon_.find('\n');
      if (fin != std::string::npos) {
        ALigne = tampon_.substr(0, fin);
        tampon_.erase(0, fin + 1);
        return true;
      }
      char bloc[4096];
      const ssize_t lu = read(sortie_, bloc, sizeof bloc);
      if (lu <= 0) return false;
      tampon_.append(bloc, static_cast<size_t>(lu));
    }
  }

  pid_t pid_ = -1;
  int entree_ = -1, sortie_ = -1;
  bool pret_ = false;
  std::string tampon_;
  std::atomic<int> questions_{0};
  std::thread lecteur_;
};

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
  const char *avant = std::getenv("VELMO_LANCEUR_AVANT");
  if (avant && !*avant) avant = nullptr;
  for (const char *programme : {VELMO_PROGRAMME_LANCEUR, VELMO_FENETRE_QT_NUE, avant}) {
    if (programme && !DemarrerUneFois(programme).Montree) {
      state.SkipWithError("la fenêtre n'a jamais été montrée");
      return;
    }
  }
  std::optional<TSimulateurSvcMaj> simulateur;
  if (state.range(1) != 0) {
    simulateur.emplace();
    if (!simulateur->Pret()) {
      state.SkipWithError("le simulateur du service de mise à jour n'a pas démarré");
      return;
    }
  }
  TSerie lanceur, nue, texte, lanceurAvant;
  // The programs in the order of the first iteration; each later one starts one place further
  // along, so that each program is started first, second and so on equally often.
  struct TCote {
    const char *Programme;
    const char *Argument;
    TSerie *Serie;
  };
  std::vector<TCote> cotes{{VELMO_PROGRAMME_LANCEUR, nullptr, &lanceur}};
  if (avant) cotes.push_back({avant, nullptr, &lanceurAvant});
  cotes.push_back({VELMO_FENETRE_QT_NUE, nullptr, &nue});
  cotes.push_back({VELMO_FENETRE_QT_NUE, "--texte", &texte});
  {
    // Ended before the simulator is: its forked processes hold the simulator's input open too.
    const TConcurrentsProcesseur concurrents(state.range(0) != 0);
    size_t premier = 0;
    for (auto _ : state) {
      double reelLanceur = 0;
      for (size_t k = 0; k < cotes.size(); ++k) {
        const TCote &cote = cotes[(premier + k) % cotes.size()];
        const TMesureDemarrage m = DemarrerUneFois(cote.Programme, cote.Argument);
        if (!m.Montree) {
          state.SkipWithError(cote.Serie == &lanceurAvant
                                  ? "la fenêtre du programme d'avant n'a jamais été montrée"
                                  : "la fenêtre n'a jamais été montrée");
          return;
        }
        cote.Serie->Ajouter(m);
        if (cote.Serie == &lanceur) reelLanceur = m.ReelMs;
      }
      premier = (premier + 1) % cotes.size();
      state.SetIterationTime(reelLanceur / 1e3);
    }
  }
  auto &c = state.counters;
  if (simulateur && !lanceur.Reel.empty())
    c["appels_svcmaj"] = static_cast<double>(simulateur->Terminer()) /
                         static_cast<double>(lanceur.Reel.size() + lanceurAvant.Reel.size());
  c["lanceur_ms"] = Mediane(lanceur.Reel);
  c["nue_ms"] = Mediane(nue.Reel);
  c["lanceur_cpu_ms"] = Mediane(lanceur.Processeur);
  c["nue_cpu_ms"] = Mediane(nue.Processeur);
  c["lanceur_rss_Mo"] = Mediane(lanceur.Resident);
  c["nue_rss_Mo"] = Mediane(nue.Resident);
  c["ratio_reel"] = c["lanceur_ms"] / c["nue_ms"];
  c["ratio_cpu"] = c["lanceur_cpu_ms"] / c["nue_cpu_ms"];
  c["ratio_rss"] = c["lanceur_rss_Mo"] / c["nue_rss_Mo"];
  c["texte_cpu_ms"] = Mediane(texte.Processeur);
  c["texte_rss_Mo"] = Mediane(texte.Resident);
  c["ratio_cpu_texte"] = c["lanceur_cpu_ms"] / c["texte_cpu_ms"];
  c["ratio_rss_texte"] = c["lanceur_rss_Mo"] / c["texte_rss_Mo"];
  if (!lanceurAvant.Reel.empty()) {
    c["avant_ms"] = Mediane(lanceurAvant.Reel);
    c["avant_cpu_ms"] = Mediane(lanceurAvant.Processeur);
    c["avant_rss_Mo"] = Mediane(lanceurAvant.Resident);
    c["avant_ratio_cpu"] = c["avant_cpu_ms"] / c["nue_cpu_ms"];
    c["avant_ratio_rss"] = c["avant_rss_Mo"] / c["nue_rss_Mo"];
  }
}

}  // namespace

// The manual time is the launcher's wall time to its frame; the counters say the rest.
BENCHMARK(DemarrageCoteACote)
    ->ArgNames({"concurrents", "svcmaj"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(12);

namespace {
// Against the bare window, in each of the four cases.
[[maybe_unused]] const int GCibles = [] {
  for (const char *concurrents : {"0", "1"})
    for (const char *svcmaj : {"0", "1"}) {
      const std::string banc =
          std::string("DemarrageCoteACote/concurrents:") + concurrents + "/svcmaj:" + svcmaj;
      cibles::Ratio({banc, "lanceur_cpu_ms"}, {banc, "nue_cpu_ms"}, 2);
      cibles::Ratio({banc, "lanceur_rss_Mo"}, {banc, "nue_rss_Mo"}, 1.6);
    }
  return 0;
}();
}  // namespace
