/*
 * Checks how a multiple invoker passes one call on to its list of subscribers: order, suspension,
 * reentrancy, failures, shared queues, lifetime and creation from type information. Two scene
 * classes put an invoker of an interface and an invoker of method pointers behind the same
 * operations, so that one table of scenarios runs on both. A scenario creates subscribers,
 * subscribes them and broadcasts through the diffuser obtained from the invoker; each call leaves
 * an entry in a shared journal, whose exact order is then compared. The interfaces, their stubs
 * and their type descriptions come first because creation and registration rely on them. The last
 * tests cover the manager that keeps one invoker per type.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/rtti/Descriptions.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"

using namespace Qt::StringLiterals;

namespace {
// The two methods cover different call shapes: a procedure with a value parameter, and a function
// with a result, a const reference and a reference that subscribers modify.
struct IAbonneTest : IInterface {
  DECLARE_IID(IInterface, "{5B1F7E0A-3C42-4E8D-9A61-2F0B7C9D4E11}");
  virtual void Notifier(int32_t AValeur) = 0;
  // Adds its weight to ATotal and answers its own name's length.
  virtual int32_t Peser(const QString &ANom, int32_t &ATotal) = 0;
};
// Deriving from IAbonneTest lets the tests check that inherited methods are broadcast too, and
// that a diffuser of this type also answers for its base.
struct IAbonneTestDerive : IAbonneTest {
  DECLARE_IID(IAbonneTest, "{5B1F7E0A-3C42-4E8D-9A61-2F0B7C9D4E12}");
  virtual QString Nommer() = 0;
};
// Declares one method too few: its invoker would call the wrong slots.
struct IMalDeclaree : IInterface {
  DECLARE_IID(IInterface, "{5B1F7E0A-3C42-4E8D-9A61-2F0B7C9D4E13}");
  virtual void Un() = 0;
  virtual void Deux() = 0;
};
// Same GUID as IAbonneTest: a second interface must not receive IAbonneTest's invoker.
struct IMemeGuid : IInterface {
  DECLARE_IID(IInterface, "{5B1F7E0A-3C42-4E8D-9A61-2F0B7C9D4E11}");
  virtual void Notifier(int32_t AValeur) = 0;
};

using TNotifTest = TMethode<void(int32_t), struct TagNotifTest>;
using TNotifAutre = TMethode<void(int32_t), struct TagNotifAutre>;
using TFonctionTest = TMethode<int32_t(int32_t &), struct TagFonctionTest>;
}  // namespace

// The methods are listed in the order in which the interface declares them. The stub named here is
// the class defined just below, and both must change together with the interface.
VELMO_INTERFACE_INVOCABLE(IAbonneTest, TTalonAbonneTest, &IAbonneTest::Notifier,
                          &IAbonneTest::Peser);
// Each override hands its arguments to the base, with the interface member as template argument to
// say which method is being broadcast. ATotal stays a reference throughout, so what subscribers
// add to it reaches the caller.
class TTalonAbonneTest final : public TTalonInterface<IAbonneTest> {
 public:
  using TTalonInterface::TTalonInterface;
  void Notifier(int32_t AValeur) override { Transmettre<&IAbonneTest::Notifier>(AValeur); }
  int32_t Peser(const QString &ANom, int32_t &ATotal) override {
    return Transmettre<&IAbonneTest::Peser>(ANom, ATotal);
  }
};
// The inherited methods come first, named through the base that declares them, then the new one.
// The list holds three methods although the description of this interface adds only Nommer.
VELMO_INTERFACE_INVOCABLE(IAbonneTestDerive, TTalonAbonneTestDerive, &IAbonneTest::Notifier,
                          &IAbonneTest::Peser, &IAbonneTestDerive::Nommer);
class TTalonAbonneTestDerive final : public TTalonInterface<IAbonneTestDerive> {
 public:
  using TTalonInterface::TTalonInterface;
  void Notifier(int32_t AValeur) override { Transmettre<&IAbonneTest::Notifier>(AValeur); }
  int32_t Peser(const QString &ANom, int32_t &ATotal) override {
    return Transmettre<&IAbonneTest::Peser>(ANom, ATotal);
  }
  QString Nommer() override { return Transmettre<&IAbonneTestDerive::Nommer>(); }
};
// Keep Deux out of this list: the description of the interface has two methods, and the
// registration test expects that disagreement to be refused.
VELMO_INTERFACE_INVOCABLE(IMalDeclaree, TTalonMalDeclaree, &IMalDeclaree::Un);
class TTalonMalDeclaree final : public TTalonInterface<IMalDeclaree> {
 public:
  using TTalonInterface::TTalonInterface;
  void Un() override { Transmettre<&IMalDeclaree::Un>(); }
  // Overridden only because a stub with a pure virtual method left could not be instantiated; it
  // is absent from the list above, so it transmits nothing.
  void Deux() override {}
};
// This invoker is declared in full, so the cast error expected by the manager test comes from the
// shared GUID and not from an incomplete declaration.
VELMO_INTERFACE_INVOCABLE(IMemeGuid, TTalonMemeGuid, &IMemeGuid::Notifier);
class TTalonMemeGuid final : public TTalonInterface<IMemeGuid> {
 public:
  using TTalonInterface::TTalonInterface;
  void Notifier(int32_t AValeur) override { Transmettre<&IMemeGuid::Notifier>(AValeur); }
};

// TFonctionTest gets no type information: its test creates the invoker directly from the C++ type
// and does not look it up by description.
RTTI_DECLARER_TYPE(IAbonneTest);
RTTI_DECLARER_TYPE(IAbonneTestDerive);
RTTI_DECLARER_TYPE(IMalDeclaree);
RTTI_DECLARER_TYPE(IMemeGuid);
RTTI_DECLARER_TYPE(TNotifTest);
RTTI_DECLARER_TYPE(TNotifAutre);
// The flags must follow the C++ signature: pfConst for the name that is only read, pfVar for the
// total that subscribers write back.
RTTI_DECRIRE_TYPE(IAbonneTest, t) {
  DecrireInterface<IAbonneTest>(t, "IAbonneTest")
      .Methode("Notifier", &IAbonneTest::Notifier, {{"AValeur", {}}})
      .Methode("Peser", &IAbonneTest::Peser, {{"ANom", {pfConst}}, {"ATotal", {pfVar}}});
}
RTTI_DECRIRE_TYPE(IAbonneTestDerive, t) {
  DecrireInterface<IAbonneTestDerive>(t, "IAbonneTestDerive")
      .Methode("Nommer", &IAbonneTestDerive::Nommer);
}
// Describes both methods while the invocable list holds one. Registration compares the two and
// throws EInvalidOperation.
RTTI_DECRIRE_TYPE(IMalDeclaree, t) {
  DecrireInterface<IMalDeclaree>(t, "IMalDeclaree")
      .Methode("Un", &IMalDeclaree::Un)
      .Methode("Deux", &IMalDeclaree::Deux);
}
RTTI_DECRIRE_TYPE(IMemeGuid, t) {
  DecrireInterface<IMemeGuid>(t, "IMemeGuid")
      .Methode("Notifier", &IMemeGuid::Notifier, {{"AValeur", {}}});
}
RTTI_DECRIRE_TYPE(TNotifTest, t) {
  DecrireMethode<TNotifTest>(t, "TNotifTest", {{"AValeur", {}}});
}
// Same signature as TNotifTest but another tag, hence another C++ type with its own description;
// the manager test relies on the two being kept apart.
RTTI_DECRIRE_TYPE(TNotifAutre, t) {
  DecrireMethode<TNotifAutre>(t, "TNotifAutre", {{"AValeur", {}}});
}

namespace {
using TJournal = std::vector<QString>;

// A subscriber that writes "name:value" to the journal, then runs its action.
struct TAbonneJournal {
  QString Nom;
  // Not owned, and it must be set before the first call, since both methods write through it
  // without a test.
  TJournal *Journal = nullptr;
  std::function<void(int32_t)> Action;
  void Recevoir(int32_t AValeur) {
    Journal->push_back(Nom + u':' + QString::number(AValeur));
    // The entry is written before the action runs, so a subscriber that throws still appears in
    // the journal. That is why the failure cases expect "b:1" although b fails.
    if (Action) Action(AValeur);
  }
  // Tests fill this struct by position (name, journal, action, weight), so moving a field changes
  // what those initialisers mean.
  int32_t Poids = 0;
  int32_t Peser(const QString &ANom, int32_t &ATotal) {
    Journal->push_back(Nom + u'?' + ANom);
    ATotal += Poids;
    return static_cast<int32_t>(Nom.size());
  }
};

// Gives a TAbonneJournal an interface by forwarding each call to it. It implements the derived
// interface, so the same class serves the scenes as IAbonneTest and the result test as
// IAbonneTestDerive.
class TAbonneInterface final : public TObjetInterfacable, public IAbonneTestDerive {
  INTERFACES_OBJET(TAbonneInterface, TObjetInterfacable, IAbonneTestDerive);

 public:
  explicit TAbonneInterface(TAbonneJournal *AJournal)
      : TObjetInterfacable(true), journal_(AJournal) {}
  void Notifier(int32_t AValeur) override { journal_->Recevoir(AValeur); }
  int32_t Peser(const QString &ANom, int32_t &ATotal) override {
    return journal_->Peser(ANom, ATotal);
  }
  QString Nommer() override { return journal_->Nom; }

 private:
  // Borrowed: the journal subscriber must outlive this object and every invoker that may still
  // call it.
  TAbonneJournal *journal_;
};

// One kind of invoker seen through the same operations, so that every edge case runs on both.
class TScene {
 public:
  virtual ~TScene() = default;
  // Subscriber i is named "a", "b", ... in order of creation.
  int Creer() {
    auto a = std::make_unique<TAbonneJournal>();
    // The name comes from the number of subscribers before insertion: 0 gives "a", 1 gives "b", 2
    // gives "c".
    a->Nom = QString(QChar(u'a' + static_cast<char16_t>(abonnes_.size())));
    a->Journal = &Journal;
    abonnes_.push_back(std::move(a));
    // Binding comes after the insertion because Lier reads the new subscriber back through
    // Abonne(i).
    Lier(static_cast<int>(abonnes_.size()) - 1);
    return static_cast<int>(abonnes_.size()) - 1;
  }
  void Action(int i, std::function<void(int32_t)> action) {
    abonnes_[i]->Action = std::move(action);
  }
  // The default for priority lives here only. Scenarios call through TScene, so they get it
  // whichever scene is behind.
  virtual bool Abonner(int i, bool prioritaire = false) = 0;
  virtual bool Desabonner(int i) = 0;
  virtual void Diffuser(int32_t valeur) = 0;
  virtual void Suspendre() = 0;
  virtual void Reprendre() = 0;
  virtual void Vider() = 0;
  virtual int32_t Nombre() = 0;
  TJournal Journal;

 protected:
  // Must append exactly one bound subscriber, so that index i means the same one in the derived
  // list as in abonnes_.
  virtual void Lier(int i) = 0;
  TAbonneJournal &Abonne(int i) { return *abonnes_[i]; }

 private:
  // Held by pointer so that addresses stay valid when the vector grows: interface objects and
  // bound methods keep raw pointers to these elements. As a base member it is destroyed after the
  // invoker and bindings of the derived scene.
  std::vector<std::unique_ptr<TAbonneJournal>> abonnes_;
};

class TSceneInterface final : public TScene {
 public:
  explicit TSceneInterface(TypeGestionExceptionInvocationMultiple p)
      : inv_(TInvocateurMultiple<IAbonneTest>::Creer(p)) {}
  bool Abonner(int i, bool prioritaire) override { return inv_->Abonner(objets_[i], prioritaire); }
  bool Desabonner(int i) override { return inv_->Desabonner(objets_[i]); }
  // The diffuser is obtained afresh for each broadcast and held locally during the call, which
  // also works when a subscriber calls Diffuser again from its action.
  void Diffuser(int32_t valeur) override {
    ComPtr<IAbonneTest> d;
    inv_->GetDiffuseur(d);
    d->Notifier(valeur);
  }
  void Suspendre() override { inv_->Suspendre(); }
  void Reprendre() override { inv_->Reprendre(); }
  void Vider() override { inv_->Vider(); }
  int32_t Nombre() override { return inv_->NombreAbonnes(); }

 protected:
  void Lier(int i) override {
    objets_.push_back(CreerInterface<IAbonneTest, TAbonneInterface>(&Abonne(i)));
  }

 private:
  ComPtr<IInvocateurMultiple<IAbonneTest>> inv_;
  // Keeps the very references that were subscribed, so that Desabonner presents the same object as
  // Abonner did.
  std::vector<ComPtr<IAbonneTest>> objets_;
};

class TSceneMethode final : public TScene {
 public:
  explicit TSceneMethode(TypeGestionExceptionInvocationMultiple p)
      : inv_(TInvocateurMultiple<TNotifTest>::Creer(p)) {}
  bool Abonner(int i, bool prioritaire) override {
    return inv_->Abonner(methodes_[i], prioritaire);
  }
  bool Desabonner(int i) override { return inv_->Desabonner(methodes_[i]); }
  void Diffuser(int32_t valeur) override {
    TNotifTest d;
    inv_->GetDiffuseur(d);
    d(valeur);
  }
  void Suspendre() override { inv_->Suspendre(); }
  void Reprendre() override { inv_->Reprendre(); }
  void Vider() override { inv_->Vider(); }
  int32_t Nombre() override { return inv_->NombreAbonnes(); }

 protected:
  // The leading colons are needed: inside this class the member Lier hides the free function that
  // binds an object to a method.
  void Lier(int i) override { methodes_.push_back(::Lier<&TAbonneJournal::Recevoir>(&Abonne(i))); }

 private:
  ComPtr<IInvocateurMultiple<TNotifTest>> inv_;
  std::vector<TNotifTest> methodes_;
};

// One row of the table: what to play, under which failure policy, and what must be seen
// afterwards. The scenario takes the base scene, so a row does not know which kind of invoker it
// drives.
struct CasInvocateur {
  const char *nom;
  TypeGestionExceptionInvocationMultiple politique;
  std::function<void(TScene &)> scenario;
  TJournal attendu;
  QString exception;  // the message that reaches the caller of the last broadcast, if any
};

// Throws EAbort because that is the type JouerCas catches; another exception would escape the
// comparison of messages.
[[noreturn]] void Lever(const QString &message) {
  throw EAbort(message);
}

// Shared by the two policy cases, so that only the policy differs. With geiAbandonner the failure
// of b leaves Diffuser and c is not called; with geiPoursuivre c is called and nothing reaches the
// caller.
void TroisAbonnesDontLeDeuxiemeEchoue(TScene &s) {
  int a = s.Creer(), b = s.Creer(), c = s.Creer();
  s.Action(b, [](int32_t) { Lever(u"b échoue"_s); });
  s.Abonner(a);
  s.Abonner(b);
  s.Abonner(c);
  s.Diffuser(1);
}

// Built once and shared by both tests. Rows must keep no state of their own: whatever a scenario
// changes belongs to the scene it receives.
const std::vector<CasInvocateur> &CasInvocateurs() {
  static const std::vector<CasInvocateur> cas = {
      {"AbonnerDeuxFoisAppelleUneFois",
       geiAbandonner,
       [](TScene &s) {
         int a = s.Creer();
         EXPECT_TRUE(s.Abonner(a));
         EXPECT_FALSE(s.Abonner(a));
         // Asking for priority does not turn a repeated subscription into a new one: the answer is
         // still false and the count stays at 1.
         EXPECT_FALSE(s.Abonner(a, true));
         EXPECT_EQ(s.Nombre(), 1);
         s.Diffuser(1);
       },
       {"a:1"},
       {}},
      {"PrioritaireAppeleAvantLesAutres",
       geiAbandonner,
       [](TScene &s) {
         int a = s.Creer(), b = s.Creer(), c = s.Creer();
         s.Abonner(a);
         s.Abonner(b);
         s.Abonner(c, true);
         s.Diffuser(1);
       },
       {"c:1", "a:1", "b:1"},
       {}},
      {"DesabonnerRetireEtRepondSiAbonne",
       geiAbandonner,
       [](TScene &s) {
         int a = s.Creer(), b = s.Creer();
         s.Abonner(a);
         s.Abonner(b);
         EXPECT_TRUE(s.Desabonner(a));
         EXPECT_FALSE(s.Desabonner(a));
         s.Diffuser(1);
       },
       {"b:1"},
       {}},
      {"AbandonnerArreteAuPremierEchecEtLeTransmet",
       geiAbandonner,
       TroisAbonnesDontLeDeuxiemeEchoue,
       {"a:1", "b:1"},
       u"b échoue"_s},
      {"PoursuivreAppelleTousEtNeTransmetRien",
       geiPoursuivre,
       TroisAbonnesDontLeDeuxiemeEchoue,
       {"a:1", "b:1", "c:1"},
       {}},
      {"SuspenduDeuxFoisReprisUneFoisResteMuet",
       geiAbandonner,
       [](TScene &s) {
         s.Abonner(s.Creer());
         // Suspensions are counted: two suspensions less one resumption leave 1, so value 1 is not
         // delivered. It is dropped rather than kept for later, since after the second resumption
         // the journal holds only "a:2".
         s.Suspendre();
         s.Suspendre();
         s.Reprendre();
         s.Diffuser(1);
         s.Reprendre();
         s.Diffuser(2);
       },
       {"a:2"},
       {}},
      {"UneRepriseEnTropNeRendPasMuet",
       geiAbandonner,
       [](TScene &s) {
         s.Abonner(s.Creer());
         // This resumption has nothing to undo and must leave the count at 0. If it went to -1,
         // the balanced pair that follows would end at -1 instead of 0.
         s.Reprendre();
         s.Suspendre();
         s.Reprendre();
         s.Diffuser(1);
       },
       {"a:1"},
       {}},
      {"SeDesabonnerPendantLaDiffusionVautPourLaSuivante",
       geiAbandonner,
       [](TScene &s) {
         int a = s.Creer(), b = s.Creer();
         // Unsubscribing from inside its own call must not make the running broadcast skip b. The
         // second broadcast then finds b alone.
         s.Action(a, [&s, a](int32_t) { EXPECT_TRUE(s.Desabonner(a)); });
         s.Abonner(a);
         s.Abonner(b);
         s.Diffuser(1);
         s.Diffuser(2);
       },
       {"a:1", "b:1", "b:2"},
       {}},
      {"UnAbonneRetireParUnAutreEstAppeleCetteFoisEncore",
       geiAbandonner,
       [](TScene &s) {
         int a = s.Creer(), b = s.Creer();
         // The answer is not checked here because a runs twice, and on the second broadcast b is
         // already gone. The first broadcast had queued b's call before the removal, so "b:1"
         // still appears.
         s.Action(a, [&s, b](int32_t) { s.Desabonner(b); });
         s.Abonner(a);
         s.Abonner(b);
         s.Diffuser(1);
         s.Diffuser(2);
       },
       {"a:1", "b:1", "a:2"},
       {}},
      {"ViderPendantLaDiffusionLaisseFinirLaDiffusion",
       geiAbandonner,
       [](TScene &s) {
         int a = s.Creer(), b = s.Creer();
         // Emptying the list does not touch calls already queued: b still receives 1, then the
         // count is 0 and value 2 reaches nobody.
         s.Action(a, [&s](int32_t) { s.Vider(); });
         s.Abonner(a);
         s.Abonner(b);
         s.Diffuser(1);
         EXPECT_EQ(s.Nombre(), 0);
         s.Diffuser(2);
       },
       {"a:1", "b:1"},
       {}},
      {"UnAbonneAjoutePendantLaDiffusionAttendLaSuivante",
       geiAbandonner,
       [](TScene &s) {
         int a = s.Creer(), b = s.Creer();
         // On the second broadcast this subscribes b again, which changes nothing, so b receives 2
         // once.
         s.Action(a, [&s, b](int32_t) { s.Abonner(b); });
         s.Abonner(a);
         s.Diffuser(1);
         s.Diffuser(2);
       },
       {"a:1", "a:2", "b:2"},
       {}},
      {"UneDiffusionReentranteSuitCeQuiEtaitEnFile",
       geiAbandonner,
       [](TScene &s) {
         int a = s.Creer(), b = s.Creer();
         // The test on 1 stops the recursion, as a also receives the inner value 2. When a
         // broadcasts, b:1 is still queued, so a:2 and b:2 line up behind it.
         s.Action(a, [&s](int32_t v) {
           if (v == 1) s.Diffuser(2);
         });
         s.Abonner(a);
         s.Abonner(b);
         s.Diffuser(1);
       },
       {"a:1", "b:1", "a:2", "b:2"},
       {}},
      {"LEchecDUneDiffusionReentranteAtteintLAppelantExterieur",
       geiAbandonner,
       [](TScene &s) {
         int a = s.Creer(), b = s.Creer(), c = s.Creer();
         s.Action(a, [&s](int32_t v) {
           if (v == 1) s.Diffuser(2);
         });
         // Failing on 2 alone lets the outer broadcast's b:1 succeed. The exception leaves the
         // inner broadcast, crosses a's action and comes out of the outer Diffuser; c is not
         // called with 2.
         s.Action(b, [](int32_t v) {
           if (v == 2) Lever(u"b échoue sur 2"_s);
         });
         s.Abonner(a);
         s.Abonner(b);
         s.Abonner(c);
         s.Diffuser(1);
       },
       // The inner broadcast runs the outer's b:1 and c:1 first, then stops at b:2.
       {"a:1", "b:1", "c:1", "a:2", "b:2"},
       u"b échoue sur 2"_s},
  };
  return cas;
}

// Plays each row on a new scene, so no subscriber or suspension carries over. The scene is
// declared outside the try block so that its journal can still be read after a failure.
template <class TSceneType>
void JouerCas() {
  for (const CasInvocateur &c : CasInvocateurs()) {
    SCOPED_TRACE(c.nom);
    TSceneType scene(c.politique);
    QString exception;
    try {
      c.scenario(scene);
    } catch (const EAbort &e) {
      // Only the message is kept; when nothing is thrown the string stays as constructed, which is
      // what rows without an expected exception compare with.
      exception = e.Message();
    }
    EXPECT_EQ(scene.Journal, c.attendu);
    EXPECT_EQ(exception, c.exception);
  }
}

TEST(InvocateurMultiple, CasLimitesDUnInvocateurDInterface) {
  JouerCas<TSceneInterface>();
}

TEST(InvocateurMultiple, CasLimitesDUnInvocateurDePointeursDeMethode) {
  JouerCas<TSceneMethode>();
}

TEST(InvocateurMultiple, LeCadrePasseResultatEtParametresParReferenceATousLesAbonnes) {
  TJournal journal;
  // Names of different lengths show which subscriber gave the result: a would answer 1 and bb
  // answers 2. Different weights show that both took part in the sum.
  TAbonneJournal a{u"a"_s, &journal, {}, 2}, bb{u"bb"_s, &journal, {}, 5};
  auto inv = TInvocateurMultiple<IAbonneTestDerive>::Creer(geiAbandonner);
  auto oa = CreerInterface<IAbonneTestDerive, TAbonneInterface>(&a);
  auto ob = CreerInterface<IAbonneTestDerive, TAbonneInterface>(&bb);
  inv->Abonner(oa, false);
  inv->Abonner(ob, false);
  ComPtr<IAbonneTestDerive> d;
  inv->GetDiffuseur(d);
  int32_t total = 1;
  // A function answers the last subscriber's result; a var parameter is shared by all.
  EXPECT_EQ(d->Peser(u"x"_s, total), 2);
  // Starts at 1, a adds 2 to make 3, then bb adds 5 to make 8: each subscriber sees the total left
  // by the one before.
  EXPECT_EQ(total, 8);
  EXPECT_EQ(d->Nommer(), u"bb"_s);
  d->Notifier(4);
  // Nommer leaves no entry, because the interface object answers the name without going through
  // the journal.
  EXPECT_EQ(journal, (TJournal{"a?x", "bb?x", "a:4", "bb:4"}));
}

TEST(InvocateurMultiple, UnPointeurDeMethodeFonctionRepondLeDernierResultat) {
  struct TCompteur {
    int32_t pas;
    int32_t Ajouter(int32_t &total) {
      total += pas;
      return pas;
    }
  } un{1}, dix{10};
  auto inv = TInvocateurMultiple<TFonctionTest>::Creer(geiAbandonner);
  inv->Abonner(Lier<&TCompteur::Ajouter>(&un), false);
  inv->Abonner(Lier<&TCompteur::Ajouter>(&dix), false);
  TFonctionTest d;
  inv->GetDiffuseur(d);
  int32_t total = 0;
  // The result comes from dix, called last, while the total collects both steps: 0 + 1 + 10 = 11.
  EXPECT_EQ(d(total), 10);
  EXPECT_EQ(total, 11);
}

TEST(InvocateurMultiple, LesPointeursDeMethodeSeComparentParObjetEtMembre) {
  struct TCible {
    void A(int32_t) {}
    void B(int32_t) {}
  } x, y;
  TNotifTest xa = Lier<&TCible::A>(&x);
  EXPECT_TRUE(xa == TNotifTest(Lier<&TCible::A>(&x)));
  EXPECT_FALSE(xa == TNotifTest(Lier<&TCible::A>(&y)));
  EXPECT_FALSE(xa == TNotifTest(Lier<&TCible::B>(&x)));
  // A pointer bound to a null object counts as nil even though its member is set.
  EXPECT_TRUE(TNotifTest(Lier<&TCible::A>(static_cast<TCible *>(nullptr))) == nullptr);
  // Nil is never a subscriber.
  auto inv = TInvocateurMultiple<TNotifTest>::Creer(geiAbandonner);
  EXPECT_FALSE(inv->Abonner(nullptr, false));
  EXPECT_EQ(inv->NombreAbonnes(), 0);
}

TEST(InvocateurMultiple, LeDiffuseurRepondSonInterfaceEtLIdentiteDeLInvocateur) {
  auto inv = TInvocateurMultiple<IAbonneTestDerive>::Creer(geiAbandonner);
  ComPtr<IAbonneTestDerive> d;
  inv->GetDiffuseur(d);
  EXPECT_TRUE(Supports<IAbonneTest>(d));
  // Asked for IInterface, the diffuser answers the invoker's own pointer, so the two count as one
  // object when identities are compared.
  EXPECT_EQ(Supports<IInterface>(d).get(), Supports<IInterface>(inv).get());
  EXPECT_FALSE(Supports<IMalDeclaree>(d));
}

TEST(InvocateurMultiple, UnAbonneQuiLibereLInvocateurPendantLaDiffusionNeLeDetruitPasSousLui) {
  TJournal journal;
  TAbonneJournal a{u"a"_s, &journal, {}, 0}, b{u"b"_s, &journal, {}, 0};
  auto inv = TInvocateurMultiple<IAbonneTest>::Creer(geiAbandonner);
  ComPtr<IAbonneTest> d;
  inv->GetDiffuseur(d);
  // Drops both references the test holds, the invoker and its diffuser, in the middle of the
  // broadcast. From there the broadcast itself has to keep the invoker alive until b has been
  // called.
  a.Action = [&](int32_t) {
    inv = nullptr;
    d = nullptr;
  };
  auto oa = CreerInterface<IAbonneTest, TAbonneInterface>(&a);
  auto ob = CreerInterface<IAbonneTest, TAbonneInterface>(&b);
  inv->Abonner(oa, false);
  inv->Abonner(ob, false);
  // Calling through a raw pointer matters: the action sets d to null during the call, and a second
  // ComPtr here would keep the object alive and hide what is being tested.
  IAbonneTest *brut = d.get();
  brut->Notifier(1);
  EXPECT_EQ(journal, (TJournal{"a:1", "b:1"}));
  EXPECT_FALSE(inv);
}

TEST(InvocateurMultiple, DeuxInvocateursSurUnePilePartageeServentDansLOrdreDArrivee) {
  TJournal journal;
  TAbonneJournal a{u"a"_s, &journal, {}, 0}, b{u"b"_s, &journal, {}, 0};
  // One queue for two invokers. The flag after it in Creer says who owns it: true for inv1 and
  // false for inv2, so it is freed once.
  auto *pile = new TPileInvocationsMultiples;
  auto inv1 = TInvocateurMultiple<TNotifTest>::Creer(geiAbandonner, pile, true);
  auto inv2 = TInvocateurMultiple<TNotifAutre>::Creer(geiAbandonner, pile, false);
  TNotifTest d1;
  TNotifAutre d2;
  inv1->GetDiffuseur(d1);
  inv2->GetDiffuseur(d2);
  inv1->Abonner(Lier<&TAbonneJournal::Recevoir>(&a), false);
  inv1->Abonner(Lier<&TAbonneJournal::Recevoir>(&b), false);
  inv2->Abonner(Lier<&TAbonneJournal::Recevoir>(&b), false);
  // The second invoker's broadcast, made by a, waits for b's call queued by the first.
  a.Action = [&](int32_t v) { d2(v * 10); };
  // Queues a:1 and b:1. While a runs, d2 adds b:10 behind b:1, so arrival order holds across the
  // two invokers.
  d1(1);
  EXPECT_EQ(journal, (TJournal{"a:1", "b:1", "b:10"}));
  EXPECT_TRUE(pile->EstVide());
  // The invoker that borrows the queue is released before the one that owns it, so it does not
  // outlive the queue it uses.
  inv2 = nullptr;
  inv1 = nullptr;  // frees the queue it owns (the sanitizer checks it)
}

TEST(InvocateurMultiple, CreerInvocateurMultipleSuitLaSorteDuType) {
  // Registration must precede creation from type information, which finds the invoker of an
  // interface or method type through it.
  EnregistrerInvocateurMultiple<IAbonneTest>();
  EnregistrerInvocateurMultiple<TNotifTest>();
  ComPtr<IInterface> inv;
  CreerInvocateurMultiple(TypeInfo<IAbonneTest>(), geiAbandonner, nullptr, false, inv);
  EXPECT_TRUE(inv);
  CreerInvocateurMultiple(TypeInfo<TNotifTest>(), geiAbandonner, nullptr, false, inv);
  EXPECT_TRUE(inv);
  // Another kind gives nil, and a queue handed over is not lost (the sanitizer checks it).
  CreerInvocateurMultiple(TypeInfo<int32_t>(), geiAbandonner, new TPileInvocationsMultiples, true,
                          inv);
  // The variable still held the previous invoker, so this also shows that the output is cleared
  // and not left as it was.
  EXPECT_FALSE(inv);
  CreerInvocateurMultiple(nullptr, geiAbandonner, nullptr, false, inv);
  EXPECT_FALSE(inv);
  // An interface type whose invoker was never declared is a programming fault, said at once.
  EXPECT_THROW(CreerInvocateurMultiple(TypeInfo<IInterface>(), geiAbandonner, nullptr, false, inv),
               EInvalidOperation);
}

TEST(InvocateurMultiple, UneListeDeMethodesQuiContreditLesInformationsDeTypeEstRefusee) {
  EXPECT_THROW(EnregistrerInvocateurMultiple<IMalDeclaree>(), EInvalidOperation);
  // Accepted although its own description adds one method and its list has three: the inherited
  // methods count in the comparison.
  EXPECT_NO_THROW(EnregistrerInvocateurMultiple<IAbonneTestDerive>());
}

TEST(GestionnaireInvocateursMultiples, UnTypeDonneToujoursLeMemeInvocateur) {
  TGestionnaireInvocateursMultiples g(geiPoursuivre);
  auto i1 = g.GetInvocateur<IAbonneTest>();
  auto i2 = g.GetInvocateur<IAbonneTest>();
  EXPECT_EQ(i1, i2);
  ComPtr<IInterface> brut;
  g.GetInvocateur(TypeInfo<IAbonneTest>(), brut);
  // Both sides are compared as IInterface, since the typed and untyped requests return different
  // pointer types for the same invoker.
  EXPECT_EQ(brut.get(), static_cast<IInterface *>(i1.get()));

  auto m1 = g.GetInvocateur<TNotifTest>();
  EXPECT_EQ(m1, g.GetInvocateur<TNotifTest>());
  // Two event types of one signature have their own invokers.
  EXPECT_NE(static_cast<IInterface *>(m1.get()),
            static_cast<IInterface *>(g.GetInvocateur<TNotifAutre>().get()));

  // The manager's policy: a failing subscriber does not stop the others.
  TJournal journal;
  // Here a fails on each call. Nothing is passed to the invoker about it: the policy given to the
  // manager's constructor must apply to the invokers it creates.
  TAbonneJournal a{u"a"_s, &journal, [](int32_t) { Lever(u"a"_s); }, 0}, b{u"b"_s, &journal, {}, 0};
  m1->Abonner(Lier<&TAbonneJournal::Recevoir>(&a), false);
  m1->Abonner(Lier<&TAbonneJournal::Recevoir>(&b), false);
  TNotifTest d;
  m1->GetDiffuseur(d);
  EXPECT_NO_THROW(d(3));
  EXPECT_EQ(journal, (TJournal{"a:3", "b:3"}));

  // A type that is neither an interface nor a method pointer has no invoker, and brut, which held
  // one, comes back empty.
  g.GetInvocateur(TypeInfo<QString>(), brut);
  EXPECT_FALSE(brut);
}

TEST(GestionnaireInvocateursMultiples, UneAutreInterfaceDeMemeGuidNeRecoitPasLInvocateurDUneAutre) {
  TGestionnaireInvocateursMultiples g(geiAbandonner);
  // Must come first: it makes IAbonneTest's invoker the one kept for the GUID that both interfaces
  // share.
  auto i1 = g.GetInvocateur<IAbonneTest>();
  EXPECT_THROW(g.GetInvocateur<IMemeGuid>(), EIntfCastError);
  // Asked by its type information, the GUID's invoker is the one answered.
  ComPtr<IInterface> brut;
  // This untyped request does not fail, so a caller must not assume that the result serves
  // IMemeGuid: it is the invoker of IAbonneTest.
  g.GetInvocateur(TypeInfo<IMemeGuid>(), brut);
  EXPECT_EQ(brut.get(), static_cast<IInterface *>(i1.get()));
}
}  // namespace
