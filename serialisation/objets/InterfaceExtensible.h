// An object to which other objects are attached at run time, each answering one interface.
#pragma once
#include "core/objets/ObjetInterfacable.h"

struct IInterfaceExtensible : IInterface {
  DECLARE_IID(IInterface, "{E9500582-8844-43F5-AF12-3923B0E5892D}");
  virtual bool AjouterExtension(const TGUID &AGuid, const ComPtr<IAvecConteneur> &AExtension) = 0;
};
