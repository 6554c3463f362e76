// The product's invoice-number step: the number given to the manager, the certificate created
// and installed (unless the debug option says not to), then the confirmation; any failure brings
// the identification back. Main thread only.
#pragma once
#include "launcher/etats/Frame_NumeroFacture.h"

class TFrameNumeroFactureQo : public TFrameNumeroFacture {
 public:
  using TFrameNumeroFacture::TFrameNumeroFacture;
  // The installed certificate once done, the identification after a failure (shown). Turns the
  // main loop.
  TEtatLanceur Valider() override;

 protected:
  TEtatLanceur EtatApresEchecDemandeNumeroFacture() override {
    return TEtatLanceur::Identification;
  }
};
