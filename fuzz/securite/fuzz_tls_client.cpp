// TLS client context (SChannel stand-in over memory buffers) fed hostile server records: the
// ClientHello is sent, then the fuzzer's bytes come back as the server's.
// Property (see NourrirContexte): bytes no real server produced never complete the handshake
// nor give clear data; a failure raises Exception and leaves the context abandoned.
#include "fuzz/securite/EnvironnementTls.h"

namespace {
ComPtr<IInfoIdentificationTLS> GSansCertificat, GAvecCertificat;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::PkiTls();
  fuzz::EcrireGrainesSiDemande([](const QString &d) { fuzz::EcrireGrainesTls(d, true); });
  GSansCertificat = fuzz::IdentificationClient(false);
  GAvecCertificat = fuzz::IdentificationClient(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  const ComPtr<IContexteSecuriteTLS> c =
      fuzz::NouveauContexte((donnees[0] & 1) ? GAvecCertificat : GSansCertificat);
  TBytes clientHello;
  c->LireDonneesAEnvoyer(clientHello);
  fuzz::NourrirContexte(c, donnees, taille);
  return 0;
}
