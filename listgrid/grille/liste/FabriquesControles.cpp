// The factories of the drawn controls a grid hosts in its cells, its title cells and its owner's
// bottom rows and right columns.
#include "controls/listes/QvListBox.h"
#include "listgrid/grille/liste/ControlesCellule.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/graphique/Bitmap.h"

namespace {

// The hosts' click cursor.
constexpr int CurseurControle = 25;

// A zero code leaves the default TypeInfoChar, which is how the button factories below pass on
// that no character was given.
TypeInfoChar CaractereSimple(TypeCodeChar ACode) {
  TypeInfoChar r;
  if (ACode != 0) r.CreateBasic(ACode, clNone, efsNormal, rNormal);
  return r;
}

}  // namespace

// Every factory below goes through here: the surface decides the two canvases, then the control is
// created, placed, named and registered. A null result means the surface is not supported or needs
// an owner the grid does not have, so each factory tests it before setting anything.
template <class T>
T *TControlesGrille::NouveauControle(TypeDrawCtrlKind ASurface, const QString &AName,
                                     const QString &AHint) {
  TCanvas *principal = nullptr;
  TCanvas *alterne = nullptr;
  switch (ASurface) {
    case dckInnerCells:
    case dckInnerCellsOverlay:
      // Controls inside the cells get the off-screen bitmap's canvas as main one and the grid's
      // own canvas as alternate. The owner's areas follow the same pattern, with the bitmap of the
      // bottom rows or right columns and the owner's canvas.
      principal = FGrille.d_->FBitmapHorsEcran->GetCanvas();
      alterne = FGrille.GetCanvas();
      break;
    case dckFixedBottomCells:
    case dckFixedRightCells:
      // Bottom rows and right columns belong to the owner, so without one there is no bitmap to
      // draw on.
      if (!FGrille.d_->FListe) return nullptr;
      principal = (ASurface == dckFixedBottomCells ? FGrille.d_->FListe->BitmapLignesBas()
                                                   : FGrille.d_->FListe->BitmapColonnesDroite())
                      ->GetCanvas();
      alterne = FGrille.d_->FListe->GetCanvas();
      break;
    default:
      return nullptr;
  }
  // This local reference ends with the function, so the raw pointer returned stays valid only as
  // long as the registration keeps the control alive. Callers do not own it.
  ComPtr<T> c(
      Creer<T>(&FGrille, CurseurControle, ASurface == dckInnerCellsOverlay, alterne, principal));
  c->SetPlacement(ASurface);
  c->SetNom(AName);
  c->SetHint(AHint);
  InscrireControle(c.get());
  return c.get();
}

// The handler is attached only once the control exists; when creation fails it is dropped with the
// parameter and the caller gets null.
TDrawButton *TControlesGrille::CreerBoutonImage(const QString &AName, const QString &AImage,
                                                TypeDrawCtrlKind ASurface, TDrawClickEvent AOnClick,
                                                const QString &AHint) {
  TCellButton *b = NouveauControle<TCellButton>(ASurface, AName, AHint);
  if (!b) return nullptr;
  b->ChargerImageRessource(AImage);
  b->OnClick = std::move(AOnClick);
  return b;
}

TDrawGroupButtons *TControlesGrille::CreerBoutonsGroupes(const QString &AName,
                                                         TypeDrawCtrlKind ASurface,
                                                         TDrawClickEvent AOnClick) {
  TCellGroupedButton *b = NouveauControle<TCellGroupedButton>(ASurface, AName, QString());
  if (!b) return nullptr;
  b->SetHauteur(TailleControleDefaut(0));
  b->OnClick = std::move(AOnClick);
  return b;
}

TDrawZoneRects *TControlesGrille::CreerZonesRects(TypeDrawCtrlKind ASurface,
                                                  TDrawClickEvent AOnClick) {
  TDrawZoneRects *z = NouveauControle<TDrawZoneRects>(ASurface, QString(), QString());
  if (!z) return nullptr;
  z->SetHauteur(TailleControleDefaut(0));
  z->OnClick = std::move(AOnClick);
  return z;
}

// Created at the first request and then shared by all the combo boxes of this object, so a grid
// without any never creates the list. The grid is passed as the control it is created on.
TAutoCloseListBoxAbstractLinker &TControlesGrille::ListeDeroulante() {
  if (!FListeDeroulante) {
    FListeDeroulante = std::make_unique<TAutoCloseListBoxAbstractLinker>();
    FListeDeroulante->CreateControl(&FGrille);
  }
  return *FListeDeroulante;
}

TDrawCombobox *TControlesGrille::CreerComboBox(const QString &AName, const QString &AHint,
                                               TypeDrawCtrlKind ASurface,
                                               TDrawComboChangeEvent AOnChange) {
  TCellComboBox *c = NouveauControle<TCellComboBox>(ASurface, AName, AHint);
  if (!c) return nullptr;
  // Each combo box holds a plain pointer to the shared list, which FListeDeroulante owns, so the
  // list has to outlive the combo boxes.
  c->SetListeDeroulante(&ListeDeroulante());
  c->OnChange = std::move(AOnChange);
  // The list opens in the grid's coordinates: an area of the owner first adds its origin.
  if (ASurface == dckFixedBottomCells || ASurface == dckFixedRightCells)
    c->OnAvantDerouler = [this](TDrawControl *ASender, TPoint &APosition) {
      // The position is corrected in place before the list opens. The callback keeps this, so it
      // must not run after this object is gone.
      PositionControle(ASender, APosition);
    };
  return c;
}

// The character buttons narrow down step by step to CreerBouton: codes become TypeInfoChar values
// here, and the simpler variants fill in the missing arguments.
TDrawButton *TControlesGrille::CreerBoutonCodes(const QString &AName, TypeCodeChar ACode,
                                                TypeDrawCtrlKind ASurface, int ALargeur,
                                                int AHauteur, TDrawClickEvent AOnClick,
                                                const QString &AHint, TypeCodeChar ACodeBas) {
  return CreerBouton(AName, CaractereSimple(ACode), ASurface, ALargeur, AHauteur,
                     std::move(AOnClick), AHint, CaractereSimple(ACodeBas));
}

TDrawButton *TControlesGrille::CreerBoutonCode(const QString &AName, TypeCodeChar ACode,
                                               TypeDrawCtrlKind ASurface, int ALargeur,
                                               int AHauteur, TDrawClickEvent AOnClick,
                                               const QString &AHint) {
  // The final 0 is the code of the second character, which CaractereSimple turns into an empty
  // one.
  return CreerBoutonCodes(AName, ACode, ASurface, ALargeur, AHauteur, std::move(AOnClick), AHint,
                          0);
}

TDrawButton *TControlesGrille::CreerBouton(const QString &AName, const TypeInfoChar &ACaractere,
                                           TypeDrawCtrlKind ASurface, int ALargeur, int AHauteur,
                                           TDrawClickEvent AOnClick, const QString &AHint,
                                           const TypeInfoChar &ACaractereBas) {
  TCellButton *b = NouveauControle<TCellButton>(ASurface, AName, AHint);
  if (!b) return nullptr;
  const int defaut = TailleControleDefaut(1);
  // Height comes before width here, the reverse of this method's own parameters. Each zero is
  // replaced separately: ALargeur 0 with AHauteur 20 gives the default width and a height of 20.
  b->SetCaracteres(ACaractere, ACaractereBas, AHauteur == 0 ? defaut : AHauteur,
                   ALargeur == 0 ? defaut : ALargeur);
  b->OnClick = std::move(AOnClick);
  return b;
}

TDrawButton *TControlesGrille::CreerBoutonCaractere(const QString &AName,
                                                    const TypeInfoChar &ACaractere,
                                                    TypeDrawCtrlKind ASurface, int ALargeur,
                                                    int AHauteur, TDrawClickEvent AOnClick,
                                                    const QString &AHint) {
  return CreerBouton(AName, ACaractere, ASurface, ALargeur, AHauteur, std::move(AOnClick), AHint,
                     TypeInfoChar{});
}

TDrawButton *TControlesGrille::CreerBoutonPoints(const QString &AName, const QString &AHint,
                                                 TypeDrawCtrlKind ASurface,
                                                 TDrawClickEvent AOnClick) {
  // Code 0 gives the button no character, since the ellipsis set below takes its place, and the
  // two zero sizes ask for the default size. The null test must stay ahead of the setters.
  TDrawButton *b = CreerBoutonCode(AName, 0, ASurface, 0, 0, std::move(AOnClick), AHint);
  if (!b) return nullptr;
  b->SetEllipsis(true);
  b->SetBordure(true);
  return b;
}

TDrawCheckbox *TControlesGrille::CreerCaseACocher(const QString &AName, const QString &ALibelle,
                                                  TypeDrawCtrlKind ASurface,
                                                  TDrawClickEvent AOnClick, const QString &AHint) {
  TDrawCheckbox *c = NouveauControle<TDrawCheckbox>(ASurface, AName, AHint);
  if (!c) return nullptr;
  c->SetTexte(ALibelle);
  c->OnClick = std::move(AOnClick);
  return c;
}

// The group's exclusivity lives in the OnChecked callback set here, not in a separate group
// object: checking one button walks the registered controls and unchecks the others with the same
// group number.
TDrawRadioButton *TControlesGrille::CreerBoutonRadio(const QString &AName, const QString &ALibelle,
                                                     TypeDrawCtrlKind ASurface,
                                                     TDrawClickEvent AOnClick, int AGroupe,
                                                     const QString &AHint) {
  TDrawRadioButton *r = NouveauControle<TDrawRadioButton>(ASurface, AName, AHint);
  if (!r) return nullptr;
  r->SetTexte(ALibelle);
  r->OnClick = std::move(AOnClick);
  r->OnChecked = [this](TDrawControl *ASender) {
    auto *coche = static_cast<TDrawRadioButton *>(ASender);
    // A button that has just been unchecked only redraws itself; the rest of the group is left
    // alone, so a group may end up with none checked.
    if (!coche->GetChecked()) {
      coche->Redessiner();
      return;
    }
    // The search covers all registered controls whatever their surface, so buttons in cells and in
    // the owner's bottom rows exclude each other when they share a number. If buttons 1 and 2 are
    // in group 5 and button 3 in group 6, checking 2 unchecks 1 and leaves 3.
    for (const ComPtr<TDrawControl> &c : FControles) {
      auto *autre = dynamic_cast<TDrawRadioButton *>(c.get());
      if (autre && autre != coche && autre->GetGroupe() == coche->GetGroupe() &&
          autre->GetChecked()) {
        // Unchecked without coming back here: the group is already settled.
        auto rappel = std::move(autre->OnChecked);
        // A moved-from callback is not guaranteed to be empty, so it is cleared explicitly before
        // SetChecked and put back afterwards.
        autre->OnChecked = nullptr;
        autre->SetChecked(false);
        autre->OnChecked = std::move(rappel);
      }
    }
    // One repaint of the grid shows both the newly checked button and those unchecked above.
    FGrille.Invalidate();
  };
  r->SetGroupe(AGroupe);
  return r;
}

// The active text comes early in the parameters and the inactive one last, whereas SetLibelles
// takes them in left-to-right order; swapping them there would label the wrong sides.
TDrawToggleSwitch *TControlesGrille::CreerInterrupteur(
    const QString &AName, const QString &ATexteActif, TypeDrawCtrlKind ASurface,
    TDrawClickEvent AOnClick, const QString &AHint, const QString &ATexteInactif) {
  TDrawToggleSwitch *t = NouveauControle<TDrawToggleSwitch>(ASurface, AName, AHint);
  if (!t) return nullptr;
  // The unchecked side is on the left, the checked one on the right.
  t->SetLibelles(ATexteInactif, ATexteActif);
  t->OnClick = std::move(AOnClick);
  return t;
}

TDrawImage *TControlesGrille::CreerImageRessource(const QString &AName, const QString &AImage,
                                                  TypeDrawCtrlKind ASurface, const QString &AHint) {
  TDrawImage *i = NouveauControle<TDrawImage>(ASurface, AName, AHint);
  if (!i) return nullptr;
  i->ChargerImageRessource(AImage);
  return i;
}

TDrawImage *TControlesGrille::CreerImageCaractere(const QString &AName,
                                                  const TypeInfoChar &ACaractere,
                                                  TypeDrawCtrlKind ASurface, int AHauteur,
                                                  const QString &AHint) {
  TDrawImage *i = NouveauControle<TDrawImage>(ASurface, AName, AHint);
  if (!i) return nullptr;
  // Only the height is given, and 0 asks for the same default size as the character buttons.
  i->SetCaractere(ACaractere, AHauteur == 0 ? TailleControleDefaut(1) : AHauteur);
  return i;
}

// Returned under its more general type, like most controls here, so callers do not depend on the
// cell-specific class created.
TTransparentZoneClick *TControlesGrille::CreerZoneClic(const QString &AName, const QString &AHint,
                                                       TypeDrawCtrlKind ASurface,
                                                       TDrawClickEvent AOnClick) {
  TCellZoneClick *z = NouveauControle<TCellZoneClick>(ASurface, AName, AHint);
  if (!z) return nullptr;
  z->OnClick = std::move(AOnClick);
  return z;
}
