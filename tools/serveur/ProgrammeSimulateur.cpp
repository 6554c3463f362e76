#include "tools/serveur/ProgrammeSimulateur.h"

#include <pthread.h>
#include <cstdio>

namespace simserveur {

bool BloquerSignauxArret(sigset_t &AArret) {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  sigemptyset(&AArret);
  sigaddset(&AArret, SIGTERM);
  sigaddset(&AArret, SIGINT);
  return pthread_sigmask(SIG_BLOCK, &AArret, nullptr) == 0;
}

void EcrireLigne(const QString &ALigne) {
  const QByteArray octets = ALigne.toUtf8() + '\n';
  std::fwrite(octets.constData(), 1, static_cast<size_t>(octets.size()), stdout);
  std::fflush(stdout);
}

}  // namespace simserveur
