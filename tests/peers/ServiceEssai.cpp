// service_essai: a service program for the service manager tests, started by the manager (real
// or simulated) with $NOTIFY_SOCKET. Its first argument is its behaviour; the signals the test
// sends drive it, so nothing depends on timing:
//   pret       reports running at once; SIGTERM: reports stopped, exits 0
//   jamais     never reports running; SIGTERM: exits 0
//   prolonge   reports a first start check point (an extension of the start time-out), then
//              one more at each SIGUSR1; SIGUSR2 reports running; SIGTERM: exits 0
//   echec      reports stopped with the service-specific exit code 1000, exits 1
//   arretlent  reports running; SIGTERM reports a stop in progress, SIGUSR1 then ends it
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/scm/StatusService.h"

namespace {

void Status(DWORD AEtat, DWORD ACheckPoint = 0, DWORD AExitSpecifique = 0) {
  static int jeton = 0;
  SERVICE_STATUS s;
  s.dwCurrentState = AEtat;
  s.dwCheckPoint = ACheckPoint;
  s.dwWaitHint = 5000;
  if (AExitSpecifique) {
    s.dwWin32ExitCode = ERROR_SERVICE_SPECIFIC_ERROR;
    s.dwServiceSpecificExitCode = AExitSpecifique;
  }
  SetServiceStatus(&jeton, s);
}

int Attendre(const sigset_t &ASignaux) {
  int signal = 0;
  while (sigwait(&ASignaux, &signal) != 0) {
  }
  return signal;
}

}  // namespace

int main(int argc, char **argv) {
  sigset_t signaux;
  sigemptyset(&signaux);
  sigaddset(&signaux, SIGTERM);
  sigaddset(&signaux, SIGUSR1);
  sigaddset(&signaux, SIGUSR2);
  sigprocmask(SIG_BLOCK, &signaux, nullptr);
  const char *mode = argc > 1 ? argv[1] : "pret";
  if (std::strcmp(mode, "echec") == 0) {
    Status(SERVICE_STOPPED, 0, 1000);
    return 1;
  }
  if (std::strcmp(mode, "pret") == 0 || std::strcmp(mode, "arretlent") == 0)
    Status(SERVICE_RUNNING);
  // Its first extension tells the test that the signals it sends are now awaited.
  DWORD checkPoint = 0;
  if (std::strcmp(mode, "prolonge") == 0) Status(SERVICE_START_PENDING, ++checkPoint);
  for (;;) {
    const int signal = Attendre(signaux);
    if (std::strcmp(mode, "prolonge") == 0 && signal == SIGUSR1) {
      Status(SERVICE_START_PENDING, ++checkPoint);
    } else if (std::strcmp(mode, "prolonge") == 0 && signal == SIGUSR2) {
      Status(SERVICE_RUNNING);
    } else if (signal == SIGTERM) {
      if (std::strcmp(mode, "arretlent") == 0) {
        Status(SERVICE_STOP_PENDING, 1);
        while (Attendre(signaux) != SIGUSR1) {
        }
      }
      if (std::strcmp(mode, "pret") == 0) Status(SERVICE_STOPPED);
      return 0;
    }
  }
}
