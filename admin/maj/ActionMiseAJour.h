// The action "Mise à jour ..." of the launcher's main menu: the update settings in a general
// dialog "Mise à jour" owned by the application's main form, over the registered update client.
// Main thread only.
#pragma once
#include "application/I_ClientSvcMaj.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/fiches/ActnList.h"

DECLARE_RESOURCESTRING(ActionMiseAJour_RS_Libelle);
DECLARE_RESOURCESTRING(ActionMiseAJour_RS_Titre);

// The settings dialog over AClient: shown modally, freed on return. Turns the main loop.
void AfficherConfigMaj(const ComPtr<IClientSvcMaj> &AClient);

class TAction_MiseAJour : public TAction {
 public:
  // Executing it shows the dialog over the client registered under IClientSvcMaj; without one,
  // EExtensionNonSupportee goes to the caller. Turns the main loop.
  explicit TAction_MiseAJour(TComponent *AOwner);
};
