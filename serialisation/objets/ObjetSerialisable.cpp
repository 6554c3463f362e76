#include "serialisation/objets/ObjetSerialisable.h"

#include <unordered_map>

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
  // The classes seen with their meta-information, whose instantiators stay once declared: every
  // object written asks, and the registry's own look-up and the question whether they are
  // declared would cost an interface query each time. Forgotten whenever the registry's entries
  // change (so a registry made anew never finds stale ones); a meta-information lives as long
  // as its registry. Under the registry's lock.
  static auto *declarees = new std::unordered_map<TClass, IMetaInfoClasse *>;
  static uint64_t generation = 0;
  if (const uint64_t g = TSingletonMetaInfo::GenerationNoms(); g != generation) {
    declarees->clear();
    generation = g;
  }
  if (const auto it = declarees->find(AClasse); it != declarees->end()) {
    AMetaInfo = ComPtr<IMetaInfoClasse>(it->second);
    return;
  }
  AMetaInfo = TSingletonMetaInfo::GetMetaInfoClasse(AClasse);
  if (!AMetaInfo) return;
  if (!Supports<IInstanciateur>(AMetaInfo)) DeclarerMetaInfoClasse(AMetaInfo);
  // Declaring adds no name, yet read the generation again: the next look-up must not find a
  // class recorded under an older one.
  if (TSingletonMetaInfo::GenerationNoms() == generation)
    declarees->emplace(AClasse, AMetaInfo.get());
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
