#include "core/objets/DictionnaireExtensions.h"

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(DictionnaireExtensions_RS_ExtensionIntrouvable_S, u"Extension non recensée %s");
RESOURCESTRING(DictionnaireExtensions_RS_DoublonsNonAutorises, u"Doublons non autorisés");

namespace {
// AObjet's interface AGuid, counted; empty when it has none. Every interface starts with its
// IInterface part, so the pointer obtained for AGuid is also a valid IInterface pointer to hold
// and hand back untyped.
ComPtr<IInterface> InterfaceDe(const ComPtr<IInterface> &AObjet, const TGUID &AGuid) {
  void *p = nullptr;
  if (AObjet->QueryInterface(AGuid, &p) != S_OK || !p) return {};
  return ComPtr<IInterface>::Attach(static_cast<IInterface *>(p));
}
}  // namespace

TDictionnaireExtensions::~TDictionnaireExtensions() {
  Vider();
}

void TDictionnaireExtensions::SupprimerObjetExtension(const ComPtr<IInterface> &AExtension) {
  // Keys first, removal after: a service released by the removal may itself touch the
  // registry, and the walk must never run over a changing dictionary.
  std::vector<TGUID> cles;
  for (auto it = FExtensions.cbegin(); it != FExtensions.cend(); ++it)
    if (it.value().Stockee.get() == AExtension.get()) cles.push_back(it.key());
  for (const TGUID &g : cles) {
    auto it = FExtensions.find(g);
    if (it == FExtensions.end()) continue;
    TEntree relache = std::move(it.value());
    FExtensions.erase(it);
  }
}

void TDictionnaireExtensions::AjouterExtension(const TGUID &AGuid,
                                               const ComPtr<IInterface> &AExtension) {
  if (!AExtension) return;
  if (FExtensions.contains(AGuid))
    throw EListError(LoadResString(DictionnaireExtensions_RS_DoublonsNonAutorises));
  // An object's interfaces do not go away, so the one asked for now is the lookups' answer for
  // as long as the entry lives: a lookup then costs the table's probe and one count, not a
  // QueryInterface walking the object's interface table each time.
  FExtensions.insert(AGuid, TEntree{AExtension, InterfaceDe(AExtension, AGuid)});
}

void TDictionnaireExtensions::AjouterExtensions(const std::vector<TGUID> &AGuids,
                                                const ComPtr<IInterface> &AExtension) {
  for (const TGUID &g : AGuids) AjouterExtension(g, AExtension);
}

void TDictionnaireExtensions::SupprimerExtension(const TGUID &AGuid) {
  auto it = FExtensions.constFind(AGuid);
  if (it == FExtensions.cend()) return;
  // A reference of our own: the entry that held it is about to go.
  ComPtr<IInterface> ext = it.value().Stockee;
  SupprimerObjetExtension(ext);
}

void TDictionnaireExtensions::Vider() {
  // Moved out first, so that a service whose release reaches the registry finds it consistent.
  auto anciennes = std::move(FExtensions);
  FExtensions.clear();
  anciennes.clear();
}

IInterface *TDictionnaireExtensions::Chercher(const TGUID &AGuid) const {
  const auto it = FExtensions.constFind(AGuid);
  if (it == FExtensions.cend()) return nullptr;
  if (IInterface *typee = it.value().Typee.get()) {
    typee->_AddRef();
    return typee;
  }
  // Not there at registration: an extensible object may have gained it since.
  return InterfaceDe(it.value().Stockee, AGuid).Detach();
}

void TDictionnaireExtensions::Introuvable(const TGUID &AGuid) {
  throw EExtensionNonSupportee_GraveNePasIgnorer(
      Format(DictionnaireExtensions_RS_ExtensionIntrouvable_S, AGuid.ToString()));
}

bool TDictionnaireExtensions::TryGetNonType(const TGUID &AGuid,
                                            ComPtr<IInterface> &AExtension) const {
  AExtension = ComPtr<IInterface>::Attach(Chercher(AGuid));
  return static_cast<bool>(AExtension);
}

ComPtr<IInterface> TDictionnaireExtensions::GetNonType(const TGUID &AGuid) const {
  if (IInterface *p = Chercher(AGuid)) return ComPtr<IInterface>::Attach(p);
  Introuvable(AGuid);
}
