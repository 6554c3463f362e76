// Translation dictionary read from a language module's "CHAINES" text (the fuzzer's bytes are
// the English text; French, the development language, comes from the program's own strings).
// Property: reading either succeeds or raises Exception; once read, the dictionary has the
// module's language then French, and its two indexes agree: every resource string of the
// program gives the same text by its key and by its identifier.
#include <memory>

#include "core/texte/LigneDeCommande.h"
#include "core/texte/Traceur.h"
#include "core/traduction/DictionnaireTraductions.h"
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("fuzz_dictionnaire")});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  auto module = std::make_shared<TModuleLangues>();
  module->Version = TypeVersion{1, 0, 0, 0};
  module->Chaines.emplace_back(uint16_t{1033}, fuzz::Octets(donnees, taille));
  ComPtr<IDictionnaireTraductions> d;
  try {
    d = CreerInterface<IDictionnaireTraductions, TDictionnaireTraductions>(
        TypeHandleModule(module));
  } catch (const Exception &) {
    return 0;
  }
  fuzz::Verifier(d->GetLangues() == TypeIdsLangues{1033, IdLangueDeveloppement},
                 "les langues sont celles du module puis le français");
  fuzz::Verifier(d->EstCharge(), "un dictionnaire lu est chargé");
  for (const TResourceString *rs : ToutesChainesRessource()) {
    const QString parCle = d->TraductionParCle(QString::fromLatin1(rs->Name()));
    const QString parId = d->TraductionParRessource(rs->Id());
    fuzz::Verifier(parCle == parId, "la clé et l'identifiant donnent le même texte",
                   QString::fromLatin1(rs->Name()) + QStringLiteral(": ") + parCle +
                       QStringLiteral(" / ") + parId);
  }
  return 0;
}
