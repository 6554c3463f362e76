#include <thread>

#include <gtest/gtest.h>

#include "core/objets/ClasseFinalisable.h"
#include "core/objets/RestrictionsApiWindows.h"
#include "platform/base/Exceptions.h"
#include "security/chiffrement/ExceptionChiffrement.h"
#include "security/chiffrement/Hachage.h"
#include "security/chiffrement/PseudoHandlesBCrypt.h"
#include "security/chiffrement/QvBCrypt.h"
#include "security/chiffrement/QvWinCrypt.h"

namespace {

TEST(CachesParThread, ChaqueThreadASesHandlesEtLesLibereEnFinissant) {
  HCRYPTPROV principal = TSingletonFournisseurCryptoMS::GetContexte();
  EXPECT_EQ(TSingletonFournisseurCryptoMS::GetContexte(), principal);

  HCRYPTPROV autre = 0;
  bool cacheAvant = false, cacheApres = true;
  std::thread t([&] {
    autre = TSingletonFournisseurCryptoMS::GetContexte();
    TSingletonCacheHandlesBCrypt::Instance().Substituer(BCRYPT_SHA1_ALG_HANDLE);
    cacheAvant = TSingletonCacheHandlesBCrypt::Existe();
    TClasseFinalisable::FinaliserTout(cfFinalisationThread);
    cacheApres = TSingletonCacheHandlesBCrypt::Existe();
  });
  t.join();
  EXPECT_NE(autre, 0u);
  EXPECT_NE(autre, principal);
  EXPECT_TRUE(cacheAvant);
  EXPECT_FALSE(cacheApres);
  // The main thread's provider was not touched by the other thread's finalizers.
  HCRYPTHASH h = 0;
  QvWinCrypt::CryptCreateHash(principal, CALG_SHA_256, 0, 0, &h);
  CryptDestroyHash(h);

  // A thread that never runs its finalizers does not leak them either (checked by the leak
  // sanitizer at exit).
  std::thread([] {
    TSingletonCacheHandlesBCrypt::Instance().Substituer(BCRYPT_AES_CBC_ALG_HANDLE);
  }).join();
}

TEST(QvWinCrypt, EchecNommeLAppel) {
  HCRYPTPROV h = 0;
  try {
    QvWinCrypt::CryptAcquireContextW(&h, nullptr, nullptr, 1, CRYPT_VERIFYCONTEXT);
    FAIL();
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().startsWith(u"Erreur interne (CryptAcquireContext, 0x8009000A) : "))
        << e.Message().toStdString();
  }
}

TEST(QvBCrypt, ChiffrementSansTampon) {
  uint8_t cle[16] = {};
  BCRYPT_KEY_HANDLE k = nullptr;
  QvBCrypt::BCryptGenerateSymmetricKey(BCRYPT_AES_CBC_ALG_HANDLE, &k, nullptr, 0, cle, sizeof cle,
                                       0);
  uint8_t iv[16] = {}, sortie[32];
  ULONG obtenu = 0;
  // An empty message needs no buffer: one block of padding.
  QvBCrypt::BCryptEncrypt(k, nullptr, 0, nullptr, iv, sizeof iv, sortie, sizeof sortie, &obtenu,
                          BCRYPT_BLOCK_PADDING);
  EXPECT_EQ(obtenu, 16u);
  // A length without a buffer is refused, never read from elsewhere.
  EXPECT_THROW(QvBCrypt::BCryptEncrypt(k, nullptr, 16, nullptr, iv, sizeof iv, sortie,
                                       sizeof sortie, &obtenu, BCRYPT_BLOCK_PADDING),
               EExceptionChiffrement);
  BCryptDestroyKey(k);
}

}  // namespace

namespace {

// On a system without pseudo-handles nor the one-call hash (Windows 7), hashing and ciphering
// go through the calling thread's real handles and hash objects, with the same results. The
// record is evaluated once per process, so this runs in a child process of its own.
TEST(CachesParThread, SystemeSansPseudoHandles) {
  const QByteArray attenduSha256 = CalculerEmpreinte(BCRYPT_SHA256_ALG_HANDLE, QByteArray("abc"));
  EXPECT_EXIT(
      {
        TypeSystemeHote windows7;
        windows7.Version = 61;
        windows7.Build = 7601;
        EvaluerRestrictionsApiWindows(windows7);
        bool ok = RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt &&
                  RestrictionsApiWindows().SansBCryptHash;
        ok = ok &&
             SubstituerPseudoHandleBCrypt(BCRYPT_SHA256_ALG_HANDLE) != BCRYPT_SHA256_ALG_HANDLE;
        ok = ok && TSingletonCacheHandlesBCrypt::Existe();
        ok = ok && CalculerEmpreinte(BCRYPT_SHA256_ALG_HANDLE, QByteArray("abc")) == attenduSha256;
        TClasseFinalisable::FinaliserTout(cfFinalisationThread);
        ok = ok && !TSingletonCacheHandlesBCrypt::Existe();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
