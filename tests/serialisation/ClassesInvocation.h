// The start-up declarations the invocation and interlocutor tests need, each set made once.
#pragma once
#include "serialisation/interlocuteur/ProxyServiceInvocable.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "serialisation/interlocuteur/TramesInterlocuteur.h"
#include "serialisation/objets/MetaInfo.h"
#include "serialisation/objets/ObjetSerialisable.h"
#include "serialisation/parametres/SerialisateurParametre.h"
#include "serialisation/resultats/ExceptionSerialisable.h"

inline void DeclarerClassesInvocation() {
  static const bool fait = [] {
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    EnregistrerSerialisateursParametres();
    return true;
  }();
  (void)fait;
}

// What an interlocutor needs besides, in the order the program's entry makes them: the proxies'
// services and the exceptions that cross a peer.
inline void DeclarerClassesInterlocuteur() {
  static const bool fait = [] {
    DeclarerClassesInvocation();
    EnregistrerProxiesServicesInvocables();
    EnregistrerServicesProxies();
    EnregistrerExceptionsSerialisables();
    EnregistrerExceptionsInterlocuteur();
    return true;
  }();
  (void)fait;
}
