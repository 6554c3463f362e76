// Resource-string loading through the translation dictionary. Every resource string is loaded by
// the base layer's LoadResStringModifiee; InitialiserTraductions plugs the dictionary in there, so
// a loaded text is the dictionary's translation (the empty text for a string it does not know)
// once the dictionary exists, and the built-in French text before.
#pragma once
#include <optional>

#include <QString>

#include "core/traduction/ModuleDeRessources.h"

class TResourceString;

// Called once by the program entry, before the first resource string is loaded.
void InitialiserTraductions();

// What the base layer's loader asks: nothing while there is no dictionary.
std::optional<QString> ChargerTraduction(const TResourceString &ARessource);

// The resource instance of a module (full file name): loads and attaches the language module
// first (the language-change object is created on the first call). Never raises: any failure
// gives nullptr, and the module then serves its own resources.
TypeHandleModule LoadResourceModuleModifiee(const QString &ANomModule);
