/*
 * Keeps one shared corrector in a static slot that Init fills, TryGet copies out and SetNil
 * empties.
 */
#include "controls/orthographe/I_SpellRichEditDialog.h"

#include "core/objets/ClasseFinalisable.h"

namespace {
ComPtr<ICorrecteurAvance> &ServiceCorrecteurAvance() {
  static ComPtr<ICorrecteurAvance> service;
  return service;
}
}  // namespace

bool TSpellRichEditDialog::TryGet(ComPtr<ICorrecteurAvance> &AService) {
  AService = ServiceCorrecteurAvance();
  return bool(AService);
}

void TSpellRichEditDialog::Init(const ComPtr<ICorrecteurAvance> &AService) {
  // The static's initialiser runs only once, so the finaliser is registered a single time while
  // each call still replaces the service.
  static const bool enregistre = [] {
    TClasseFinalisable::EnregistrerFinalisation(&TSpellRichEditDialog::Finaliser,
                                                cfFinalisationPrecoce);
    return true;
  }();
  (void)enregistre;
  ServiceCorrecteurAvance() = AService;
}

void TSpellRichEditDialog::SetNil() {
  ServiceCorrecteurAvance() = nullptr;
}
