// Instantiators: extension objects of a class's meta-information that make new instances of
// the class on demand (the formatters use them when they meet a class name in a stream).
#pragma once
#include "core/objets/ObjetInterfacable.h"
#include "platform/rtti/Classe.h"

struct IInstanciateur : IInterface {
  DECLARE_IID(IInterface, "{5449CB8D-ED4A-4D07-BB78-D8E2E1175E9C}");
  // A new instance owned by the caller (freed with Free), or nil.
  virtual TObjetInterfacable *Instancier() = 0;
  // A new instance as its IInterface, freed with its last reference; False and nil when none
  // was made.
  virtual bool InstancierInterface(ComPtr<IInterface> &AInterface) = 0;
};

class TCustomInstanciateur : public TObjetInterfacable, public IInstanciateur {
  INTERFACES_OBJET(TCustomInstanciateur, TObjetInterfacable, IInstanciateur);

 public:
  // Frees itself on its last release.
  explicit TCustomInstanciateur(TClass AClasse);
  TClass GetClasse() const { return FClasse; }
  bool InstancierInterface(ComPtr<IInterface> &AInterface) override;

 private:
  TClass FClasse;
};
