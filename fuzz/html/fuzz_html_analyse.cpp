// The HTML subset's parser alone: any text becomes a tree, never an exception nor a crash.
// Properties: those of fuzz/ProprietesArbreHtml.h. Without layout and painting it runs hundreds
// of times faster than the html target, so it reaches the inputs in the numbers a parser needs.
#include "fuzz/html/ProprietesArbreHtml.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::InitialiserHtml();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  THtmlDocument d;
  fuzz::VerifierAnalyseHtml(d, fuzz::Texte(donnees, taille), taille);
  return 0;
}
