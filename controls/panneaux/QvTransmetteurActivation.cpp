/*
 * Walks down a tree of controls, setting each child's enabled state before looking inside it. The
 * walk stops at children that have a relay, whose own SetEnabled takes over, and the delegate
 * class forwards the interface calls to whichever relay its container returns.
 */
#include "controls/panneaux/QvTransmetteurActivation.h"

#include <algorithm>

#include "platform/vcl/controles/Controls.h"

ITransmetteurActivable *TransmetteurActivableDe(TControl *AControl) {
  // A cast across unrelated bases: it succeeds only when the object itself derives from both. A
  // null control gives null.
  return dynamic_cast<ITransmetteurActivable *>(AControl);
}

void TQvTransmetteurActivation::MAJActivationDesDescandants(bool AActivation) {
  TransmettreActivation(FParent, AActivation);
  if (AActivation && FSurActivation) FSurActivation(FParent);
}

void TQvTransmetteurActivation::TransmettreActivation(TControl *AControl, bool AActivation) {
  TransmettreActivation(AControl, AActivation, {});
}

void TQvTransmetteurActivation::TransmettreActivation(
    TControl *AControl, bool AActivation, const std::vector<TControl *> &AControlsAIgnorer) {
  // A null or windowless control has no children to visit and ends the descent here.
  auto *conteneur = dynamic_cast<TWinControl *>(AControl);
  if (!conteneur) return;
  for (int i = 0; i < conteneur->GetControlCount(); ++i) {
    TControl *enfant = conteneur->GetControls(i);
    // The list follows the descent to every depth, and a skipped child keeps its whole subtree
    // untouched: ignoring a panel of three buttons leaves all four controls as they were.
    if (std::find(AControlsAIgnorer.begin(), AControlsAIgnorer.end(), enfant) !=
        AControlsAIgnorer.end())
      continue;
    enfant->SetEnabled(AActivation);
    // A child with a relay passes the state on itself, as its own GestionActivation says.
    if (!TransmetteurActivableDe(enfant))
      TransmettreActivation(enfant, AActivation, AControlsAIgnorer);
  }
}

HRESULT TTransmetteurActivableDelegue::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TTransmetteurActivableDelegue, ITransmetteurActivable>(this, iid, obj);
}

TNotifyEvent TTransmetteurActivableDelegue::GetSurActivation() {
  const TQvTransmetteurActivation *t = Transmetteur();
  return t ? t->GetSurActivationB() : TNotifyEvent();
}

void TTransmetteurActivableDelegue::SetSurActivation(TNotifyEvent AEvent) {
  if (TQvTransmetteurActivation *t = Transmetteur()) t->SetSurActivationB(std::move(AEvent));
}

void TTransmetteurActivableDelegue::MAJActivationDesDescandants(bool AActivation) {
  if (TQvTransmetteurActivation *t = Transmetteur()) t->MAJActivationDesDescandants(AActivation);
}
