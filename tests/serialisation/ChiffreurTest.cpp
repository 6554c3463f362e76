/*
 * Checks the symmetric ciphers against OpenSSL used directly, and against each other where two
 * implementations exist. Keys, vectors and messages come from a repeatable byte pattern; a test
 * creates a cipher, ciphers a message, then compares the bytes or deciphers them again. Beyond
 * correct round trips, the tests fix how failure is reported: the trying forms answer false and
 * empty the output, the others throw. They also cover ciphering in pieces, deciphering in place,
 * padding checks and lengths that do not fit in an int.
 */
#include <limits>
#include <optional>
#include <vector>

#include <QCryptographicHash>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "platform/base/Exceptions.h"
#include "security/chiffrement/ExceptionChiffrement.h"
#include "serialisation/chiffrement/ChiffreurSymetrique.h"

namespace {

// Byte i is i * 31 + graine, cut to eight bits: Suite(3) is 1, 32, 63. As 31 is odd, no value
// repeats within 256 bytes, and another seed gives other bytes. Suite(0) is empty, which the tests
// use to say that there is no vector.
TBytes Suite(int n, int graine = 1) {
  TBytes r;
  for (int i = 0; i < n; ++i) r.append(static_cast<char>(i * 31 + graine));
  return r;
}

// Plain OpenSSL, outside the stand-in: the reference the ciphers must match.
TBytes ChiffrerReference(const EVP_CIPHER *c, const TBytes &cle, const TBytes &iv,
                         const TBytes &clair) {
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  // Ciphering adds at most one block of padding, 16 bytes for AES and 8 for triple DES, so 32 more
  // bytes are enough; the excess is cut off at the end.
  TBytes res(clair.size() + 32, '\0');
  int n1 = 0, n2 = 0;
  EVP_EncryptInit_ex(ctx, c, nullptr, reinterpret_cast<const uint8_t *>(cle.constData()),
                     reinterpret_cast<const uint8_t *>(iv.constData()));
  EVP_EncryptUpdate(ctx, reinterpret_cast<uint8_t *>(res.data()), &n1,
                    reinterpret_cast<const uint8_t *>(clair.constData()),
                    static_cast<int>(clair.size()));
  // The padded last block is only produced here, behind the n1 bytes already written. OpenSSL pads
  // by default.
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<uint8_t *>(res.data()) + n1, &n2);
  EVP_CIPHER_CTX_free(ctx);
  res.truncate(n1 + n2);
  return res;
}

TEST(Chiffreur, LongueursChiffreesEtAllerRetour) {
  struct Cas {
    int algorithme;
    int cle;
    int clair;
    int chiffre;
  };
  // Padding is added even when the text already fills its blocks: 16 bytes of AES become 32 and an
  // empty text becomes 16. With the 8-byte blocks of triple DES, 8 become 16 and 0 become 8.
  const Cas cas[] = {
      {AlgorithmeAesCbc, 16, 16, 32},      {AlgorithmeAesCbc, 16, 0, 16},
      {AlgorithmeAesCbc, 24, 15, 16},      {AlgorithmeAesCbc, 32, 33, 48},
      {AlgorithmeTripleDesCbc, 24, 8, 16}, {AlgorithmeTripleDesCbc, 24, 0, 8},
  };
  for (const Cas &c : cas) {
    ComPtr<IChiffreur> ch = CreerChiffreurSymetrique(c.algorithme, Suite(c.cle), TBytes());
    TBytes chiffre, relu;
    ch->Chiffrer(Suite(c.clair, 7), chiffre);
    EXPECT_EQ(chiffre.size(), c.chiffre) << c.algorithme << "/" << c.clair;
    // Stops the test here on failure, because relu would not hold a text worth comparing.
    ASSERT_TRUE(ch->EssayerDechiffrer(chiffre, relu));
    EXPECT_EQ(relu, Suite(c.clair, 7));
  }
}

TEST(Chiffreur, ClesEtVecteursRefuses) {
  struct Cas {
    const char *nom;
    int algorithme;
    int cle;
    int iv;
  };
  // A vector length of 0 means none is given, so the first three rows can only be refused for
  // their key or algorithm. The last two have a good key and a vector of the wrong block size: AES
  // needs 16 bytes, triple DES 8.
  const Cas cas[] = {
      {"3DES avec une clé de 16 octets", AlgorithmeTripleDesCbc, 16, 0},
      {"AES avec une clé de 20 octets", AlgorithmeAesCbc, 20, 0},
      {"algorithme de hachage", AlgorithmeSha384, 16, 0},
      {"vecteur trop court", AlgorithmeAesCbc, 16, 8},
      {"vecteur 3DES de 16 octets", AlgorithmeTripleDesCbc, 24, 16},
  };
  for (const Cas &c : cas) {
    EXPECT_THROW(CreerChiffreurSymetrique(c.algorithme, Suite(c.cle), Suite(c.iv)),
                 EExceptionChiffrement)
        << c.nom;
  }
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument. This class is built directly, so the key check must exist here too and not only in
  // the creating function.
  EXPECT_THROW(
      (CreerInterface<IChiffreur, TChiffreurSymetriqueCapi>(AlgorithmeTripleDesCbc, Suite(16))),
      EExceptionChiffrement);
}

TEST(Chiffreur, MemeResultatQueOpenSslSansVecteur) {
  const TBytes cle = Suite(24, 3);
  const TBytes clair = Suite(45, 9);
  TBytes chiffre;
  CreerChiffreurSymetrique(AlgorithmeTripleDesCbc, cle, TBytes())->Chiffrer(clair, chiffre);
  // Without a vector the cipher is expected to start from a block of zeros, 8 bytes for triple
  // DES.
  EXPECT_EQ(chiffre, ChiffrerReference(EVP_des_ede3_cbc(), cle, TBytes(8, '\0'), clair));
}

TEST(Chiffreur, SessionDeriveeDuSha384DuMateriel) {
  const TBytes materiel = "matériel de session délivré par la trame";
  // SHA-384 gives 48 bytes, split without overlap: the first 32 are the AES-256 key and the last
  // 16 the starting vector.
  const TBytes empreinte = QCryptographicHash::hash(materiel, QCryptographicHash::Sha384);
  const TBytes trame = Suite(100, 5);

  ComPtr<IChiffreur> a = CreerChiffreurSession(materiel);
  ComPtr<IChiffreur> b = CreerChiffreurSession(materiel);
  TBytes ca, cb;
  a->Chiffrer(trame, ca);
  b->Chiffrer(trame, cb);
  EXPECT_EQ(ca,
            ChiffrerReference(EVP_aes_256_cbc(), empreinte.left(32), empreinte.right(16), trame));
  // Same vector for every message, so the same frame always gives the same bytes.
  EXPECT_EQ(ca, cb);
  // The same object ciphers a second time: the chaining left by the first message must not carry
  // over into this one.
  a->Chiffrer(trame, cb);
  EXPECT_EQ(ca, cb);

  // Empty material gives a null reference, not a cipher and not an exception, so a caller has to
  // test what it receives.
  EXPECT_FALSE(CreerChiffreurSession(TBytes()));
}

TEST(Chiffreur, DechiffrementEtVerification) {
  ComPtr<IChiffreur> c = CreerChiffreurSysteme();
  const TBytes clair = Suite(40);
  TBytes chiffre, relu;
  c->Chiffrer(clair, chiffre);
  EXPECT_TRUE(c->Verifier(clair, chiffre));
  EXPECT_FALSE(c->Verifier(clair.left(39), chiffre));  // another length
  // Both 40 and 41 bytes cipher to 48, so the size of the cipher text cannot tell them apart; the
  // clear text has to be compared in full.
  EXPECT_FALSE(c->Verifier(clair + 'x', chiffre));
  EXPECT_NO_THROW(c->VerifierOuErreur(clair, chiffre));

  // Ciphertexts that cannot decipher: answered false, never read beyond their size.
  const TBytes mauvais[] = {TBytes(), chiffre.left(47), chiffre.left(15), TBytes(16, '\0')};
  for (const TBytes &m : mauvais) {
    // Filled beforehand so that the check below proves a failed attempt empties the output instead
    // of leaving old content there.
    relu = "reste";
    EXPECT_FALSE(c->EssayerDechiffrer(m, relu)) << m.size();
    EXPECT_TRUE(relu.isEmpty());
    // The same inputs through the throwing form, which gives one general message whatever the
    // reason for the refusal.
    try {
      c->Dechiffrer(m, relu);
      ADD_FAILURE() << m.size();
    } catch (const EExceptionChiffrement &e) {
      EXPECT_EQ(e.Message(), u"Échec de l'opération de chiffrement");
    }
  }
  try {
    c->VerifierOuErreur(clair.left(39), chiffre);
    ADD_FAILURE();
  } catch (const EExceptionChiffrement &) {
  }
}

// A cipher that only ciphers, as a channel end may hold.
class TChiffreurSeul : public TChiffreur {
 public:
  void ChiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) override {
    // The bytes are copied unchanged, so a text and its cipher text are equal here. The false
    // answer of Verifier further down therefore comes from the inability to decipher, not from a
    // difference in content.
    ARes = TBytes(static_cast<const char *>(ATampon), ALongueur);
  }
  bool PeutDechiffrer() override { return false; }
  bool DechiffrerTampon(const void *, int, TBytes &) override { return false; }
};

TEST(Chiffreur, ChiffreurSansDechiffrement) {
  ComPtr<IChiffreur> c = CreerInterface<IChiffreur, TChiffreurSeul>();
  TBytes res;
  // The unary plus turns each lambda into a plain function pointer; without it the three would
  // have different types and could not share one list.
  for (auto action : {+[](IChiffreur &c, TBytes &r) { c.Dechiffrer("abc", r); },
                      +[](IChiffreur &c, TBytes &r) { c.DechiffrerTamponVerifie("abc", 3, r); },
                      +[](IChiffreur &c, TBytes &) { c.VerifierOuErreur("abc", "abc"); }}) {
    try {
      action(*c, res);
      ADD_FAILURE();
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), u"Ce chiffreur ne permet pas le déchiffrement.");
    }
  }
  // Unlike the three calls above, Verifier does not throw when the cipher cannot decipher; it
  // answers false.
  EXPECT_FALSE(c->Verifier("abc", "abc"));
}

TEST(Chiffreur, AutoTestGardeCng) {
  // The self-test runs first and must not throw; the next line then expects the CNG implementation
  // to be the one used for ciphers without a vector.
  TesterChiffreurs();
  EXPECT_TRUE(ChiffreursSansVecteurParCng());
  ComPtr<IChiffreur> c = CreerChiffreurSysteme();
  TBytes a, b;
  c->Chiffrer("trame système", a);
  // A separate instance, as the other end of a channel would create, must produce the same bytes
  // with nothing exchanged between the two.
  CreerChiffreurSysteme()->Chiffrer("trame système", b);
  EXPECT_EQ(a, b);  // both ends of a channel agree
}

}  // namespace

namespace {

// The CryptoAPI and CNG ciphers of one key (no vector) are interchangeable: a channel end built
// with either reads what the other wrote.
TEST(Chiffreur, CapiEtCngDonnentLesMemesOctets) {
  struct Cas {
    int algorithme;
    int cle;
  };
  const Cas cas[] = {{AlgorithmeAesCbc, 16},
                     {AlgorithmeAesCbc, 24},
                     {AlgorithmeAesCbc, 32},
                     {AlgorithmeTripleDesCbc, 24}};
  for (const Cas &c : cas) {
    // This class takes no vector, while the other receives an empty one; both must then start from
    // the same block.
    ComPtr<IChiffreur> capi =
        CreerInterface<IChiffreur, TChiffreurSymetriqueCapi>(c.algorithme, Suite(c.cle, 4));
    ComPtr<IChiffreur> cng = CreerInterface<IChiffreur, TChiffreurSymetriqueCng>(
        c.algorithme, Suite(c.cle, 4), TBytes());
    // The sizes fall on and beside the block limits of both algorithms: 8 is a full triple DES
    // block but half an AES block, and 0 gives padding alone.
    for (int taille : {0, 7, 8, 16, 100}) {
      TBytes a, b, relu;
      capi->Chiffrer(Suite(taille), a);
      cng->Chiffrer(Suite(taille), b);
      EXPECT_EQ(a, b) << c.algorithme << "/" << c.cle << "/" << taille;
      // Crossed on purpose: each cipher verifies the bytes written by the other.
      EXPECT_TRUE(capi->Verifier(Suite(taille), b));
      EXPECT_TRUE(cng->Verifier(Suite(taille), a));
      // Every message starts from the vector again, also after a failed decipherment.
      EXPECT_FALSE(capi->EssayerDechiffrer(a.left(a.size() - 1), relu));
      capi->Chiffrer(Suite(taille), relu);
      EXPECT_EQ(relu, a);
    }
  }
}

// Pieces ciphered one after the other behind what the buffer holds give the bytes of one
// message made of them, wherever the pieces cut the blocks.
TEST(Chiffreur, DesMorceauxChiffresALaSuiteDonnentLeMessageEntier) {
  const struct {
    int algorithme, cle;
  } chiffreurs[] = {{AlgorithmeAesCbc, 32}, {AlgorithmeTripleDesCbc, 24}};
  // The cuts fall before, on and after block limits: {15, 1} completes a block with its second
  // piece, {7, 0, 9} has an empty piece in the middle, and {} and {0} leave only the padding
  // block.
  const std::vector<std::vector<int>> decoupages = {
      {}, {0}, {1}, {15, 1}, {16}, {17, 16, 16}, {7, 0, 9}, {3, 5, 30}, {1000, 16, 16}};
  for (const auto &c : chiffreurs) {
    // ChiffrerALaSuite is called on the class itself, hence the raw pointer; the reference below
    // keeps the object alive and releases it.
    auto *cng = Creer<TChiffreurSymetriqueCng>(c.algorithme, Suite(c.cle, 2), TBytes());
    ComPtr<IChiffreur> ref(static_cast<IChiffreur *>(cng));
    for (const auto &tailles : decoupages) {
      std::vector<TBytes> morceaux;
      TBytes message;
      for (int t : tailles) {
        // The seed follows the piece's index, so pieces taken in the wrong order would change the
        // bytes.
        morceaux.push_back(Suite(t, static_cast<int>(morceaux.size()) + 3));
        message.append(morceaux.back());
      }
      TBytes attendu;
      cng->Chiffrer(message, attendu);
      TBytes res("entête");
      // The pieces are passed as a braced list, whose length is fixed when compiling, so there is
      // one branch for each count. A row of four or more pieces would end in the last branch,
      // which ciphers nothing but the empty message; it needs a branch of its own.
      if (morceaux.size() == 3)
        cng->ChiffrerALaSuite({morceaux[0], morceaux[1], morceaux[2]}, res);
      else if (morceaux.size() == 2)
        cng->ChiffrerALaSuite({morceaux[0], morceaux[1]}, res);
      else if (morceaux.size() == 1)
        cng->ChiffrerALaSuite({morceaux[0]}, res);
      else
        cng->ChiffrerALaSuite({}, res);
      // What the buffer held is still in front, unciphered, and takes no part in the blocks.
      EXPECT_EQ(res, TBytes("entête") + attendu) << c.algorithme << " " << message.size();
    }
  }
}

TEST(Chiffreur, OctetsQuelconquesSansDebordement) {
  ComPtr<IChiffreur> chiffreurs[] = {
      CreerChiffreurSysteme(),
      CreerInterface<IChiffreur, TChiffreurSymetriqueCapi>(AlgorithmeTripleDesCbc, Suite(24))};
  // A fixed seed makes the same 2000 inputs come back on each run, so a failure can be reproduced.
  // The generator counts on unsigned arithmetic wrapping around.
  uint32_t graine = 99;
  auto suivant = [&graine] { return graine = graine * 1103515245u + 12345u; };
  for (int essai = 0; essai < 2000; ++essai) {
    // The high bits are used, giving sizes from 0 to 79: empty input, partial blocks and whole
    // blocks for both algorithms.
    const int taille = static_cast<int>(suivant() >> 16) % 80;
    // Allocated at the exact size, so that a memory checker can notice a read just past the input.
    auto octets = std::make_unique<char[]>(static_cast<size_t>(taille) + 0);
    for (int i = 0; i < taille; ++i) octets[i] = static_cast<char>(suivant() >> 24);
    // Random bytes may happen to end in valid padding, so success is allowed. The clear text must
    // then be shorter than the input, since padding takes at least one byte; on failure the output
    // must be empty.
    for (const ComPtr<IChiffreur> &c : chiffreurs) {
      TBytes clair;
      if (c->DechiffrerTampon(octets.get(), taille, clair))
        EXPECT_LT(clair.size(), taille);
      else
        EXPECT_TRUE(clair.isEmpty());
    }
  }
}

}  // namespace

namespace {

// A length whose cipher text passes the int lengths is refused before anything is read (the
// buffer here is far shorter than the length claimed).
TEST(Chiffreur, LongueurChiffreeHorsDesEntiersRefusee) {
  const ComPtr<IChiffreur> chiffreurs[] = {
      CreerChiffreurSysteme(),
      CreerInterface<IChiffreur, TChiffreurSymetriqueCng>(AlgorithmeTripleDesCbc, Suite(24),
                                                          TBytes()),
      CreerInterface<IChiffreur, TChiffreurSymetriqueCapi>(AlgorithmeAesCbc, Suite(16)),
      CreerInterface<IChiffreur, TChiffreurSymetriqueCapi>(AlgorithmeTripleDesCbc, Suite(24))};
  const char tampon[16] = {};
  for (const ComPtr<IChiffreur> &c : chiffreurs) {
    TBytes res;
    // The largest int is 2147483647; padding rounds it up to 2147483648 for blocks of 8 and of 16
    // alike, one more than an int can hold. The check has to come before any access, as only 16
    // bytes exist.
    EXPECT_THROW(c->ChiffrerTampon(tampon, std::numeric_limits<int>::max(), res),
                 EExceptionChiffrement);
  }
}

}  // namespace

namespace {

// An array longer than an int (its length only claimed: nothing is read past what exists) is
// refused whole, never ciphered or deciphered by its first bytes.
TEST(Chiffreur, TableauPlusLongQuUnEntierRefuse) {
  const ComPtr<IChiffreur> chiffreurs[] = {
      CreerChiffreurSysteme(),
      CreerInterface<IChiffreur, TChiffreurSymetriqueCapi>(AlgorithmeAesCbc, Suite(16))};
  for (const ComPtr<IChiffreur> &c : chiffreurs) {
    const TBytes clair = Suite(16);
    TBytes chiffre, relu = "reste";
    // Ciphered normally first, to obtain the 32 real bytes behind the overlong view built below.
    c->Chiffrer(clair, chiffre);
    // The low 32 bits of these lengths are those of the real bytes.
    const TBytes clairLong =
        TBytes::fromRawData(clair.constData(), (qsizetype{1} << 32) + clair.size());
    const TBytes chiffreLong =
        TBytes::fromRawData(chiffre.constData(), (qsizetype{1} << 32) + chiffre.size());
    EXPECT_THROW(c->Chiffrer(clairLong, relu), EExceptionChiffrement);
    EXPECT_FALSE(c->EssayerDechiffrer(chiffreLong, relu));
    EXPECT_TRUE(relu.isEmpty());
    EXPECT_THROW(c->Dechiffrer(chiffreLong, relu), EExceptionChiffrement);
    // The clear text is the right one, so a true answer would mean that only the first bytes of
    // the cipher text had been considered.
    EXPECT_FALSE(c->Verifier(clair, chiffreLong));
  }
}

}  // namespace

namespace {

// A length other than 16 or 24 is taken as a 256-bit key, so callers must pass one of the three
// AES lengths.
const EVP_CIPHER *AesReference(qsizetype ALongueurCle) {
  return ALongueurCle == 16 ? EVP_aes_128_cbc()
                            : (ALongueurCle == 24 ? EVP_aes_192_cbc() : EVP_aes_256_cbc());
}

// What plain OpenSSL deciphers, padding checked; nullopt when it refuses.
std::optional<TBytes> DechiffrerReference(const EVP_CIPHER *c, const TBytes &cle, const TBytes &iv,
                                          const TBytes &chiffre) {
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  TBytes res(chiffre.size() + 32, '\0');
  int n1 = 0, n2 = 0;
  EVP_DecryptInit_ex(ctx, c, nullptr, reinterpret_cast<const uint8_t *>(cle.constData()),
                     reinterpret_cast<const uint8_t *>(iv.constData()));
  // The final step runs only if the update succeeded, and is where an incomplete block or wrong
  // padding is reported.
  const bool ok = EVP_DecryptUpdate(ctx, reinterpret_cast<uint8_t *>(res.data()), &n1,
                                    reinterpret_cast<const uint8_t *>(chiffre.constData()),
                                    static_cast<int>(chiffre.size())) == 1 &&
                  EVP_DecryptFinal_ex(ctx, reinterpret_cast<uint8_t *>(res.data()) + n1, &n2) == 1;
  // Freed before the result is looked at, so both ways out of the function release it.
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::nullopt;
  res.truncate(n1 + n2);
  return res;
}

// Every AES key length, with and without a vector, over lengths around the block's: the same
// bytes as OpenSSL, read back whole, by copy and in place. The 128- and 256-bit keys are
// ciphered by the processor where it can: this holds it to the library's answers.
TEST(Chiffreur, AesCommeOpenSslAToutesLesLongueurs) {
  const int longueursCle[] = {16, 24, 32};
  // Besides the limits of one and two blocks, the list surrounds four blocks (63 to 65) and five
  // (79 to 81), then goes on to longer texts that do not end on a block.
  const int longueurs[] = {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 79, 80, 81, 1000, 4099};
  for (const int longueurCle : longueursCle) {
    for (const bool avecVecteur : {false, true}) {
      // The key length also serves as the seed, so the shorter keys are not simply the beginning
      // of the longer ones.
      const TBytes cle = Suite(longueurCle, longueurCle);
      const TBytes vecteur = avecVecteur ? Suite(16, 77) : TBytes();
      auto *cng = Creer<TChiffreurSymetriqueCng>(AlgorithmeAesCbc, cle, vecteur);
      const ComPtr<IChiffreur> c(static_cast<IChiffreur *>(cng));
      for (const int longueur : longueurs) {
        SCOPED_TRACE(testing::Message() << "clé " << longueurCle << ", vecteur " << avecVecteur
                                        << ", " << longueur << " octets");
        const TBytes clair = Suite(longueur, 11);
        TBytes chiffre, relu;
        c->Chiffrer(clair, chiffre);
        // When no vector is given, the reference receives sixteen zero bytes, the start the cipher
        // is expected to use by itself.
        EXPECT_EQ(chiffre, ChiffrerReference(AesReference(longueurCle), cle,
                                             avecVecteur ? vecteur : TBytes(16, '\0'), clair));
        ASSERT_TRUE(c->EssayerDechiffrer(chiffre, relu));
        EXPECT_EQ(relu, clair);
        TBytes enPlace = chiffre;
        // Copies of a QByteArray share their storage until one is modified; this gives enPlace
        // bytes of its own, so that deciphering over them leaves chiffre intact.
        enPlace.detach();
        // The answer is the length of the clear text, which then lies at the start of the same
        // buffer; the bytes behind it are not compared. The test stops here on a wrong length,
        // since the next check relies on it.
        ASSERT_EQ(cng->DechiffrerEnPlace(enPlace.data(), static_cast<int>(enPlace.size())),
                  longueur);
        EXPECT_EQ(enPlace.left(longueur), clair);
      }
    }
  }
}

// The padding of the last block is checked as OpenSSL checks it: a count from 1 to 16, every
// byte of it that count. Each case is the clear last block's tail, ciphered without padding.
TEST(Chiffreur, RemplissageDuDernierBlocVerifieCommeOpenSsl) {
  // The count is the last byte. 0x11 is 17, one more than a block. In 03 02 03 the middle byte
  // breaks a run of three. In 07 04 04 04 the count is 4 but the fourth byte from the end is 07,
  // so a check that left out the farthest byte would accept it.
  const struct {
    const char *nom;
    std::vector<uint8_t> fin;
  } cas[] = {
      {"un octet", {0x01}},
      {"deux octets", {0x02, 0x02}},
      {"un bloc entier", std::vector<uint8_t>(16, 0x10)},
      {"compte nul", {0x00}},
      {"compte au-delà du bloc", {0x11}},
      {"octets de compte inégaux", {0x03, 0x02, 0x03}},
      {"premier octet du compte faux", {0x07, 0x04, 0x04, 0x04}},
  };
  for (const int longueurCle : {16, 32}) {
    const TBytes cle = Suite(longueurCle, 5);
    const TBytes vecteur = Suite(16, 9);
    auto *cng = Creer<TChiffreurSymetriqueCng>(AlgorithmeAesCbc, cle, vecteur);
    const ComPtr<IChiffreur> c(static_cast<IChiffreur *>(cng));
    for (const auto &k : cas) {
      SCOPED_TRACE(testing::Message() << "clé " << longueurCle << ", " << k.nom);
      TBytes clair = Suite(32, 3);
      // The tail is written over the end of the 32 bytes: with two entries the indexes are 30 and
      // 31. If that padding is accepted, 30 clear bytes remain; for the full block of 0x10, 16
      // remain.
      for (size_t i = 0; i < k.fin.size(); ++i)
        clair[clair.size() - static_cast<qsizetype>(k.fin.size() - i)] =
            static_cast<char>(k.fin[i]);
      // The clear blocks as they are, no padding added: the cipher text of the first 32 bytes
      // of a padded text.
      const TBytes chiffre =
          ChiffrerReference(AesReference(longueurCle), cle, vecteur, clair).left(32);
      // The expected answer comes from OpenSSL deciphering the same bytes, so the table does not
      // have to say which cases are valid.
      const std::optional<TBytes> attendu =
          DechiffrerReference(AesReference(longueurCle), cle, vecteur, chiffre);
      TBytes relu = "reste";
      EXPECT_EQ(c->EssayerDechiffrer(chiffre, relu), attendu.has_value());
      EXPECT_EQ(relu, attendu.value_or(TBytes()));
      TBytes enPlace = chiffre;
      enPlace.detach();
      // In place, a refusal is reported as -1, which cannot be confused with 0, the length of an
      // empty clear text.
      EXPECT_EQ(cng->DechiffrerEnPlace(enPlace.data(), static_cast<int>(enPlace.size())),
                attendu ? static_cast<int>(attendu->size()) : -1);
    }
  }
}

}  // namespace
