// Interfaces implemented at run time from their description: a concentrator poses as any
// invocable interface whose stub was generated at compile time (InterfacesGenerees.h) and
// receives every call made through it as (method index, frame) in one virtual operation; the
// proxies and broadcasters are concentrators. No executable memory is written: a stub is a C++
// object whose methods hand their arguments' addresses over.
//
// The stubs belong to the injector, not to the concentrator. When a concentrator is destroyed
// its stub is cut off and kept ten minutes (on the clock service): a caller still holding the
// interface gets "Tentative d'accès à du code dynamique libéré." instead of a call into freed
// memory. A stub kept that way is reused by the next concentrator of the same interface.
//
// There is no lock: concentrators and the injector belong to the thread that uses the peer
// invocation.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/objets/ClasseFinalisable.h"
#include "core/objets/ObjetInterfacable.h"
#include "serialisation/invocateurs/InterfacesGenerees.h"
#include "serialisation/services/InfoServiceInvocable.h"

class TConcentrateurDInterface;

// One stub and the relay it calls: the relay forwards to its concentrator, or raises once the
// concentrator is gone.
class TBlocTalon final : public IInterface, public IRecepteurAppels {
 public:
  explicit TBlocTalon(const TInterfaceGeneree &AInterface);
  TBlocTalon(const TBlocTalon &) = delete;
  TBlocTalon &operator=(const TBlocTalon &) = delete;
  ~TBlocTalon();

  const TGUID &Guid() const { return guid_; }
  IInterface *Interface() const { return talon_->Interface(); }
  TConcentrateurDInterface *Concentrateur() const { return concentrateur_; }
  void Attacher(TConcentrateurDInterface *AConcentrateur) { concentrateur_ = AConcentrateur; }

  // IInterface's three methods of the stub, as method indexes 0 to 2 of the concentrator.
  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;
  void Invoquer(int AIndiceMethode, void *const *ACadre) override;

 private:
  TConcentrateurDInterface *Vivant() const;
  TGUID guid_;
  TConcentrateurDInterface *concentrateur_ = nullptr;
  std::unique_ptr<TTalonGenere> talon_;
};

class TConcentrateurDInterface : public TObjetInterfacable {
 public:
  explicit TConcentrateurDInterface(bool ALibererAuDernierRelachement = true)
      : TObjetInterfacable(ALibererAuDernierRelachement) {}
  ~TConcentrateurDInterface() override;

  // Keeps the description and takes a stub of its interface from the injector. Raises when
  // the interface's stub was not generated.
  void Initialiser(const ComPtr<IInfoServiceInvocable> &AInfo);
  const ComPtr<IInfoServiceInvocable> &GetInfo() const { return info_; }
  // The interface posed (counted as this object).
  void GetInterfaceGeneree(ComPtr<IInterface> &AInterface);

  // Every call through the stub. Index 0 (QueryInterface: GUID at frame 1, out pointer at
  // frame 2), 1 and 2 (_AddRef, _Release) act on this object and answer 12, 4 and 4 (the
  // argument bytes of the 32-bit convention); the result goes to frame 0. Other indexes
  // answer 0 here; subclasses serve the interface's own methods.
  virtual int32_t Invoquer(int32_t AIndiceMethode, void *const *ACadre);
  // The real call of method AIndiceMethode of ACible (which answers the described interface)
  // with the frame's arguments; the result lands in frame 0. Raises when the target does not
  // answer the interface or the index names none of its methods.
  int32_t AppelerMethodeReelle(const ComPtr<IInterface> &AInterfaceCible, int32_t AIndiceMethode,
                               void *const *ACadre);

 protected:
  // Own interfaces first, then the generated one for the described GUID.
  bool ObtenirInterface(const TGUID &iid, void **obj) override;

 private:
  ComPtr<IInfoServiceInvocable> info_;
  const TInterfaceGeneree *interface_ = nullptr;
  TBlocTalon *bloc_ = nullptr;
};

// Owns the stubs: those in use and those released, kept ten minutes after their release.
class TInjecteurCode {
 public:
  static constexpr int64_t DelaiRecyclageMs = 600000;

  TInjecteurCode() = default;
  ~TInjecteurCode();
  TInjecteurCode(const TInjecteurCode &) = delete;
  TInjecteurCode &operator=(const TInjecteurCode &) = delete;

  // A released stub of the same interface if there is one, else a new one; the expired ones
  // are freed meanwhile.
  TBlocTalon *AllouerMemoire(const TInterfaceGeneree &AInterface);
  void LibererMemoire(TBlocTalon *ABloc);
  // The released stubs of an interface still kept.
  std::size_t NombreARecycler(const TGUID &AGuid) const;

 private:
  struct TypeTableauARecycler {
    std::unique_ptr<TBlocTalon> Tableau;
    int64_t TickcountMax = 0;
  };
  void LibererExpires();
  std::vector<TypeTableauARecycler> aRecycler_;
  std::vector<std::unique_ptr<TBlocTalon>> enService_;
};

class TSingletonInjecteurCode : public TClasseFinalisable {
 public:
  // Creates the injector on first use.
  static TBlocTalon *AllouerMemoire(const TInterfaceGeneree &AInterface);
  // Nothing when there is no injector.
  static void LibererMemoire(TBlocTalon *ABloc);
  static TInjecteurCode *Injecteur();  // nil before the first allocation
  static void Finaliser();
};
