/*
 * Keeps a process-wide registry of meta-information, found by GUID for interfaces and by class
 * reference or name for classes. TSingletonMetaInfo forwards each look-up to one TListeMetaInfo
 * under a re-entrant lock; the list creates an entry the first time a GUID or class is asked for
 * and returns the same one later. Registry and lock come into being on first use and go in
 * Finaliser. A separate creation mutex guards only the two pointers, never the look-ups
 * themselves.
 */
#include "serialisation/MetaInfo.h"

#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {
// The name keys: look-ups by name ignore case.
QString Cle(const QString &nom) {
  return nom.toUpper();
}
}  // namespace

TMetaInfo::TMetaInfo(const TGUID &AGuid, const QString &ANom, bool AEstParGuid)
    : TObjetInterfacableExtensible(true), FGuid(AGuid), FEstParGuid(AEstParGuid), FNom(ANom) {}

void TMetaInfo::GetMetaInfoClasse(ComPtr<IMetaInfoClasse> &AMetaInfo) {
  AMetaInfo = TSingletonMetaInfo::GetMetaInfoClasse(ClasseObjet(*this));
}

// The stored name is in upper case, "TMetaInfo" becoming "TMETAINFO", whereas an entry made by
// GUID keeps the name as given. The GUID stays empty and is not used as a key: class entries go
// into the name lists only.
TMetaInfoClasse::TMetaInfoClasse(TClass AClasse, const ComPtr<IMetaInfoClasse> &AMetaInfoParent)
    : TMetaInfo(TGUID{}, Cle(AClasse->ClassName()), false),
      FClasse(AClasse),
      FMetaInfoParent(AMetaInfoParent) {}

struct TListeMetaInfo::TDonnees {
  std::map<QString, std::vector<ComPtr<IMetaInfo>>> FAssocStringInterface;
  std::unordered_map<TGUID, ComPtr<IMetaInfo>> FAssocGuidInterface;

  // Looking a name up creates its (empty) list; lists are never removed.
  std::vector<ComPtr<IMetaInfo>> &Liste(const QString &nom) {
    return FAssocStringInterface[Cle(nom)];
  }
};

TListeMetaInfo::TListeMetaInfo() : d_(new TDonnees) {}

TListeMetaInfo::~TListeMetaInfo() {
  delete d_;
}

ComPtr<IMetaInfo> TListeMetaInfo::GetMetaInfo(const TGUID &AGuid, const QString &ANom,
                                              const QStringList &AAutresNoms) {
  // The first registration wins: for a GUID already known, the names passed now are ignored and no
  // new name leads to the entry.
  if (auto it = d_->FAssocGuidInterface.find(AGuid); it != d_->FAssocGuidInterface.end())
    return it->second;
  ComPtr<IMetaInfo> m = CreerInterface<IMetaInfo, TMetaInfo>(AGuid, ANom, true);
  d_->FAssocGuidInterface.emplace(AGuid, m);
  d_->Liste(ANom).push_back(m);
  for (const QString &autre : AAutresNoms) d_->Liste(autre).push_back(m);
  return m;
}

ComPtr<IMetaInfoClasse> TListeMetaInfo::GetMetaInfoClasse(TClass AClasse) {
  if (!AClasse) return {};
  // Two classes may share a name, so the name only narrows the search and the class reference
  // decides. Interface entries in the same list fail the Supports test and are passed over.
  for (const auto &m : d_->Liste(AClasse->ClassName())) {
    auto mc = Supports<IMetaInfoClasse>(m);
    if (mc && mc->GetClasse() == AClasse) return mc;
  }
  // Recursion climbs to the root, whose null parent ends it at the test above, so a parent's entry
  // exists before its child's.
  ComPtr<IMetaInfoClasse> parent = GetMetaInfoClasse(AClasse->ClassParent());
  ComPtr<IMetaInfoClasse> mc = CreerInterface<IMetaInfoClasse, TMetaInfoClasse>(AClasse, parent);
  d_->Liste(AClasse->ClassName()).push_back(ComPtr<IMetaInfo>(mc));
  return mc;
}

ComPtr<IMetaInfo> TListeMetaInfo::GetMetaInfoParNom(const QString &ANom) {
  const auto &liste = d_->Liste(ANom);
  // A name answers only when a single entry bears it. An unknown name and one shared by two
  // entries both give a null result, so callers never get an arbitrary pick.
  return liste.size() == 1 ? liste.front() : ComPtr<IMetaInfo>();
}

namespace {
struct TEtatSingleton {
  std::mutex creation;  // guards the two pointers
  TListeMetaInfo *liste = nullptr;
  std::recursive_mutex *verrou = nullptr;
};
TEtatSingleton &Etat() {
  static TEtatSingleton e;
  return e;
}

// The registry and its lock, created together on first use.
std::pair<TListeMetaInfo *, std::recursive_mutex *> Registre() {
  // The creation mutex is released on return, before the caller takes the registry's lock, so the
  // two are not held together here.
  auto &e = Etat();
  std::lock_guard l(e.creation);
  if (!e.liste) {
    e.verrou = new std::recursive_mutex;
    e.liste = new TListeMetaInfo;
    TClasseFinalisable::EnregistrerFinalisation<TSingletonMetaInfo>(cfFinalisationPrecoce);
  }
  return {e.liste, e.verrou};
}
}  // namespace

// Each look-up also takes the (re-entrant) lock itself, so a caller that forgets the bracket
// cannot corrupt the maps from two threads.
ComPtr<IMetaInfo> TSingletonMetaInfo::GetMetaInfo(const TGUID &AGuid, const QString &ANom,
                                                  const QStringList &AAutresNoms) {
  auto [liste, verrou] = Registre();
  std::lock_guard l(*verrou);
  return liste->GetMetaInfo(AGuid, ANom, AAutresNoms);
}

ComPtr<IMetaInfoClasse> TSingletonMetaInfo::GetMetaInfoClasse(TClass AClasse) {
  auto [liste, verrou] = Registre();
  std::lock_guard l(*verrou);
  return liste->GetMetaInfoClasse(AClasse);
}

ComPtr<IMetaInfo> TSingletonMetaInfo::GetMetaInfoParNom(const QString &ANom) {
  auto [liste, verrou] = Registre();
  std::lock_guard l(*verrou);
  return liste->GetMetaInfoParNom(ANom);
}

// Lets a caller keep several look-ups together. The lock is re-entrant, so look-ups inside the
// bracket do not block; the same thread must leave as many times as it entered.
void TSingletonMetaInfo::EntrerSectionCritique() {
  Registre().second->lock();
}

void TSingletonMetaInfo::SortirSectionCritique() {
  Registre().second->unlock();
}

void TSingletonMetaInfo::Finaliser() {
  auto &e = Etat();
  TListeMetaInfo *liste;
  std::recursive_mutex *verrou;
  {
    std::lock_guard l(e.creation);
    // Emptying the pointers first means that a look-up made during the deletions below finds no
    // registry and builds a new one, instead of reaching into the one being destroyed.
    liste = std::exchange(e.liste, nullptr);
    verrou = std::exchange(e.verrou, nullptr);
  }
  // Freed outside the creation lock: extensions released here may look meta-information up.
  delete liste;
  delete verrou;
}

void EnregistrerMetaInfoSerialisation() {
  EnregistrerClasse<TObjetInterfacable>("TObjetInterfacable");
  EnregistrerClasse<TObjetInterfacableExtensible, TObjetInterfacable>(
      "TObjetInterfacableExtensible");
  EnregistrerClasse<TMetaInfo, TObjetInterfacableExtensible>("TMetaInfo");
  EnregistrerClasse<TMetaInfoClasse, TMetaInfo>("TMetaInfoClasse");

  // Registered ahead of use so that GetMetaInfoParNom can find these interfaces by name. The first
  // four GUIDs must stay equal to those declared in Serialisation.h.
  static const struct {
    TGUID guid;
    const char *nom;
  } interfaces[] = {
      {TGUID::FromLiteral("{F6766612-2D48-4121-A057-46E58AF0585A}"), "IFSTout"},
      {TGUID::FromLiteral("{D4A6F564-CD4E-408B-98B6-96CCB6025934}"), "IFSPourTrace"},
      {TGUID::FromLiteral("{A6E66493-A0F3-40A1-B608-D3DE6A9E895D}"), "IFSSerialisationGeneriqueV1"},
      {TGUID::FromLiteral("{F18F7CF8-43DF-40B9-A7EB-CBDA817A9AE6}"),
       "IFSSerialisationGeneriqueV1SousParametre"},
      {TGUID::FromLiteral("{A664AAF8-770B-407F-A93F-BDA33DEF5137}"),
       "IInstanciateurObjetSerialisable"},
      {TGUID::FromLiteral("{23BB7126-8B8B-4CB9-BE79-090D70ECFAD3}"), "IFSSerialisableXml"},
  };
  for (const auto &i : interfaces)
    TSingletonMetaInfo::GetMetaInfo(i.guid, QString::fromLatin1(i.nom));
}
