// Routing information from a peer. Property: it is read or refused with the routing format
// error, never allocating beyond what the bytes can carry; what is read writes back to bytes
// that read back to the same entries.
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"
#include "serialisation/interlocuteur/InfoRoutage.h"
#include "serialisation/interlocuteur/TramesInterlocuteur.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant lu;
  try {
    lu = LireInfoRoutage(fuzz::Octets(donnees, taille));
  } catch (const EExceptionMauvaisFormatInfoRoutage &) {
    return 0;
  }
  const TBytes reecrit = EcrireInfoRoutage(lu);
  // A step's name is text: each byte that is not UTF-8 reads as U+FFFD, three bytes when
  // written back, so a rewrite may grow up to three times, never more.
  fuzz::Verifier(reecrit.size() <= 3 * static_cast<qsizetype>(taille), "réécriture bornée");
  const auto relu = LireInfoRoutage(reecrit);
  fuzz::Verifier(relu.InfoConnectes.size() == lu.InfoConnectes.size(), "relecture identique");
  fuzz::Verifier(EcrireInfoRoutage(relu) == reecrit, "écriture stable");
  return 0;
}
