// The one list adapter: it keeps the adapter's own state (sort directions, tree flag, display
// index, the grid's notifications and lent services) and forwards every data question to the
// list store that created it, through the operations that store sets. It may outlive its store
// while a grid still holds it: the store forgets itself here when it is destroyed, and the
// adapter then answers from its own state and calls nothing. Main thread only.
#pragma once
#include <functional>

#include "core/objets/ObjetInterfacable.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

class TInterfaceurListe : public TInterfacedObject, public IInterfaceurListe, public IGetCustomXi {
  INTERFACES_OBJET(TInterfaceurListe, TInterfacedObject, IInterfaceurListe, IGetCustomXi);

 public:
  explicit TInterfaceurListe(TCustomXi *AXi) : FXi(AXi) {}

  // The store's operations, set by the store when it creates its adapter. One left unset
  // answers false, 0 or nothing.
  std::function<bool(int32_t ANumero, TypeInfoCumul &AInfo)> FGetInfoCumul;
  std::function<bool(int32_t ANumero, bool ADeploye, TNumerosXi &ANumeros, int32_t AParam)>
      FDeployer;
  std::function<bool(const TNumerosXi &ANumeros, bool ADeploye, TNumerosXi &ANumerosModifies,
                     int32_t AParam)>
      FDeployerNumeros;
  std::function<bool(bool ADeploye, int32_t AParam, TNumerosXi &ANumeros)> FDeployerTout;
  std::function<bool()> FEstToutDeploye;
  std::function<void(int32_t ANumero, bool ADirects, TNumerosXi &ANumeros, bool ASelonAffichage)>
      FGetEnfants;
  std::function<int32_t(int32_t ANumero)> FGetParent;
  std::function<bool()> FAvecCles;
  std::function<int32_t(uint32_t ACle)> FLigneDeCle;
  std::function<void(const std::vector<uint32_t> &ACles, TNumerosXi &ALignes)> FLignesDeCles;
  std::function<int32_t(const TCleComposee &ACle)> FLigneDeCleComposee;
  std::function<void(const std::vector<TCleComposee> &ACles, TNumerosXi &ALignes)>
      FLignesDeClesComposees;
  std::function<uint32_t(int32_t ALigne)> FCleDeLigne;
  std::function<void(const TNumerosXi &ALignes, std::vector<uint32_t> &ACles)> FClesDeLignes;
  std::function<void(int32_t ALigne, TCleComposee &ACle)> FCleComposeeDeLigne;
  std::function<void(const TNumerosXi &ALignes, std::vector<TCleComposee> &ACles)>
      FClesComposeesDeLignes;

  // IInterfaceurListe
  TypeSensTri GetSensTri() override { return FSensTri; }
  void SetSensTri(TypeSensTri AValeur) override { FSensTri = AValeur; }
  bool GetInfoCumul(int32_t ANumero, TypeInfoCumul &AInfo) override;
  bool Deployer(int32_t ANumero, bool ADeploye, TNumerosXi &ANumeros, int32_t AParam) override;
  bool DeployerNumeros(const TNumerosXi &ANumeros, bool ADeploye, TNumerosXi &ANumerosModifies,
                       int32_t AParam) override;
  bool DeployerTout(bool ADeploye, int32_t AParam, TNumerosXi &ANumeros) override;
  bool EstToutDeploye() override;
  void GetEnfants(int32_t ANumero, bool ADirects, TNumerosXi &ANumeros,
                  bool ASelonAffichage) override;
  int32_t GetParent(int32_t ANumero) override;
  bool NumeroValide(int32_t ANumero) override;
  TIndexXi *GetIndexAffichage() override { return FIndexAffichage; }
  void SetIndexAffichage(TIndexXi *AValeur) override { FIndexAffichage = AValeur; }
  bool GetArborescent() override { return FArborescent; }
  void SetArborescent(bool AValeur) override { FArborescent = AValeur; }
  TSurModificationXi GetSurModification() override { return FSurModification; }
  void SetSurModification(TSurModificationXi AValeur) override {
    FSurModification = std::move(AValeur);
  }
  TSurDestructionXi GetSurDestruction() override { return FSurDestruction; }
  void SetSurDestruction(TSurDestructionXi AValeur) override {
    FSurDestruction = std::move(AValeur);
  }
  TActualisationXi GetActualisation() override { return FActualisation; }
  void SetActualisation(TActualisationXi AValeur) override { FActualisation = std::move(AValeur); }
  ComPtr<IDrawControlManager> GetDrawControlManager() override { return FDrawControlManager; }
  void SetDrawControlManager(ComPtr<IDrawControlManager> AValeur) override {
    FDrawControlManager = std::move(AValeur);
  }
  ComPtr<ISelectionManager> GetSelectionManager() override { return FSelectionManager; }
  void SetSelectionManager(ComPtr<ISelectionManager> AValeur) override {
    FSelectionManager = std::move(AValeur);
  }
  bool AvecCles() override;
  int32_t LigneDeCle(uint32_t ACle) override;
  void LignesDeCles(const std::vector<uint32_t> &ACles, TNumerosXi &ALignes) override;
  int32_t LigneDeCleComposee(const TCleComposee &ACle) override;
  void LignesDeClesComposees(const std::vector<TCleComposee> &ACles, TNumerosXi &ALignes) override;
  uint32_t CleDeLigne(int32_t ALigne) override;
  void ClesDeLignes(const TNumerosXi &ALignes, std::vector<uint32_t> &ACles) override;
  void CleComposeeDeLigne(int32_t ALigne, TCleComposee &ACle) override;
  void ClesComposeesDeLignes(const TNumerosXi &ALignes, std::vector<TCleComposee> &ACles) override;

  // IGetCustomXi
  TCustomXi *GetCustomXi() override { return FXi; }

  // The store's side. A change, to the bound grid (nothing when none is bound).
  void NotifierModification(const TNumerosXi &ANumeros, TypeModificationXi AGenre);
  // The store is being destroyed: the bound grid is told, then the adapter forgets the store,
  // its operations, its refresh and its display index (which dies with it).
  void DetacherXi();

 private:
  TCustomXi *FXi;
  TSurModificationXi FSurModification;
  TSurDestructionXi FSurDestruction;
  TActualisationXi FActualisation;
  ComPtr<IDrawControlManager> FDrawControlManager;
  ComPtr<ISelectionManager> FSelectionManager;
  TIndexXi *FIndexAffichage = nullptr;
  bool FArborescent = false;
  TypeSensTri FSensTri;
};
