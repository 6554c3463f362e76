// The start-up registrations that reading results, errors and serialisable exceptions needs,
// once per test program.
#pragma once
#include "serialisation/resultats/Resultat.h"

inline void PreparerClassesResultats() {
  static const bool fait = [] {
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    EnregistrerResultats();
    return true;
  }();
  (void)fait;
}
