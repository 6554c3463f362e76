// TObjetInterfacableExtensible: a counted object that answers, after its own interfaces, those
// of the extensions attached to it. An extension hands its counting over to the container, so
// the container keeps only an uncounted pointer to it and frees it with itself.
//
// One extension object serves one GUID (its container can be set only once): to answer two
// GUIDs, attach two extension objects. Extensions must be built to free themselves.
#pragma once
#include <memory>
#include <unordered_map>

#include "core/objets/ObjetInterfacable.h"
#include "serialisation/objets/InterfaceExtensible.h"

class TObjetInterfacableExtensible : public TObjetInterfacable, public IInterfaceExtensible {
 public:
  explicit TObjetInterfacableExtensible(bool ALibererAuDernierRelachement = false)
      : TObjetInterfacable(ALibererAuDernierRelachement) {}
  ~TObjetInterfacableExtensible() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    return TObjetInterfacable::QueryInterface(iid, obj);
  }
  int32_t _AddRef() override { return TObjetInterfacable::_AddRef(); }
  int32_t _Release() override { return TObjetInterfacable::_Release(); }

  bool AjouterExtension(const TGUID &AGuid, const ComPtr<IAvecConteneur> &AExtension) override;

 protected:
  // Own interfaces first (those of derived classes come before this level's), then the
  // extension stored for the GUID.
  bool ObtenirInterface(const TGUID &iid, void **obj) override;

 private:
  // Created by the first AjouterExtension. Raw pointers: the extensions count on us.
  std::unique_ptr<std::unordered_map<TGUID, IInterface *>> FExtensions;
};
