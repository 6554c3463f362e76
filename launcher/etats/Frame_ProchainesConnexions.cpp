/*
 * Shows a label and, on validation, asks the user object to open its console.
 */
#include "launcher/etats/Frame_ProchainesConnexions.h"

#include "controls/boutons/QvLabel.h"

TFrameProchainesConnexions::TFrameProchainesConnexions(
    TComponent *AOwner, const ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur)
    : TFrameEtapeLanceur(AOwner, AUtilisateur) {
  SetHeight(60);
  LabelProchainesConnexions = new TQvLabel(this);
  LabelProchainesConnexions->SetParent(this);
  LabelProchainesConnexions->SetAlignWithMargins(true);
  LabelProchainesConnexions->SetAlign(alTop);
}

void TFrameProchainesConnexions::DoShowingChanged() {
  TFrameEtapeLanceur::DoShowingChanged();
  // Aligned on showing; the same notification also comes when the frame is hidden.
  if (GetShowing()) AlignerEnHaut({LabelProchainesConnexions});
}

TEtatLanceur TFrameProchainesConnexions::Valider() {
  if (FUtilisateur) FUtilisateur->OuvrirConsole();
  // Aucun keeps this step displayed, so validating again asks for the console again.
  return TEtatLanceur::Aucun;
}
