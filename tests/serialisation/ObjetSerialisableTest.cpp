/*
 * Checks how serialisable classes get their meta-information and instantiators, who frees the
 * objects built from them, and that two threads can do this at once. The tests reach their classes
 * through C(), which registers them on first use, and Meta(), which asks for a class's
 * meta-information. The common base's destructor counts into the shared Detruits, so tests compare
 * it with a value read beforehand, not with zero.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "serialisation/objets/ObjetSerialisable.h"

namespace {
// Atomic because the last test destroys objects on two threads.
std::atomic<int> Detruits{0};

class TSerialisableEssai : public TObjetSerialisable {
 public:
  explicit TSerialisableEssai(bool liberer) : TObjetSerialisable(liberer) {}
  ~TSerialisableEssai() override { ++Detruits; }
};
class TSerialisableFille : public TSerialisableEssai {
 public:
  using TSerialisableEssai::TSerialisableEssai;
};
// This class and TSerialisableTardive2 serve only the threaded test: asking for their
// meta-information earlier would leave the threads nothing to declare.
class TSerialisableTardive : public TSerialisableEssai {
 public:
  using TSerialisableEssai::TSerialisableEssai;
};
class TSerialisableTardive2 : public TSerialisableEssai {
 public:
  using TSerialisableEssai::TSerialisableEssai;
};

struct Classes {
  Classes() {
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    essai =
        EnregistrerClasseSerialisable<TSerialisableEssai, TObjetSerialisable>("TSerialisableEssai");
    fille =
        EnregistrerClasseSerialisable<TSerialisableFille, TSerialisableEssai>("TSerialisableFille");
    tardive = EnregistrerClasseSerialisable<TSerialisableTardive, TSerialisableEssai>(
        "TSerialisableTardive");
    tardive2 = EnregistrerClasseSerialisable<TSerialisableTardive2, TSerialisableEssai>(
        "TSerialisableTardive2");
  }
  TClass essai, fille, tardive, tardive2;
};
// The local static runs the registrations once, at the first call, so any test can run alone or in
// any order.
const Classes &C() {
  static const Classes c;
  return c;
}

ComPtr<IMetaInfoClasse> Meta(TClass c) {
  ComPtr<IMetaInfoClasse> m;
  TObjetSerialisable::ObtenirMetaInfoClasse(c, m);
  return m;
}

TEST(ObjetSerialisable, LesInstanciateursSontDeclaresUneFoisParClasse) {
  auto m1 = Meta(C().essai);
  auto i1 = Supports<IInstanciateur>(m1);
  ASSERT_TRUE(i1);
  auto m2 = Meta(C().essai);
  EXPECT_EQ(m2, m1);
  EXPECT_EQ(Supports<IInstanciateur>(m2), i1);
  ASSERT_TRUE(Supports<IInstanciateurObjetSerialisable>(m1));

  // A daughter needs an instantiator of its own; with its parent's it would build a
  // TSerialisableEssai.
  auto mf = Meta(C().fille);
  EXPECT_NE(mf, m1);
  EXPECT_NE(Supports<IInstanciateur>(mf), i1);
  ComPtr<IMetaInfoClasse> parent;
  mf->GetMetaInfoParent(parent);
  EXPECT_EQ(parent, m1);
  QString nom;
  mf->GetNom(nom);
  EXPECT_EQ(nom, "TSERIALISABLEFILLE");
}

// An object handed out only as an interface has no owner to free it: it goes with its last
// reference even though its class builds owned objects.
TEST(ObjetSerialisable, UnObjetInstancieCommeInterfaceSeLibereSeul) {
  auto instanciateur = Supports<IInstanciateur>(Meta(C().fille));
  ASSERT_TRUE(instanciateur);
  const int avant = Detruits;
  ComPtr<IInterface> a, b;
  ASSERT_TRUE(instanciateur->InstancierInterface(a));
  ASSERT_TRUE(instanciateur->InstancierInterface(b));
  EXPECT_FALSE(SameObject(a, b));
  ComPtr<IMetaInfoClasse> classe;
  Supports<IAvecMetaInfoClasse>(a)->GetMetaInfoClasse(classe);
  EXPECT_EQ(classe->GetClasse(), C().fille);
  a = nullptr;
  b = nullptr;
  EXPECT_EQ(Detruits, avant + 2);
}

TEST(ObjetSerialisable, InstancierDonneUnObjetPossedeEtInstancierObjetSuitLeDrapeau) {
  auto meta = Meta(C().essai);
  const int avant = Detruits;
  // A raw pointer: the test owns the object until the explicit Free() below.
  TObjetInterfacable *possede = Supports<IInstanciateur>(meta)->Instancier();
  ASSERT_NE(possede, nullptr);
  EXPECT_FALSE(possede->GetLibererAuDernierRelachement());
  { auto ref = Supports<IFSTout>(static_cast<IAvecConteneur *>(possede)); }
  EXPECT_EQ(Detruits, avant);  // the owner still holds it
  possede->Free();
  EXPECT_EQ(Detruits, avant + 1);

  // With true, the reference taken in the next block is the only one, so its release frees the
  // object and libre must not be used afterwards.
  TObjetSerialisable *libre =
      Supports<IInstanciateurObjetSerialisable>(meta)->InstancierObjet(true);
  ASSERT_NE(libre, nullptr);
  { auto ref = Supports<IFSTout>(static_cast<IAvecConteneur *>(libre)); }
  EXPECT_EQ(Detruits, avant + 2);
}

// Two threads write (ask the meta-information of) and read (instantiate) objects of classes not
// yet declared, at once; the sanitizers see any unguarded change of the registry.
TEST(ObjetSerialisable, DeuxThreadsDeclarentEtInstancientEnMemeTemps) {
  const TClass classes[] = {C().tardive, C().tardive2};
  const int avant = Detruits;
  std::latch depart(2);
  auto travail = [&](int premier) {
    depart.arrive_and_wait();
    for (int k = 0; k < 2; ++k) {
      // Starting at 0 gives the order 0, 1 and starting at 1 gives 1, 0, so the threads begin on
      // different classes and then swap.
      TClass c = classes[(premier + k) % 2];
      auto meta = Meta(c);
      // Taken after Meta(), which therefore runs without this lock. It covers the look-up and the
      // instantiation, and objet, declared later, is released before it.
      TVerrouMetaInfo verrou;
      auto instanciateur =
          Supports<IInstanciateur>(TSingletonMetaInfo::GetMetaInfoParNom(c->ClassName()));
      ASSERT_TRUE(instanciateur);
      ComPtr<IInterface> objet;
      ASSERT_TRUE(instanciateur->InstancierInterface(objet));
    }
  };
  std::thread t1(travail, 0), t2(travail, 1);
  t1.join();
  t2.join();
  // Two threads each build and release one object for each of two classes: 2 x 2 = 4.
  EXPECT_EQ(Detruits, avant + 4);
  EXPECT_EQ(Supports<IInstanciateur>(Meta(C().tardive)),
            Supports<IInstanciateur>(Meta(C().tardive)));
}
}  // namespace
