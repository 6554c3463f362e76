#include "core/objets/ObjetInterfacable.h"

#include <cxxabi.h>
#include <cstdlib>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(ObjetInterfacable_RS_DoubleDestruction_S,
               u"Erreur interne : double destruction d'un objet de classe %s.");
RESOURCESTRING(ObjetInterfacable_RS_ObjetReference_S,
               u"Erreur interne : tentative de destruction d'un objet de classe %s référencé comme "
               u"interface.");

QString NomClasseObjet(const std::type_info &type) {
  int status = 0;
  char *nom = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  QString r = QString::fromLatin1(status == 0 && nom ? nom : type.name());
  std::free(nom);
  return r;
}

TObjetInterfacable::~TObjetInterfacable() {
  FConteneur = nullptr;
}

bool TObjetInterfacable::ObtenirInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TObjetInterfacable, IAvecConteneur>(this, iid, obj) == S_OK;
}

int32_t TObjetInterfacable::RelacherParConteneur() {
  // The container is held for the whole call: its release may be the one that would free it
  // while this object still has work to do.
  const ComPtr<IInterface> conteneur(FConteneur);
  const int32_t r = FConteneur->_Release() - 1;
  if (r == 0 && FLibererAuDernierRelachement && FConstruit) Free();
  return r;  // the container reference goes last, possibly freeing the container
}

ComPtr<IInterface> TObjetInterfacable::GetConteneur() {
  return ComPtr<IInterface>(FConteneur);
}

bool TObjetInterfacable::AffecterConteneur(const ComPtr<IInterface> &AConteneur,
                                           bool ADeleguerQueryInterface) {
  // A missing container would have nothing to carry the references already counted.
  if (FConteneur || !AConteneur) return false;
  FConteneur = AConteneur.get();
  // The container's own count is never touched directly: it receives each reference as an
  // ordinary _AddRef, so containers that count differently still see a consistent total.
  for (int32_t i = 0; i < FCompteurReferences; ++i) FConteneur->_AddRef();
  FCompteurReferences = 0;
  FDeleguerQueryInterface = ADeleguerQueryInterface;
  return true;
}

void TObjetInterfacable::BeforeDestruction() {
  if (FDetruit) throw Exception(Format(ObjetInterfacable_RS_DoubleDestruction_S, ClassName()));
  FDetruit = true;
  FLibererAuDernierRelachement = false;
}

void TObjetInterfacable::Free() {
  // A C++ destructor cannot refuse, so the "still referenced" check comes before any
  // destruction step: the object stays whole and usable by the references still held.
  if (!FDetruit && FCompteurReferences != 0)
    throw Exception(Format(ObjetInterfacable_RS_ObjetReference_S, ClassName()));
  BeforeDestruction();
  delete this;
}

void TObjetInterfacable::LibererDesQuePossible() {
  if (FDetruit) return;
  if (FConstruit && !FConteneur && FCompteurReferences == 0)
    Free();
  else
    FLibererAuDernierRelachement = true;
}

HRESULT TInterfacedObject::QueryInterface(const TGUID &iid, void **obj) {
  if (obj) *obj = nullptr;
  return ObtenirInterface(iid, obj) ? S_OK : E_NOINTERFACE;
}

bool TInterfacedObject::ObtenirInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TInterfacedObject, IInterface>(this, iid, obj) == S_OK;
}

int32_t TInterfacedObject::_AddRef() {
  return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t TInterfacedObject::_Release() {
  const int32_t r = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (r == 0) delete this;
  return r;
}

void TInterfacedObject::AfterConstruction() {
  FRefCount.fetch_sub(1, std::memory_order_release);
}
