// A second process for the tests that need two: a fork of the test, running one function and
// ending with its answer as exit status, without running the parent's exit handlers.
#pragma once
#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A pipe the two processes signal each other through, one byte at a time.
struct TTube {
  int fd[2] = {-1, -1};
  TTube() { [[maybe_unused]] int r = ::pipe(fd); }
  ~TTube() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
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
};
}  // namespace test2p
