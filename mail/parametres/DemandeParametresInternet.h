// What stands between a feature that wants to send mail and the parameter store: the user's
// edit of the SMTP parameters through the editor attached to the store, and ready sending
// parameters, the user being asked first when they are incomplete or when the OAuth tokens could
// not be refreshed. Main thread only.
#pragma once
#include "mail/enregistrements/Type_ParametresEmail.h"
#include "mail/parametres/I_StockageParametresInternet.h"
#include "platform/base/ResourceString.h"

class TCustomTraceur;

DECLARE_RESOURCESTRING(DemandeParametresInternet_RS_EchecActualisationJetons);
DECLARE_RESOURCESTRING(DemandeParametresInternet_RS_EditeurAbsent);

class TDemandeParametresInternet {
 public:
  // The store's editor edits its parameters; confirmed ones are stored. Without an attached
  // editor the user is told that this build cannot edit them, and the answer is false.
  // Turns the main loop (the editor is modal).
  static bool EditerParametres(
      const ComPtr<IStockageParametresInternet> &AStockageParametresInternet,
      bool AMasquerCopieSauvegardeMail, TCustomTraceur *ATraceur);
};

// The registered store's sending parameters. Incomplete parameters, or tokens whose refresh
// failed (that failure shown at once, with the refresh service's reason when it gave one), open
// the editor; a user who does not confirm ends it with a silent EAbort carrying the reason. The
// registry's error when no store is registered. Turns the main loop.
TypeParametresEmail ObtenirParametresEmail();
