/*
 * Builds small trees of results, errors and cancellations, then checks how they nest, which kind
 * they report and how they travel in binary. Each test calls Preparer first, makes its nodes with
 * Resultat and Erreur, and attaches them from the parent's side or the child's. Binaire and
 * LireBinaire take a tree to bytes and back through separate buffers, and trees are compared by
 * their flattened list of messages.
 */
#include "serialisation/resultats/Resultat.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "core/objets/ObjetPossede.h"
#include "platform/base/Exceptions.h"

#include "serialisation/formateurs/BinaryFormatter.h"
#include "tests/serialisation/ClassesResultats.h"

namespace {
void Preparer() {
  PreparerClassesResultats();
}

ComPtr<IResultat> Resultat() {
  return ComPtr<IResultat>(static_cast<IResultat *>(Creer<TResultat>(true)));
}
ComPtr<IResultat> Erreur(const QString &message) {
  return Supports<IResultat>(TErreur::Creer(message));
}
QString MessageDe(const ComPtr<IResultat> &r) {
  QString m;
  r->GetMessage(m);
  return m;
}
QStringList Messages(const IResultats &rs) {
  QStringList l;
  for (const auto &r : rs) l << MessageDe(r);
  return l;
}

// Writes through a binary formatter and gives the bytes.
QByteArray Binaire(const ComPtr<IInterface> &objet) {
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  auto *f = Creer<TBinaryFormatter>(&tampon);
  f->WriteInterface(objet, TFSTout::Classe());
  f->Free();
  return tampon.data();
}
// Returns the plain interface, so the caller has to ask for IResultat through Supports and check
// the answer.
ComPtr<IInterface> LireBinaire(const QByteArray &octets) {
  QBuffer tampon;
  tampon.setData(octets);
  tampon.open(QIODevice::ReadOnly);
  TObjetPossede<TBinaryFormatter> f(Creer<TBinaryFormatter>(&tampon));
  ComPtr<IInterface> lu;
  f->ReadInterface(TFSTout::Classe(), lu);
  f.Liberer();
  return lu;
}
}  // namespace

TEST(Resultats, LeParcoursCompletEstEnProfondeurDAbord) {
  Preparer();
  auto racine = Resultat();
  auto premier = Erreur(QStringLiteral("premier"));
  Erreur(QStringLiteral("enfant"))->AjouterDans(premier);
  racine->AjouterSousResultat(premier);
  racine->AjouterSousResultat(Erreur(QStringLiteral("second")));
  racine->AjouterSousResultat(nullptr);
  // The null child is not counted, nor are grandchildren: 2 here, while the full walk below gives
  // 3 messages because it goes down into premier. The root is not part of the walk.
  EXPECT_EQ(racine->GetNbResultats(), 2);
  IResultats tous;
  racine->GetTousResultats(tous);
  EXPECT_EQ(Messages(tous), (QStringList{"premier", "enfant", "second"}));
}

TEST(Resultats, AjouterACreeLErreurParenteUneSeuleFois) {
  Preparer();
  ComPtr<IResultat> parent;
  TErreur::Creer(QStringLiteral("a"))->AjouterA(parent, QStringLiteral("Échecs"));
  ASSERT_TRUE(parent);
  EXPECT_TRUE(parent->EstErreur());
  EXPECT_EQ(MessageDe(parent), QStringLiteral("Échecs"));
  const auto avant = parent.get();
  // The parent now exists, so b joins it and the title "autre" goes unused.
  TErreur::Creer(QStringLiteral("b"))->AjouterA(parent, QStringLiteral("autre"));
  EXPECT_EQ(parent.get(), avant);
  IResultats enfants;
  parent->GetResultats(enfants);
  EXPECT_EQ(Messages(enfants), (QStringList{"a", "b"}));
}

TEST(Resultats, LesGenresDeResultats) {
  Preparer();
  struct Cas {
    const char *nom;
    ComPtr<IResultat> r;
    bool erreur, annulation;
  };
  const Cas cas[] = {
      {"résultat", Resultat(), false, false},
      {"erreur", Erreur(QStringLiteral("x")), true, false},
      {"annulation", Supports<IResultat>(TErreurAnnulation::Creer(QStringLiteral("x"))), true,
       true},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    // A cancellation answers true to both questions, so telling it from an ordinary error takes
    // EstAnnulation.
    EXPECT_EQ(c.r->EstErreur(), c.erreur);
    EXPECT_EQ(c.r->EstAnnulation(), c.annulation);
  }
}

// The error without sub-result whose message is abc, in the peer protocol's bytes.
TEST(Resultats, UneErreurSEcritEnVingtDeuxOctets) {
  Preparer();
  // The 22 bytes are the length 7 and TERREUR (4 + 7), a sub-result count of 0 (4), then the
  // length 3 and abc (4 + 3).
  const QByteArray octets = Binaire(Erreur(QStringLiteral("abc")));
  EXPECT_EQ(octets.toHex(' '), QByteArray("07 00 00 00 54 45 52 52 45 55 52 00 00 00 00 03 00 00 "
                                          "00 61 62 63"));
}

TEST(Resultats, UnArbreDErreursSeRelitAvecSesMessagesAccentues) {
  Preparer();
  auto racine = Resultat();
  auto premier = Erreur(QStringLiteral("échec é"));
  Supports<IResultat>(TErreurAnnulation::Creer(QStringLiteral("annulé")))->AjouterDans(premier);
  racine->AjouterSousResultat(premier);
  racine->AjouterSousResultat(Erreur(QString()));

  auto lu = Supports<IResultat>(LireBinaire(Binaire(racine)));
  ASSERT_TRUE(lu);
  EXPECT_FALSE(lu->EstErreur());
  IResultats tous;
  lu->GetTousResultats(tous);
  EXPECT_EQ(Messages(tous), (QStringList{"échec é", "annulé", ""}));
  // The cancellation comes second in the walk, and its class has to survive the trip for this to
  // hold.
  EXPECT_TRUE(tous[1]->EstAnnulation());
}

// A count of 0 or below reads no object; what is not a result is dropped.
TEST(Resultats, UnNombreNulOuNegatifNeLitAucunObjet) {
  Preparer();
  for (const char *nombre : {"00000000", "ffffffff"}) {
    SCOPED_TRACE(nombre);
    // 9 is the length of TRESULTAT, low byte first, and ffffffff is a count of -1. The stream
    // stops at the count, so no sub-result could be read from it.
    const QByteArray octets =
        QByteArray::fromHex("09000000") + "TRESULTAT" + QByteArray::fromHex(nombre);
    auto lu = Supports<IResultat>(LireBinaire(octets));
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->GetNbResultats(), 0);
  }
}
