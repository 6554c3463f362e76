// Which loaded module holds a code address: the file the program or a shared library was loaded
// from, and the address it was loaded at. Error reports name an address by its module and its
// offset there, the only form that means the same thing from one run to the next.
#pragma once
#include <cstdint>

#include <QString>

struct TModuleCode {
  QString Fichier;     // the module's file, as the loader names it (the program: its real path)
  uintptr_t Base = 0;  // where the module was loaded
};

// False when no loaded module holds AAdresse (the heap, a stack, an address never mapped).
bool ModuleDeAdresse(const void *AAdresse, TModuleCode &AModule);
