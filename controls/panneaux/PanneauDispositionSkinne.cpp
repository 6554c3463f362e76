/*
 * Builds the common look of the layout panels and ties a skin holder to them. The holder is
 * created in the constructor, looks for a skin when the panel gets a parent, and tries again
 * before a background erase.
 */
#include "controls/panneaux/PanneauDispositionSkinne.h"

#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"

template <class TBase>
TPanneauDispositionSkinne<TBase>::TPanneauDispositionSkinne(TComponent *AOwner, bool ACouleurFiche)
    : TBase(AOwner) {
  if (ACouleurFiche) this->SetColor(CouleurFondFiche());
  FQvSkinInformations = std::make_unique<TQvCustomSkinnable>(this);
  FQvSkinInformations->SetOnInitialiseSkinData(
      [this](TQvSkinData *ASkinData) { SurInitialisationSkinData(ASkinData); });
  PreparerStyleControle(this, StylesAucun);
  InitialiserPoliceDefaut(this->GetFont());
  this->SetBevelOuter(bvNone);
  this->SetBevelInner(bvNone);
  this->SetBevelWidth(1);
  this->SetBorderStyle(bsNone);
  this->SetBorderWidth(0);
  this->SetParentFont(false);
  this->SetShowCaption(false);
  this->SetParentColor(true);
}

template <class TBase>
TPanneauDispositionSkinne<TBase>::~TPanneauDispositionSkinne() {
  // Freed while the panel's base part still exists; from here on SkinHolder gives null.
  FQvSkinInformations.reset();
}

template <class TBase>
void TPanneauDispositionSkinne<TBase>::SetParent(TWinControl *AParent) {
  // The base call comes first, so that the ancestors can be reached when the skin is looked up.
  TBase::SetParent(AParent);
  InitSkinAuParentage(this, FQvSkinInformations.get());
}

template <class TBase>
void TPanneauDispositionSkinne<TBase>::WndProc(TMessage &Message) {
  // The holder is null early in the constructor and after the destructor's reset, when messages
  // may still come.
  if (Message.Msg == WM_ERASEBKGND && FQvSkinInformations) FQvSkinInformations->InitSiNecessaire();
  TBase::WndProc(Message);
}

// The member definitions live in this unit, so another base class needs its own line here and its
// extern line in the header.
template class TPanneauDispositionSkinne<TCustomFlowPanel>;
template class TPanneauDispositionSkinne<TCustomGridPanel>;
