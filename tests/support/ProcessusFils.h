// A second process for the tests that need two: a fork of the test, running one function and
// ending with its answer as exit status, without running the parent's exit handlers nor its
// clean-up (the test folders); and the pipe the two talk through. The one fork-and-pipe helper of
// the tests.
#pragma once
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <QByteArray>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/Programme.h"

namespace test2p {
inline pid_t Lancer(const std::function<int()> &AFonction) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int r = 99;
    try {
      r = AFonction();
    } catch (...) {
      r = 98;
    }
    ::_exit(r);
  }
  return pid;
}

// The child's exit status; a child still running after the bound is killed (-1).
inline int Attendre(pid_t APid, int AMaxMs = 30000) {
  int statut = 0;
  for (int ms = 0; ms < AMaxMs; ms += 5) {
    if (::waitpid(APid, &statut, WNOHANG) == APid)
      return WIFEXITED(statut) ? WEXITSTATUS(statut) : -2;
    ::usleep(5000);
  }
  ::kill(APid, SIGKILL);
  ::waitpid(APid, &statut, 0);
  return -1;
}

// Waits until the process APid is blocked waiting for an flock on AFichier: the kernel lists such
// a waiter in /proc/locks ("-> FLOCK ... <pid> <major>:<minor>:<inode> ..."). False when it did
// not block within the bound.
inline bool AttendreBlocageFlock(pid_t APid, const char *AFichier, int AMaxMs = 30000) {
  struct stat etat {};
  if (::stat(AFichier, &etat) != 0) return false;
  const std::string inode = ':' + std::to_string(etat.st_ino);
  const std::string pid = std::to_string(APid);
  for (int ms = 0; ms < AMaxMs; ms += 2) {
    std::ifstream verrous("/proc/locks");
    for (std::string ligne; std::getline(verrous, ligne);) {
      std::istringstream mots(ligne);
      std::string numero, fleche, genre, mode, acces, qui, fichier;
      if (!(mots >> numero >> fleche >> genre >> mode >> acces >> qui >> fichier)) continue;
      if (fleche == "->" && genre == "FLOCK" && qui == pid && fichier.size() > inode.size() &&
          fichier.compare(fichier.size() - inode.size(), inode.size(), inode) == 0)
        return true;
    }
    ::usleep(2000);
  }
  return false;
}

// A pipe the two processes signal each other through, one byte at a time, or the child hands
// its answer back through. Made before Lancer, so that both processes hold it.
struct TTube {
  int fd[2] = {-1, -1};
  TTube() { [[maybe_unused]] int r = ::pipe(fd); }
  ~TTube() {
    ::close(fd[0]);
    FermerEcriture();
  }
  TTube(const TTube &) = delete;
  TTube &operator=(const TTube &) = delete;
  void Signaler() const {
    const char c = 1;
    [[maybe_unused]] auto r = ::write(fd[1], &c, 1);
  }
  // False when nothing came within the bound (the other process died or hangs).
  bool Attendre(int AMaxMs = 30000) const {
    pollfd p{fd[0], POLLIN, 0};
    if (::poll(&p, 1, AMaxMs) != 1) return false;
    char c;
    return ::read(fd[0], &c, 1) == 1;
  }
  // Every byte written, or false.
  bool Ecrire(const void *AOctets, std::size_t ATaille) const {
    const auto *o = static_cast<const char *>(AOctets);
    while (ATaille > 0) {
      const ssize_t n = ::write(fd[1], o, ATaille);
      if (n <= 0) return false;
      o += n;
      ATaille -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool Ecrire(const QByteArray &AOctets) const {
    return Ecrire(AOctets.constData(), static_cast<std::size_t>(AOctets.size()));
  }
  // The parent's side, once the child is started: its own copy of the writing end closed, the
  // child's end (closed by its exit) is the end of what LireTout reads.
  void FermerEcriture() {
    if (fd[1] >= 0) ::close(fd[1]);
    fd[1] = -1;
  }
  // What comes until every writer has closed its end; what came so far when nothing more comes
  // within the bound.
  QByteArray LireTout(int AMaxMs = 30000) const {
    QByteArray r;
    char tampon[4096];
    for (;;) {
      pollfd p{fd[0], POLLIN, 0};
      if (::poll(&p, 1, AMaxMs) != 1) return r;
      const ssize_t n = ::read(fd[0], tampon, sizeof tampon);
      if (n <= 0) return r;
      r.append(tampon, n);
    }
  }
};
// Runs this test program again on one of its disabled tests (a whole program that uses a layer,
// from start to exit), and checks that it passes and ends without a LeakSanitizer report (nor
// AInterdit in its output, when given).
inline void ExecuterTestDesactiveSansFuite(const QString &ANomTest,
                                           const char *AInterdit = nullptr) {
  TProgramme programme;
  ASSERT_TRUE(programme.Lancer(
      QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
      {QStringLiteral("--gtest_filter=") + ANomTest,
       QStringLiteral("--gtest_also_run_disabled_tests")},
      {TProgramme::TSortie::Lue, true}));
  // Only a guard against a hang.
  const QByteArray sortie = programme.LireTout(5 * 60 * 1000);
  ASSERT_TRUE(programme.AttendreFin(60 * 1000));
  EXPECT_TRUE(programme.FiniNormalement()) << sortie.toStdString();
  EXPECT_EQ(programme.CodeSortie(), 0) << sortie.toStdString();
  EXPECT_TRUE(sortie.contains("[  PASSED  ] 1 test")) << sortie.toStdString();
  EXPECT_FALSE(sortie.contains("LeakSanitizer")) << sortie.toStdString();
  if (AInterdit) {
    EXPECT_FALSE(sortie.contains(AInterdit)) << sortie.toStdString();
  }
}
}  // namespace test2p
