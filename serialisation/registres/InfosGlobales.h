// The process-wide registries keyed by a type's run-time type information: how its values are
// compared, serialised and turned into text. The basic types are registered at start-up
// (EnregistrerInfosGlobales); any other type's entry is computed on its first look-up, from an
// attribute attached to the type or from its kind and size, and kept, a nil answer too. Entries
// are never replaced.
#pragma once
#include <cstddef>
#include <unordered_map>

#include "platform/base/AnalyseThreads.h"
#include "serialisation/registres/AttributsRTTI.h"

template <class T>
class TSingletonInfosGlobales {
 public:
  TSingletonInfosGlobales(const TSingletonInfosGlobales &) = delete;
  TSingletonInfosGlobales &operator=(const TSingletonInfosGlobales &) = delete;

  // The cached entry, else the computed one (ASize serves only the computation).
  T GetInfo(const TTypeInfo *AInfos, std::size_t ASize) {
    {
      TVerrou verrou(FVerrou);
      auto it = FInfos.find(AInfos);
      if (it != FInfos.end()) return it->second;
    }
    // Computed outside the lock: an attribute's declaration class may itself look types up.
    T calcule = Calculer(AInfos, ASize);
    TVerrou verrou(FVerrou);
    return FInfos.try_emplace(AInfos, std::move(calcule)).first->second;
  }
  // A start-up entry; a type already known keeps its entry.
  void Enregistrer(const TTypeInfo *AInfos, T AInfo) {
    TVerrou verrou(FVerrou);
    FInfos.try_emplace(AInfos, std::move(AInfo));
  }

 protected:
  TSingletonInfosGlobales() = default;
  virtual ~TSingletonInfosGlobales() = default;
  virtual T Calculer(const TTypeInfo *AInfos, std::size_t ASize) = 0;

 private:
  TMutex FVerrou;
  std::unordered_map<const TTypeInfo *, T> FInfos VELMO_GUARDED_BY(FVerrou);
};

class TInfosGlobalesComparateurs : public TSingletonInfosGlobales<ComPtr<IComparateurNonType>> {
 public:
  static TInfosGlobalesComparateurs &Instance();

 protected:
  ComPtr<IComparateurNonType> Calculer(const TTypeInfo *AInfos, std::size_t ASize) override;
};

class TInfosGlobalesSerialiseurs : public TSingletonInfosGlobales<TSerialiseur_> {
 public:
  static TInfosGlobalesSerialiseurs &Instance();

 protected:
  TSerialiseur_ Calculer(const TTypeInfo *AInfos, std::size_t ASize) override;
};

class TInfosGlobalesStringRepr : public TSingletonInfosGlobales<TClassStringReprDecl> {
 public:
  static TInfosGlobalesStringRepr &Instance();

 protected:
  TClassStringReprDecl Calculer(const TTypeInfo *AInfos, std::size_t ASize) override;
};

// Start-up: the comparers and serialisers of the basic types, in their order.
void EnregistrerInfosGlobales();
