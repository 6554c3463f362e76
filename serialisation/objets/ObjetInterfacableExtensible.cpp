#include "serialisation/objets/ObjetInterfacableExtensible.h"

TObjetInterfacableExtensible::~TObjetInterfacableExtensible() {
  if (!FExtensions) return;
  // Each extension forwards its counting to us, whose count is zero now: one reference taken
  // and released brings it to zero and the extension frees itself.
  for (auto &[guid, extension] : *FExtensions) {
    extension->_AddRef();
    extension->_Release();
  }
  FExtensions.reset();
}

bool TObjetInterfacableExtensible::AjouterExtension(const TGUID &AGuid,
                                                    const ComPtr<IAvecConteneur> &AExtension) {
  if (!FExtensions) FExtensions = std::make_unique<std::unordered_map<TGUID, IInterface *>>();
  if (!AExtension || FExtensions->contains(AGuid)) return false;
  void *pointeur = nullptr;
  if (AExtension->QueryInterface(AGuid, &pointeur) != S_OK || !pointeur) return false;
  // Released when this function ends: after the hand-over the release goes to us.
  auto reference = ComPtr<IInterface>::Attach(static_cast<IInterface *>(pointeur));
  ComPtr<IInterface> moi = Supports<IInterface>(static_cast<IAvecConteneur *>(this));
  if (!AExtension->AffecterConteneur(moi, true)) return false;
  FExtensions->emplace(AGuid, reference.get());
  return true;
}

bool TObjetInterfacableExtensible::ObtenirInterface(const TGUID &iid, void **obj) {
  if (!(iid == IInterface::IID) &&
      QueryInterfaceTable<TObjetInterfacableExtensible, IInterfaceExtensible>(this, iid, obj) ==
          S_OK)
    return true;
  if (TObjetInterfacable::ObtenirInterface(iid, obj)) return true;
  if (!FExtensions) return false;
  auto it = FExtensions->find(iid);
  if (it == FExtensions->end()) return false;
  it->second->_AddRef();
  *obj = it->second;
  return true;
}
