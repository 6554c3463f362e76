// The graphical face of the program's HTTP sessions: the HTTP client configuration dialog, which
// a feature opens when the Internet cannot be reached. Main thread only.
#pragma once
#include "core/objets/I_Attente.h"
#include "platform/base/Interface.h"

class TCustomForm;

struct ISessionsClientsHttpAppGraphique : IInterface {
  DECLARE_IID(IInterface, "{4F1B7C2E-8A35-4D96-B0E7-63C9A12D58F4}");
  // Shows the dialog modally over AProprietaire; with ARechercherConfig it searches a better
  // configuration as soon as it is shown. Turns the main loop.
  virtual void AfficherConfigClientsHttp(TCustomForm *AProprietaire,
                                         const ComPtr<IAttente> &AAttente,
                                         bool ARechercherConfig) = 0;
};
