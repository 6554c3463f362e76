// TLS server context (SChannel stand-in over memory buffers) fed hostile client records, with
// and without asking for a client certificate.
// Property (see NourrirContexte): bytes no real client produced never complete the handshake
// nor give clear data; a failure raises Exception and leaves the context abandoned.
#include "fuzz/securite/EnvironnementTls.h"

namespace {
ComPtr<IInfoIdentificationTLS> GSimple, GMutuelle;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::PkiTls();
  fuzz::EcrireGrainesSiDemande([](const QString &d) { fuzz::EcrireGrainesTls(d, false); });
  GSimple = fuzz::IdentificationServeur(false);
  GMutuelle = fuzz::IdentificationServeur(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  fuzz::NourrirContexte(fuzz::NouveauContexte((donnees[0] & 1) ? GMutuelle : GSimple), donnees,
                        taille);
  return 0;
}
