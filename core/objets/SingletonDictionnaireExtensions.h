// The program-wide service registry. It belongs to the thread that first asks for it (in
// practice the main thread, from the application object's constructor): any other thread is
// refused, even before the registry exists. Freed by the early class finalizers; the next
// request from the same thread then starts a new, empty registry.
#pragma once
#include "core/objets/ClasseFinalisable.h"

class TDictionnaireExtensions;

class TSingletonDictionnaireExtensions : public TClasseFinalisable {
 public:
  static TDictionnaireExtensions &GetDictionnaireExtensions();
  static void Finaliser();
  // Whether the program-wide registry currently exists (for code that must not create it).
  static bool Existe();
};
