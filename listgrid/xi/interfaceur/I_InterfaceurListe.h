// What the list grid and a list store say to each other through the list adapter: the adapter's
// interface (display order, tree, group rows, keys and rows, notifications), the store behind it,
// and the two services the grid lends the adapter while bound: its selection by keys and its
// factory of drawn controls in cells. Main thread only, like the store and the grid.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "drawing/CodesGlyvon.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "listgrid/types/liste/InfoCumul.h"
#include "listgrid/types/liste/TypesListeVelmo.h"
#include "platform/base/Interface.h"
#include "platform/rtti/Classe.h"

class TCustomXi;
class TIndexXi;

// Article numbers, or 1-based display rows.
using TNumerosXi = std::vector<int32_t>;
// A business key made of several 32-bit fields, in the order the store declares them.
using TCleComposee = std::vector<uint32_t>;

// The direction of the two sort criteria: +1 ascending, -1 descending.
struct TypeSensTri {
  int8_t Sens1 = 1;
  int8_t Sens2 = 1;
  friend bool operator==(const TypeSensTri &, const TypeSensTri &) = default;
};

// What happened to the store when the grid is told: the numbers concerned come with it.
enum TypeModificationXi : int32_t {
  mxAjout = 0,         // the new number
  mxModification = 1,  // the changed number
  mxSuppression = 2,   // the deleted numbers
  mxVidage = 3,        // before the store is emptied: no number, highest index -1
};

// The numbers, the highest index of that array, the kind of change.
using TSurModificationXi =
    std::function<void(const TNumerosXi &ANumeros, int32_t AHigh, TypeModificationXi AGenre)>;
using TSurDestructionXi = std::function<void(TCustomXi *AXi)>;
using TActualisationXi = std::function<void()>;

// The store behind an adapter.
struct IGetCustomXi : IInterface {
  DECLARE_IID(IInterface, "{3E6A9D21-7C4B-4B0F-A5E2-91D8C3F47B60}");
  // None once the store is gone.
  virtual TCustomXi *GetCustomXi() = 0;
};

// The grid's selection, set and read by business keys through the adapter's conversions, and
// kept across a reload by the rows' identities.
struct ISelectionManager : IInterface {
  DECLARE_IID(IInterface, "{A1C7F0B2-5D36-4E8A-B94C-2F60E1D7A835}");
  virtual void SelectionnerCle(uint32_t ACle) = 0;
  virtual void SelectionnerCles(const std::vector<uint32_t> &ACles) = 0;
  virtual void SelectionnerCleComposee(const TCleComposee &ACle) = 0;
  virtual void SelectionnerClesComposees(const std::vector<TCleComposee> &ACles) = 0;
  // The selection must not be empty.
  virtual uint32_t CleSelection() = 0;
  virtual void ClesSelection(std::vector<uint32_t> &ACles) = 0;
  // The selection must not be empty.
  virtual void CleComposeeSelection(TCleComposee &ACle) = 0;
  virtual void ClesComposeesSelection(std::vector<TCleComposee> &ACles) = 0;
  virtual void EnregistrerIdentites() = 0;
  virtual void RestaurerIdentites() = 0;
};

// The grid's factory of drawn controls in its cells and fixed rows and columns. A factory
// answers nil for a surface it does not have; the grid owns what it makes.
struct IDrawControlManager : IInterface {
  DECLARE_IID(IInterface, "{6F2B8E47-0A19-4C53-8D7E-B3A5C9140E2D}");
  virtual TDrawButton *CreerBoutonImage(const QString &AName, const QString &AImage,
                                        TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                        const QString &AHint) = 0;
  virtual TDrawGroupButtons *CreerBoutonsGroupes(const QString &AName, TypeDrawCtrlKind ASurface,
                                                 TDrawClickEvent AOnClick) = 0;
  virtual TDrawZoneRects *CreerZonesRects(TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick) = 0;
  virtual TDrawCombobox *CreerComboBox(const QString &AName, const QString &AHint,
                                       TypeDrawCtrlKind ASurface,
                                       TDrawComboChangeEvent AOnChange) = 0;
  virtual TDrawButton *CreerBoutonCodes(const QString &AName, TypeCodeChar ACode,
                                        TypeDrawCtrlKind ASurface, int ALargeur, int AHauteur,
                                        TDrawClickEvent AOnClick, const QString &AHint,
                                        TypeCodeChar ACodeBas) = 0;
  virtual TDrawButton *CreerBoutonCode(const QString &AName, TypeCodeChar ACode,
                                       TypeDrawCtrlKind ASurface, int ALargeur, int AHauteur,
                                       TDrawClickEvent AOnClick, const QString &AHint) = 0;
  virtual TDrawButton *CreerBouton(const QString &AName, const TypeInfoChar &ACaractere,
                                   TypeDrawCtrlKind ASurface, int ALargeur, int AHauteur,
                                   TDrawClickEvent AOnClick, const QString &AHint,
                                   const TypeInfoChar &ACaractereBas) = 0;
  virtual TDrawButton *CreerBoutonCaractere(const QString &AName, const TypeInfoChar &ACaractere,
                                            TypeDrawCtrlKind ASurface, int ALargeur, int AHauteur,
                                            TDrawClickEvent AOnClick, const QString &AHint) = 0;
  virtual TDrawButton *CreerBoutonPoints(const QString &AName, const QString &AHint,
                                         TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick) = 0;
  virtual TDrawCheckbox *CreerCaseACocher(const QString &AName, const QString &ALibelle,
                                          TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                          const QString &AHint) = 0;
  virtual TDrawRadioButton *CreerBoutonRadio(const QString &AName, const QString &ALibelle,
                                             TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                             int AGroupe, const QString &AHint) = 0;
  virtual TDrawToggleSwitch *CreerInterrupteur(const QString &AName, const QString &ATexteActif,
                                               TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                               const QString &AHint,
                                               const QString &ATexteInactif) = 0;
  virtual TDrawImage *CreerImageRessource(const QString &AName, const QString &AImage,
                                          TypeDrawCtrlKind ASurface, const QString &AHint) = 0;
  virtual TDrawImage *CreerImageCaractere(const QString &AName, const TypeInfoChar &ACaractere,
                                          TypeDrawCtrlKind ASurface, int AHauteur,
                                          const QString &AHint) = 0;
  virtual TTransparentZoneClick *CreerZoneClic(const QString &AName, const QString &AHint,
                                               TypeDrawCtrlKind ASurface,
                                               TDrawClickEvent AOnClick) = 0;
  virtual void SupprimerControlesDeClasse(TClass AClasse) = 0;
  virtual void SupprimerControleDessine(TDrawControl *AControle) = 0;
  virtual void SupprimerControlesDessines() = 0;
};

// The list adapter as the grid sees it. Numbers are article numbers, rows 1-based display ranks.
// Every answer in an array empties the caller's array first.
struct IInterfaceurListe : IInterface {
  DECLARE_IID(IInterface, "{C94E1A63-2B8D-4F70-9E15-7D3A6B02C8F4}");
  virtual TypeSensTri GetSensTri() = 0;
  virtual void SetSensTri(TypeSensTri AValeur) = 0;
  // The record is initialised first; false when the row is no group row.
  virtual bool GetInfoCumul(int32_t ANumero, TypeInfoCumul &AInfo) = 0;
  // ANumeros: the numbers to repaint.
  virtual bool Deployer(int32_t ANumero, bool ADeploye, TNumerosXi &ANumeros, int32_t AParam) = 0;
  virtual bool DeployerNumeros(const TNumerosXi &ANumeros, bool ADeploye,
                               TNumerosXi &ANumerosModifies, int32_t AParam) = 0;
  virtual bool DeployerTout(bool ADeploye, int32_t AParam, TNumerosXi &ANumeros) = 0;
  virtual bool EstToutDeploye() = 0;
  virtual void GetEnfants(int32_t ANumero, bool ADirects, TNumerosXi &ANumeros,
                          bool ASelonAffichage) = 0;
  virtual int32_t GetParent(int32_t ANumero) = 0;
  virtual bool NumeroValide(int32_t ANumero) = 0;
  virtual TIndexXi *GetIndexAffichage() = 0;
  virtual void SetIndexAffichage(TIndexXi *AValeur) = 0;
  virtual bool GetArborescent() = 0;
  virtual void SetArborescent(bool AValeur) = 0;
  virtual TSurModificationXi GetSurModification() = 0;
  virtual void SetSurModification(TSurModificationXi AValeur) = 0;
  virtual TSurDestructionXi GetSurDestruction() = 0;
  virtual void SetSurDestruction(TSurDestructionXi AValeur) = 0;
  virtual TActualisationXi GetActualisation() = 0;
  virtual void SetActualisation(TActualisationXi AValeur) = 0;
  virtual ComPtr<IDrawControlManager> GetDrawControlManager() = 0;
  virtual void SetDrawControlManager(ComPtr<IDrawControlManager> AValeur) = 0;
  virtual ComPtr<ISelectionManager> GetSelectionManager() = 0;
  virtual void SetSelectionManager(ComPtr<ISelectionManager> AValeur) = 0;
  // Whether the store declares key fields; without them every key conversion answers 0 or
  // nothing.
  virtual bool AvecCles() = 0;
  virtual int32_t LigneDeCle(uint32_t ACle) = 0;
  virtual void LignesDeCles(const std::vector<uint32_t> &ACles, TNumerosXi &ALignes) = 0;
  virtual int32_t LigneDeCleComposee(const TCleComposee &ACle) = 0;
  virtual void LignesDeClesComposees(const std::vector<TCleComposee> &ACles,
                                     TNumerosXi &ALignes) = 0;
  virtual uint32_t CleDeLigne(int32_t ALigne) = 0;
  virtual void ClesDeLignes(const TNumerosXi &ALignes, std::vector<uint32_t> &ACles) = 0;
  virtual void CleComposeeDeLigne(int32_t ALigne, TCleComposee &ACle) = 0;
  virtual void ClesComposeesDeLignes(const TNumerosXi &ALignes,
                                     std::vector<TCleComposee> &ACles) = 0;
};
