/*
 * Connects resource-string loading to the translation dictionary, and loads a named module so that
 * an exception comes back as a null handle.
 */
#include "core/traduction/HooksTraduction.h"

#include "core/traduction/ChangementDeLangue.h"
#include "core/traduction/DictionnaireTraductions.h"
#include "platform/base/ResourceString.h"

std::optional<QString> ChargerTraduction(const TResourceString &ARessource) {
  IDictionnaireTraductions *d = TSingletonDictionnaireTraductions::DictionnaireSansReference();
  // No value means there is no dictionary to ask; an identifier the dictionary lacks gives an
  // empty text instead.
  if (!d) return std::nullopt;
  return d->TraductionParRessource(ARessource.Id());
}

void InitialiserTraductions() {
  SetChargeurTraduction(&ChargerTraduction);
}

TypeHandleModule LoadResourceModuleModifiee(const QString &ANomModule) {
  try {
    ChargerModuleDeRessourcesGlobal(nullptr);
    return InstanceRessourcesDuModule(ANomModule);
  } catch (...) {
    return nullptr;
  }
}
