/*
 * Checks two Windows cryptography interfaces, the BCrypt functions and the older CryptoAPI,
 * through results a caller depends on: exact bytes, returned sizes and error codes. They keep the
 * state of a cipher in different places. BCryptEncrypt and BCryptDecrypt carry the chaining in the
 * caller's vector buffer, while CryptEncrypt and CryptDecrypt carry it in the key handle until a
 * final call. The order of calls on one vector or one key is therefore part of what each test
 * checks.
 */
#include <QByteArray>

#include <gtest/gtest.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/crypto/BCrypt.h"
#include "platform/crypto/WinCrypt.h"

namespace {

// The non-const data() detaches a shared QByteArray, so what a function writes through the pointer
// does not reach a copy. The pointer holds until the array is resized or destroyed.
PUCHAR U(QByteArray &b) {
  return reinterpret_cast<PUCHAR>(b.data());
}
// For input only: the bytes of a string literal must not be written.
PUCHAR U(const char *s) {
  return reinterpret_cast<PUCHAR>(const_cast<char *>(s));
}

// Owns a symmetric key made of repeated 0x42 bytes, 16 by default, which is the AES-128 length. Do
// not copy it: two objects would destroy the same handle.
struct TCle {
  BCRYPT_KEY_HANDLE h = nullptr;
  explicit TCle(BCRYPT_ALG_HANDLE alg, int taille = 16) {
    QByteArray secret(taille, '\x42');
    EXPECT_EQ(
        BCryptGenerateSymmetricKey(alg, &h, nullptr, 0, U(secret), static_cast<ULONG>(taille), 0),
        STATUS_SUCCESS);
  }
  ~TCle() { BCryptDestroyKey(h); }
};

// Windows updates the vector with the chaining value: ciphering in two calls without padding,
// passing the same vector buffer, gives the bytes of one call on the whole.
TEST(BCrypt, LeVecteurPorteLeChainageDUnAppelALAutre) {
  TCle cle(BCRYPT_AES_CBC_ALG_HANDLE);
  QByteArray clair(64, '\0');
  // Bytes that all differ, so that exchanged or repeated blocks cannot go unnoticed.
  for (int i = 0; i < 64; ++i) clair[i] = static_cast<char>(i);
  QByteArray iv(16, '\x07'), entier(64, '\0'), morceaux(64, '\0');
  ULONG n = 0;
  ASSERT_EQ(BCryptEncrypt(cle.h, U(clair), 64, nullptr, U(iv), 16, U(entier), 64, &n, 0),
            STATUS_SUCCESS);
  // The call on the whole has left its last cipher block in iv, so the starting value has to be
  // put back before the second run.
  iv.fill('\x07');
  ASSERT_EQ(BCryptEncrypt(cle.h, U(clair), 32, nullptr, U(iv), 16, U(morceaux), 32, &n, 0),
            STATUS_SUCCESS);
  // The vector is deliberately not reset: it now holds the last cipher block of the first call,
  // bytes 16 to 31 of morceaux, which chains into byte 32.
  ASSERT_EQ(
      BCryptEncrypt(cle.h, U(clair) + 32, 32, nullptr, U(iv), 16, U(morceaux) + 32, 32, &n, 0),
      STATUS_SUCCESS);
  EXPECT_EQ(morceaux, entier);

  // Deciphering in place, in two calls, chains the same way.
  iv.fill('\x07');
  // Input and output are the same buffer, so each cipher block must be kept before the clear text
  // overwrites it: it is needed to decipher the next one.
  ASSERT_EQ(BCryptDecrypt(cle.h, U(morceaux), 32, nullptr, U(iv), 16, U(morceaux), 32, &n, 0),
            STATUS_SUCCESS);
  ASSERT_EQ(
      BCryptDecrypt(cle.h, U(morceaux) + 32, 32, nullptr, U(iv), 16, U(morceaux) + 32, 32, &n, 0),
      STATUS_SUCCESS);
  EXPECT_EQ(morceaux, clair);
}

TEST(BCrypt, TaillesEtStatutsDErreur) {
  TCle aes(BCRYPT_AES_CBC_ALG_HANDLE);
  QByteArray sortie(64, '\0');
  ULONG n = 0;
  // Size query, then a buffer one byte short.
  EXPECT_EQ(
      BCryptEncrypt(aes.h, U("abc"), 3, nullptr, nullptr, 0, nullptr, 0, &n, BCRYPT_BLOCK_PADDING),
      STATUS_SUCCESS);
  // Padding fills the 3 bytes up to one block of 16.
  EXPECT_EQ(n, 16u);
  EXPECT_EQ(BCryptEncrypt(aes.h, U("abc"), 3, nullptr, nullptr, 0, U(sortie), 15, &n,
                          BCRYPT_BLOCK_PADDING),
            STATUS_BUFFER_TOO_SMALL);
  // Without padding, only whole blocks.
  EXPECT_EQ(BCryptEncrypt(aes.h, U("abc"), 3, nullptr, nullptr, 0, U(sortie), 64, &n, 0),
            STATUS_INVALID_BUFFER_SIZE);
  // A vector of the wrong length.
  QByteArray iv(8, '\0');
  // The vector has 8 bytes where an AES block needs 16.
  EXPECT_EQ(
      BCryptEncrypt(aes.h, U("abc"), 3, nullptr, U(iv), 8, U(sortie), 64, &n, BCRYPT_BLOCK_PADDING),
      STATUS_INVALID_PARAMETER);
  // Bytes that are not a padded message.
  QByteArray bruit(16, '\x5A');
  EXPECT_EQ(BCryptDecrypt(aes.h, U(bruit), 16, nullptr, nullptr, 0, U(sortie), 64, &n,
                          BCRYPT_BLOCK_PADDING),
            STATUS_DATA_ERROR);
  // Keys of lengths the algorithm does not have.
  BCRYPT_KEY_HANDLE h = nullptr;
  // 16 bytes are a good AES key but too short for 3DES, which takes 24 here. The next check passes
  // 15 to AES.
  QByteArray secret(16, 'k');
  EXPECT_EQ(
      BCryptGenerateSymmetricKey(BCRYPT_3DES_CBC_ALG_HANDLE, &h, nullptr, 0, U(secret), 16, 0),
      STATUS_INVALID_PARAMETER);
  EXPECT_EQ(BCryptGenerateSymmetricKey(BCRYPT_AES_CBC_ALG_HANDLE, &h, nullptr, 0, U(secret), 15, 0),
            STATUS_INVALID_PARAMETER);
  // Handles of the wrong kind.
  EXPECT_EQ(BCryptHash(BCRYPT_AES_CBC_ALG_HANDLE, nullptr, 0, U("a"), 1, U(sortie), 16),
            STATUS_INVALID_HANDLE);
  EXPECT_EQ(BCryptEncrypt(nullptr, U("a"), 1, nullptr, nullptr, 0, U(sortie), 64, &n,
                          BCRYPT_BLOCK_PADDING),
            STATUS_INVALID_HANDLE);
  // The algorithm constants are pseudo-handles that no call has opened, so there is nothing to
  // close.
  EXPECT_EQ(BCryptCloseAlgorithmProvider(BCRYPT_SHA1_ALG_HANDLE, 0), STATUS_INVALID_HANDLE);
}

TEST(BCrypt, FournisseursOuvertsEtModeDeChainage) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  EXPECT_EQ(BCryptOpenAlgorithmProvider(&alg, u"RC4", nullptr, 0), STATUS_NOT_FOUND);
  ASSERT_EQ(BCryptOpenAlgorithmProvider(&alg, BCRYPT_AES_ALGORITHM, nullptr, 0), STATUS_SUCCESS);
  // The property value is UTF-16 text and its length is given in bytes, so sizeof counts two per
  // character and includes the terminating zero.
  static const char16_t ecb[] = BCRYPT_CHAIN_MODE_ECB;
  ASSERT_EQ(BCryptSetProperty(alg, BCRYPT_CHAINING_MODE,
                              reinterpret_cast<PUCHAR>(const_cast<char16_t *>(ecb)), sizeof ecb, 0),
            STATUS_SUCCESS);
  {
    // The block around the key destroys it before the provider it was made from is closed.
    TCle cle(alg);
    // In ECB two equal blocks give two equal cipher blocks.
    QByteArray clair(32, 'z'), sortie(32, '\0');
    ULONG n = 0;
    ASSERT_EQ(BCryptEncrypt(cle.h, U(clair), 32, nullptr, nullptr, 0, U(sortie), 32, &n, 0),
              STATUS_SUCCESS);
    EXPECT_EQ(sortie.left(16), sortie.mid(16));
  }
  EXPECT_EQ(BCryptCloseAlgorithmProvider(alg, 0), STATUS_SUCCESS);
}

TEST(CryptoApi, HachageEtContexte) {
  HCRYPTPROV prov = 0;
  ASSERT_TRUE(
      CryptAcquireContextW(&prov, nullptr, MS_ENH_RSA_AES_PROV, PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
  HCRYPTHASH h = 0;
  ASSERT_TRUE(CryptCreateHash(prov, CALG_SHA1, 0, 0, &h));
  ASSERT_TRUE(CryptHashData(h, reinterpret_cast<const Byte *>("abc"), 3, 0));
  DWORD taille = 0;
  // A null buffer asks only for the size, 20 bytes for SHA-1, and does not finish the hash.
  // Reading the value below does.
  ASSERT_TRUE(CryptGetHashParam(h, HP_HASHVAL, nullptr, &taille, 0));
  EXPECT_EQ(taille, 20u);
  QByteArray valeur(20, '\0');
  ASSERT_TRUE(
      CryptGetHashParam(h, HP_HASHVAL, reinterpret_cast<Byte *>(valeur.data()), &taille, 0));
  EXPECT_EQ(valeur.toHex(), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // A finished hash takes no more data.
  EXPECT_FALSE(CryptHashData(h, reinterpret_cast<const Byte *>("d"), 1, 0));
  EXPECT_EQ(GetLastError(), NTE_BAD_HASH);
  EXPECT_TRUE(CryptDestroyHash(h));

  // CALG_AES_128 is a cipher, not a hash.
  EXPECT_FALSE(CryptCreateHash(prov, CALG_AES_128, 0, 0, &h));
  EXPECT_EQ(GetLastError(), NTE_BAD_ALGID);
  QByteArray a(32, '\0'), b(32, '\0');
  ASSERT_TRUE(CryptGenRandom(prov, 32, reinterpret_cast<Byte *>(a.data())));
  ASSERT_TRUE(CryptGenRandom(prov, 32, reinterpret_cast<Byte *>(b.data())));
  // Two draws of 32 random bytes are equal with a chance of 1 in 2^256, so equality means the
  // generator is not working.
  EXPECT_NE(a, b);
  EXPECT_TRUE(CryptReleaseContext(prov, 0));

  // Key containers do not exist here.
  EXPECT_FALSE(CryptAcquireContextW(&prov, u"conteneur", nullptr, PROV_RSA_AES, 0));
  EXPECT_EQ(GetLastError(), NTE_KEYSET_NOT_DEF);
}

}  // namespace

namespace {

// Builds a plain-text key blob: an 8-byte header, the key length on 4 bytes, then the key. For 16
// bytes of key that makes 28 in all. The algorithm and the length are independent, so that a test
// can make them disagree.
QByteArray Blob(ALG_ID alg, int longueur) {
  QByteArray b;
  const BLOBHEADER e{PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, alg};
  b.append(reinterpret_cast<const char *>(&e), sizeof e);
  const DWORD l = static_cast<DWORD>(longueur);
  b.append(reinterpret_cast<const char *>(&l), 4);
  b.append(QByteArray(longueur, '\x33'));
  return b;
}

TEST(CryptoApi, ClesImporteesEtChiffrementEnPlace) {
  HCRYPTPROV prov = 0;
  ASSERT_TRUE(
      CryptAcquireContextW(&prov, nullptr, MS_ENH_RSA_AES_PROV, PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
  struct Refus {
    QByteArray blob;
    DWORD erreur;
  };
  QByteArray mauvaiseVersion = Blob(CALG_AES_128, 16);
  // Byte 1 of the header is the version, and CUR_BLOB_VERSION is 2.
  mauvaiseVersion[1] = 3;
  // One fault per blob, each with its own error: 24 bytes for AES-128, 16 for 3DES, a hash instead
  // of a cipher, the wrong version, and a blob cut at 20 bytes, which leaves 8 of the 16 key bytes
  // it announces.
  const Refus refus[] = {{Blob(CALG_AES_128, 24), NTE_BAD_LEN},
                         {Blob(CALG_3DES, 16), NTE_BAD_LEN},
                         {Blob(CALG_SHA1, 20), NTE_BAD_ALGID},
                         {mauvaiseVersion, NTE_BAD_VER},
                         {Blob(CALG_AES_128, 16).left(20), NTE_BAD_DATA}};
  for (const Refus &r : refus) {
    HCRYPTKEY k = 0;
    EXPECT_FALSE(CryptImportKey(prov, reinterpret_cast<const Byte *>(r.blob.constData()),
                                static_cast<DWORD>(r.blob.size()), 0, CRYPT_EXPORTABLE, &k));
    EXPECT_EQ(GetLastError(), r.erreur);
  }

  const QByteArray blob = Blob(CALG_AES_256, 32);
  HCRYPTKEY cle = 0;
  ASSERT_TRUE(CryptImportKey(prov, reinterpret_cast<const Byte *>(blob.constData()),
                             static_cast<DWORD>(blob.size()), 0, CRYPT_EXPORTABLE, &cle));
  QByteArray clair(40, 'c');
  QByteArray tampon = clair;
  // Ciphering is done in place, so the buffer needs room for the padding: 40 bytes grow to 48.
  tampon.resize(48);
  DWORD n = 40;
  // The buffer is declared as 40 bytes, too few for the 48 needed. The refusal has to leave the
  // clear text alone, since the next call ciphers the same buffer.
  EXPECT_FALSE(CryptEncrypt(cle, 0, 1, 0, reinterpret_cast<Byte *>(tampon.data()), &n, 40));
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  EXPECT_EQ(n, 48u);
  // The refused call replaced n with the size needed, so the input length has to be set again.
  n = 40;
  ASSERT_TRUE(CryptEncrypt(cle, 0, 1, 0, reinterpret_cast<Byte *>(tampon.data()), &n, 48));
  EXPECT_EQ(n, 48u);

  // Calls without Final on whole blocks carry the chaining on: in three calls, the bytes of one.
  QByteArray morceaux = clair;
  morceaux.resize(48);
  // 8 bytes are not a whole block, which only a final call may receive. This refusal must not
  // disturb the chaining either, or the comparison below would fail.
  n = 8;
  EXPECT_FALSE(CryptEncrypt(cle, 0, 0, 0, reinterpret_cast<Byte *>(morceaux.data()), &n, 16));
  EXPECT_EQ(GetLastError(), NTE_BAD_LEN);
  n = 16;
  ASSERT_TRUE(CryptEncrypt(cle, 0, 0, 0, reinterpret_cast<Byte *>(morceaux.data()), &n, 16));
  n = 16;
  ASSERT_TRUE(CryptEncrypt(cle, 0, 0, 0, reinterpret_cast<Byte *>(morceaux.data()) + 16, &n, 16));
  // The last 8 of the 40 bytes. The final call pads them to 16, for 48 in all.
  n = 8;
  ASSERT_TRUE(CryptEncrypt(cle, 0, 1, 0, reinterpret_cast<Byte *>(morceaux.data()) + 32, &n, 16));
  EXPECT_EQ(n, 16u);
  EXPECT_EQ(morceaux, tampon);

  // Final calls start over from the vector.
  QByteArray relu = tampon;
  n = 48;
  // n goes in as 48 and comes back as 40, the length without padding.
  ASSERT_TRUE(CryptDecrypt(cle, 0, 1, 0, reinterpret_cast<Byte *>(relu.data()), &n));
  EXPECT_EQ(relu.left(static_cast<int>(n)), clair);
  QByteArray bruit(16, '\x11');
  n = 16;
  EXPECT_FALSE(CryptDecrypt(cle, 0, 1, 0, reinterpret_cast<Byte *>(bruit.data()), &n));
  EXPECT_EQ(GetLastError(), NTE_BAD_DATA);

  // The key goes before the context it was imported into.
  EXPECT_TRUE(CryptDestroyKey(cle));
  EXPECT_TRUE(CryptReleaseContext(prov, 0));
}

}  // namespace
