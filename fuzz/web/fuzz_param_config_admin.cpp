// The administration parameter string, the second argument of an elevated run.
// Property: reading raises only Exception; a record that reads is written and reads back equal.
#include "fuzz/EnvironnementFuzz.h"
#include "launcher/autresapplications/Type_ParamConfigAdminWindows.h"
#include "platform/base/Exceptions.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString texte = fuzz::Texte(donnees, taille);
  TypeParamConfigAdminWindows lu;
  try {
    lu = TypeParamConfigAdminWindows(texte);
  } catch (const Exception &) {
    return 0;
  }
  const QString ecrit = static_cast<QString>(lu);
  try {
    fuzz::Verifier(TypeParamConfigAdminWindows(ecrit) == lu, "un paramètre lu se relit égal",
                   texte + QStringLiteral("\n---\n") + ecrit);
  } catch (const Exception &e) {
    fuzz::Violation("un paramètre écrit se relit", e.Message() + u'\n' + ecrit);
  }
  return 0;
}
