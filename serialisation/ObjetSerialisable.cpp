/*
 * Lets serialisable classes be instantiated from their meta-information. The first request for a
 * class's meta-information attaches instantiator extensions to it; an instantiator then creates an
 * object of its class and hands it out only if it is a TObjetSerialisable.
 */
#include "serialisation/ObjetSerialisable.h"

TObjetInterfacable *TInstanciateurObjetSerialisable::Instancier() {
  return InstancierObjet(false);
}

TObjetSerialisable *TInstanciateurObjetSerialisable::InstancierObjet(
    bool ALibererAuDernierRelachement) {
  TClass classe = GetClasse();
  // No class, or a class without a virtual constructor, gives null rather than an exception.
  if (!classe || !classe->AConstructeurVirtuel()) return nullptr;
  TObjetInterfacable *objet =
      InstancierClasse<TObjetInterfacable>(classe, ALibererAuDernierRelachement);
  auto *serialisable = dynamic_cast<TObjetSerialisable *>(objet);
  // An object of another type is freed here, since the caller gets only null and could not release
  // it.
  if (!serialisable && objet) objet->Free();
  return serialisable;
}

void TObjetSerialisable::GetMetaInfoClasse(ComPtr<IMetaInfoClasse> &AMetaInfo) {
  ObtenirMetaInfoClasse(ClasseObjet(*this), AMetaInfo);
}

void TObjetSerialisable::ObtenirMetaInfoClasse(TClass AClasse, ComPtr<IMetaInfoClasse> &AMetaInfo) {
  // Under the registry's lock: the declaration changes the meta-information's extensions,
  // which other threads query while they read or write objects.
  TVerrouMetaInfo verrou;
  AMetaInfo = TSingletonMetaInfo::GetMetaInfoClasse(AClasse);
  // The presence of IInstanciateur marks a class as declared, so the extensions are added once.
  // Test and declaration share the lock, or two threads could both declare.
  if (AMetaInfo && !Supports<IInstanciateur>(AMetaInfo)) DeclarerMetaInfoClasse(AMetaInfo);
}

void TObjetSerialisable::DeclarerMetaInfoClasse(const ComPtr<IMetaInfoClasse> &AMetaInfoClasse) {
  // One extension per GUID: a container is set once per extension object.
  TClass classe = AMetaInfoClasse->GetClasse();
  AMetaInfoClasse->AjouterExtension(
      IInstanciateur::IID, CreerInterface<IAvecConteneur, TInstanciateurObjetSerialisable>(classe));
  AMetaInfoClasse->AjouterExtension(
      IInstanciateurObjetSerialisable::IID,
      CreerInterface<IAvecConteneur, TInstanciateurObjetSerialisable>(classe));
}

void EnregistrerObjetSerialisable() {
  EnregistrerClasseSerialisable<TObjetSerialisable, TObjetInterfacable>("TObjetSerialisable");
}
