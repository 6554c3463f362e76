#include "serialisation/objets/Instanciateur.h"

TCustomInstanciateur::TCustomInstanciateur(TClass AClasse)
    : TObjetInterfacable(true), FClasse(AClasse) {}

bool TCustomInstanciateur::InstancierInterface(ComPtr<IInterface> &AInterface) {
  AInterface = nullptr;
  TObjetInterfacable *objet = Instancier();
  if (!objet) return false;
  AInterface = Supports<IInterface>(static_cast<IAvecConteneur *>(objet));
  if (!AInterface) {
    objet->Free();
    return false;
  }
  // Handed out as an interface only: nobody would ever call Free on it, so it must go with its
  // last reference even when its class builds owned objects.
  objet->LibererDesQuePossible();
  return true;
}
