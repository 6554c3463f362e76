/*
 * Spreads skin data through the control tree in two directions. A control without data searches
 * its ancestors through Init, while data given to a holder is pushed down by TransmettreSkinData,
 * where each skinned child repeats the push for its own subtree. TSkinnableDelegue passes the
 * interface calls to the control's holder and gives defaults when there is none.
 */
#include "controls/skin/QvSkinnable.h"

#include "controls/skin/QvSkinData.h"
#include "platform/vcl/controles/Controls.h"

ISkinnable *SkinnableDe(TControl *AControl) {
  return dynamic_cast<ISkinnable *>(AControl);
}

void TQvCustomSkinnable::SetQvSkinData(TQvSkinData *ASkinData) {
  if (ASkinData == FQvSkinData) return;
  FQvSkinData = ASkinData;
  TOutilSkinnable::TransmettreSkinData(FControl, ASkinData);
  // Runs after the push, so the callback finds the subtree already supplied.
  if (ASkinData && FOnInitialiseSkinData) FOnInitialiseSkinData(ASkinData);
}

bool TQvCustomSkinnable::Init() {
  TQvSkinData *donnees = nullptr;
  if (!TOutilSkinnable::ChercherSkinData(FControl, donnees)) return false;
  SetQvSkinData(donnees);
  return true;
}

void TQvCustomSkinnable::ResetSkinData(bool ATraiteControleFils) {
  if (ATraiteControleFils)
    SetQvSkinData(nullptr);
  else
    FQvSkinData = nullptr;
}

bool TOutilSkinnable::ChercherSkinData(TControl *AControl, TQvSkinData *&ASkinData) {
  for (TControl *parent = AControl ? AControl->GetParent() : nullptr; parent;
       parent = parent->GetParent()) {
    ISkinnable *skinnable = SkinnableDe(parent);
    // A skinned ancestor without data is passed over and does not end the search. If the parent is
    // skinned but empty and the grandparent holds data, the grandparent's is taken.
    if (skinnable && skinnable->IsInitialized()) {
      ASkinData = skinnable->GetQvSkinData();
      return true;
    }
  }
  return false;
}

void TOutilSkinnable::TransmettreSkinData(TControl *AControl, TQvSkinData *ASkinData) {
  auto *conteneur = dynamic_cast<TWinControl *>(AControl);
  if (!conteneur) return;
  for (int i = 0; i < conteneur->GetControlCount(); ++i) {
    TControl *enfant = conteneur->GetControls(i);
    ISkinnable *skinnable = SkinnableDe(enfant);
    if (skinnable) {
      // A skinned child being destroyed is skipped together with its whole subtree.
      if (!enfant->GetComponentState().Contains(csDestroying)) skinnable->SetQvSkinData(ASkinData);
    } else {
      TransmettreSkinData(enfant, ASkinData);
    }
  }
}

void InitSkinAuParentage(TControl *AControl, TQvCustomSkinnable *AHolder) {
  const TComponentState etat = AControl->GetComponentState();
  if (AControl->GetParent() && AHolder && !etat.Contains(csLoading) && !etat.Contains(csReading) &&
      !etat.Contains(csDesigning) && !etat.Contains(csDestroying))
    AHolder->InitSiNecessaire();
}

HRESULT TSkinnableDelegue::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TSkinnableDelegue, ISkinnable>(this, iid, obj);
}

TQvSkinData *TSkinnableDelegue::GetQvSkinData() {
  const TQvCustomSkinnable *h = SkinHolder();
  return h ? h->GetQvSkinData() : nullptr;
}

void TSkinnableDelegue::SetQvSkinData(TQvSkinData *ASkinData) {
  if (TQvCustomSkinnable *h = SkinHolder()) h->SetQvSkinData(ASkinData);
}

TEventInitSkinData TSkinnableDelegue::GetOnInitialiseSkinData() {
  const TQvCustomSkinnable *h = SkinHolder();
  return h ? h->GetOnInitialiseSkinData() : TEventInitSkinData();
}

void TSkinnableDelegue::SetOnInitialiseSkinData(TEventInitSkinData AEvent) {
  if (TQvCustomSkinnable *h = SkinHolder()) h->SetOnInitialiseSkinData(std::move(AEvent));
}

bool TSkinnableDelegue::GetUseSkinFont() {
  const TQvCustomSkinnable *h = SkinHolder();
  // Without a holder the answer is true, the same as a new holder's default.
  return h ? h->GetUseSkinFont() : true;
}

void TSkinnableDelegue::SetUseSkinFont(bool AValeur) {
  if (TQvCustomSkinnable *h = SkinHolder()) h->SetUseSkinFont(AValeur);
}

void TSkinnableDelegue::ResetSkinData(bool ATraiteControleFils) {
  if (TQvCustomSkinnable *h = SkinHolder()) h->ResetSkinData(ATraiteControleFils);
}
