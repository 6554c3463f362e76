#include "serialisation/objets/MetaInfo.h"
#include "platform/base/AnalyseThreads.h"

#include <atomic>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
std::atomic<uint64_t> GGenerationNoms{0};

// The name keys: look-ups by name ignore case. Names read from streams are upper-cased already:
// they are taken as they stand, without a copy.
QString Cle(const QString &nom) {
  bool minuscule = false;
  for (const QChar c : nom) {
    const char16_t u = c.unicode();
    if (u >= 0x80) {
      if (c.toUpper() != c) return nom.toUpper();
    } else if (u >= u'a' && u <= u'z') {
      minuscule = true;
    }
  }
  if (!minuscule) return nom;
  // Class and interface names are ASCII: upper-cased here, as the general case mapping costs
  // thousands of instructions per name and every class declared pays it.
  QString cle(nom.size(), Qt::Uninitialized);
  char16_t *sortie = reinterpret_cast<char16_t *>(cle.data());
  for (const QChar c : nom) {
    const char16_t u = c.unicode();
    *sortie++ = u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
  }
  return cle;
}
}  // namespace

TMetaInfo::TMetaInfo(const TGUID &AGuid, const QString &ANom, bool AEstParGuid)
    : TObjetInterfacableExtensible(true), FGuid(AGuid), FEstParGuid(AEstParGuid), FNom(ANom) {}

void TMetaInfo::GetMetaInfoClasse(ComPtr<IMetaInfoClasse> &AMetaInfo) {
  AMetaInfo = TSingletonMetaInfo::GetMetaInfoClasse(ClasseObjet(*this));
}

TMetaInfoClasse::TMetaInfoClasse(TClass AClasse, const ComPtr<IMetaInfoClasse> &AMetaInfoParent)
    : TMetaInfo(TGUID{}, Cle(AClasse->ClassName()), false),
      FClasse(AClasse),
      FMetaInfoParent(AMetaInfoParent) {}

struct TListeMetaInfo::TDonnees {
  std::unordered_map<QString, std::vector<ComPtr<IMetaInfo>>> FAssocStringInterface;
  std::unordered_map<TGUID, ComPtr<IMetaInfo>> FAssocGuidInterface;
  // Each class's own meta-information, found without its name: every object written asks.
  std::unordered_map<TClass, ComPtr<IMetaInfoClasse>> FAssocClasse;
  std::vector<void (*)()> FDeclarationsAuBesoin;

  // The list of a name being registered, created empty the first time.
  std::vector<ComPtr<IMetaInfo>> &Liste(const QString &nom) {
    GGenerationNoms.fetch_add(1, std::memory_order_release);
    return FAssocStringInterface[Cle(nom)];
  }
  // The list of a name being looked up, nil when unknown: a name read from a stream never adds
  // an entry, so a peer sending new names cannot make the registry grow.
  const std::vector<ComPtr<IMetaInfo>> *Trouver(const QString &nom) const {
    auto it = FAssocStringInterface.find(Cle(nom));
    return it == FAssocStringInterface.end() ? nullptr : &it->second;
  }
};

TListeMetaInfo::TListeMetaInfo() : d_(new TDonnees) {}

TListeMetaInfo::~TListeMetaInfo() {
  delete d_;
}

ComPtr<IMetaInfo> TListeMetaInfo::GetMetaInfo(const TGUID &AGuid, const QString &ANom,
                                              const QStringList &AAutresNoms) {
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
  if (auto it = d_->FAssocClasse.find(AClasse); it != d_->FAssocClasse.end()) return it->second;
  ComPtr<IMetaInfoClasse> parent = GetMetaInfoClasse(AClasse->ClassParent());
  ComPtr<IMetaInfoClasse> mc = CreerInterface<IMetaInfoClasse, TMetaInfoClasse>(AClasse, parent);
  // Its name is the key already: not upper-cased a second time.
  QString cle;
  mc->GetNom(cle);
  d_->Liste(cle).push_back(ComPtr<IMetaInfo>(mc));
  d_->FAssocClasse.emplace(AClasse, mc);
  return mc;
}

ComPtr<IMetaInfo> TListeMetaInfo::GetMetaInfoParNom(const QString &ANom) {
  const auto *liste = d_->Trouver(ANom);
  return liste && liste->size() == 1 ? liste->front() : ComPtr<IMetaInfo>();
}

void TListeMetaInfo::DeclarerAuBesoin(void (*ADeclarer)()) {
  d_->FDeclarationsAuBesoin.push_back(ADeclarer);
}

std::vector<void (*)()> TListeMetaInfo::PrendreDeclarationsAuBesoin() {
  return std::exchange(d_->FDeclarationsAuBesoin, {});
}

namespace {
struct TEtatSingleton {
  TMutex creation;  // serialises the creation and the finalization of the two
  // Read without the creation lock: every object written or read asks for them several times.
  std::atomic<TListeMetaInfo *> liste{nullptr};
  std::atomic<TMutexRecursif *> verrou{nullptr};
};
TEtatSingleton &Etat() {
  static TEtatSingleton e;
  return e;
}

// The registry and its lock, created together on first use.
std::pair<TListeMetaInfo *, TMutexRecursif *> Registre() {
  auto &e = Etat();
  // The lock is set before the registry and cleared after it: a registry seen after a lock
  // means that both are still there.
  auto *verrou = e.verrou.load(std::memory_order_acquire);
  if (auto *liste = e.liste.load(std::memory_order_acquire); liste && verrou)
    return {liste, verrou};
  TVerrou l(e.creation);
  if (!e.liste.load(std::memory_order_relaxed)) {
    e.verrou.store(new TMutexRecursif, std::memory_order_release);
    e.liste.store(new TListeMetaInfo, std::memory_order_release);
    TClasseFinalisable::EnregistrerFinalisation<TSingletonMetaInfo>(cfFinalisationPrecoce);
  }
  return {e.liste.load(std::memory_order_relaxed), e.verrou.load(std::memory_order_relaxed)};
}
}  // namespace

// Each look-up also takes the (re-entrant) lock itself, so a caller that forgets the bracket
// cannot corrupt the maps from two threads.
ComPtr<IMetaInfo> TSingletonMetaInfo::GetMetaInfo(const TGUID &AGuid, const QString &ANom,
                                                  const QStringList &AAutresNoms) {
  auto [liste, verrou] = Registre();
  TVerrouRecursif l(*verrou);
  return liste->GetMetaInfo(AGuid, ANom, AAutresNoms);
}

ComPtr<IMetaInfoClasse> TSingletonMetaInfo::GetMetaInfoClasse(TClass AClasse) {
  auto [liste, verrou] = Registre();
  TVerrouRecursif l(*verrou);
  return liste->GetMetaInfoClasse(AClasse);
}

ComPtr<IMetaInfo> TSingletonMetaInfo::GetMetaInfoParNom(const QString &ANom) {
  auto [liste, verrou] = Registre();
  TVerrouRecursif l(*verrou);
  if (ComPtr<IMetaInfo> m = liste->GetMetaInfoParNom(ANom)) return m;
  // Taken out before they run: a look-up they make themselves does not run them again.
  const std::vector<void (*)()> declarations = liste->PrendreDeclarationsAuBesoin();
  if (declarations.empty()) return {};
  for (const auto declarer : declarations) declarer();
  return liste->GetMetaInfoParNom(ANom);
}

void TSingletonMetaInfo::DeclarerAuBesoin(void (*ADeclarer)()) {
  auto [liste, verrou] = Registre();
  TVerrouRecursif l(*verrou);
  liste->DeclarerAuBesoin(ADeclarer);
}

uint64_t TSingletonMetaInfo::GenerationNoms() {
  return GGenerationNoms.load(std::memory_order_acquire);
}

// A bracket: the lock taken here is given back by SortirSectionCritique, in another function, which
// the analysis does not follow.
void TSingletonMetaInfo::EntrerSectionCritique() VELMO_NO_THREAD_SAFETY_ANALYSIS {
  Registre().second->lock();
}

void TSingletonMetaInfo::SortirSectionCritique() VELMO_NO_THREAD_SAFETY_ANALYSIS {
  Registre().second->unlock();
}

void TSingletonMetaInfo::Finaliser() {
  auto &e = Etat();
  TListeMetaInfo *liste;
  TMutexRecursif *verrou;
  {
    TVerrou l(e.creation);
    liste = e.liste.exchange(nullptr, std::memory_order_acq_rel);
    verrou = e.verrou.exchange(nullptr, std::memory_order_acq_rel);
  }
  GGenerationNoms.fetch_add(1, std::memory_order_release);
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
