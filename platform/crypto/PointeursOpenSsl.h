// Owners of OpenSSL objects and the one way OpenSSL calls back into our code, for the
// stand-ins built on OpenSSL (platform/crypto, platform/certstore and the platform code that
// speaks OpenSSL beside them). Never included above platform/.
//
// Every object the stand-ins create lives in one of the std::unique_ptr aliases below from the
// call that makes it, so that no early return leaks it. A call that hands ownership to OpenSSL
// (SSL_CTX_set_cert_store, set0/push functions) takes it with release() after the call succeeded.
//
// Every callback given to OpenSSL (client-certificate, password, verification, information
// callbacks...) runs its body through ResultatSansException (platform/base/Frontiere.h): OpenSSL's
// frames are C frames, an exception unwinding through them leaves the library's state half-changed
// (locks held, objects freed twice), so the body's exceptions become the failure answer the
// callback documents.
#pragma once
#include <memory>
#include <type_traits>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace openssl {

// The deleter calling OpenSSL's own free function of the type.
template <auto Liberer>
struct TLiberateur {
  template <class T>
  void operator()(T *p) const noexcept {
    Liberer(p);
  }
};

using PtrX509 = std::unique_ptr<X509, TLiberateur<X509_free>>;
using PtrEvpPkey = std::unique_ptr<EVP_PKEY, TLiberateur<EVP_PKEY_free>>;
using PtrX509Store = std::unique_ptr<X509_STORE, TLiberateur<X509_STORE_free>>;
using PtrX509StoreCtx = std::unique_ptr<X509_STORE_CTX, TLiberateur<X509_STORE_CTX_free>>;
using PtrBio = std::unique_ptr<BIO, TLiberateur<BIO_free_all>>;
using PtrX509Name = std::unique_ptr<X509_NAME, TLiberateur<X509_NAME_free>>;
using PtrEvpPkeyCtx = std::unique_ptr<EVP_PKEY_CTX, TLiberateur<EVP_PKEY_CTX_free>>;
using PtrEvpMdCtx = std::unique_ptr<EVP_MD_CTX, TLiberateur<EVP_MD_CTX_free>>;
using PtrEvpCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, TLiberateur<EVP_CIPHER_CTX_free>>;
using PtrPkcs12 = std::unique_ptr<PKCS12, TLiberateur<PKCS12_free>>;
using PtrAsn1Object = std::unique_ptr<ASN1_OBJECT, TLiberateur<ASN1_OBJECT_free>>;

// A stack of certificates that owns its elements (sk_X509_pop_free is a macro, hence the
// function).
inline void LibererPileX509(STACK_OF(X509) * pile) noexcept {
  sk_X509_pop_free(pile, X509_free);
}
using PtrPileX509 = std::unique_ptr<STACK_OF(X509), TLiberateur<LibererPileX509>>;

// Memory OpenSSL allocated for us (i2d_* output, UTF-8 conversions).
inline void LibererMemoire(void *p) noexcept {
  OPENSSL_free(p);
}
using PtrMemoire = std::unique_ptr<unsigned char, TLiberateur<LibererMemoire>>;

// A reference of our own on an object OpenSSL or another owner holds (X509_up_ref and the like);
// null stays null.
inline PtrX509 Partager(X509 *x) noexcept {
  return PtrX509(x && X509_up_ref(x) == 1 ? x : nullptr);
}
inline PtrEvpPkey Partager(EVP_PKEY *k) noexcept {
  return PtrEvpPkey(k && EVP_PKEY_up_ref(k) == 1 ? k : nullptr);
}

}  // namespace openssl
