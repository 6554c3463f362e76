// A list adapter for the grid tests that only has to be there: no groups, no keys, no display
// index of its own. A test's adapter derives from it and overrides what its test reads. Beside
// it, an adapter with group rows by article over a display index, a tree over it, and a display
// index whose data row r shows article 10 r.
#pragma once
#include <algorithm>
#include <map>
#include <utility>
#include <vector>
#include "core/objets/ObjetInterfacable.h"

#include "listgrid/xi/index/IndexXi.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

namespace outils_grille {

class TAdaptateurVide : public TInterfacedObject, public IInterfaceurListe {
  INTERFACES_OBJET(TAdaptateurVide, TInterfacedObject, IInterfaceurListe);

 public:
  TypeSensTri GetSensTri() override { return {}; }
  void SetSensTri(TypeSensTri) override {}
  bool GetInfoCumul(int32_t, TypeInfoCumul &) override { return false; }
  bool Deployer(int32_t, bool, TNumerosXi &, int32_t) override { return false; }
  bool DeployerNumeros(const TNumerosXi &, bool, TNumerosXi &, int32_t) override { return false; }
  bool DeployerTout(bool, int32_t, TNumerosXi &) override { return false; }
  bool EstToutDeploye() override { return true; }
  void GetEnfants(int32_t, bool, TNumerosXi &, bool) override {}
  int32_t GetParent(int32_t) override { return 0; }
  bool NumeroValide(int32_t) override { return true; }
  TIndexXi *GetIndexAffichage() override { return nullptr; }
  void SetIndexAffichage(TIndexXi *) override {}
  bool GetArborescent() override { return false; }
  void SetArborescent(bool) override {}
  TSurModificationXi GetSurModification() override { return {}; }
  void SetSurModification(TSurModificationXi) override {}
  TSurDestructionXi GetSurDestruction() override { return {}; }
  void SetSurDestruction(TSurDestructionXi) override {}
  TActualisationXi GetActualisation() override { return {}; }
  void SetActualisation(TActualisationXi) override {}
  ComPtr<IDrawControlManager> GetDrawControlManager() override { return nullptr; }
  void SetDrawControlManager(ComPtr<IDrawControlManager>) override {}
  ComPtr<ISelectionManager> GetSelectionManager() override { return nullptr; }
  void SetSelectionManager(ComPtr<ISelectionManager>) override {}
  bool AvecCles() override { return false; }
  int32_t LigneDeCle(uint32_t) override { return 0; }
  void LignesDeCles(const std::vector<uint32_t> &, TNumerosXi &) override {}
  int32_t LigneDeCleComposee(const TCleComposee &) override { return 0; }
  void LignesDeClesComposees(const std::vector<TCleComposee> &, TNumerosXi &) override {}
  uint32_t CleDeLigne(int32_t) override { return 0; }
  void ClesDeLignes(const TNumerosXi &, std::vector<uint32_t> &) override {}
  void CleComposeeDeLigne(int32_t, TCleComposee &) override {}
  void ClesComposeesDeLignes(const TNumerosXi &, std::vector<TCleComposee> &) override {}
};

// The display index of a list of articles, in the order the test gives.
class TIndexVecteur : public TIndexXi {
 public:
  std::vector<int32_t> numeros;
  void PremierElement(int32_t &ARang, LeafNodeRef &, int32_t &ANumero, int64_t &) override {
    ARang = 1;
    ANumero = NumeroDuRang(1);
  }
  void ElementSuivant(int32_t &ARang, LeafNodeRef &, int32_t &ANumero, int64_t &) override {
    ANumero = NumeroDuRang(++ARang);
  }
  int32_t NumeroDuRang(int32_t ARang) override {
    return ARang >= 1 && ARang <= GetNombre() ? numeros[size_t(ARang - 1)] : 0;
  }
  int32_t RangDuNumero(int32_t ANumero) override {
    const auto it = std::find(numeros.begin(), numeros.end(), ANumero);
    return it == numeros.end() ? 0 : int32_t(it - numeros.begin()) + 1;
  }
  std::vector<int32_t> GetNumeros() override { return numeros; }
  int32_t GetNombre() override { return int32_t(numeros.size()); }
};

// Data row r shows article 10 r, so that a row taken for its article shows at once.
class TIndexDixFois : public TIndexXi {
 public:
  explicit TIndexDixFois(int32_t ANombre) : nombre_(ANombre) {}
  void PremierElement(int32_t &ARang, LeafNodeRef &, int32_t &ANumero, int64_t &) override {
    ARang = 1;
    ANumero = NumeroDuRang(1);
  }
  void ElementSuivant(int32_t &ARang, LeafNodeRef &, int32_t &ANumero, int64_t &) override {
    ANumero = NumeroDuRang(++ARang);
  }
  int32_t NumeroDuRang(int32_t ARang) override {
    return ARang >= 1 && ARang <= nombre_ ? ARang * 10 : 0;
  }
  int32_t RangDuNumero(int32_t ANumero) override {
    return ANumero % 10 == 0 ? std::max(0, ANumero / 10) : 0;
  }
  std::vector<int32_t> GetNumeros() override {
    std::vector<int32_t> r;
    for (int32_t i = 1; i <= nombre_; ++i) r.push_back(i * 10);
    return r;
  }
  int32_t GetNombre() override { return nombre_; }

 private:
  int32_t nombre_;
};

// An adapter over a display index whose group rows are given by article.
class TAdaptateurGroupes : public TAdaptateurVide {
 public:
  std::map<int32_t, TypeInfoCumul> groupes;
  TIndexXi *index = nullptr;

  bool GetInfoCumul(int32_t ANumero, TypeInfoCumul &AInfo) override {
    const auto it = groupes.find(ANumero);
    if (it == groupes.end()) return false;
    AInfo = it->second;
    return true;
  }
  TIndexXi *GetIndexAffichage() override { return index; }
};

// A tree over it: parents by article. An expand or a collapse is recorded and turns the group's
// state; a parent's children are those whose parent it is, in article order.
class TAdaptateurArbre : public TAdaptateurGroupes {
 public:
  std::map<int32_t, int32_t> parents;  // child article -> parent article
  std::vector<std::pair<int32_t, bool>> deploiements;

  bool Deployer(int32_t ANumero, bool ADeployer, TNumerosXi &, int32_t) override {
    deploiements.emplace_back(ANumero, ADeployer);
    groupes[ANumero].FEstDeploye = ADeployer;
    return true;
  }
  void GetEnfants(int32_t ANumero, bool, TNumerosXi &ANumeros, bool) override {
    ANumeros.clear();
    for (const auto &[enfant, parent] : parents)
      if (parent == ANumero) ANumeros.push_back(enfant);
  }
  int32_t GetParent(int32_t ANumero) override {
    const auto it = parents.find(ANumero);
    return it == parents.end() ? 0 : it->second;
  }
  bool GetArborescent() override { return true; }
};

}  // namespace outils_grille
