// The invoice-number step (state 4) of a hosting manager: the last hosting invoice number, and a
// link that has the service mail it. The product's variant validates and names the state that
// follows a failed request. Main thread only.
#pragma once
#include "launcher/etats/FrameEtapeLanceur.h"
#include "platform/base/ResourceString.h"

class TQvEdit;

DECLARE_RESOURCESTRING(Frame_NumeroFacture_RS_NumeroFacture);
DECLARE_RESOURCESTRING(Frame_NumeroFacture_RS_PasNumFacture);
DECLARE_RESOURCESTRING(Frame_NumeroFacture_RS_ExplicationMailResponsableHebergement);

class TFrameNumeroFacture : public TFrameEtapeLanceur {
 public:
  // Build it with CreerSkinFrame.
  TFrameNumeroFacture(TComponent *AOwner,
                      const ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur);

  bool PeutValider() override;
  // The service's message in an information box; after a failure (shown), the variant's state.
  // Turns the main loop.
  void btnPasNumFactureClick();

  TQvSkinPanel *pnlSaisie = nullptr;
  TQvLabel *LabelNumeroFacture = nullptr;
  TQvEdit *EditNumeroFacture = nullptr;
  TQvLabel *btnPasNumFacture = nullptr;
  TQvLabel *LabelExplicationMail = nullptr;

 protected:
  void ApresCreation() override;
  void DoShowingChanged() override;
  void Resize() override;
  // The state shown after a failed invoice-number request.
  virtual TEtatLanceur EtatApresEchecDemandeNumeroFacture() = 0;
};
