#include "platform/systeme/Handles.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/base/Posix.h"
#include "platform/base/ResourceString.h"
#include "platform/systeme/PortsCompletion.h"
#include "platform/systeme/Processus.h"

bool CloseHandle(THandle AHandle) {
  if (AHandle < 0 || AHandle > INT32_MAX) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  OublierProcessus(AHandle);
  OublierHandlePort(AHandle);
  if (::close(static_cast<int>(AHandle)) != 0) {
    SetLastError(errno == EBADF ? ERROR_INVALID_HANDLE : ErreurDepuisErrno(errno));
    return false;
  }
  return true;
}

DWORD WaitForMultipleObjects(std::initializer_list<THandle> AHandles, DWORD ATimeOutMs) {
  // poll skips a negative descriptor and waits on an empty list: both would turn a caller's bad
  // handle (a launch that gave none) into a wait that never ends.
  if (AHandles.size() == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<pollfd> fds;
  for (THandle h : AHandles) {
    if (h < 0 || h > INT32_MAX) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    fds.push_back({static_cast<int>(h), POLLIN, 0});
  }
  THorloge &horloge = Horloge();
  const uint64_t echeance = ATimeOutMs == INFINITE ? EcheanceInfinie : horloge.Echeance(ATimeOutMs);
  // The kernel waits in slices so that a replaced clock decides when the time-out has passed;
  // the real clock moves by itself, so a wait on it sleeps its whole remainder (an idle thread
  // waking every slice would cost an idle program processor time for nothing).
  const bool horlogeReelle = dynamic_cast<THorlogeSysteme *>(&horloge) != nullptr;
  std::optional<TAttenteSurHorloge> attente;
  if (echeance != EcheanceInfinie) attente.emplace(horloge);
  while (true) {
    int tranche = -1;
    if (echeance != EcheanceInfinie) {
      const uint64_t maintenant = horloge.TickCount();
      if (maintenant >= echeance)
        tranche = 0;
      else
        tranche = static_cast<int>(
            std::min<uint64_t>(echeance - maintenant, horlogeReelle ? INT_MAX : 20));
    }
    const int r = Posix::Sonder(fds.data(), fds.size(), tranche);
    if (r < 0) {
      SetLastErrorFromErrno(errno);
      return WAIT_FAILED;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents & POLLNVAL) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
      }
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
        return WAIT_OBJECT_0 + static_cast<DWORD>(i);
    }
    if (echeance != EcheanceInfinie && horloge.TickCount() >= echeance) return WAIT_TIMEOUT;
  }
}

TEvenementSysteme::TEvenementSysteme() : FFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (FFd < 0) {
    const DWORD code = SetLastErrorFromErrno(errno);
    throw Exception(MessageErreurSysteme(LoadResString(Chaine_RS_ErreurInterne), code,
                                         QStringLiteral("CreateEvent")));
  }
}

TEvenementSysteme::~TEvenementSysteme() {
  ::close(FFd);
}

void TEvenementSysteme::Signaler() {
  const uint64_t un = 1;
  // Only a counter at its maximum refuses, and it stays signalled then.
  [[maybe_unused]] const ssize_t r = Posix::Ecrire(FFd, &un, sizeof un);
}

bool TEvenementSysteme::Consommer() {
  uint64_t v;
  return Posix::Lire(FFd, &v, sizeof v) == static_cast<ssize_t>(sizeof v);
}
