#include "core/objets/DictionnaireExtensions.h"

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(DictionnaireExtensions_RS_ExtensionIntrouvable_S, u"Extension non recensée %s");
RESOURCESTRING(DictionnaireExtensions_RS_DoublonsNonAutorises, u"Doublons non autorisés");

TDictionnaireExtensions::~TDictionnaireExtensions() {
  Vider();
}

void TDictionnaireExtensions::SupprimerObjetExtension(const ComPtr<IInterface> &AExtension) {
  // Keys first, removal after: a service released by the removal may itself touch the
  // registry, and the walk must never run over a changing dictionary.
  std::vector<TGUID> cles;
  for (const auto &[guid, ext] : FExtensions)
    if (ext.get() == AExtension.get()) cles.push_back(guid);
  for (const TGUID &g : cles) {
    auto it = FExtensions.find(g);
    if (it == FExtensions.end()) continue;
    ComPtr<IInterface> relache = std::move(it->second);
    FExtensions.erase(it);
  }
}

void TDictionnaireExtensions::AjouterExtension(const TGUID &AGuid,
                                               const ComPtr<IInterface> &AExtension) {
  if (!AExtension) return;
  if (FExtensions.contains(AGuid))
    throw EListError(LoadResString(DictionnaireExtensions_RS_DoublonsNonAutorises));
  FExtensions.emplace(AGuid, AExtension);
}

void TDictionnaireExtensions::AjouterExtensions(const std::vector<TGUID> &AGuids,
                                                const ComPtr<IInterface> &AExtension) {
  for (const TGUID &g : AGuids) AjouterExtension(g, AExtension);
}

void TDictionnaireExtensions::SupprimerExtension(const TGUID &AGuid) {
  auto it = FExtensions.find(AGuid);
  if (it == FExtensions.end()) return;
  // A reference of our own: the entry that held it is about to go.
  ComPtr<IInterface> ext = it->second;
  SupprimerObjetExtension(ext);
}

void TDictionnaireExtensions::Vider() {
  // Moved out first, so that a service whose release reaches the registry finds it consistent.
  auto anciennes = std::move(FExtensions);
  FExtensions.clear();
  anciennes.clear();
}

bool TDictionnaireExtensions::TryGetNonType(const TGUID &AGuid,
                                            ComPtr<IInterface> &AExtension) const {
  AExtension = nullptr;
  auto it = FExtensions.find(AGuid);
  if (it == FExtensions.end()) return false;
  void *p = nullptr;
  if (it->second->QueryInterface(AGuid, &p) != S_OK || !p) return false;
  // Every interface starts with its IInterface part, so the pointer obtained for AGuid is also
  // a valid IInterface pointer to hand back untyped.
  AExtension = ComPtr<IInterface>::Attach(static_cast<IInterface *>(p));
  return true;
}

ComPtr<IInterface> TDictionnaireExtensions::GetNonType(const TGUID &AGuid) const {
  ComPtr<IInterface> r;
  if (!TryGetNonType(AGuid, r))
    throw EExtensionNonSupportee_GraveNePasIgnorer(
        Format(DictionnaireExtensions_RS_ExtensionIntrouvable_S, AGuid.ToString()));
  return r;
}
