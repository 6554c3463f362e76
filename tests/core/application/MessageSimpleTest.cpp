#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"

namespace {
// A handler that records every request and answers a fixed result.
class TGestionEnregistreuse final : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES_OBJET(TGestionEnregistreuse, TObjetInterfacable, IGestionMessageSimple);

 public:
  struct Appel {
    bool afficher;
    QString texte, titre;
    Byte genre;
    Word boutons;
    bool o1, o2, o3;
    Byte indicateurs;
    bool avecCase;
  };
  explicit TGestionEnregistreuse(int32_t reponse) : TObjetInterfacable(true), reponse_(reponse) {}

  int32_t AfficherMessage(bool a, const QString &t, const QString &ti, Byte g, Word b, TForm *,
                          bool o1, bool o2, bool o3, Byte ind) override {
    appels.push_back({a, t, ti, g, b, o1, o2, o3, ind, false});
    return reponse_;
  }
  int32_t AfficherMessageAvecCase(bool a, const QString &t, const QString &ti, Byte g, Word b,
                                  TForm *, bool o1, bool o2, bool o3, Byte ind,
                                  bool &coche) override {
    appels.push_back({a, t, ti, g, b, o1, o2, o3, ind, true});
    coche = true;
    return reponse_;
  }
  bool GetDrapeau() override { return true; }

  std::vector<Appel> appels;

 private:
  int32_t reponse_;
};

class MessageSimple : public ::testing::Test {
 protected:
  void SetUp() override {
    a = Creer<TGestionEnregistreuse>(1);
    b = Creer<TGestionEnregistreuse>(7);
    refA = a;
    refB = b;
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
  }
  ComPtr<IPileGestionMessageSimple> Enregistrer() {
    auto pile = CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(refA);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter(pile);
    return pile;
  }
  TGestionEnregistreuse *a = nullptr, *b = nullptr;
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
    a->appels.clear();
    EXPECT_EQ(c.appel(), 1);
    ASSERT_EQ(a->appels.size(), 1u);
    const auto &x = a->appels[0];
    EXPECT_TRUE(x.afficher);
    EXPECT_EQ(x.texte, t);
    EXPECT_EQ(x.titre, c.titre);
    EXPECT_EQ(x.genre, c.genre);
    EXPECT_EQ(x.boutons, c.boutons);
    EXPECT_EQ(std::make_tuple(x.o1, x.o2, x.o3), std::make_tuple(false, true, false));
    EXPECT_EQ(x.indicateurs, 5);
  }
}

TEST_F(MessageSimple, LaPileTransmetASonSommetEtRepondParDefautQuandElleEstVide) {
  EXPECT_EQ(MessageSimpleConfirmation(QStringLiteral("Continuer ?"), QString()), 6);
  ComPtr<IPileGestionMessageSimple> pile = Enregistrer();
  EXPECT_FALSE(pile->GetDrapeau());
  pile->Empiler(refB);
  bool coche = false;
  EXPECT_EQ(MessageSimpleConfirmation(QStringLiteral("x"), QString()), 7);
  EXPECT_EQ(pile->AfficherMessageAvecCase(false, QStringLiteral("y"), QString(), 2, 0, nullptr,
                                          true, false, true, 9, coche),
            7);
  EXPECT_TRUE(coche);
  ASSERT_EQ(b->appels.size(), 2u);
  EXPECT_TRUE(b->appels[1].avecCase);
  EXPECT_FALSE(b->appels[1].afficher);
  EXPECT_EQ(b->appels[1].genre, 2);
  EXPECT_EQ(std::make_tuple(b->appels[1].o1, b->appels[1].o2, b->appels[1].o3),
            std::make_tuple(true, false, true));
  EXPECT_TRUE(a->appels.empty());

  pile->Depiler();
  EXPECT_EQ(MessageSimpleErreur(QStringLiteral("x"), QString()), 1);
  pile->Depiler();
  pile->Depiler();  // nothing left: no effect
  coche = false;
  EXPECT_EQ(MessageSimpleErreur(QStringLiteral("x"), QString()), 6);
  EXPECT_EQ(pile->AfficherMessageAvecCase(true, QStringLiteral("x"), QString(), 0, 0, nullptr,
                                          false, true, false, 0, coche),
            0);
  EXPECT_FALSE(coche);
}

TEST_F(MessageSimple, UnMessageDUnThreadOuvrierNAfficheRienEtRepondOui) {
  ComPtr<IPileGestionMessageSimple> pile = Enregistrer();
  int32_t reponse = 0;
  bool exception = false;
  bool pileActive = true;
  std::thread([&] {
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
  EXPECT_TRUE(a->appels.empty());
  ComPtr<IPileGestionMessageSimple> p;
  EXPECT_TRUE(PileGestionMessageSimpleActive(p));
  EXPECT_EQ(p, pile);
}
}  // namespace
