#include <QString>

#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "security/chiffrement/ChiffrementVelmo.h"
#include "security/chiffrement/Type_LoginChiffre.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"

namespace {

// A stored value written once with prefix 78 56 34 12: every later version must still read it,
// so the cipher, its constants and the padding may never change. (Computed by an independent
// implementation of the key schedule and keystream.)
const char16_t *const ValeurStockee =
    u"785634127BDDCC31BA42B5666CF34CD48DE87B30"
    u"00000000";

TEST(ChiffrementVelmo, RelitUneValeurStockeeParUneVersionAnterieure) {
  TypeMotDePasseChiffre mdp;
  mdp.SetValeurHexa(QString::fromUtf16(ValeurStockee));
  EXPECT_EQ(mdp.GetEnClair(), u"Mot de passe é");
}

TEST(ChiffrementVelmo, AllerRetourPourDesTaillesAutourDesBlocs) {
  for (int taille : {0, 1, 15, 16, 17, 31, 32, 100}) {
    QByteArray clair;
    for (int i = 0; i < taille; ++i) clair.append(static_cast<char>(i * 37));
    const QByteArray chiffre = ChiffrerOctets(clair);
    EXPECT_EQ(chiffre.size(), 4 + (taille / 16 + 1) * 16) << taille;
    QByteArray relu;
    ASSERT_TRUE(DechiffrerOctets(chiffre, relu)) << taille;
    EXPECT_EQ(relu, clair);
  }
}

TEST(ChiffrementVelmo, DeuxChiffrementsDifferentsDuMemeTexte) {
  const TypeMotDePasseChiffre a(u"secret"_qs), b(u"secret"_qs);
  EXPECT_NE(a.GetValeurChiffree(), b.GetValeurChiffree());
  EXPECT_EQ(a.GetEnClair(), u"secret");
  EXPECT_EQ(b.GetEnClair(), u"secret");
  EXPECT_TRUE(a.MemeValeurQue(b));
}

// Builds a 20-byte ciphertext whose deciphered block is the given 16 bytes.
QByteArray Fabriquer(const QByteArray &bloc) {
  const uint8_t cle[4] = {1, 2, 3, 4};
  QByteArray donnees = bloc;
  ChiffrerDechiffrerTampon(cle, donnees.data(), donnees.size());
  return QByteArray(reinterpret_cast<const char *>(cle), 4) + donnees;
}

TEST(ChiffrementVelmo, RejetteLesChiffresQuiNeSeDechiffrentPas) {
  QByteArray bon(16, 'x');
  bon[15] = 3;
  bon[14] = 3;
  bon[13] = 3;
  QByteArray relu;
  ASSERT_TRUE(DechiffrerOctets(Fabriquer(bon), relu));
  EXPECT_EQ(relu, QByteArray(13, 'x'));

  struct Cas {
    const char *nom;
    QByteArray chiffre;
  };
  QByteArray dernierNul(16, 'x');
  dernierNul[15] = 0;
  QByteArray dernier17(16, 'x');
  dernier17[15] = 17;
  QByteArray remplissageIncoherent = bon;  // ends 'x' 3 3 instead of 3 3 3
  remplissageIncoherent[13] = 'x';
  const QByteArray valide = ChiffrerOctets("abc");
  const Cas cas[] = {
      {"dernier octet 0", Fabriquer(dernierNul)},
      {"dernier octet 17", Fabriquer(dernier17)},
      {"octet de remplissage faux", Fabriquer(remplissageIncoherent)},
      {"vide", QByteArray()},
      {"préfixe seul", valide.left(4)},
      {"trop court", valide.left(3)},
      {"pas un multiple de 16", valide.left(19)},
      {"un octet de trop", valide + 'z'},
  };
  for (const Cas &c : cas) {
    relu = "reste";
    EXPECT_FALSE(DechiffrerOctets(c.chiffre, relu)) << c.nom;
    EXPECT_TRUE(relu.isEmpty()) << c.nom;
  }
}

TEST(ChiffrementVelmo, TailleImpaireRefusee) {
  const uint8_t cle[4] = {};
  char tampon[3] = {};
  try {
    ChiffrerDechiffrerTampon(cle, tampon, 3);
    FAIL();
  } catch (const ERangeError &e) {
    EXPECT_EQ(e.Message(), u"La mémoire tampon de chiffrement doit être de taille paire");
  }
}

TEST(ChiffrementVelmo, AncienneFormeSansRemplissage) {
  const uint8_t cle[4] = {9, 8, 7, 6};
  const QString texte = u"Mot de passe\0reste"_qs;
  QByteArray donnees(reinterpret_cast<const char *>(texte.utf16()), texte.size() * 2);
  ChiffrerDechiffrerTampon(cle, donnees.data(), donnees.size());
  const QByteArray stocke = QByteArray(reinterpret_cast<const char *>(cle), 4) + donnees;
  EXPECT_EQ(DechiffrerEnChaine(stocke.constData(), stocke.size()), u"Mot de passe");
  // Sizes that cannot hold such a text give nothing and read nothing beyond them.
  for (int taille : {0, 3, 4, 7})
    EXPECT_TRUE(DechiffrerEnChaine(stocke.constData(), taille).isEmpty()) << taille;
}

TEST(LoginMotDePasse, CasseSignificativePourLesMotsDePasseSeulement) {
  EXPECT_TRUE(TypeLoginChiffre(u"Admin"_qs).MemeValeurQue(TypeLoginChiffre(u"admin"_qs)));
  EXPECT_FALSE(
      TypeMotDePasseChiffre(u"Admin"_qs).MemeValeurQue(TypeMotDePasseChiffre(u"admin"_qs)));
  EXPECT_NE(TypeLoginChiffre::Comparer(TypeLoginChiffre(u"alice"_qs), TypeLoginChiffre(u"bob"_qs)),
            0);
}

// A password is ciphered as typed: one that begins or ends with a blank could otherwise never
// authenticate. A login loses the blanks around it.
TEST(LoginMotDePasse, UnMotDePasseGardeSesBlancsUnIdentifiantLesPerd) {
  const QString tape = u"  x y \t"_qs;
  EXPECT_EQ(TypeMotDePasseChiffre(tape).GetEnClair(), tape);
  EXPECT_EQ(TypeLoginChiffre(tape).GetEnClair(), u"x y");
  // Through the text form that the configuration files store.
  TypeMotDePasseChiffre relu;
  relu.SetValeurHexa(TypeMotDePasseChiffre(tape).GetValeurHexa());
  EXPECT_EQ(relu.GetEnClair(), tape);
  EXPECT_FALSE(relu.MemeValeurQue(TypeMotDePasseChiffre(u"x y"_qs)));
}

TEST(LoginMotDePasse, FormeTexteEtModeDeComparaison) {
  const TypeLoginChiffre login(u"admin"_qs);
  const TypeMotDePasseChiffre mdp(u""_qs);
  EXPECT_TRUE(login.GetValeurHexa().endsWith(u"01000000"));
  EXPECT_TRUE(mdp.GetValeurHexa().endsWith(u"00000000"));
  EXPECT_EQ(mdp.GetValeurChiffree().size(), 20);
  EXPECT_EQ(mdp.GetEnClair(), u"");

  TypeLoginChiffre relu;
  relu.SetValeurHexa(login.GetValeurHexa().toLower());
  EXPECT_EQ(relu.GetValeurChiffree(), login.GetValeurChiffree());
  EXPECT_EQ(relu.GetValeurHexa(), login.GetValeurHexa());
  EXPECT_EQ(relu.GetEnClair(), u"admin");

  // The modes of both sides are united: accents ignored on one side are ignored in the
  // comparison.
  TypeMotDePasseChiffre sansAccents = TypeMotDePasseChiffre(u"eleve"_qs);
  sansAccents.SetValeurHexa(sansAccents.GetValeurHexa().chopped(8) + u"02000000"_qs);
  EXPECT_EQ(TypeMotDePasseChiffre::Comparer(sansAccents, TypeMotDePasseChiffre(u"élève"_qs)), 0);
  EXPECT_NE(TypeMotDePasseChiffre::Comparer(sansAccents, TypeMotDePasseChiffre(u"Élève"_qs)), 0);
}

TEST(LoginMotDePasse, TexteMalFormeRefuse) {
  const QString bon = TypeLoginChiffre(u"admin"_qs).GetValeurHexa();
  const QString cas[] = {
      bon.chopped(1),                        // 7 trailing digits: the byte part becomes odd
      bon.left(10) + u"G"_qs + bon.mid(11),  // not a hexadecimal digit
      bon.chopped(8) + u"0100000G"_qs,       // in the mode code
      u"0100000"_qs,                         // shorter than a mode code
  };
  for (const QString &texte : cas) {
    TypeLoginChiffre l;
    try {
      l.SetValeurHexa(texte);
      ADD_FAILURE() << texte.toStdString();
    } catch (const EConvertError &e) {
      EXPECT_EQ(e.Message(), u"Valeur héxadécimale incorrecte");
    }
  }
}

TEST(LoginMotDePasse, DechiffrementImpossibleSignale) {
  TypeMotDePasseChiffre abime;
  abime.SetValeurHexa(u"0102030405"_qs + u"00000000"_qs);
  const TypeMotDePasseChiffre bon(u"x"_qs);
  for (auto action : {+[](const TypeMotDePasseChiffre &a, const TypeMotDePasseChiffre &) {
                        (void)a.GetEnClair();
                      },
                      +[](const TypeMotDePasseChiffre &a, const TypeMotDePasseChiffre &b) {
                        (void)TypeMotDePasseChiffre::Comparer(b, a);
                      }}) {
    try {
      action(abime, bon);
      ADD_FAILURE();
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), u"Erreur de déchiffrement.");
    }
  }
}

TEST(LoginMotDePasse, DupliquerNePartageRien) {
  const TypeLoginChiffre a(u"admin"_qs);
  const TypeLoginChiffre b = a.Dupliquer();
  EXPECT_EQ(b.GetValeurChiffree(), a.GetValeurChiffree());
  EXPECT_NE(b.GetValeurChiffree().constData(), a.GetValeurChiffree().constData());
  EXPECT_EQ(b.GetModeComparaison(), a.GetModeComparaison());
}

}  // namespace

namespace {

// Arbitrary bytes never crash the readers nor make them read beyond what they are given (the
// address sanitizer watches every read); those that do decipher give back valid padding.
TEST(ChiffrementVelmo, OctetsQuelconquesSansDebordement) {
  uint32_t graine = 12345;
  auto suivant = [&graine] { return graine = graine * 1103515245u + 12345u; };
  for (int essai = 0; essai < 3000; ++essai) {
    const int taille = static_cast<int>(suivant() >> 16) % 70;
    // An exact-size heap copy, so one byte too far is caught.
    auto octets = std::make_unique<char[]>(static_cast<size_t>(taille) + 0);
    for (int i = 0; i < taille; ++i) octets[i] = static_cast<char>(suivant() >> 24);
    const QByteArray chiffre(octets.get(), taille);
    QByteArray clair;
    if (DechiffrerOctets(chiffre, clair)) {
      EXPECT_LT(clair.size(), taille - 4);
    }
    (void)DechiffrerEnChaine(octets.get(), taille);
    TypeMotDePasseChiffre m;
    m.SetValeurHexa(QString::fromLatin1(chiffre.toHex()) + u"00000000"_qs);
    QString texte;
    EXPECT_EQ(DechiffrerTexte(chiffre, texte), DechiffrerOctets(chiffre, clair));
  }
}

}  // namespace
