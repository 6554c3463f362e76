// The start-up registrations every interlocutor target makes, in the order the program's entry
// makes them: the serialisation's classes, the parameter serialisers, the proxies' services and
// the exceptions that cross a peer.
#pragma once
#include "fuzz/EnvironnementFuzz.h"
#include "serialisation/Interlocuteur.h"
#include "serialisation/ServicesProxies.h"

namespace fuzz {

inline void InitialiserInterlocuteur() {
  Initialiser();
  EnregistrerMetaInfoSerialisation();
  EnregistrerObjetSerialisable();
  EnregistrerSerialisateursParametres();
  EnregistrerProxiesServicesInvocables();
  EnregistrerServicesProxies();
  EnregistrerExceptionsSerialisables();
  EnregistrerExceptionsInterlocuteur();
}

}  // namespace fuzz
