// EINTR-safe forms of the POSIX calls the stand-ins make. A signal that interrupts one of these
// calls restarts it, so the caller sees only real failures (-1 with errno set, as the call itself
// answers, unless the routine says it returns the errno value). The time-out of a wait keeps
// counting from the first call: a stream of signals cannot stretch it.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <ctime>

#include <QByteArray>

namespace Posix {

namespace Detail {
template <typename Appel>
auto Reprendre(Appel appel) {
  decltype(appel()) r;
  do r = appel();
  while (r == -1 && errno == EINTR);
  return r;
}

// Real milliseconds (the kernel's own time-outs are in real time, whatever clock the process
// has installed).
inline int64_t MsMonotones() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Calls `appel(timeoutMs)` again after an interruption with what is left of the time-out.
template <typename Appel>
int ReprendreAvecDelai(int timeoutMs, Appel appel) {
  const int64_t fin = timeoutMs > 0 ? MsMonotones() + timeoutMs : 0;
  for (;;) {
    const int r = appel(timeoutMs);
    if (r != -1 || errno != EINTR) return r;
    if (timeoutMs > 0) {
      const int64_t reste = fin - MsMonotones();
      timeoutMs = reste > 0 ? static_cast<int>(reste) : 0;
    }
  }
}
}  // namespace Detail

// open(2).
[[nodiscard]] inline int Ouvrir(const char *chemin, int options, mode_t mode = 0) {
  return Detail::Reprendre([&] { return ::open(chemin, options, mode); });
}

// close(2), called once: Linux releases the descriptor even when a signal interrupts the call,
// and a second call could close a descriptor that another thread has just been given.
inline int Fermer(int fd) {
  const int r = ::close(fd);
  return r == -1 && errno == EINTR ? 0 : r;
}

// read(2): the bytes read, 0 at the end of the file, -1 on failure.
[[nodiscard]] inline ssize_t Lire(int fd, void *tampon, size_t taille) {
  return Detail::Reprendre([&] { return ::read(fd, tampon, taille); });
}

// write(2): the bytes written (possibly fewer than asked), -1 on failure.
[[nodiscard]] inline ssize_t Ecrire(int fd, const void *octets, size_t taille) {
  return Detail::Reprendre([&] { return ::write(fd, octets, taille); });
}

// Reads from the current position to the end of the file, appending to `octets`. Returns 0 or
// the errno of the failure (what was read before it stays in `octets`).
[[nodiscard]] inline int LireTout(int fd, QByteArray &octets) {
  char tampon[65536];
  for (;;) {
    const ssize_t n = Lire(fd, tampon, sizeof tampon);
    if (n < 0) return errno;
    if (n == 0) return 0;
    octets.append(tampon, static_cast<qsizetype>(n));
  }
}

// Writes every byte. Returns 0 or the errno of the failure (ENOSPC when the file takes no more).
[[nodiscard]] inline int EcrireTout(int fd, const void *octets, size_t taille) {
  const char *p = static_cast<const char *>(octets);
  while (taille > 0) {
    const ssize_t n = Ecrire(fd, p, taille);
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    p += n;
    taille -= static_cast<size_t>(n);
  }
  return 0;
}

// fsync(2).
[[nodiscard]] inline int Synchroniser(int fd) {
  return Detail::Reprendre([&] { return ::fsync(fd); });
}

// ftruncate(2).
[[nodiscard]] inline int Tronquer(int fd, off_t taille) {
  return Detail::Reprendre([&] { return ::ftruncate(fd, taille); });
}

// flock(2).
[[nodiscard]] inline int Verrouiller(int fd, int operation) {
  return Detail::Reprendre([&] { return ::flock(fd, operation); });
}

// waitpid(2).
[[nodiscard]] inline pid_t AttendreProcessus(pid_t pid, int *statut, int options) {
  return Detail::Reprendre([&] { return ::waitpid(pid, statut, options); });
}

// poll(2); `timeoutMs` -1 waits without limit.
[[nodiscard]] inline int Sonder(pollfd *fds, nfds_t nombre, int timeoutMs) {
  return Detail::ReprendreAvecDelai(timeoutMs, [&](int t) { return ::poll(fds, nombre, t); });
}

// epoll_wait(2); `timeoutMs` -1 waits without limit.
[[nodiscard]] inline int AttendreEpoll(int epfd, epoll_event *evenements, int max, int timeoutMs) {
  return Detail::ReprendreAvecDelai(timeoutMs,
                                    [&](int t) { return ::epoll_wait(epfd, evenements, max, t); });
}

// getrandom(2) until `taille` bytes are there. Returns 0 or the errno of the failure.
[[nodiscard]] inline int AleaNoyau(void *tampon, size_t taille) {
  char *p = static_cast<char *>(tampon);
  while (taille > 0) {
    const ssize_t n = Detail::Reprendre([&] { return ::getrandom(p, taille, 0); });
    if (n < 0) return errno;
    p += n;
    taille -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace Posix
