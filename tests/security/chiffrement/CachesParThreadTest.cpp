#include <thread>

#include <gtest/gtest.h>

#include "core/objets/ClasseFinalisable.h"
#include "platform/base/Exceptions.h"
#include "security/chiffrement/PseudoHandlesBCrypt.h"
#include "security/chiffrement/QvWinCrypt.h"

namespace {

TEST(CachesParThread, chaqueThreadASesHandlesEtLesLibereEnFinissant) {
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
  std::thread([] { TSingletonCacheHandlesBCrypt::Instance().Substituer(BCRYPT_AES_CBC_ALG_HANDLE); }).join();
}

TEST(QvWinCrypt, echecNommeLAppel) {
  HCRYPTPROV h = 0;
  try {
    QvWinCrypt::CryptAcquireContextW(&h, nullptr, nullptr, 1, CRYPT_VERIFYCONTEXT);
    FAIL();
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().startsWith(u"Erreur interne (CryptAcquireContext, 0x8009000A) : ")) << e.Message().toStdString();
  }
}

}  // namespace
