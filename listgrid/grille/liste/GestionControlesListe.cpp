// Each operation of the cell-control factory forwards to the grid's hosted controls.
#include "listgrid/grille/liste/GestionControlesListe.h"

#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"

// Implements the list adapter's control factory without keeping anything but the grid pointer
// taken at construction. A call fetches the grid's control collection afresh through Controles(),
// passes the arguments in the same order and returns the raw pointer it gets, so no control is
// stored or released here. Event handlers arrive by value and are moved onward. Single-control
// removal takes another path: it goes through the grid's own method instead of the collection. The
// pointer is dereferenced without a test, so the grid must exist for as long as calls are made.
TGestionControlesListe::TGestionControlesListe(TVelmoListe *AGrille)
    : TObjetInterfacable(true), FGrille(AGrille) {}

TDrawButton *TGestionControlesListe::CreerBoutonImage(const QString &AName, const QString &AImage,
                                                      TypeDrawCtrlKind ASurface,
                                                      TDrawClickEvent AOnClick,
                                                      const QString &AHint) {
  // The handler is a by-value parameter, so moving it spares a second copy of its captures; it
  // must not be read again after this call.
  return FGrille->Controles().CreerBoutonImage(AName, AImage, ASurface, std::move(AOnClick), AHint);
}

// Takes no hint, unlike the single-button creators.
TDrawGroupButtons *TGestionControlesListe::CreerBoutonsGroupes(const QString &AName,
                                                               TypeDrawCtrlKind ASurface,
                                                               TDrawClickEvent AOnClick) {
  return FGrille->Controles().CreerBoutonsGroupes(AName, ASurface, std::move(AOnClick));
}

// Neither a name nor a hint is taken: the zones are created from the surface and the handler
// alone.
TDrawZoneRects *TGestionControlesListe::CreerZonesRects(TypeDrawCtrlKind ASurface,
                                                        TDrawClickEvent AOnClick) {
  return FGrille->Controles().CreerZonesRects(ASurface, std::move(AOnClick));
}

// The hint comes second here, while CreerBoutonImage takes it last. Name and hint are both
// QString, so swapping them compiles without a warning.
TDrawCombobox *TGestionControlesListe::CreerComboBox(const QString &AName, const QString &AHint,
                                                     TypeDrawCtrlKind ASurface,
                                                     TDrawComboChangeEvent AOnChange) {
  return FGrille->Controles().CreerComboBox(AName, AHint, ASurface, std::move(AOnChange));
}

// ACodeBas closes the list, after the hint and far from ACode. Both have the same type, so the
// order has to be checked by eye; the same goes for the width and height, width first.
TDrawButton *TGestionControlesListe::CreerBoutonCodes(const QString &AName, TypeCodeChar ACode,
                                                      TypeDrawCtrlKind ASurface, int ALargeur,
                                                      int AHauteur, TDrawClickEvent AOnClick,
                                                      const QString &AHint, TypeCodeChar ACodeBas) {
  return FGrille->Controles().CreerBoutonCodes(AName, ACode, ASurface, ALargeur, AHauteur,
                                               std::move(AOnClick), AHint, ACodeBas);
}

// Same order as CreerBoutonCodes without the final second code, so this form carries a single
// code.
TDrawButton *TGestionControlesListe::CreerBoutonCode(const QString &AName, TypeCodeChar ACode,
                                                     TypeDrawCtrlKind ASurface, int ALargeur,
                                                     int AHauteur, TDrawClickEvent AOnClick,
                                                     const QString &AHint) {
  return FGrille->Controles().CreerBoutonCode(AName, ACode, ASurface, ALargeur, AHauteur,
                                              std::move(AOnClick), AHint);
}

// Counterpart of CreerBoutonCodes for characters described by a TypeInfoChar instead of a
// TypeCodeChar. Both descriptions are passed on by reference, with no copy made here.
TDrawButton *TGestionControlesListe::CreerBouton(const QString &AName,
                                                 const TypeInfoChar &ACaractere,
                                                 TypeDrawCtrlKind ASurface, int ALargeur,
                                                 int AHauteur, TDrawClickEvent AOnClick,
                                                 const QString &AHint,
                                                 const TypeInfoChar &ACaractereBas) {
  return FGrille->Controles().CreerBouton(AName, ACaractere, ASurface, ALargeur, AHauteur,
                                          std::move(AOnClick), AHint, ACaractereBas);
}

// Carries one character description where CreerBouton carries two; the other arguments keep the
// same order.
TDrawButton *TGestionControlesListe::CreerBoutonCaractere(const QString &AName,
                                                          const TypeInfoChar &ACaractere,
                                                          TypeDrawCtrlKind ASurface, int ALargeur,
                                                          int AHauteur, TDrawClickEvent AOnClick,
                                                          const QString &AHint) {
  return FGrille->Controles().CreerBoutonCaractere(AName, ACaractere, ASurface, ALargeur, AHauteur,
                                                   std::move(AOnClick), AHint);
}

// Follows the CreerComboBox order, with the hint right after the name, and takes no size.
TDrawButton *TGestionControlesListe::CreerBoutonPoints(const QString &AName, const QString &AHint,
                                                       TypeDrawCtrlKind ASurface,
                                                       TDrawClickEvent AOnClick) {
  return FGrille->Controles().CreerBoutonPoints(AName, AHint, ASurface, std::move(AOnClick));
}

// The second string is the label and the last one the hint, so three QString arguments surround
// the surface and the handler.
TDrawCheckbox *TGestionControlesListe::CreerCaseACocher(const QString &AName,
                                                        const QString &ALibelle,
                                                        TypeDrawCtrlKind ASurface,
                                                        TDrawClickEvent AOnClick,
                                                        const QString &AHint) {
  return FGrille->Controles().CreerCaseACocher(AName, ALibelle, ASurface, std::move(AOnClick),
                                               AHint);
}

// The group number sits between the handler and the hint, which sets this call apart from
// CreerCaseACocher.
TDrawRadioButton *TGestionControlesListe::CreerBoutonRadio(const QString &AName,
                                                           const QString &ALibelle,
                                                           TypeDrawCtrlKind ASurface,
                                                           TDrawClickEvent AOnClick, int AGroupe,
                                                           const QString &AHint) {
  return FGrille->Controles().CreerBoutonRadio(AName, ALibelle, ASurface, std::move(AOnClick),
                                               AGroupe, AHint);
}

// The text for the active state comes second and the one for the inactive state last, after the
// hint. All four strings share one type, so an exchange of the two texts would go unnoticed by the
// compiler.
TDrawToggleSwitch *TGestionControlesListe::CreerInterrupteur(
    const QString &AName, const QString &ATexteActif, TypeDrawCtrlKind ASurface,
    TDrawClickEvent AOnClick, const QString &AHint, const QString &ATexteInactif) {
  return FGrille->Controles().CreerInterrupteur(AName, ATexteActif, ASurface, std::move(AOnClick),
                                                AHint, ATexteInactif);
}

// Images take no click handler, so there is nothing to move.
TDrawImage *TGestionControlesListe::CreerImageRessource(const QString &AName, const QString &AImage,
                                                        TypeDrawCtrlKind ASurface,
                                                        const QString &AHint) {
  return FGrille->Controles().CreerImageRessource(AName, AImage, ASurface, AHint);
}

// Only a height is passed; no width can be requested through this call.
TDrawImage *TGestionControlesListe::CreerImageCaractere(const QString &AName,
                                                        const TypeInfoChar &ACaractere,
                                                        TypeDrawCtrlKind ASurface, int AHauteur,
                                                        const QString &AHint) {
  return FGrille->Controles().CreerImageCaractere(AName, ACaractere, ASurface, AHauteur, AHint);
}

// The hint precedes the surface, as in CreerBoutonPoints.
TTransparentZoneClick *TGestionControlesListe::CreerZoneClic(const QString &AName,
                                                             const QString &AHint,
                                                             TypeDrawCtrlKind ASurface,
                                                             TDrawClickEvent AOnClick) {
  return FGrille->Controles().CreerZoneClic(AName, AHint, ASurface, std::move(AOnClick));
}

// The class reference is handed over as it is; which controls match it is decided by the
// collection.
void TGestionControlesListe::SupprimerControlesDeClasse(TClass AClasse) {
  FGrille->Controles().SupprimerControlesDeClasse(AClasse);
}

void TGestionControlesListe::SupprimerControleDessine(TDrawControl *AControle) {
  // Goes through the grid and not through Controles(), so that whatever the grid does around a
  // single removal still takes place. Redirecting it to the collection like its neighbours would
  // bypass that method.
  FGrille->SupprimerControleDessine(AControle);
}

void TGestionControlesListe::SupprimerControlesDessines() {
  // Addresses the collection directly and does not pass by the grid method used for a single
  // control.
  FGrille->Controles().SupprimerControlesDessines();
}
