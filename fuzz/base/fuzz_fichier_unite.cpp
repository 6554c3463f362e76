// The unit files of the services (read by the service manager layer and its simulator).
// Property: reading raises only Exception; a file that reads is written and reads back with the
// same values; a service definition that reads is written (when it can be) and reads back equal,
// and its command line splits or is refused with an Exception.
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"
#include "platform/scm/unites/FichierUnite.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QByteArray octets(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
  TFichierUnite fichier;
  try {
    fichier = TFichierUnite::Lire(octets);
  } catch (const Exception &) {
    return 0;
  }
  const QByteArray ecrit = fichier.Ecrire();
  try {
    const TFichierUnite relu = TFichierUnite::Lire(ecrit);
    fuzz::Verifier(relu.Ecrire() == ecrit, "un fichier d'unité écrit se relit égal",
                   QString::fromUtf8(ecrit));
  } catch (const Exception &e) {
    fuzz::Violation("un fichier d'unité écrit se relit",
                    e.Message() + u'\n' + QString::fromUtf8(ecrit));
  }
  TDefinitionService definition;
  try {
    definition = TDefinitionService::DepuisFichier(fichier);
  } catch (const Exception &) {
    return 0;
  }
  QByteArray texte;
  try {
    texte = definition.EnFichier().Ecrire();
  } catch (const Exception &) {
    return 0;  // a value it may not write again (a control character, say)
  }
  try {
    fuzz::Verifier(TDefinitionService::DepuisFichier(TFichierUnite::Lire(texte)) == definition,
                   "une définition écrite se relit égale", QString::fromUtf8(texte));
  } catch (const Exception &e) {
    fuzz::Violation("une définition écrite se relit",
                    e.Message() + u'\n' + QString::fromUtf8(texte));
  }
  return 0;
}
