// The start-up registrations every interlocutor target makes, in the order the program's entry
// makes them: the serialisation's classes, the parameter serialisers, the proxies' services and
// the exceptions that cross a peer.
#pragma once
#include "fuzz/EnvironnementFuzz.h"
#include "serialisation/interlocuteur/Interlocuteur.h"
#include "tests/serialisation/ClassesInvocation.h"

namespace fuzz {

inline void InitialiserInterlocuteur() {
  Initialiser();
  DeclarerClassesInterlocuteur();
}

}  // namespace fuzz
