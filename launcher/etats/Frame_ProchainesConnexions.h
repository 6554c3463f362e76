// The confirmation step (state 5): the certificate is installed; validating opens the console.
// The product's variant gives the label's text. Main thread only.
#pragma once
#include "launcher/etats/FrameEtapeLanceur.h"
#include "platform/base/ResourceString.h"

class TFrameProchainesConnexions : public TFrameEtapeLanceur {
 public:
  // Build it with CreerSkinFrame.
  TFrameProchainesConnexions(TComponent *AOwner,
                             const ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur);

  bool PeutValider() override { return true; }
  // Opens the console when there is a user; always 0. Turns the main loop.
  TEtatLanceur Valider() override;

  TQvLabel *LabelProchainesConnexions = nullptr;

 protected:
  void DoShowingChanged() override;
};
