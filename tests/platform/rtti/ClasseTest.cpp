/*
 * Checks how classes are registered at run time and how a wrongly declared interface is turned
 * away. Classes() registers a root, a derived and an abstract class once, and the tests compare
 * the TClass values it keeps with what lookup by C++ type, by object and by name returns. A
 * registered factory lambda is what InstancierClasse runs to build an object from a TClass.
 * Registrations are process-wide, so a name made ambiguous by one test stays so for those that run
 * later.
 */
#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "platform/base/Interface.h"
#include "platform/rtti/Classe.h"
#include "platform/rtti/Descriptions.h"

namespace {
class TRacineTest {
 public:
  explicit TRacineTest(bool liberer) : Liberer(liberer) {}
  virtual ~TRacineTest() = default;
  bool Liberer;
};
class TDeriveeTest : public TRacineTest {
  using TRacineTest::TRacineTest;
};
class TAbstraiteTest : public TRacineTest {
  using TRacineTest::TRacineTest;
};
// Left out of the registrations on purpose, so that ClasseDe has a type to answer nullptr for.
class TNonEnregistree : public TRacineTest {
  using TRacineTest::TRacineTest;
};
class THomonymeTest {
 public:
  virtual ~THomonymeTest() = default;
};

// The members initialise in order, so the root is registered before the classes that name it as
// parent. The derived factory casts to TRacineTest * before the pointer becomes void *, because a
// void * may only be cast back to the type it came from.
struct Enregistrement {
  TClass racine = EnregistrerClasse<TRacineTest>(
      "TRacineTest", [](bool f) -> void * { return new TRacineTest(f); });
  TClass derivee = EnregistrerClasse<TDeriveeTest, TRacineTest>(
      "TDeriveeTest",
      [](bool f) -> void * { return static_cast<TRacineTest *>(new TDeriveeTest(f)); });
  TClass abstraite = EnregistrerClasse<TAbstraiteTest, TRacineTest>("TAbstraiteTest");
};
const Enregistrement &Classes() {
  static const Enregistrement e;
  return e;
}

TEST(Classe, UneClasseGardeSonNomDeclareSonParentEtSonConstructeurVirtuel) {
  const auto &c = Classes();
  EXPECT_EQ(c.derivee->ClassName(), "TDeriveeTest");
  EXPECT_EQ(c.derivee->ClassParent(), c.racine);
  EXPECT_EQ(c.racine->ClassParent(), nullptr);
  EXPECT_TRUE(c.derivee->InheritsFrom(c.racine));
  EXPECT_FALSE(c.racine->InheritsFrom(c.derivee));
  EXPECT_EQ(ClasseDe<TDeriveeTest>(), c.derivee);
  EXPECT_EQ(ClasseDe<TNonEnregistree>(), nullptr);
  // Registering a type again under another name gives back the existing class, and line by line
  // the first name stays in force.
  EXPECT_EQ((EnregistrerClasse<TDeriveeTest, TRacineTest>("Autre")), c.derivee);

  for (bool flag : {false, true}) {
    std::unique_ptr<TRacineTest> o(InstancierClasse<TRacineTest>(c.derivee, flag));
    EXPECT_EQ(o->Liberer, flag);
    EXPECT_EQ(ClasseObjet(*o), c.derivee);  // the dynamic class, not the static one
  }
  EXPECT_FALSE(c.abstraite->AConstructeurVirtuel());
  EXPECT_THROW(InstancierClasse<TRacineTest>(c.abstraite, true), EInvalidOperation);
  // The factory hands out a TRacineTest *, so asking for a TDeriveeTest is refused even though the
  // object would be one.
  EXPECT_THROW(InstancierClasse<TDeriveeTest>(c.derivee, true), EInvalidOperation);
  EXPECT_THROW(InstancierClasse<TRacineTest>(nullptr, true), EInvalidOperation);
}

TEST(Classe, UneClasseSeTrouveParSonNomSansAmbiguite) {
  const auto &c = Classes();
  EXPECT_EQ(TrouverClasse("tderiveetest"), c.derivee);
  EXPECT_EQ(TrouverClasse("TInconnue"), nullptr);
  // Two classes now claim one name, so the lookup answers nullptr rather than picking either.
  EnregistrerClasse<THomonymeTest>("TRacineTest");
  EXPECT_EQ(TrouverClasse("TRacineTest"), nullptr);
  EXPECT_EQ(TypeInfo<TClass>()->Kind, tkClassRef);
}

struct IMalDeclaree : IInterface {
  DECLARE_IID(IInterface, "{11111111-2222-3333-4444-555555555555}");
  virtual void Lire(int32_t AValeur) = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(IMalDeclaree);
RTTI_DECRIRE_TYPE(IMalDeclaree, t) {
  // A value parameter declared "out": the declaration is refused, not half-believed.
  DecrireInterface<IMalDeclaree>(t, "IMalDeclaree")
      .Methode("Lire", &IMalDeclaree::Lire, {{"AValeur", {pfOut}}});
}

namespace {
TEST(TypeInfo, UneDeclarationQuiContreditLeTypeCppEstRefusee) {
  EXPECT_THROW(TypeInfo<IMalDeclaree>(), EInvalidOperation);
  // The second call must fail like the first: a refused description may not leave a half-filled
  // descriptor behind for later callers.
  EXPECT_THROW(TypeInfo<IMalDeclaree>(), EInvalidOperation);
}
}  // namespace
