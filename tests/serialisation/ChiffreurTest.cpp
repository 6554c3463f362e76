#include <limits>

#include <QCryptographicHash>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "platform/base/Exceptions.h"
#include "security/chiffrement/ExceptionChiffrement.h"
#include "serialisation/chiffrement/ChiffreurSymetrique.h"

namespace {

TBytes Suite(int n, int graine = 1) {
  TBytes r;
  for (int i = 0; i < n; ++i) r.append(static_cast<char>(i * 31 + graine));
  return r;
}

// Plain OpenSSL, outside the stand-in: the reference the ciphers must match.
TBytes ChiffrerReference(const EVP_CIPHER *c, const TBytes &cle, const TBytes &iv,
                         const TBytes &clair) {
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  TBytes res(clair.size() + 32, '\0');
  int n1 = 0, n2 = 0;
  EVP_EncryptInit_ex(ctx, c, nullptr, reinterpret_cast<const uint8_t *>(cle.constData()),
                     reinterpret_cast<const uint8_t *>(iv.constData()));
  EVP_EncryptUpdate(ctx, reinterpret_cast<uint8_t *>(res.data()), &n1,
                    reinterpret_cast<const uint8_t *>(clair.constData()),
                    static_cast<int>(clair.size()));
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
  EXPECT_THROW(
      (CreerInterface<IChiffreur, TChiffreurSymetriqueCapi>(AlgorithmeTripleDesCbc, Suite(16))),
      EExceptionChiffrement);
}

TEST(Chiffreur, MemeResultatQueOpenSslSansVecteur) {
  const TBytes cle = Suite(24, 3);
  const TBytes clair = Suite(45, 9);
  TBytes chiffre;
  CreerChiffreurSymetrique(AlgorithmeTripleDesCbc, cle, TBytes())->Chiffrer(clair, chiffre);
  EXPECT_EQ(chiffre, ChiffrerReference(EVP_des_ede3_cbc(), cle, TBytes(8, '\0'), clair));
}

TEST(Chiffreur, SessionDeriveeDuSha384DuMateriel) {
  const TBytes materiel = "matériel de session délivré par la trame";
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
  a->Chiffrer(trame, cb);
  EXPECT_EQ(ca, cb);

  EXPECT_FALSE(CreerChiffreurSession(TBytes()));
}

TEST(Chiffreur, DechiffrementEtVerification) {
  ComPtr<IChiffreur> c = CreerChiffreurSysteme();
  const TBytes clair = Suite(40);
  TBytes chiffre, relu;
  c->Chiffrer(clair, chiffre);
  EXPECT_TRUE(c->Verifier(clair, chiffre));
  EXPECT_FALSE(c->Verifier(clair.left(39), chiffre));  // another length
  EXPECT_FALSE(c->Verifier(clair + 'x', chiffre));
  EXPECT_NO_THROW(c->VerifierOuErreur(clair, chiffre));

  // Ciphertexts that cannot decipher: answered false, never read beyond their size.
  const TBytes mauvais[] = {TBytes(), chiffre.left(47), chiffre.left(15), TBytes(16, '\0')};
  for (const TBytes &m : mauvais) {
    relu = "reste";
    EXPECT_FALSE(c->EssayerDechiffrer(m, relu)) << m.size();
    EXPECT_TRUE(relu.isEmpty());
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
    ARes = TBytes(static_cast<const char *>(ATampon), ALongueur);
  }
  bool PeutDechiffrer() override { return false; }
  bool DechiffrerTampon(const void *, int, TBytes &) override { return false; }
};

TEST(Chiffreur, ChiffreurSansDechiffrement) {
  ComPtr<IChiffreur> c = CreerInterface<IChiffreur, TChiffreurSeul>();
  TBytes res;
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
  EXPECT_FALSE(c->Verifier("abc", "abc"));
}

TEST(Chiffreur, AutoTestGardeCng) {
  TesterChiffreurs();
  EXPECT_TRUE(ChiffreursSansVecteurParCng());
  ComPtr<IChiffreur> c = CreerChiffreurSysteme();
  TBytes a, b;
  c->Chiffrer("trame système", a);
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
    ComPtr<IChiffreur> capi =
        CreerInterface<IChiffreur, TChiffreurSymetriqueCapi>(c.algorithme, Suite(c.cle, 4));
    ComPtr<IChiffreur> cng = CreerInterface<IChiffreur, TChiffreurSymetriqueCng>(
        c.algorithme, Suite(c.cle, 4), TBytes());
    for (int taille : {0, 7, 8, 16, 100}) {
      TBytes a, b, relu;
      capi->Chiffrer(Suite(taille), a);
      cng->Chiffrer(Suite(taille), b);
      EXPECT_EQ(a, b) << c.algorithme << "/" << c.cle << "/" << taille;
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
  const std::vector<std::vector<int>> decoupages = {
      {}, {0}, {1}, {15, 1}, {16}, {17, 16, 16}, {7, 0, 9}, {3, 5, 30}, {1000, 16, 16}};
  for (const auto &c : chiffreurs) {
    auto *cng = Creer<TChiffreurSymetriqueCng>(c.algorithme, Suite(c.cle, 2), TBytes());
    ComPtr<IChiffreur> ref(static_cast<IChiffreur *>(cng));
    for (const auto &tailles : decoupages) {
      std::vector<TBytes> morceaux;
      TBytes message;
      for (int t : tailles) {
        morceaux.push_back(Suite(t, static_cast<int>(morceaux.size()) + 3));
        message.append(morceaux.back());
      }
      TBytes attendu;
      cng->Chiffrer(message, attendu);
      TBytes res("entête");
      if (morceaux.size() == 3)
        cng->ChiffrerALaSuite({morceaux[0], morceaux[1], morceaux[2]}, res);
      else if (morceaux.size() == 2)
        cng->ChiffrerALaSuite({morceaux[0], morceaux[1]}, res);
      else if (morceaux.size() == 1)
        cng->ChiffrerALaSuite({morceaux[0]}, res);
      else
        cng->ChiffrerALaSuite({}, res);
      EXPECT_EQ(res, TBytes("entête") + attendu) << c.algorithme << " " << message.size();
    }
  }
}

TEST(Chiffreur, OctetsQuelconquesSansDebordement) {
  ComPtr<IChiffreur> chiffreurs[] = {
      CreerChiffreurSysteme(),
      CreerInterface<IChiffreur, TChiffreurSymetriqueCapi>(AlgorithmeTripleDesCbc, Suite(24))};
  uint32_t graine = 99;
  auto suivant = [&graine] { return graine = graine * 1103515245u + 12345u; };
  for (int essai = 0; essai < 2000; ++essai) {
    const int taille = static_cast<int>(suivant() >> 16) % 80;
    auto octets = std::make_unique<char[]>(static_cast<size_t>(taille) + 0);
    for (int i = 0; i < taille; ++i) octets[i] = static_cast<char>(suivant() >> 24);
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
    EXPECT_FALSE(c->Verifier(clair, chiffreLong));
  }
}

}  // namespace
