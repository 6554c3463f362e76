/*
 * Checks which handler answers a simple message and with which arguments it is asked. Handlers a
 * and b answer 1 and 7, so a result tells who was asked, and their recorded requests show what
 * reached them. The routines find the stack through a shared extension dictionary, so a test calls
 * Enregistrer before it expects a handler to answer, and TearDown removes the entry again. The
 * last test calls from a second thread, where the stack must stay out of reach.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "tests/support/GestionMessageEnregistree.h"

namespace {
using testmessages::TGestionMessageEnregistree;

// A handler that records every request, answers a fixed result and ticks the box.
TGestionMessageEnregistree *Gestion(int32_t AReponse) {
  auto *g = Creer<TGestionMessageEnregistree>();
  g->Reponse = AReponse;
  g->CaseCochee = true;
  g->Drapeau = true;
  return g;
}

class MessageSimple : public ::testing::Test {
 protected:
  void SetUp() override {
    a = Gestion(1);
    b = Gestion(7);
    // The references keep both handlers alive after the stack drops them, so a and b can still be
    // read after Depiler.
    refA = a;
    refB = b;
  }
  void TearDown() override {
    // The dictionary is a singleton that outlives the fixture. An entry left here would break the
    // next test that expects no stack at its start.
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
  }
  ComPtr<IPileGestionMessageSimple> Enregistrer() {
    auto pile = CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(refA);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter(pile);
    return pile;
  }
  TGestionMessageEnregistree *a = nullptr, *b = nullptr;
  ComPtr<IGestionMessageSimple> refA, refB;
};

TEST_F(MessageSimple, LesRoutinesInterrogentLeGestionnaireDuSommetAvecLeursArgumentsFixes) {
  Enregistrer();
  const QString t = QStringLiteral("Texte à voir"), ti = QStringLiteral("Titre");
  struct Cas {
    std::function<int32_t()> appel;
    QString titre;
    Byte genre;
    Word boutons;
  };
  const std::vector<Cas> cas = {
      {[&] { return MessageSimpleConfirmation(t, ti, 5); }, ti, 1, 0b11},
      {[&] { return MessageSimpleErreur(t, ti, 5); }, ti, 0, 0b1000},
      {[&] { return MessageSimpleInformation(t, 5); }, QString(), 3, 0b1000},
      {[&] { return MessageSimpleInformationAvecTitre(t, ti, 5); }, ti, 3, 0b1000},
  };
  for (const Cas &c : cas) {
    // Emptied for each case so that index 0 is the request just made.
    a->Messages.clear();
    EXPECT_EQ(c.appel(), 1);
    ASSERT_EQ(a->Messages.size(), 1u);
    const auto &x = a->Messages[0];
    EXPECT_TRUE(x.Afficher);
    EXPECT_EQ(x.Texte, t);
    EXPECT_EQ(x.Titre, c.titre);
    EXPECT_EQ(x.Genre, c.genre);
    EXPECT_EQ(x.Boutons, c.boutons);
    EXPECT_EQ(std::make_tuple(x.Option1, x.Option2, x.Option3),
              std::make_tuple(false, true, false));
    EXPECT_EQ(x.Indicateurs, 5);
  }
}

TEST_F(MessageSimple, LaPileTransmetASonSommetEtRepondParDefautQuandElleEstVide) {
  EXPECT_EQ(MessageSimpleConfirmation(QStringLiteral("Continuer ?"), QString()), 6);
  ComPtr<IPileGestionMessageSimple> pile = Enregistrer();
  // The stack does not report the flag of its top handler: a has Drapeau set, yet the answer is
  // false.
  EXPECT_FALSE(pile->GetDrapeau());
  pile->Empiler(refB);
  bool coche = false;
  EXPECT_EQ(MessageSimpleConfirmation(QStringLiteral("x"), QString()), 7);
  EXPECT_EQ(pile->AfficherMessageAvecCase(false, QStringLiteral("y"), QString(), 2, 0, nullptr,
                                          true, false, true, 9, coche),
            7);
  EXPECT_TRUE(coche);
  // Request 0 came from the confirmation routine and request 1 from the direct call with a check
  // box.
  ASSERT_EQ(b->Messages.size(), 2u);
  EXPECT_TRUE(b->Messages[1].AvecCase);
  EXPECT_FALSE(b->Messages[1].Afficher);
  EXPECT_EQ(b->Messages[1].Genre, 2);
  EXPECT_EQ(std::make_tuple(b->Messages[1].Option1, b->Messages[1].Option2, b->Messages[1].Option3),
            std::make_tuple(true, false, true));
  EXPECT_TRUE(a->Messages.empty());

  pile->Depiler();
  EXPECT_EQ(MessageSimpleErreur(QStringLiteral("x"), QString()), 1);
  pile->Depiler();
  pile->Depiler();  // nothing left: no effect
  coche = false;
  EXPECT_EQ(MessageSimpleErreur(QStringLiteral("x"), QString()), 6);
  // With an empty stack the direct call answers 0 and leaves the box alone, while the routine
  // above falls back to 6.
  EXPECT_EQ(pile->AfficherMessageAvecCase(true, QStringLiteral("x"), QString(), 0, 0, nullptr,
                                          false, true, false, 0, coche),
            0);
  EXPECT_FALSE(coche);
}

TEST_F(MessageSimple, UnMessageDUnThreadOuvrierNAfficheRienEtRepondOui) {
  ComPtr<IPileGestionMessageSimple> pile = Enregistrer();
  int32_t reponse = 0;
  bool exception = false;
  // Starts at true, the wrong answer, so the check fails if the thread never assigns it.
  bool pileActive = true;
  std::thread([&] {
    // An exception that left the thread function would end the whole program through
    // std::terminate, so it is turned into a flag.
    try {
      ComPtr<IPileGestionMessageSimple> p;
      pileActive = PileGestionMessageSimpleActive(p) || p;
      // The registry belongs to the main thread: touching it here would raise.
      reponse = MessageSimpleConfirmation(QStringLiteral("Continuer ?"), QString());
    } catch (...) {
      exception = true;
    }
  }).join();
  EXPECT_FALSE(exception);
  EXPECT_FALSE(pileActive);
  EXPECT_EQ(reponse, 6);
  EXPECT_TRUE(a->Messages.empty());
  ComPtr<IPileGestionMessageSimple> p;
  EXPECT_TRUE(PileGestionMessageSimpleActive(p));
  EXPECT_EQ(p, pile);
}
}  // namespace
