/*
 * Checks the registry that maps GUIDs to reference-counted services, then the single shared
 * instance of it. The services report their destruction through a flag, which shows when the
 * registry lets go of its last reference. Lookups are checked by calling the interface obtained,
 * as a pointer to the wrong part of the object would give another number.
 */
#include "core/objets/DictionnaireExtensions.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/objets/ObjetInterfacable.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

namespace {

struct IServiceA : IInterface {
  DECLARE_IID(IInterface, "{0C6B1D2E-71A4-4B8C-9E01-5A7D3B2C4001}");
  virtual int A() = 0;
};
struct IServiceB : IInterface {
  DECLARE_IID(IInterface, "{0C6B1D2E-71A4-4B8C-9E01-5A7D3B2C4002}");
  virtual int B() = 0;
};
// TService does not implement this one, so registering a TService under it gives a GUID that is
// present while its interface is missing.
struct IServiceC : IInterface {
  DECLARE_IID(IInterface, "{0C6B1D2E-71A4-4B8C-9E01-5A7D3B2C4003}");
};

// Implements A and B; its destructor may reach back into the registry that held it.
class TService : public TObjetInterfacable, public IServiceA, public IServiceB {
  INTERFACES_OBJET(TService, TObjetInterfacable, IServiceA, IServiceB);

 public:
  explicit TService(int valeur, bool *detruit = nullptr)
      : TObjetInterfacable(true), valeur_(valeur), detruit_(detruit) {}
  // Calls back into the registry from a destructor, so a removal can start while another is still
  // releasing its service.
  ~TService() override {
    if (detruit_) *detruit_ = true;
    if (aSupprimer_) aSupprimer_->SupprimerExtension(guidASupprimer_);
  }
  int A() override { return valeur_; }
  // Ten times the value, so that an answer from A's part cannot pass for B's: with 4, B must give
  // 40.
  int B() override { return valeur_ * 10; }
  // Not owned: the registry must still exist when this service is destroyed.
  TDictionnaireExtensions *aSupprimer_ = nullptr;
  TGUID guidASupprimer_;

 private:
  int valeur_;
  // Belongs to the caller and must outlive the service, whose destructor writes to it.
  bool *detruit_;
};

// The returned reference is the only one, so once handed to the registry the object lives just as
// long as the registry keeps it.
ComPtr<IInterface> Nouveau(int valeur, bool *detruit = nullptr) {
  return ComPtr<IServiceA>(Creer<TService>(valeur, detruit));
}

TEST(DictionnaireExtensions, ReferenceVideIgnoree) {
  TDictionnaireExtensions d;
  d.AjouterExtension(IServiceA::IID, nullptr);
  ComPtr<IServiceA> a;
  EXPECT_FALSE(d.TryObtenir(a));
  EXPECT_EQ(d.Nombre(), 0);
}

TEST(DictionnaireExtensions, UnObjetSousDeuxGuidsDisparaitSousLesDeux) {
  // Removal is tried through each of the two GUIDs in turn, as either must drop both entries.
  for (const TGUID &parQui : {IServiceA::IID, IServiceB::IID}) {
    SCOPED_TRACE(parQui.ToString().toStdString());
    TDictionnaireExtensions d;
    bool detruit = false;
    d.AjouterExtensions({IServiceA::IID, IServiceB::IID}, Nouveau(1, &detruit));
    d.AjouterExtension(IServiceC::IID, Nouveau(2));  // another object: stays
    d.SupprimerExtension(parQui);
    // A leftover entry under the other GUID would still hold a reference and keep the object
    // alive.
    EXPECT_TRUE(detruit);
    EXPECT_EQ(d.Nombre(), 1);
    d.SupprimerExtension(parQui);  // absent: ignored
  }
}

// The typed and the untyped lookups of B both answer B's own reference.
void VerifierB(const TDictionnaireExtensions &d, int attendu) {
  ComPtr<IServiceB> b = d.Obtenir<IServiceB>();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->B(), attendu);
  ComPtr<IInterface> nonType;
  ASSERT_TRUE(d.TryGetNonType(IServiceB::IID, nonType));
  // The static_cast checks nothing: it is valid only if the untyped lookup returned B's own part
  // of the object.
  EXPECT_EQ(static_cast<IServiceB *>(nonType.get())->B(), attendu);
}

TEST(DictionnaireExtensions, RechercheTypeeRendLInterfaceDemandee) {
  TDictionnaireExtensions d;
  // Stored as A but registered under B: the answer must be B's own reference, not the stored one.
  d.AjouterExtension(IServiceB::IID, Nouveau(4));
  VerifierB(d, 40);
}

// Counts the questions it is asked, and answers C only once it has been given it (as an
// extensible object gains an interface after it was built).
class TServiceQuestionne : public TService {
 public:
  using TService::TService;
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    ++questions;
    if (iid == IServiceC::IID) {
      if (obj) *obj = nullptr;
      if (!avecC) return E_NOINTERFACE;
      *obj = static_cast<IServiceA *>(this);  // any IInterface part will do for the test
      // The caller receives a counted reference and will release it, so it has to be added here.
      _AddRef();
      return S_OK;
    }
    return TService::QueryInterface(iid, obj);
  }
  int questions = 0;
  bool avecC = false;
};

TEST(DictionnaireExtensions, InterfaceDemandeeUneFoisALInscription) {
  TDictionnaireExtensions d;
  auto *s = Creer<TServiceQuestionne>(4);
  d.AjouterExtension(IServiceB::IID, ComPtr<IServiceA>(s));
  d.AjouterExtension(IServiceC::IID, ComPtr<IServiceA>(s));
  // Taken after registration: the number of questions asked there is left open, and only the
  // lookups must add none.
  const int questionsInscription = s->questions;
  for (int i = 0; i < 3; ++i) VerifierB(d, 40);
  EXPECT_EQ(s->questions, questionsInscription);
  // An interface the object lacked at registration is asked for again at each lookup.
  ComPtr<IInterface> c;
  EXPECT_FALSE(d.TryGetNonType(IServiceC::IID, c));
  s->avecC = true;
  EXPECT_TRUE(d.TryGetNonType(IServiceC::IID, c));
  // The cast goes to IServiceA because QueryInterface above answers C with A's part.
  EXPECT_EQ(static_cast<IServiceA *>(c.get())->A(), 4);
}

TEST(DictionnaireExtensions, GuidPresentMaisInterfaceAbsente) {
  TDictionnaireExtensions d;
  d.AjouterExtension(IServiceC::IID, Nouveau(1));  // TService does not implement C
  // Starts out filled, to show that a failed lookup empties the result instead of leaving the old
  // reference.
  ComPtr<IInterface> r = Nouveau(9);
  EXPECT_FALSE(d.TryGetNonType(IServiceC::IID, r));
  EXPECT_FALSE(r);
  struct Cas {
    TGUID guid;
  };
  // A GUID registered without its interface and a GUID never registered must raise the same
  // exception, with a message that names the GUID.
  for (const Cas &c :
       {Cas{IServiceC::IID}, Cas{TGUID::FromLiteral("{0C6B1D2E-71A4-4B8C-9E01-5A7D3B2C40FF}")}}) {
    try {
      d.GetNonType(c.guid);
      FAIL() << "EExtensionNonSupportee_GraveNePasIgnorer attendue";
    } catch (const EExtensionNonSupportee_GraveNePasIgnorer &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Extension non recensée ") + c.guid.ToString());
    }
  }
}

TEST(DictionnaireExtensions, DoublonRefuseEtPremierGarde) {
  TDictionnaireExtensions d;
  d.AjouterExtension(IServiceA::IID, Nouveau(1));
  bool secondDetruit = false;
  try {
    d.AjouterExtension(IServiceA::IID, Nouveau(2, &secondDetruit));
    FAIL() << "EListError attendue";
  } catch (const EListError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Doublons non autorisés"));
  }
  // The temporary reference was the only other one, so the object is gone once the exception has
  // been caught.
  EXPECT_TRUE(secondDetruit);  // the refused service is not kept anywhere
  EXPECT_EQ(d.Obtenir<IServiceA>()->A(), 1);
}

TEST(DictionnaireExtensions, ServiceQuiRetireUnAutreEnSeLiberant) {
  TDictionnaireExtensions d;
  bool autreDetruit = false;
  d.AjouterExtension(IServiceB::IID, Nouveau(2, &autreDetruit));
  {
    // The raw pointer is used only to set the fields, within this block; afterwards the registry
    // is the sole owner.
    TService *s = Creer<TService>(1);
    s->aSupprimer_ = &d;
    s->guidASupprimer_ = IServiceB::IID;
    d.AjouterExtensions({IServiceA::IID, IServiceC::IID}, ComPtr<IServiceA>(s));
  }
  // Removing C also drops A, since both hold the same object. Its destructor then removes B from
  // within this call, which must end with an empty registry.
  d.SupprimerExtension(IServiceC::IID);
  EXPECT_TRUE(autreDetruit);
  EXPECT_EQ(d.Nombre(), 0);
}

TEST(SingletonDictionnaireExtensions, RegleDuPremierThreadEtRecreationApresFinalisation) {
  // This reference is valid only until the finalisation below destroys the registry.
  TDictionnaireExtensions &d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  d.AjouterExtension(IServiceA::IID, Nouveau(1));
  EXPECT_EQ(&TSingletonDictionnaireExtensions::GetDictionnaireExtensions(), &d);

  // Returns the message raised in the other thread, read after the join. It stays empty if nothing
  // was raised, which fails the comparison.
  auto depuisUnAutreThread = [] {
    QString message;
    std::thread t([&] {
      try {
        TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
      } catch (const Exception &e) {
        message = e.Message();
      }
    });
    t.join();
    return message;
  };
  const QString refus = QStringLiteral("On ne doit pas accéder aux extensions plusieurs threads.");
  EXPECT_EQ(depuisUnAutreThread(), refus);

  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_FALSE(TSingletonDictionnaireExtensions::Existe());
  EXPECT_EQ(depuisUnAutreThread(), refus);  // also when the registry does not exist
  EXPECT_FALSE(TSingletonDictionnaireExtensions::Existe());

  // A new registry is created on demand and holds none of the services of the old one.
  EXPECT_EQ(TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Nombre(), 0);
  // Destroys the new registry too, so that nothing is left for the tests that follow.
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
}

}  // namespace
