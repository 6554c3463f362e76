// The counted base objects of the framework.
//
// TObjetInterfacable counts its interface references with a plain integer (no lock: it is
// counted by one thread at a time), may hand its counting over to a container object, and
// refuses to be freed twice or while interface references to it remain. TInterfacedObject is
// the class library's counted object, with an atomic counter, for objects that are released or
// woken from other threads.
//
// Creating one: always through Creer<T>(args...), which runs AfterConstruction once the most
// derived constructor has finished (C++ gives a base no other way to know it). A reference
// taken and dropped inside a constructor therefore never frees the half-built object.
//
// Listing the interfaces of a derived class: one line in the class body names the class, its
// direct base and the interfaces it adds (their parents are answered too):
//
//   class TConditionFoo : public TObjetInterfacable, public IConditionFinDAttente {
//     INTERFACES_OBJET(TConditionFoo, TObjetInterfacable, IConditionFinDAttente);
//    public:
//     ...
//   };
//
// The macro answers QueryInterface from the class's own table first and then from its base's,
// routes the counting of every interface to the base's (overridable) _AddRef/_Release, and keeps
// IInterface's identity on the base, so SameObject works whatever interface it is given.
// A class that overrides _AddRef/_Release does it one level below the class that lists the
// interfaces (its override then counts for every interface of the object).
#pragma once
#include <atomic>
#include <cstdint>
#include <typeinfo>
#include <utility>

#include <QString>

#include "platform/base/Interface.h"

class TResourceString;

// Exposed for the tests and for the classes that report these errors in their own words.
extern const TResourceString ObjetInterfacable_RS_DoubleDestruction_S;
extern const TResourceString ObjetInterfacable_RS_ObjetReference_S;

struct IAvecConteneur : IInterface {
  DECLARE_IID(IInterface, "{9F05F894-1D75-4419-9290-49726A62FAA8}");
  virtual ComPtr<IInterface> GetConteneur() = 0;
  virtual bool AffecterConteneur(const ComPtr<IInterface> &AConteneur,
                                 bool ADeleguerQueryInterface) = 0;
};

// The readable name of an object's dynamic class, for messages ("TFoo").
QString NomClasseObjet(const std::type_info &type);

class TObjetInterfacable : public IAvecConteneur {
 public:
  explicit TObjetInterfacable(bool ALibererAuDernierRelachement = false)
      : FLibererAuDernierRelachement(ALibererAuDernierRelachement) {}
  TObjetInterfacable(const TObjetInterfacable &) = delete;
  TObjetInterfacable &operator=(const TObjetInterfacable &) = delete;
  // Forgets the container without releasing it. Use Free(): it runs the checks first.
  virtual ~TObjetInterfacable();

  // Inline, with the counting below: every interface reference of the framework goes through
  // them, and the classes' own overrides (INTERFACES_OBJET) call them directly.
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    if (FDeleguerQueryInterface && FConteneur) return FConteneur->QueryInterface(iid, obj);
    if (obj) *obj = nullptr;
    return ObtenirInterface(iid, obj) ? S_OK : E_NOINTERFACE;
  }
  int32_t _AddRef() override {
    if (FConteneur) return FConteneur->_AddRef();
    return ++FCompteurReferences;
  }
  int32_t _Release() override {
    if (FConteneur) return RelacherParConteneur();
    const int32_t r = --FCompteurReferences;
    if (r == 0 && FLibererAuDernierRelachement && FConstruit) Free();
    return r;
  }

  ComPtr<IInterface> GetConteneur() override;
  bool AffecterConteneur(const ComPtr<IInterface> &AConteneur,
                         bool ADeleguerQueryInterface) override;

  // Called by Creer<T> once the whole object is built.
  virtual void AfterConstruction() { FConstruit = true; }
  // The checked destruction: raises "double destruction" while a destruction is under way and
  // "référencé comme interface" while interface references remain. On that second error the
  // object is left allocated and untouched, so the references still held stay valid and the
  // owner may free it once they are gone.
  void Free();
  // Frees now when nothing counts the object any more, otherwise at its last release.
  void LibererDesQuePossible();

  QString ClassName() const { return NomClasseObjet(typeid(*this)); }

  // Read access for the owner and the tests.
  int32_t GetCompteurReferences() const { return FCompteurReferences.load(); }
  bool GetLibererAuDernierRelachement() const { return FLibererAuDernierRelachement; }
  bool GetConstruit() const { return FConstruit; }
  bool GetDetruit() const { return FDetruit; }

 protected:
  // The lookup QueryInterface falls back on; INTERFACES_OBJET extends it.
  virtual bool ObtenirInterface(const TGUID &iid, void **obj);
  // First step of Free: refuses a second destruction, then marks the object as dying so that
  // releases reached from its destructor never free it again.
  virtual void BeforeDestruction();

 private:
  int32_t RelacherParConteneur();

  // Atomic although the counting contract is one thread at a time: treatments and waits are
  // handed between a requester and a worker thread, and a torn count there frees an object
  // still in use.
  std::atomic<int32_t> FCompteurReferences{0};
  IInterface *FConteneur = nullptr;  // weak: never counted by this object
  bool FDeleguerQueryInterface = false;
  bool FLibererAuDernierRelachement;
  bool FConstruit = false;
  bool FDetruit = false;
};

// The class library's counted object: the counter is atomic and starts at 1 until construction
// has finished, so a reference dropped inside the constructor never frees the object.
class TInterfacedObject : public IInterface {
 public:
  TInterfacedObject() = default;
  TInterfacedObject(const TInterfacedObject &) = delete;
  TInterfacedObject &operator=(const TInterfacedObject &) = delete;
  virtual ~TInterfacedObject() = default;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

  virtual void AfterConstruction();
  int32_t GetRefCount() const { return FRefCount.load(); }

 protected:
  virtual bool ObtenirInterface(const TGUID &iid, void **obj);

 private:
  std::atomic<int32_t> FRefCount{1};
};

// Builds an object of either base and marks its construction finished.
template <class T, class... A>
T *Creer(A &&...args) {
  T *p = new T(std::forward<A>(args)...);
  p->AfterConstruction();
  return p;
}

// Builds a self-freeing object straight into an interface reference.
template <class I, class T, class... A>
ComPtr<I> CreerInterface(A &&...args) {
  return ComPtr<I>(static_cast<I *>(Creer<T>(std::forward<A>(args)...)));
}

#define INTERFACES_OBJET(Self, Base, ...)                               \
 public:                                                                \
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {       \
    return Base::QueryInterface(iid, obj);                              \
  }                                                                     \
  int32_t _AddRef() override {                                          \
    return Base::_AddRef();                                             \
  }                                                                     \
  int32_t _Release() override {                                         \
    return Base::_Release();                                            \
  }                                                                     \
                                                                        \
 protected:                                                             \
  bool ObtenirInterface(const TGUID &iid, void **obj) override {        \
    if (!(iid == IInterface::IID) &&                                    \
        QueryInterfaceTable<Self, __VA_ARGS__>(this, iid, obj) == S_OK) \
      return true;                                                      \
    return Base::ObtenirInterface(iid, obj);                            \
  }                                                                     \
                                                                        \
 private:                                                               \
  static_assert(true)
