// Key operations: signature and verification of a digest, public-key encryption and private-key
// decryption, with RSA and EC keys.
#include "platform/certstore/CertStore.h"

#include <algorithm>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/certstore/CertStoreOpenSsl.h"

namespace certstore {

namespace {
// Matching ignores case but is otherwise exact: "sha256" finds SHA-256, while "SHA-256" with its
// dash gives null. Callers must treat null as a failure before handing it to OpenSSL.
const EVP_MD *Digest(const QString &algorithme) {
  const QString a = algorithme.toUpper();
  if (a == QLatin1String("SHA1")) return EVP_sha1();
  if (a == QLatin1String("SHA256")) return EVP_sha256();
  if (a == QLatin1String("SHA384")) return EVP_sha384();
  if (a == QLatin1String("SHA512")) return EVP_sha512();
  if (a == QLatin1String("MD5")) return EVP_md5();
  return nullptr;
}

// Must run after the context's init call, since OpenSSL refuses padding settings on a context with
// no operation chosen. A key that is not plain RSA has no padding to set, so it succeeds without
// looking at `r`.
bool Preparer(EVP_PKEY_CTX *ctx, const TRembourrage &r) {
  if (EVP_PKEY_get_base_id(EVP_PKEY_CTX_get0_pkey(ctx)) != EVP_PKEY_RSA) return true;
  if (r.Mode == BCRYPT_PAD_OAEP) {
    const EVP_MD *md = Digest(r.AlgorithmeOaep);
    if (!md || EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx, md) <= 0)
      return false;
    if (!r.EtiquetteOaep.isEmpty()) {
      // The context frees its label with OpenSSL's allocator, so it needs a copy from that
      // allocator, not the array's own buffer. Until the call succeeds the copy still belongs to
      // `l`, which frees it on the failure path.
      openssl::PtrMemoire l(static_cast<unsigned char *>(
          OPENSSL_memdup(r.EtiquetteOaep.constData(), r.EtiquetteOaep.size())));
      if (!l || EVP_PKEY_CTX_set0_rsa_oaep_label(ctx, l.get(), r.EtiquetteOaep.size()) <= 0)
        return false;
      l.release();  // the context owns the label now
    }
    return true;
  }
  // Any mode other than OAEP and none ends up as PKCS #1 v1.5. Without padding, the data to
  // encrypt must be exactly as long as the modulus: 256 bytes for a 2048-bit key.
  return EVP_PKEY_CTX_set_rsa_padding(
             ctx, r.Mode == BCRYPT_PAD_NONE ? RSA_NO_PADDING : RSA_PKCS1_PADDING) > 0;
}

// Returns false in every case so that callers can fail in one statement. The queue is emptied
// because errors left on the thread would mislead later OpenSSL calls that inspect it.
bool Echec(DWORD code) {
  ERR_clear_error();
  SetLastError(code);
  return false;
}

// OpenSSL's two-step calls (EVP_PKEY_sign, EVP_PKEY_encrypt): the first gives the size of the
// result, the second writes it. A failure leaves the result empty.
using TAppelDeuxTemps = int (*)(EVP_PKEY_CTX *, unsigned char *, size_t *, const unsigned char *,
                                size_t);
bool ProduireEnDeuxTemps(EVP_PKEY_CTX *ctx, TAppelDeuxTemps appel, const QByteArray &entree,
                         QByteArray &sortie) {
  const auto *in = reinterpret_cast<const unsigned char *>(entree.constData());
  const auto taille = static_cast<size_t>(entree.size());
  size_t n = 0;
  bool ok = appel(ctx, nullptr, &n, in, taille) > 0;
  if (ok) {
    // The first size is only an upper bound. The second call reads `n` as the room available and
    // overwrites it with the length written: a P-256 signature may announce 72 bytes and use 70,
    // hence the final trim.
    sortie.resize(static_cast<qsizetype>(n));
    ok = appel(ctx, reinterpret_cast<unsigned char *>(sortie.data()), &n, in, taille) > 0;
  }
  if (ok)
    sortie.resize(static_cast<qsizetype>(n));
  else
    sortie.clear();
  return ok;
}
}  // namespace

// Nothing is hashed here: `empreinte` is already the digest, and its length must match the
// algorithm, so 20 bytes announced as SHA256 fail. `signature` is cleared before the digest is
// read, so the two must not be the same array.
bool SignerEmpreinte(TCleNative *cleNative, const QByteArray &empreinte, const QString &algorithme,
                     QByteArray &signature) {
  EVP_PKEY *cle = EvpDe(cleNative);
  signature.clear();
  const EVP_MD *md = Digest(algorithme);
  if (!cle || !md) return Echec(!cle ? NTE_BAD_KEYSET : NTE_BAD_DATA);
  const openssl::PtrEvpPkeyCtx possede(EVP_PKEY_CTX_new(cle, nullptr));
  EVP_PKEY_CTX *ctx = possede.get();
  const bool ok = ctx && EVP_PKEY_sign_init(ctx) > 0 && Preparer(ctx, {}) &&
                  EVP_PKEY_CTX_set_signature_md(ctx, md) > 0 &&
                  ProduireEnDeuxTemps(ctx, EVP_PKEY_sign, empreinte, signature);
  if (!ok) {
    signature.clear();
    return Echec(NTE_BAD_DATA);
  }
  return true;
}

bool VerifierEmpreinte(TCleNative *cleNative, const QByteArray &empreinte,
                       const QString &algorithme, const QByteArray &signature) {
  EVP_PKEY *cle = EvpDe(cleNative);
  const EVP_MD *md = Digest(algorithme);
  if (!cle || !md) return Echec(!cle ? NTE_BAD_KEYSET : NTE_BAD_DATA);
  const openssl::PtrEvpPkeyCtx possede(EVP_PKEY_CTX_new(cle, nullptr));
  EVP_PKEY_CTX *ctx = possede.get();
  // EVP_PKEY_verify gives 0 for a mismatch and a negative value for an error, hence the test
  // against 1. Both, like a failed setup, are reported as NTE_BAD_SIGNATURE.
  const bool ok =
      ctx && EVP_PKEY_verify_init(ctx) > 0 && Preparer(ctx, {}) &&
      EVP_PKEY_CTX_set_signature_md(ctx, md) > 0 &&
      EVP_PKEY_verify(
          ctx, reinterpret_cast<const unsigned char *>(signature.constData()), signature.size(),
          reinterpret_cast<const unsigned char *>(empreinte.constData()), empreinte.size()) == 1;
  return ok ? true : Echec(NTE_BAD_SIGNATURE);
}

// The padding limits the input: a 2048-bit key with OAEP and SHA-256 takes at most 256 - 2*32 - 2
// = 190 bytes, and more fails with NTE_BAD_DATA. So does an EC key, for which OpenSSL has no
// encryption operation.
bool ChiffrerClePublique(TCleNative *cleNative, const QByteArray &donnees,
                         const TRembourrage &rembourrage, QByteArray &sortie) {
  EVP_PKEY *cle = EvpDe(cleNative);
  sortie.clear();
  if (!cle) return Echec(NTE_BAD_KEYSET);
  const openssl::PtrEvpPkeyCtx possede(EVP_PKEY_CTX_new(cle, nullptr));
  EVP_PKEY_CTX *ctx = possede.get();
  const bool ok = ctx && EVP_PKEY_encrypt_init(ctx) > 0 && Preparer(ctx, rembourrage) &&
                  ProduireEnDeuxTemps(ctx, EVP_PKEY_encrypt, donnees, sortie);
  if (!ok) {
    sortie.clear();
    return Echec(NTE_BAD_DATA);
  }
  return true;
}

bool DechiffrerClePrivee(TCleNative *cleNative, const QByteArray &donnees,
                         const TRembourrage &rembourrage, QByteArray &sortie) {
  EVP_PKEY *cle = EvpDe(cleNative);
  sortie.clear();
  if (!cle) return Echec(NTE_BAD_KEYSET);
  const openssl::PtrEvpPkeyCtx possede(EVP_PKEY_CTX_new(cle, nullptr));
  EVP_PKEY_CTX *ctx = possede.get();
  // A single call suffices here because the room is known beforehand: an RSA plaintext is never
  // longer than the modulus. `n` goes in as that room and comes back as the real length.
  size_t n = static_cast<size_t>(std::max<int>(donnees.size(), EVP_PKEY_get_size(cle)));
  sortie.resize(static_cast<qsizetype>(n));
  const bool ok = ctx && EVP_PKEY_decrypt_init(ctx) > 0 && Preparer(ctx, rembourrage) &&
                  EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char *>(sortie.data()), &n,
                                   reinterpret_cast<const unsigned char *>(donnees.constData()),
                                   donnees.size()) > 0;
  if (!ok) {
    sortie.clear();
    return Echec(NTE_BAD_DATA);
  }
  // Cuts off the unused room. An empty plaintext is a valid result, so callers must rely on the
  // returned value rather than on `sortie` being empty.
  sortie.resize(static_cast<qsizetype>(n));
  return true;
}

}  // namespace certstore
