// The serialisation context a formatter carries: a keyed store of objects and interfaces that
// answers from its own entries first, then from its parent's. An interlocutor's derived context
// holds "Interlocuteur".
#pragma once
#include <map>

#include "core/objets/ObjetInterfacable.h"
#include "serialisation/objets/I_ContexteSerialisation.h"

class TContexteSerialisation : public TObjetInterfacable, public IContexteSerialisation {
  INTERFACES_OBJET(TContexteSerialisation, TObjetInterfacable, IContexteSerialisation);

 public:
  explicit TContexteSerialisation(const ComPtr<IContexteSerialisation> &AParent = nullptr,
                                  bool ALibererAuDernierRelachement = true)
      : TObjetInterfacable(ALibererAuDernierRelachement), parent_(AParent) {}

  TObjetInterfacable *GetObjet(const QString &ACle) override;
  void SetObjet(const QString &ACle, TObjetInterfacable *AValeur) override;
  void GetInterface(const QString &ACle, ComPtr<IInterface> &AValeur) override;
  void SetInterface(const QString &ACle, const ComPtr<IInterface> &AValeur) override;
  bool TryGetObjet(const QString &ACle, TObjetInterfacable *&AValeur) override;
  bool TryGetInterface(const QString &ACle, ComPtr<IInterface> &AValeur) override;

 private:
  std::map<QString, TObjetInterfacable *> objets_;  // not owned
  std::map<QString, ComPtr<IInterface>> interfaces_;
  ComPtr<IContexteSerialisation> parent_;
};
