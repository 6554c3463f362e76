#include "serialisation/objets/ObjetSerialisable.h"

#include <unordered_set>

TInstanciateurObjetSerialisable::TInstanciateurObjetSerialisable(TClass AClasse)
    : TCustomInstanciateur(AClasse) {
  // Registration checks each parent against the C++ bases, so the registered ancestry is the
  // C++ one.
  const TClass serialisable = ClasseDe<TObjetSerialisable>();
  FClasseSerialisable = AClasse && serialisable && AClasse->InheritsFrom(serialisable);
}

TObjetInterfacable *TInstanciateurObjetSerialisable::Instancier() {
  return InstancierObjet(false);
}

TObjetSerialisable *TInstanciateurObjetSerialisable::InstancierObjet(
    bool ALibererAuDernierRelachement) {
  TClass classe = GetClasse();
  if (!classe || !classe->AConstructeurVirtuel()) return nullptr;
  TObjetInterfacable *objet =
      InstancierClasse<TObjetInterfacable>(classe, ALibererAuDernierRelachement);
  if (FClasseSerialisable) return static_cast<TObjetSerialisable *>(objet);
  auto *serialisable = dynamic_cast<TObjetSerialisable *>(objet);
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
  if (!AMetaInfo) return;
  // The classes seen with their instantiators, which stay once declared: every object written
  // asks, and the question costs an interface query. Forgotten whenever the registry's entries
  // change (so a registry made anew never finds stale ones). Under the registry's lock.
  static auto *declarees = new std::unordered_set<const IMetaInfoClasse *>;
  static uint64_t generation = 0;
  if (const uint64_t g = TSingletonMetaInfo::GenerationNoms(); g != generation) {
    declarees->clear();
    generation = g;
  }
  if (declarees->contains(AMetaInfo.get())) return;
  if (!Supports<IInstanciateur>(AMetaInfo)) DeclarerMetaInfoClasse(AMetaInfo);
  declarees->insert(AMetaInfo.get());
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
