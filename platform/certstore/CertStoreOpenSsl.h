// The OpenSSL side of the certificate-store stand-in, for the platform code that speaks OpenSSL
// (the TLS sessions, the WinHTTP stand-in) and for tests: the opaque handles of CertStore.h as
// OpenSSL objects and back, names as OpenSSL holds them, the trust stores of the chain engine.
// Never included above platform/.
#pragma once
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/certstore/CertStore.h"
#include "platform/crypto/PointeursOpenSsl.h"

namespace certstore {

// An opaque handle is the OpenSSL object itself, seen through a type of our own.
inline X509 *X509De(TCertificatNatif *c) {
  return reinterpret_cast<X509 *>(c);
}
inline X509 *X509De(const TContexteCertificat &c) {
  return X509De(c.Certificat());
}
inline EVP_PKEY *EvpDe(TCleNative *k) {
  return reinterpret_cast<EVP_PKEY *>(k);
}
inline TCertificatNatif *Natif(X509 *c) {
  return reinterpret_cast<TCertificatNatif *>(c);
}
inline TCleNative *Natif(EVP_PKEY *k) {
  return reinterpret_cast<TCleNative *>(k);
}

// A name as text (see NomVersTexte of CertStore.h), and its DER bytes (empty when it cannot be
// encoded).
QString NomVersTexte(const X509_NAME *nom, DWORD typeTexte);
QByteArray NomEncode(const X509_NAME *nom);

// The roots the engine trusts (the machine's "ROOT" store, and the user's for the user engine);
// null when the store cannot be made.
openssl::PtrX509Store NouveauMagasinConfiance(bool machine);
// The untrusted intermediates of the engine (the "CA" stores).
std::vector<openssl::PtrX509> Intermediaires(bool machine);

// The chain status of an OpenSSL verification error (X509_V_ERR_*).
DWORD StatutVerificationX509(int erreurOpenssl);

}  // namespace certstore
