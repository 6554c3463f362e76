// The cell-control factory a list lends its list adapter: every operation forwards unchanged to
// the grid's hosted controls (TVelmoListe::Controles()). Main thread only.
#pragma once
#include "core/objets/ObjetInterfacable.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

// Declares the object through which code knowing only IDrawControlManager creates and removes
// drawn controls in a grid. Calls arrive through the interface's virtual methods and leave through
// the one pointer held, so the class has no control state of its own. A forward declaration of the
// grid is enough here because the header handles it only by pointer; the full type is needed in
// the implementation, where it is dereferenced.
class TVelmoListe;

// Every operation is an override, so a signature changed in IDrawControlManager stops the build
// here until the declaration and its forwarding body follow. No default arguments are declared: a
// caller holding this type, not the interface, must pass them all.
class TGestionControlesListe : public TObjetInterfacable, public IDrawControlManager {
  INTERFACES_OBJET(TGestionControlesListe, TObjetInterfacable, IDrawControlManager);

 public:
  // The grid outlives the forwarder's use: the list lets its adapter go before the grid.
  explicit TGestionControlesListe(TVelmoListe *AGrille);

  // Handlers are taken by value throughout, which lets the body move them on.
  TDrawButton *CreerBoutonImage(const QString &AName, const QString &AImage,
                                TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                const QString &AHint) override;
  TDrawGroupButtons *CreerBoutonsGroupes(const QString &AName, TypeDrawCtrlKind ASurface,
                                         TDrawClickEvent AOnClick) override;
  TDrawZoneRects *CreerZonesRects(TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick) override;
  TDrawCombobox *CreerComboBox(const QString &AName, const QString &AHint,
                               TypeDrawCtrlKind ASurface, TDrawComboChangeEvent AOnChange) override;
  // The two codes differ only by position: ACode before the surface, ACodeBas last.
  TDrawButton *CreerBoutonCodes(const QString &AName, TypeCodeChar ACode, TypeDrawCtrlKind ASurface,
                                int ALargeur, int AHauteur, TDrawClickEvent AOnClick,
                                const QString &AHint, TypeCodeChar ACodeBas) override;
  TDrawButton *CreerBoutonCode(const QString &AName, TypeCodeChar ACode, TypeDrawCtrlKind ASurface,
                               int ALargeur, int AHauteur, TDrawClickEvent AOnClick,
                               const QString &AHint) override;
  // Both character descriptions are references and need to stay valid only for the length of the
  // call as far as this class goes, since it keeps neither.
  TDrawButton *CreerBouton(const QString &AName, const TypeInfoChar &ACaractere,
                           TypeDrawCtrlKind ASurface, int ALargeur, int AHauteur,
                           TDrawClickEvent AOnClick, const QString &AHint,
                           const TypeInfoChar &ACaractereBas) override;
  TDrawButton *CreerBoutonCaractere(const QString &AName, const TypeInfoChar &ACaractere,
                                    TypeDrawCtrlKind ASurface, int ALargeur, int AHauteur,
                                    TDrawClickEvent AOnClick, const QString &AHint) override;
  TDrawButton *CreerBoutonPoints(const QString &AName, const QString &AHint,
                                 TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick) override;
  TDrawCheckbox *CreerCaseACocher(const QString &AName, const QString &ALibelle,
                                  TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                  const QString &AHint) override;
  TDrawRadioButton *CreerBoutonRadio(const QString &AName, const QString &ALibelle,
                                     TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                     int AGroupe, const QString &AHint) override;
  // Active text before the surface, inactive text after the hint.
  TDrawToggleSwitch *CreerInterrupteur(const QString &AName, const QString &ATexteActif,
                                       TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                       const QString &AHint, const QString &ATexteInactif) override;
  TDrawImage *CreerImageRessource(const QString &AName, const QString &AImage,
                                  TypeDrawCtrlKind ASurface, const QString &AHint) override;
  TDrawImage *CreerImageCaractere(const QString &AName, const TypeInfoChar &ACaractere,
                                  TypeDrawCtrlKind ASurface, int AHauteur,
                                  const QString &AHint) override;
  TTransparentZoneClick *CreerZoneClic(const QString &AName, const QString &AHint,
                                       TypeDrawCtrlKind ASurface,
                                       TDrawClickEvent AOnClick) override;
  // Removal comes in three scopes: one class of controls, one given control, or all drawn
  // controls. Only the one-control form is routed through the grid's own method.
  void SupprimerControlesDeClasse(TClass AClasse) override;
  void SupprimerControleDessine(TDrawControl *AControle) override;
  void SupprimerControlesDessines() override;

 private:
  // Not owned: a raw pointer set once by the constructor and never tested for null, so it must be
  // valid before the first call.
  TVelmoListe *FGrille;
};
