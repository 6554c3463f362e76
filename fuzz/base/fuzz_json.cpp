// JSON reader (TJSONUtilitaire::Parse) and writer (ToStr).
// Property: an object that reads is written (a non-empty text) and that text reads back to an
// equal object, members in the same order.
#include <nlohmann/json.hpp>

#include "core/parametres/JSONUtilitaire.h"
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString texte = fuzz::Texte(donnees, taille);
  const std::unique_ptr<TJSONObject> objet = TJSONUtilitaire::Parse(texte);
  if (!objet) return 0;
  fuzz::Verifier(objet->is_object(), "Parse ne donne qu'un objet");
  const QString ecrit = TJSONUtilitaire::ToStr(objet.get());
  fuzz::Verifier(!ecrit.isEmpty(), "un objet lu s'écrit", texte);
  const std::unique_ptr<TJSONObject> relu = TJSONUtilitaire::Parse(ecrit);
  fuzz::Verifier(relu != nullptr, "le texte écrit se relit", ecrit);
  fuzz::Verifier(*relu == *objet, "le texte écrit se relit égal",
                 texte + QStringLiteral("\n---\n") + ecrit);
  fuzz::Verifier(TJSONUtilitaire::ToStr(relu.get()) == ecrit,
                 "écrire deux fois donne le même texte", ecrit);
  return 0;
}
