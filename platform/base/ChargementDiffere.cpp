#include "platform/base/ChargementDiffere.h"

#include <dlfcn.h>

#include <cstring>

namespace chargement {

void TBibliothequeDifferee::Charger() noexcept {
  // RTLD_LOCAL: the library's names stay out of the process's global scope, where they could
  // take the place of another library's.
  void *bibliotheque = ::dlopen(nom_, RTLD_NOW | RTLD_LOCAL);
  if (!bibliotheque) {
    const char *raison = ::dlerror();
    std::strncpy(raison_, raison ? raison : "", sizeof raison_ - 1);
    return;
  }
  // All or nothing: a half-filled table is never used; the library stays (what was found of it
  // may already have run its initialisers).
  for (std::size_t i = 0; i < nombre_; ++i) {
    void *adresse = ::dlsym(bibliotheque, symboles_[i]);
    if (!adresse) {
      symboleAbsent_ = symboles_[i];
      return;
    }
    table_[i] = adresse;
  }
  charge_.store(true, std::memory_order_release);
}

void *const *TBibliothequeDifferee::TableSiDisponible() noexcept {
  if (!charge_.load(std::memory_order_acquire)) std::call_once(une_, [this] { Charger(); });
  return TableSiChargee();
}

void *const *TBibliothequeDifferee::Table() {
  if (void *const *table = TableSiDisponible()) return table;
  if (symboleAbsent_)
    throw EOSError(QStringLiteral("La fonction %1 est absente de la bibliothèque %2")
                       .arg(QString::fromUtf8(symboleAbsent_), QString::fromUtf8(nom_)),
                   ERROR_PROC_NOT_FOUND);
  throw EOSError(QStringLiteral("La bibliothèque %1 n'a pas pu être chargée : %2")
                     .arg(QString::fromUtf8(nom_), QString::fromUtf8(raison_)),
                 ERROR_MOD_NOT_FOUND);
}

}  // namespace chargement
