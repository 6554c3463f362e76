// The exception of an answer, read back from a peer's bytes. Property: the bytes give a
// serialisable exception or are refused with the framework's exception; nothing else escapes
// and nothing read is leaked.
#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/serialisation/EnregistrementsInterlocuteur.h"
#include "platform/base/Exceptions.h"
#include "serialisation/interlocuteur/Interlocuteur.h"
#include "serialisation/interlocuteur/ServicesProxies.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::InitialiserInterlocuteur();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  static TInterlocuteur *objet =
      Creer<TInterlocuteur>(0, nullptr, nullptr, false, TGUID(), nullptr, false, TGUID(), TGUID());
  static const ComPtr<IInterlocuteur> interlocuteur(static_cast<IInterlocuteur *>(objet));
  try {
    auto e = interlocuteur->DeserialiserException(fuzz::Octets(donnees, taille));
    fuzz::Verifier(e != nullptr, "une exception lue");
    TBytes octets;
    interlocuteur->SerialiserException(e->CommeExceptionPtr(), octets);
  } catch (const Exception &) {
  }
  return 0;
}
