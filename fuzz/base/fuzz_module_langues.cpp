// Language module read from its bytes (TModuleLangues::Analyser).
// Property: a module that reads is written back in its format (signature, version, one
// "[CHAINES n]" section per language with its text) and reads back equal; its languages are
// those of its texts, in file order, each text found by its language.
#include "core/traduction/ModuleDeRessources.h"
#include "fuzz/EnvironnementFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  TModuleLangues m;
  uint32_t erreur = 0;
  if (!TModuleLangues::Analyser(fuzz::Octets(donnees, taille), m, erreur)) {
    fuzz::Verifier(erreur == 193 || erreur == 1813, "un refus donne 193 ou 1813",
                   QString::number(erreur));
    return 0;
  }
  fuzz::Verifier(!m.Version.Numeros.empty(), "un module lu a une version");
  const std::vector<uint16_t> langues = m.Langues();
  fuzz::Verifier(langues.size() == m.Chaines.size(), "une langue par texte");
  for (size_t i = 0; i < langues.size(); ++i) {
    fuzz::Verifier(langues[i] == m.Chaines[i].first, "les langues dans l'ordre du fichier");
    for (size_t j = 0; j < i; ++j)
      fuzz::Verifier(langues[j] != langues[i], "une langue n'a qu'un texte");
    QByteArray texte;
    fuzz::Verifier(m.ChercherChaines(langues[i], texte) && texte == m.Chaines[i].second,
                   "le texte d'une langue se retrouve par sa langue");
  }

  QByteArray reecrit = "VELMO-MODULE-LANGUES\nVersion=" + m.Version.EnChaine().toUtf8() + '\n';
  for (const auto &[langue, texte] : m.Chaines)
    reecrit += "[CHAINES " + QByteArray::number(langue) + "]\n" + texte;
  TModuleLangues relu;
  fuzz::Verifier(TModuleLangues::Analyser(reecrit, relu, erreur), "le module réécrit se relit",
                 QString::fromUtf8(reecrit));
  fuzz::Verifier(relu.Version.Numeros == m.Version.Numeros, "même version",
                 QString::fromUtf8(reecrit));
  fuzz::Verifier(relu.Chaines == m.Chaines, "mêmes textes par langue", QString::fromUtf8(reecrit));
  return 0;
}
