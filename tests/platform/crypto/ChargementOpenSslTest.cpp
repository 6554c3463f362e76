// libcrypto comes into the process with the first call that needs it, not with the program:
// wiping a buffer and releasing nothing never bring it, the first hash does, and libssl stays
// out until a TLS function is called. Its own suite, so that its process has called no OpenSSL
// function before it (the test program does not link OpenSSL).
#include <dlfcn.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <QByteArray>

#include <gtest/gtest.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/crypto/BCrypt.h"

namespace {

bool Chargee(const char *bibliotheque) {
  void *h = ::dlopen(bibliotheque, RTLD_NOW | RTLD_NOLOAD);
  if (h) ::dlclose(h);
  return h != nullptr;
}

TEST(ChargementLibcrypto, LibcryptoNEntreQuAvecLePremierCalcul) {
  ASSERT_FALSE(Chargee("libcrypto.so.3")) << "libcrypto is loaded with the program";

  // What a start does without needing the library: wiping a secret, releasing what was never
  // made, ending a thread's OpenSSL state.
  QByteArray secret(32, '\x5a');
  SecureZeroMemory(secret.data(), static_cast<size_t>(secret.size()));
  EXPECT_EQ(secret, QByteArray(32, '\0'));
  X509_free(nullptr);
  ERR_clear_error();
  OPENSSL_thread_stop();
  EXPECT_FALSE(Chargee("libcrypto.so.3"));

  QByteArray empreinte(32, '\0');
  QByteArray texte("abc");
  ASSERT_EQ(BCryptHash(BCRYPT_SHA256_ALG_HANDLE, nullptr, 0, reinterpret_cast<PUCHAR>(texte.data()),
                       3, reinterpret_cast<PUCHAR>(empreinte.data()), 32),
            STATUS_SUCCESS);
  EXPECT_EQ(empreinte.toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(Chargee("libcrypto.so.3"));
  EXPECT_FALSE(Chargee("libssl.so.3"));
}

}  // namespace
