/*
 * Reads go through the two TryGet methods, which search this context's map and then climb the
 * parent chain; the Get methods turn a miss into an exception. Writes change this context's own
 * maps alone.
 */
#include "serialisation/objets/ContexteSerialisation.h"

#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(ContexteSerialisation_RS_Introuvable, u"Elément introuvable");

TObjetInterfacable *TContexteSerialisation::GetObjet(const QString &ACle) {
  TObjetInterfacable *valeur = nullptr;
  if (!TryGetObjet(ACle, valeur))
    throw Exception(LoadResString(ContexteSerialisation_RS_Introuvable));
  return valeur;
}

void TContexteSerialisation::SetObjet(const QString &ACle, TObjetInterfacable *AValeur) {
  // Null erases only the local entry, so a parent's value under the same key becomes visible again
  // rather than hidden.
  if (AValeur)
    objets_[ACle] = AValeur;
  else
    objets_.erase(ACle);
}

void TContexteSerialisation::GetInterface(const QString &ACle, ComPtr<IInterface> &AValeur) {
  if (!TryGetInterface(ACle, AValeur))
    throw Exception(LoadResString(ContexteSerialisation_RS_Introuvable));
}

void TContexteSerialisation::SetInterface(const QString &ACle, const ComPtr<IInterface> &AValeur) {
  if (AValeur)
    interfaces_[ACle] = AValeur;
  else
    interfaces_.erase(ACle);
}

bool TContexteSerialisation::TryGetObjet(const QString &ACle, TObjetInterfacable *&AValeur) {
  auto it = objets_.find(ACle);
  if (it != objets_.end()) {
    AValeur = it->second;
    return true;
  }
  // Cleared first, so a miss without a parent still leaves the caller null.
  AValeur = nullptr;
  return parent_ && parent_->TryGetObjet(ACle, AValeur);
}

bool TContexteSerialisation::TryGetInterface(const QString &ACle, ComPtr<IInterface> &AValeur) {
  auto it = interfaces_.find(ACle);
  if (it != interfaces_.end()) {
    // The copy counts its own reference, so the caller's interface survives a later SetInterface
    // on this key.
    AValeur = it->second;
    return true;
  }
  AValeur = nullptr;
  return parent_ && parent_->TryGetInterface(ACle, AValeur);
}
