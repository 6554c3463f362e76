// The start-up declarations the invocation tests need, made once.
#pragma once
#include "serialisation/MetaInfo.h"
#include "serialisation/ObjetSerialisable.h"
#include "serialisation/SerialisateurParametre.h"

inline void DeclarerClassesInvocation() {
  static const bool fait = [] {
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    EnregistrerSerialisateursParametres();
    return true;
  }();
  (void)fait;
}
