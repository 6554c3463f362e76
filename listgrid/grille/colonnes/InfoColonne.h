// The grid's own column descriptor: the link to its grid, the three optional buttons of its
// title cell and the layout of that cell around them, its default width measured at the grid's
// DPI, its place in group rows, and the cells gathered for the statistics. TInfoColonne is the
// concrete descriptor created by name; IInstanciateurInfoColonne creates one from a saved name.
#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "listgrid/grille/colonnes/TypeInfoColonne.h"
#include "platform/base/Interface.h"

class TDrawButton;
class TDrawControl;
class TPopupMenu;
class TVelmoListe;
struct IPersistanceColonnes;

class TAbstractInfoColonne : public TAbstractInfoColonneBase {
 public:
  // The base's constructors; the statistics cells are made here, the base's constructor running
  // only the base's initialisation.
  template <typename... TArgs>
  explicit TAbstractInfoColonne(TArgs &&...AArgs)
      : TAbstractInfoColonneBase(std::forward<TArgs>(AArgs)...) {
    FStatInfosCell = new std::vector<TypeInfosCell>();
  }
  ~TAbstractInfoColonne() override;

  void Initialiser() override;
  // The grid's drawing canvas; none before the descriptor is given a grid.
  TCanvas *GetCanvas() override;
  // A fixed column leaves the display unless it is shown always, and may not be shown again.
  void SetFixed(bool AValue) override;
  // The default width at the grid's DPI, text margins included.
  int GetLargeurDefaultAuDPI() override;
  bool EstColonneRetraitCumul(uint32_t ANumero, int ACol, const TypeInfoCumul &AInfo) override;
  bool EstColonneFlecheCumul(uint32_t ANumero, int ACol, const TypeInfoCumul &AInfo) override;
  void DessinerCelluleTitre(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState) override;
  void DessinerFixedRightColTitre(int ACol, int ARow, const TRect &ATitleRect,
                                  TListEdTDrawState AState) override;

  using TClicBouton = std::function<void(TDrawControl *, TShiftState)>;
  void DeclarerBtnTitreAction(const TypeInfoChar &AInfo, const QString &AHint,
                              const QString &ATexte, TClicBouton AOnClick, void *AData);
  void DeclarerBtnTitreParametre(const QString &AHint, TClicBouton AOnClick, void *AData);
  void DeclarerBtnTitrePopup(TPopupMenu *APopupMenu, const QString &AHint, TClicBouton AOnClick,
                             void *AData);
  void DessinerTitre(const TRect &ARect, const QString &ATitreLong, const QString &ATitreCourt);
  // Lays the buttons that fit out in the cell (the action button first, at the right; the popup
  // and settings buttons at the left, then moved next to the text), then the title's content
  // unless it is a group's.
  void DessinerTitreAvecBoutons(const TRect &ARect, const QString &ATexte, bool ADuGroupe,
                                TDrawButton *ABtnParametre, TDrawButton *ABtnAction,
                                TDrawButton *ABtnPopup, const QString &ATexteCourt);
  // The width of the sample cell's text in the grid font with its style; false without sample.
  bool LargeurTexteType(int &ALargeur);
  // Before the grid drops the descriptor: the statistics cells go, the title buttons leave the
  // grid.
  void Liberer();

  TDrawButton *FBtnTitlePopupMenu = nullptr;
  TDrawButton *FBtnTitleParametre = nullptr;
  TDrawButton *FBtnTitleAction = nullptr;
  TVelmoListe *KaldaStringList = nullptr;

 private:
  // The width of a text in the grid font at the grid's DPI, with its two margins.
  int LargeurAuDPI(const QString &ATexte);
  void OublierBouton(TDrawButton *&ABouton);
};

class TInfoColonne : public TAbstractInfoColonne {
 public:
  using TAbstractInfoColonne::TAbstractInfoColonne;
  // A descriptor without titles.
  static std::unique_ptr<TInfoColonne> CreateNom(const QString &ANom,
                                                 const QString &ADefaultHintCelluleTitre,
                                                 int ALargeur);
};

// Creates a descriptor from a saved column name.
struct IInstanciateurInfoColonne : IInterface {
  DECLARE_IID(IInterface, "{7FE89866-56E8-4009-A859-522263DAFEE1}");
  virtual TAbstractInfoColonne *InstancierColonne(const QString &ANom,
                                                  IPersistanceColonnes *APersistance,
                                                  TVelmoListe *AListe) = 0;
};
