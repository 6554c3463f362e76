// The launcher's about box: the common about box with the product picture
// "Qo_AproposHebergement" (JPEG), at least as wide as the picture; the picture is hidden when it
// cannot be loaded.
#pragma once
#include "launcher/fiches/Fiche_APropos.h"

class TFicheAProposQo : public TFicheAPropos {
 public:
  explicit TFicheAProposQo(TComponent *AOwner);
};
