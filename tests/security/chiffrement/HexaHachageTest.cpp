/*
 * Checks hexadecimal conversion, digest computation and the replacement of BCrypt pseudo-handles
 * by real ones. Expected values are mostly literals, and the hex helpers turn digests into
 * comparable text, so a fault in the hex writer also shows up as digest failures. The stream and
 * UTF-8 tests instead take their reference from the one-shot digest call, which the table of
 * reference digests checks first. Failures are verified down to the exact message, so rewording
 * one in the production code breaks these tests.
 */
#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "security/chiffrement/ExceptionChiffrement.h"
#include "security/chiffrement/Hachage.h"
#include "security/chiffrement/Hexa.h"
#include "security/chiffrement/PseudoHandlesBCrypt.h"
#include "tests/support/TestEnv.h"

namespace {

// Takes int so that values above 0x7F need no cast at the call; each is narrowed to its low byte.
// Appending one by one keeps zero bytes, which a C string literal would end on.
QByteArray Octets(std::initializer_list<int> valeurs) {
  QByteArray r;
  for (int v : valeurs) r.append(static_cast<char>(v));
  return r;
}

TEST(Hexa, EcritEtRelitDansLesDeuxCasses) {
  const QByteArray octets = Octets({0x00, 0x0F, 0xA5, 0xFF, 0x3C});
  EXPECT_EQ(OctetsEnHexa(octets, true), u"000FA5FF3C");
  EXPECT_EQ(OctetsEnHexa(octets, false), u"000fa5ff3c");
  for (bool maj : {true, false}) {
    QByteArray relu;
    ASSERT_TRUE(TryHexaEnOctets(OctetsEnHexa(octets, maj), relu));
    EXPECT_EQ(relu, octets);
  }
  // Mixed case is read too.
  EXPECT_EQ(HexaEnOctets(u"aBcD"), Octets({0xAB, 0xCD}));
}

TEST(Hexa, RefuseLesTextesMalFormes) {
  struct Cas {
    const char16_t *texte;
    // Bytes wanted, not digits: the text must hold exactly twice as many, so 2 needs four digits
    // and both "ABC" and "ABCDE" fail. Empty text is refused even though its length agrees with 0.
    int nombre;
  };
  const Cas cas[] = {
      {u"ABC", 2},    // three digits for two bytes
      {u"ABCDE", 2},  // too long
      {u"", 0},       // nothing to read
      {u"0G", 1},     // not a digit
      {u"1 ", 1},     // blank
      {u"é0", 1},     // non-ASCII letter
      {u"-1", 1},
  };
  for (const Cas &c : cas) {
    // Four bytes are enough because the largest count in the table is 2.
    uint8_t dst[4] = {};
    EXPECT_FALSE(TryHexaEnOctets(QStringView(c.texte), dst, c.nombre))
        << QString::fromUtf16(c.texte).toStdString();
  }
  try {
    HexaEnOctets(u"ABC");
    FAIL() << "no exception";
  } catch (const EConvertError &e) {
    EXPECT_EQ(e.Message(), u"Valeur héxadécimale incorrecte");
  }
}

TEST(ExceptionChiffrement, PorteLeMessageDEchec) {
  const EExceptionChiffrement e = ExceptionEchecChiffrement();
  EXPECT_EQ(e.Message(), u"Échec de l'opération de chiffrement");
  EXPECT_STREQ(e.ClassName(), "EExceptionChiffrement");
}

// Digests of well-known inputs, computed independently of this code (RFC 1321, FIPS 180).
TEST(Hachage, EmpreintesDeReference) {
  struct Cas {
    BCRYPT_ALG_HANDLE alg;
    const char *entree;
    const char16_t *attendu;
  };
  const Cas cas[] = {
      {BCRYPT_MD5_ALG_HANDLE, "", u"D41D8CD98F00B204E9800998ECF8427E"},
      {BCRYPT_MD5_ALG_HANDLE, "abc", u"900150983CD24FB0D6963F7D28E17F72"},
      {BCRYPT_SHA1_ALG_HANDLE, "abc", u"A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {BCRYPT_SHA256_ALG_HANDLE, "abc",
       u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {BCRYPT_SHA384_ALG_HANDLE, "abc",
       u"CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134"
       u"C825A7"},
  };
  for (const Cas &c : cas) {
    // The input is built from a C string and so stops at its first zero byte; an entry holding
    // binary zeros would need an explicit length.
    const QByteArray d = CalculerEmpreinte(c.alg, QByteArray(c.entree));
    EXPECT_EQ(OctetsEnHexa(d, true), QString::fromUtf16(c.attendu));
  }
  // A null QString must hash like zero bytes of input, giving the same MD5 as the empty entry of
  // the table.
  EXPECT_EQ(EmpreinteMd5EnChaine(CalculerMd5Texte(QString())), u"D41D8CD98F00B204E9800998ECF8427E");
}

TEST(Hachage, TexteEnUtf8) {
  // "é" is C3 A9 in UTF-8; its MD5 differs from that of the Latin-1 byte E9.
  TypeEmpreinteMd5 utf8{};
  CalculerEmpreinte(BCRYPT_MD5_ALG_HANDLE, QByteArray("\xC3\xA9"), utf8.data(), 16);
  EXPECT_EQ(CalculerMd5Texte(u"é"_qs), utf8);
}

TEST(Hachage, TailleDEmpreinteFausseRefusee) {
  uint8_t dst[32];
  // MD5 gives 16 bytes: the sizes tried are none, one either side, and double. The buffer holds
  // the largest of them.
  for (int taille : {0, 15, 17, 32}) {
    try {
      CalculerEmpreinteTampon(BCRYPT_MD5_ALG_HANDLE, "x", 1, taille, dst);
      FAIL() << taille;
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), u"La valeur de hachage n'a pas la taille attendue");
    }
  }
}

TEST(Hachage, FluxFichierEnPiecesEtPositionRendue) {
  // Larger than several pieces and not a multiple of the piece size, so the last read is short.
  QByteArray contenu;
  // 49929 bytes. i * 7 alone repeats every 256 bytes; adding i / 256 shifts each run by one, so
  // bytes 16384 apart differ by 64 and a piece read twice or out of order changes the digest.
  for (int i = 0; i < 3 * 16384 + 777; ++i) contenu.append(static_cast<char>(i * 7 + i / 256));
  const QString chemin = testenv::NouveauDossier() + QStringLiteral("/donnees.bin");
  {
    // The inner scope destroys this QFile, which flushes and closes it before the file is reopened
    // for reading.
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
  }
  TypeEmpreinteMd5 attendu{};
  CalculerEmpreinte(BCRYPT_MD5_ALG_HANDLE, contenu, attendu.data(), 16);

  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Starting in the middle shows that the digest covers the whole stream, not just what follows
  // the position, and that the position is put back afterwards.
  ASSERT_TRUE(f.seek(12345));
  EXPECT_EQ(CalculerMd5Flux(f), attendu);
  EXPECT_EQ(f.pos(), 12345);

  // QBuffer works directly on contenu, which must stay alive and unchanged while it is open.
  QBuffer memoire(&contenu);
  ASSERT_TRUE(memoire.open(QIODevice::ReadOnly));
  memoire.seek(99);
  EXPECT_EQ(CalculerMd5Flux(memoire), attendu);
  EXPECT_EQ(memoire.pos(), 99);
}

TEST(Hachage, Sha1EnTexteEtRetour) {
  TypeEmpreinteSha1 e{};
  CalculerEmpreinte(BCRYPT_SHA1_ALG_HANDLE, QByteArray("abc"), e.data(), 20);
  const QString texte = EmpreinteSha1EnChaine(e);
  EXPECT_EQ(texte.size(), 40);
  EXPECT_EQ(EmpreinteSha1DepuisChaine(texte.toLower()), e);
  // 39 digits cannot form whole bytes.
  EXPECT_THROW(EmpreinteSha1DepuisChaine(texte.left(39)), EConvertError);
  EXPECT_TRUE(EmpreintesSha256Egales(CalculerSha256("a"), CalculerSha256("a")));
  EXPECT_FALSE(EmpreintesSha256Egales(CalculerSha256("a"), CalculerSha256("b")));
}

TEST(PseudoHandles, LaValeurPasseTelleQuelleQuandLeSystemeLesAccepte) {
  for (uintptr_t v : {BCRYPT_MD5_ALG_HANDLE_VALEUR, BCRYPT_AES_CBC_ALG_HANDLE_VALEUR}) {
    EXPECT_EQ(SubstituerPseudoHandleBCrypt(PseudoHandleBCrypt(v)), PseudoHandleBCrypt(v));
  }
}

TEST(PseudoHandles, LeCacheOuvreDeVraisHandlesUneFoisParThread) {
  // A local cache rather than the thread's singleton: it opens real handles even where the system
  // accepts pseudo-handles.
  TCacheHandlesBCrypt cache;
  BCRYPT_ALG_HANDLE sha = cache.Substituer(BCRYPT_SHA256_ALG_HANDLE);
  ASSERT_NE(sha, BCRYPT_SHA256_ALG_HANDLE);
  EXPECT_EQ(cache.Substituer(BCRYPT_SHA256_ALG_HANDLE), sha);
  EXPECT_EQ(LongueurEmpreinte(sha), 32);

  BCRYPT_ALG_HANDLE aes = cache.Substituer(BCRYPT_AES_CBC_ALG_HANDLE);
  // The property size is counted in bytes, hence sizeof. "ChainingModeCBC" with its terminator
  // takes 32 of the 64.
  char16_t mode[32] = {};
  ULONG lu = 0;
  ASSERT_EQ(BCryptGetProperty(aes, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(mode),
                              sizeof mode, &lu, 0),
            STATUS_SUCCESS);
  EXPECT_EQ(QString::fromUtf16(mode), u"ChainingModeCBC");

  try {
    cache.Substituer(PseudoHandleBCrypt(0x81));  // the random generator is not cached
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), u"Le pseudo-handle cryptographique 81 n'est pas géré sur ce système");
  }
}

}  // namespace
