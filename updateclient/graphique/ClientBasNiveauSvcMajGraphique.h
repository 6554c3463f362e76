// The update client's connection as the windowed program has it: the peer calls wait under the
// windowed watch (the wait form after three seconds, with its interrupt button), and when the
// service asks whether the program may stop for an installation, the user is asked with a
// 20-second countdown and may cancel; an in-place input in progress refuses the stop at once.
// Main thread only.
#pragma once
#include "platform/base/ResourceString.h"
#include "updateclient/client/ClientBasNiveauSvcMaj.h"

DECLARE_RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_EnSaisie);
DECLARE_RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_ArretPourMaj);
DECLARE_RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_AnnulationUtilisateur);

// The countdown of the stop question, on the clock service.
inline constexpr int DelaiConfirmationArretMs = 20000;

class TClientBasNiveauSvcMajGraphique : public TClientBasNiveauSvcMaj {
 public:
  // Connects at once (turns the main loop for a few seconds at most); no Windows-service
  // parameters.
  TClientBasNiveauSvcMajGraphique(
      const ComPtr<IInformationApplication> &AInformationApplication,
      const TypeParamClientSvcMajV1 &AParametresDefaut,
      const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
      const ComPtr<IPersistanceParametresApplicatifPartages> &AParametresPartages,
      const ComPtr<IAttente> &AAttente);

  // An input in progress refuses ("Une saisie est en cours."). With the dialogue, the countdown
  // confirmation over the main form: Annuler refuses ("L'installation a été annulée par
  // l'utilisateur."), OK or the end of the countdown accepts. Turns the main loop with the
  // dialogue.
  bool ArretPossible(bool AAvecDialogue, QString &ARaisonRefus) override;
};
