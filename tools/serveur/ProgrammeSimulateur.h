// What the simulators' programs share: the stopping signals taken by the main thread alone, and
// the lines they print for the test or the demo run that started them.
#pragma once

#include <csignal>

#include <QString>

namespace simserveur {

// Blocks SIGTERM and SIGINT in the calling thread (the service threads started afterwards
// inherit the mask) and fills AArret with them for sigwait. A signal the parent ignored stays
// ignored across exec, and an ignored signal is dropped even while blocked: the default
// disposition comes back first. False when the mask cannot be set.
bool BloquerSignauxArret(sigset_t &AArret);

// One line on the standard output, flushed at once: the starter waits for it.
void EcrireLigne(const QString &ALigne);

}  // namespace simserveur
