// A helper program of the tests (a server, a proxy, a simulator, this test program run again),
// started with fork and exec, its output read through a pipe. Not QProcess: Qt 6.4 starts its
// children with clone(CLONE_VM | CLONE_VFORK), which ThreadSanitizer does not follow, so that it
// reports by the hundred races that cannot be in any process that started one. The child gets
// none of the test's descriptors but its standard ones (a test's listening socket kept open by a
// helper would outlive the test). Header only: the benchmarks compile the HTTP peers without the
// test libraries.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

extern char **environ;

namespace test2p {

class TProgramme {
 public:
  // Where the program's standard output goes; its standard error goes to the test's, or with
  // its output when ErreursAvecSortie. Its standard input is a pipe that stays open until
  // FermerEntree (some peers stop when it closes).
  enum class TSortie { DuTest, Ignoree, Lue };
  struct TOptions {
    TSortie Sortie = TSortie::DuTest;
    bool ErreursAvecSortie = false;
  };

  TProgramme() = default;
  // A program still running is killed, and waited for.
  ~TProgramme() {
    if (pid_ > 0 && !fini_) {
      ::kill(pid_, SIGKILL);
      (void)AttendreFin(-1);
    }
    Fermer(entree_);
    Fermer(sortie_);
  }
  TProgramme(const TProgramme &) = delete;
  TProgramme &operator=(const TProgramme &) = delete;

  // Starts `programme` (an absolute path) with `arguments` and the test's environment. False
  // when it could not be run (its errno in Erreur()).
  bool Lancer(const QString &programme, const QStringList &arguments) {
    return Lancer(programme, arguments, TOptions());
  }
  bool Lancer(const QString &programme, const QStringList &arguments, const TOptions &options) {
    // Everything the child needs is made before the fork: between fork and exec, a child of a
    // threaded program may only make system calls.
    const QByteArray chemin = programme.toLocal8Bit();
    std::vector<QByteArray> textes{chemin};
    for (const QString &a : arguments) textes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &t : textes) argv.push_back(t.data());
    argv.push_back(nullptr);
    int entree[2], sortie[2] = {-1, -1}, echec[2];
    if (::pipe2(entree, O_CLOEXEC) != 0) return Refus();
    if (options.Sortie == TSortie::Lue && ::pipe2(sortie, O_CLOEXEC) != 0) {
      Fermer(entree[0]);
      Fermer(entree[1]);
      return Refus();
    }
    if (::pipe2(echec, O_CLOEXEC) != 0) {
      for (int fd : {entree[0], entree[1], sortie[0], sortie[1]}) Fermer(fd);
      return Refus();
    }
    const int nul =
        options.Sortie == TSortie::Ignoree ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    pid_ = ::fork();
    if (pid_ == 0)
      Executer(chemin.constData(), argv.data(), entree[0], sortie[1], nul, echec[1],
               options.ErreursAvecSortie);
    const int errFork = errno;
    for (int fd : {entree[0], sortie[1], echec[1], nul}) Fermer(fd);
    entree_ = entree[1];
    sortie_ = sortie[0];
    if (pid_ < 0) {
      Fermer(echec[0]);
      errno = errFork;
      return Refus();
    }
    // The exec's failure comes through the pipe; its success closes it.
    int erreur = 0;
    ssize_t n;
    while ((n = ::read(echec[0], &erreur, sizeof erreur)) < 0 && errno == EINTR) {
    }
    Fermer(echec[0]);
    if (n == static_cast<ssize_t>(sizeof erreur)) {
      (void)AttendreFin(-1);
      erreur_ = erreur;
      return false;
    }
    return true;
  }

  pid_t Pid() const { return pid_; }
  int Erreur() const { return erreur_; }
  bool EnCours() { return pid_ > 0 && !AttendreFin(0); }

  // Waits for the end for at most `ms` (-1: without bound); true once the program has ended.
  bool AttendreFin(int ms) {
    if (pid_ <= 0 || fini_) return fini_;
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const pid_t r = ::waitpid(pid_, &statut_, ms < 0 ? 0 : WNOHANG);
      if (r == pid_) {
        fini_ = true;
        return true;
      }
      if (r < 0 && errno != EINTR) return false;
      if (ms >= 0 && std::chrono::steady_clock::now() >= fin) return false;
      if (r == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  bool FiniNormalement() const { return fini_ && WIFEXITED(statut_); }
  int CodeSortie() const { return fini_ && WIFEXITED(statut_) ? WEXITSTATUS(statut_) : -1; }

  // SIGTERM, then SIGKILL when it has not ended within `ms`; waits for the end.
  void Terminer(int ms = 3000) {
    if (pid_ <= 0 || fini_) return;
    ::kill(pid_, SIGTERM);
    if (!AttendreFin(ms)) Tuer();
  }
  void Tuer() {
    if (pid_ <= 0 || fini_) return;
    ::kill(pid_, SIGKILL);
    (void)AttendreFin(-1);
  }

  // Closes the program's standard input.
  void FermerEntree() { Fermer(entree_); }

  // TSortie::Lue: the next line, without its end, waiting at most `ms` for it; nothing when the
  // output ended or nothing came in time.
  std::optional<QByteArray> LireLigne(int ms) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (const qsizetype i = lu_.indexOf('\n'); i >= 0) {
        QByteArray ligne = lu_.left(i);
        lu_.remove(0, i + 1);
        return ligne;
      }
      if (!Recevoir(Reste(fin))) return std::nullopt;
    }
  }
  // TSortie::Lue: what came so far, after waiting at most `ms` for something when nothing had.
  QByteArray LireDisponible(int ms) {
    if (lu_.isEmpty()) (void)Recevoir(ms);
    while (Recevoir(0)) {
    }
    return std::exchange(lu_, {});
  }
  // TSortie::Lue: everything until the program closes its output, or what came within `ms`.
  QByteArray LireTout(int ms) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (Recevoir(Reste(fin))) {
    }
    return std::exchange(lu_, {});
  }

 private:
  [[noreturn]] static void Executer(const char *chemin, char *const *argv, int entree, int sortie,
                                    int nul, int echec, bool erreursAvecSortie) {
    // System calls only, until the exec.
    const int out = sortie >= 0 ? sortie : nul;
    if (::dup2(entree, 0) < 0 || (out >= 0 && ::dup2(out, 1) < 0) ||
        (erreursAvecSortie && ::dup2(1, 2) < 0) || (echec != 3 && ::dup3(echec, 3, O_CLOEXEC) < 0))
      Echec(echec);
    // The test's own descriptors stay with the test.
    if (::close_range(4, UINT_MAX, 0) != 0)
      for (int fd = 4; fd < 65536; ++fd) ::close(fd);
    ::execve(chemin, argv, environ);
    Echec(3);
  }
  [[noreturn]] static void Echec(int fd) {
    const int e = errno;
    (void)!::write(fd, &e, sizeof e);
    ::_exit(127);
  }
  static void Fermer(int &fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  bool Refus() {
    erreur_ = errno;
    pid_ = -1;
    return false;
  }
  static int Reste(std::chrono::steady_clock::time_point fin) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(
        fin - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, reste.count()));
  }
  // Adds what the output gives within `ms`; false when nothing came (or it ended).
  bool Recevoir(int ms) {
    if (sortie_ < 0) return false;
    pollfd p{sortie_, POLLIN, 0};
    int r;
    while ((r = ::poll(&p, 1, ms)) < 0 && errno == EINTR) {
    }
    if (r <= 0) return false;
    char tampon[4096];
    ssize_t n;
    while ((n = ::read(sortie_, tampon, sizeof tampon)) < 0 && errno == EINTR) {
    }
    if (n <= 0) {
      Fermer(sortie_);
      return false;
    }
    lu_.append(tampon, n);
    return true;
  }

  pid_t pid_ = -1;
  int statut_ = 0;
  bool fini_ = false;
  int erreur_ = 0;
  int entree_ = -1, sortie_ = -1;
  QByteArray lu_;
};

}  // namespace test2p
