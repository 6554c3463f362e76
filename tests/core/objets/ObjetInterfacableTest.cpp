#include "core/objets/ObjetInterfacable.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

namespace {

struct IFoo : IInterface {
  DECLARE_IID(IInterface, "{5B1B7E0A-3C1D-4E55-9D6A-0C2F1B7A1001}");
  virtual int Foo() = 0;
};
struct IFooPlus : IFoo {
  DECLARE_IID(IFoo, "{5B1B7E0A-3C1D-4E55-9D6A-0C2F1B7A1002}");
  virtual int FooPlus() = 0;
};
struct IBar : IInterface {
  DECLARE_IID(IInterface, "{5B1B7E0A-3C1D-4E55-9D6A-0C2F1B7A1003}");
  virtual int Bar() = 0;
};

// Records its destruction in a flag owned by the test, so the test can see when it is freed
// without touching freed memory.
class TSonde : public TObjetInterfacable, public IFooPlus {
  INTERFACES_OBJET(TSonde, TObjetInterfacable, IFooPlus);

 public:
  TSonde(bool liberer, bool *detruit, bool seReferencerDansConstructeur = false)
      : TObjetInterfacable(liberer), detruit_(detruit) {
    if (seReferencerDansConstructeur) {
      ComPtr<IFoo> r(this);
      constructionVue_ = GetConstruit();
    }
  }
  ~TSonde() override {
    if (detruit_) *detruit_ = true;
  }
  int Foo() override { return 1; }
  int FooPlus() override { return 2; }
  bool constructionVue_ = true;

 private:
  bool *detruit_;
};

// A second level adding one interface: the first level's interfaces must still be answered.
class TSondeBar : public TSonde, public IBar {
  INTERFACES_OBJET(TSondeBar, TSonde, IBar);

 public:
  using TSonde::TSonde;
  int Bar() override { return 3; }
};

QString Message(const TResourceString &rs, const char *classe) {
  return Format(rs, classe);
}

TEST(ObjetInterfacable, ReferencePriseDansLeConstructeurNeLiberePas) {
  bool detruit = false;
  TSonde *o = Creer<TSonde>(true, &detruit, true);
  EXPECT_FALSE(o->constructionVue_);
  EXPECT_FALSE(detruit);
  EXPECT_EQ(o->GetCompteurReferences(), 0);
  { ComPtr<IFoo> r(o); }
  EXPECT_TRUE(detruit);
}

TEST(ObjetInterfacable, SansLiberationAutoSurvitEtRefuseDEtreLibereReference) {
  bool detruit = false;
  TSonde *o = Creer<TSonde>(false, &detruit);
  { ComPtr<IFoo> r(o); }
  EXPECT_FALSE(detruit);

  ComPtr<IFoo> tenue(o);
  try {
    o->Free();
    FAIL() << "référencé comme interface attendu";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(),
              Message(ObjetInterfacable_RS_ObjetReference_S, "(anonymous namespace)::TSonde"));
  }
  // Left whole: the reference still works, and the owner frees it once the reference is gone.
  EXPECT_FALSE(detruit);
  EXPECT_EQ(tenue->Foo(), 1);
  EXPECT_FALSE(o->GetDetruit());
  tenue = nullptr;
  o->Free();
  EXPECT_TRUE(detruit);
}

// A destructor that frees its object again and takes a reference on itself: the second
// destruction is refused and the release to 0 during destruction does not free a second time.
class TRentrant : public TObjetInterfacable {
 public:
  explicit TRentrant(QString *message) : TObjetInterfacable(true), message_(message) {}
  ~TRentrant() override {
    { ComPtr<IAvecConteneur> soi(this); }
    try {
      Free();
    } catch (const Exception &e) {
      *message_ = e.Message();
    }
  }

 private:
  QString *message_;
};

TEST(ObjetInterfacable, DoubleDestructionRefusee) {
  QString message;
  TRentrant *o = Creer<TRentrant>(&message);
  { ComPtr<IAvecConteneur> r(o); }  // last release frees it
  EXPECT_EQ(message,
            Message(ObjetInterfacable_RS_DoubleDestruction_S, "(anonymous namespace)::TRentrant"));
}

class TConteneurBase : public TObjetInterfacable, public IBar {
  INTERFACES_OBJET(TConteneurBase, TObjetInterfacable, IBar);

 public:
  TConteneurBase() : TObjetInterfacable(false) {}
  int Bar() override { return 30; }
};

// A container that counts the calls it receives.
class TConteneur : public TConteneurBase {
 public:
  int32_t _AddRef() override {
    ++appelsAddRef;
    return TConteneurBase::_AddRef();
  }
  int appelsAddRef = 0;
};

TEST(ObjetInterfacable, RemiseDuComptageAuConteneur) {
  bool detruit = false;
  TConteneur *c = Creer<TConteneur>();
  TSonde *o = Creer<TSonde>(false, &detruit);
  std::vector<ComPtr<IFoo>> refs(3, ComPtr<IFoo>(o));
  ASSERT_EQ(o->GetCompteurReferences(), 3);

  ComPtr<IInterface> ic = Supports<IInterface>(c);
  const int avant = c->appelsAddRef;
  const int32_t compteAvant = c->GetCompteurReferences();
  EXPECT_TRUE(o->AffecterConteneur(ic, false));
  EXPECT_EQ(c->appelsAddRef - avant, 3);
  EXPECT_EQ(c->GetCompteurReferences(), compteAvant + 3);
  EXPECT_EQ(o->GetCompteurReferences(), 0);
  EXPECT_TRUE(o->GetConteneur() == ic);

  // A second container is refused and nothing moves.
  TConteneur *autre = Creer<TConteneur>();
  ComPtr<IInterface> ia = Supports<IInterface>(autre);
  EXPECT_FALSE(o->AffecterConteneur(ia, true));
  EXPECT_EQ(autre->appelsAddRef, 1);  // the test's own reference only
  EXPECT_TRUE(o->GetConteneur() == ic);

  // From now on the object's references are the container's.
  refs.clear();
  EXPECT_EQ(c->GetCompteurReferences(), compteAvant);
  ia = nullptr;
  autre->Free();
  ic = nullptr;
  o->Free();
  c->Free();
  EXPECT_TRUE(detruit);
}

TEST(ObjetInterfacable, DelegationDesRequetesAuConteneur) {
  struct Cas {
    bool deleguer;
    bool trouveFoo;  // only the contained object implements IFoo
    bool trouveBar;  // only the container implements IBar
  };
  for (const Cas &cas : {Cas{true, false, true}, Cas{false, true, false}}) {
    SCOPED_TRACE(cas.deleguer);
    TConteneur *c = Creer<TConteneur>();
    TSonde *o = Creer<TSonde>(false, nullptr);
    ComPtr<IInterface> ic = Supports<IInterface>(c);
    ASSERT_TRUE(o->AffecterConteneur(ic, cas.deleguer));
    ComPtr<IAvecConteneur> ro(o);
    EXPECT_EQ(static_cast<bool>(Supports<IFoo>(ro)), cas.trouveFoo);
    ComPtr<IBar> bar = Supports<IBar>(ro);
    EXPECT_EQ(static_cast<bool>(bar), cas.trouveBar);
    if (bar) {
      EXPECT_EQ(bar->Bar(), 30);
    }
    bar = nullptr;
    ro = nullptr;
    ic = nullptr;
    o->Free();
    c->Free();
  }
}

TEST(ObjetInterfacable, AffecterUnConteneurVideEstRefuse) {
  TSonde *o = Creer<TSonde>(false, nullptr);
  ComPtr<IFoo> r(o);
  EXPECT_FALSE(o->AffecterConteneur(nullptr, true));
  EXPECT_EQ(o->GetCompteurReferences(), 1);
  r = nullptr;
  o->Free();
}

TEST(ObjetInterfacable, LibererDesQuePossible) {
  // Free now when nothing counts it; otherwise at the last release.
  for (int refs : {0, 1, 2}) {
    SCOPED_TRACE(refs);
    bool detruit = false;
    TSonde *o = Creer<TSonde>(false, &detruit);
    std::vector<ComPtr<IFoo>> tenues(refs, ComPtr<IFoo>(o));
    o->LibererDesQuePossible();
    EXPECT_EQ(detruit, refs == 0);
    while (!tenues.empty()) {
      EXPECT_FALSE(detruit);
      tenues.pop_back();
    }
    EXPECT_TRUE(detruit);
  }
}

TEST(ObjetInterfacable, TableDesInterfacesSurDeuxNiveaux) {
  bool detruit = false;
  ComPtr<IBar> bar = CreerInterface<IBar, TSondeBar>(true, &detruit);
  ComPtr<IFoo> foo = Supports<IFoo>(bar);
  ComPtr<IFooPlus> plus = Supports<IFooPlus>(bar);
  ComPtr<IAvecConteneur> avec = Supports<IAvecConteneur>(foo);
  ASSERT_TRUE(foo && plus && avec);
  EXPECT_EQ(foo->Foo() + plus->FooPlus() + bar->Bar(), 6);
  // Every path leads to one identity and one counter.
  EXPECT_TRUE(SameObject(bar, avec));
  EXPECT_TRUE(SameObject(foo, plus));
  EXPECT_EQ(static_cast<TSondeBar *>(bar.get())->GetCompteurReferences(), 4);
  void *p = reinterpret_cast<void *>(1);
  EXPECT_EQ(bar->QueryInterface(TGUID::FromLiteral("{5B1B7E0A-3C1D-4E55-9D6A-0C2F1B7A10FF}"), &p),
            E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  bar = nullptr;
  foo = nullptr;
  plus = nullptr;
  EXPECT_FALSE(detruit);
  avec = nullptr;
  EXPECT_TRUE(detruit);
}

class TPartage : public TInterfacedObject, public IFoo {
  INTERFACES_OBJET(TPartage, TInterfacedObject, IFoo);

 public:
  explicit TPartage(bool *detruit) : detruit_(detruit) { ComPtr<IFoo> soi(this); }
  ~TPartage() override { *detruit_ = true; }
  int Foo() override { return 7; }

 private:
  bool *detruit_;
};

TEST(InterfacedObject, CompteurAtomiqueEntreThreads) {
  bool detruit = false;
  ComPtr<IFoo> racine = CreerInterface<IFoo, TPartage>(&detruit);
  EXPECT_FALSE(detruit);  // the reference dropped in the constructor did not free it
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        ComPtr<IFoo> copie = racine;
        ComPtr<IInterface> id = Supports<IInterface>(copie);
      }
    });
  for (auto &t : threads) t.join();
  EXPECT_EQ(static_cast<TPartage *>(racine.get())->GetRefCount(), 1);
  racine = nullptr;
  EXPECT_TRUE(detruit);
}

}  // namespace
