// Meta-information: the process-wide names of classes (upper-cased class names) and of
// interfaces (with their GUIDs) under which everything that crosses a serialisation boundary is
// named, and to which other objects (instantiators) are attached as extensions by GUID.
//
// Entries are never removed: a meta-information, its names and its extensions live until the
// early finalization. Code that reads or writes objects brackets each look-up and the use of
// what it found with EntrerSectionCritique/SortirSectionCritique (or TVerrouMetaInfo); the
// lock is re-entrant.
#pragma once
#include <vector>

#include <QString>
#include <QStringList>

#include "core/objets/ClasseFinalisable.h"
#include "platform/rtti/Classe.h"
#include "serialisation/objets/ObjetInterfacableExtensible.h"

struct IMetaInfoClasse;

struct IMetaInfo : IInterfaceExtensible {
  DECLARE_IID(IInterfaceExtensible, "{BD0B6898-ECD0-4D46-A6B3-E849B318AFCF}");
  virtual void GetNom(QString &ANom) = 0;
};

struct IMetaInfoClasse : IMetaInfo {
  DECLARE_IID(IMetaInfo, "{1032C9E9-1AF3-4EB9-BB34-476839E930CA}");
  virtual TClass GetClasse() = 0;
  virtual void GetMetaInfoParent(ComPtr<IMetaInfoClasse> &AMetaInfo) = 0;  // nil for the root
};

struct IAvecMetaInfoClasse : IInterface {
  DECLARE_IID(IInterface, "{754F21B9-99BF-4CA4-99E3-26A933E11CAA}");
  virtual void GetMetaInfoClasse(ComPtr<IMetaInfoClasse> &AMetaInfo) = 0;
};

// Reserved to this unit: how the registry reads and sets what IMetaInfo does not publish.
struct IMetaInfoInterne : IInterface {
  DECLARE_IID(IInterface, "{CA3B6394-1B83-44E0-9B4D-1781FEC3F1DD}");
  virtual TGUID GetGuid() = 0;
  virtual void SetGuid(const TGUID &AGuid) = 0;
  virtual bool GetEstParGuid() = 0;
  virtual void SetEstParGuid(bool AEstParGuid) = 0;
};

class TMetaInfo : public TObjetInterfacableExtensible,
                  public IMetaInfo,
                  public IAvecMetaInfoClasse,
                  public IMetaInfoInterne {
  INTERFACES_OBJET(TMetaInfo, TObjetInterfacableExtensible, IMetaInfo, IAvecMetaInfoClasse,
                   IMetaInfoInterne);

 public:
  // Frees itself on its last release.
  TMetaInfo(const TGUID &AGuid, const QString &ANom, bool AEstParGuid);

  bool AjouterExtension(const TGUID &AGuid, const ComPtr<IAvecConteneur> &AExtension) override {
    return TObjetInterfacableExtensible::AjouterExtension(AGuid, AExtension);
  }
  void GetNom(QString &ANom) override { ANom = FNom; }
  // The meta-information of this object's own class.
  void GetMetaInfoClasse(ComPtr<IMetaInfoClasse> &AMetaInfo) override;
  TGUID GetGuid() override { return FGuid; }
  void SetGuid(const TGUID &AGuid) override { FGuid = AGuid; }
  bool GetEstParGuid() override { return FEstParGuid; }
  void SetEstParGuid(bool AEstParGuid) override { FEstParGuid = AEstParGuid; }

 private:
  TGUID FGuid;
  bool FEstParGuid;
  QString FNom;
};

class TMetaInfoClasse : public TMetaInfo, public IMetaInfoClasse {
  INTERFACES_OBJET(TMetaInfoClasse, TMetaInfo, IMetaInfoClasse);

 public:
  // The name is the upper-cased class name; the GUID is empty.
  TMetaInfoClasse(TClass AClasse, const ComPtr<IMetaInfoClasse> &AMetaInfoParent);

  bool AjouterExtension(const TGUID &AGuid, const ComPtr<IAvecConteneur> &AExtension) override {
    return TMetaInfo::AjouterExtension(AGuid, AExtension);
  }
  void GetNom(QString &ANom) override { TMetaInfo::GetNom(ANom); }
  TClass GetClasse() override { return FClasse; }
  void GetMetaInfoParent(ComPtr<IMetaInfoClasse> &AMetaInfo) override {
    AMetaInfo = FMetaInfoParent;
  }

 private:
  TClass FClasse;
  ComPtr<IMetaInfoClasse> FMetaInfoParent;
};

// The registry itself; TSingletonMetaInfo holds the one of the process.
class TListeMetaInfo {
 public:
  TListeMetaInfo();
  ~TListeMetaInfo();
  TListeMetaInfo(const TListeMetaInfo &) = delete;
  TListeMetaInfo &operator=(const TListeMetaInfo &) = delete;

  // The meta-information of AGuid, created under ANom and AAutresNoms when the GUID is new
  // (the names are ignored for a known GUID).
  ComPtr<IMetaInfo> GetMetaInfo(const TGUID &AGuid, const QString &ANom,
                                const QStringList &AAutresNoms);
  // The meta-information of a class, its ancestors being registered first (root first).
  ComPtr<IMetaInfoClasse> GetMetaInfoClasse(TClass AClasse);
  // Nil when the name is unknown or names several meta-informations.
  ComPtr<IMetaInfo> GetMetaInfoParNom(const QString &ANom);
  // Keeps a declaration to run at the first look-up of a name the list does not know.
  void DeclarerAuBesoin(void (*ADeclarer)());
  // The kept declarations, handed over once: the list keeps none after.
  std::vector<void (*)()> PrendreDeclarationsAuBesoin();

 private:
  struct TDonnees;
  TDonnees *d_;
};

class TSingletonMetaInfo : public TClasseFinalisable {
 public:
  static ComPtr<IMetaInfo> GetMetaInfo(const TGUID &AGuid, const QString &ANom,
                                       const QStringList &AAutresNoms = {});
  static ComPtr<IMetaInfoClasse> GetMetaInfoClasse(TClass AClasse);
  // A name not found runs the declarations kept by DeclarerAuBesoin first, then is looked up
  // again.
  static ComPtr<IMetaInfo> GetMetaInfoParNom(const QString &ANom);
  // Declarations that only a look-up by name needs (classes that arrive from a peer or a file,
  // never made here before being read): run, under the registry's lock, at the first look-up of
  // a name the registry does not know, so that a process that never reads them does not pay for
  // them. ADeclarer must be harmless when run again and take the registry's lock before any
  // one-time guard of its own (a thread already holding the lock would otherwise wait on a guard
  // held by a thread waiting for the lock).
  static void DeclarerAuBesoin(void (*ADeclarer)());
  // Moves whenever a name may answer differently (an entry added, the registry freed): a reader
  // may keep what a name gave it as long as this stays the same.
  static uint64_t GenerationNoms();
  static void EntrerSectionCritique();
  static void SortirSectionCritique();
  // Early finalizer: frees the registry (and every meta-information) and the lock.
  static void Finaliser();
};

// The registry's critical section for a scope.
class TVerrouMetaInfo {
 public:
  TVerrouMetaInfo() { TSingletonMetaInfo::EntrerSectionCritique(); }
  ~TVerrouMetaInfo() { TSingletonMetaInfo::SortirSectionCritique(); }
  TVerrouMetaInfo(const TVerrouMetaInfo &) = delete;
  TVerrouMetaInfo &operator=(const TVerrouMetaInfo &) = delete;
};

// Start-up: the class references of this unit and the meta-information of the serialisation
// facets and of the instantiator interface.
void EnregistrerMetaInfoSerialisation();
