#include "controls/orthographe/I_SpellRichEditDialog.h"

#include "core/objets/ClasseFinalisable.h"

namespace {
ComPtr<ICorrecteurAvance> &Service() {
  static ComPtr<ICorrecteurAvance> service;
  return service;
}
}  // namespace

bool TSpellRichEditDialog::TryGet(ComPtr<ICorrecteurAvance> &AService) {
  AService = Service();
  return bool(AService);
}

void TSpellRichEditDialog::Init(const ComPtr<ICorrecteurAvance> &AService) {
  static const bool enregistre = [] {
    TClasseFinalisable::EnregistrerFinalisation(&TSpellRichEditDialog::Finaliser,
                                                cfFinalisationPrecoce);
    return true;
  }();
  (void)enregistre;
  Service() = AService;
}

void TSpellRichEditDialog::SetNil() {
  Service() = nullptr;
}
