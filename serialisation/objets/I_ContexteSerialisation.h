// The serialisation context: a keyed store that a formatter carries, through which the
// serialisers of parameters find what the call is made for (its interlocutor). A context
// answers from its own entries first, then from its parent's.
#pragma once
#include <QString>

#include "platform/base/Interface.h"

class TObjetInterfacable;

struct IContexteSerialisation : IInterface {
  DECLARE_IID(IInterface, "{665A926C-FCCC-4A68-93AB-744271BB08A1}");
  // TryGetObjet, else Exception "Elément introuvable".
  virtual TObjetInterfacable *GetObjet(const QString &ACle) = 0;
  // Nil removes the key; objects are not owned by the context.
  virtual void SetObjet(const QString &ACle, TObjetInterfacable *AValeur) = 0;
  virtual void GetInterface(const QString &ACle, ComPtr<IInterface> &AValeur) = 0;
  virtual void SetInterface(const QString &ACle, const ComPtr<IInterface> &AValeur) = 0;
  virtual bool TryGetObjet(const QString &ACle, TObjetInterfacable *&AValeur) = 0;
  virtual bool TryGetInterface(const QString &ACle, ComPtr<IInterface> &AValeur) = 0;
};
