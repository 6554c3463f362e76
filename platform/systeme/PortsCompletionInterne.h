// What the named pipes' server side needs of the completion ports: an instance waiting for its
// client is a handle whose accepted connection later takes over its descriptor number.
#pragma once
#include <memory>

#include "platform/systeme/PortsCompletion.h"

namespace ports {

// Records the not yet connected instance AInstance (a socket of the pipe's type, unconnected),
// which accepts on a duplicate of the listening socket AEcoute; AProprietaire keeps the listener
// alive while the instance lives.
[[nodiscard]] bool EnregistrerInstance(THandle AInstance, int AEcoute, bool AMessages,
                                       std::shared_ptr<void> AProprietaire);
// ConnectNamedPipe on such an instance.
[[nodiscard]] bool ConnecterInstance(THandle AInstance, OVERLAPPED *AOverlapped);

}  // namespace ports
