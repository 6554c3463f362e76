// The program's HTTP service in a graphical application: the credentials a proxy demands are
// asked of the user through the login dialog, and the service offers the HTTP configuration
// dialog. The user is only ever asked from the main thread.
#pragma once
#include <QString>

#include "network/sessionshttp/I_SessionsClientsHttpAppGraphique.h"
#include "network/sessionshttp/SessionsClientsHttp.h"
#include "platform/base/ResourceString.h"

// "Veuillez vous authentifier auprès du serveur proxy %s"
DECLARE_RESOURCESTRING(SessionsClientsHttpAppGraphique_RS_AuthentificationProxy_S);
// "Demande d'authentification"
DECLARE_RESOURCESTRING(SessionsClientsHttpAppGraphique_RS_DemandeAuthentification);

class TSessionsClientsHttpAppGraphique : public TSessionsClientsHttp,
                                         public ISessionsClientsHttpAppGraphique {
  INTERFACES_OBJET(TSessionsClientsHttpAppGraphique, TSessionsClientsHttp,
                   ISessionsClientsHttpAppGraphique);

 public:
  using TSessionsClientsHttp::TSessionsClientsHttp;

  // Shows the login dialog for AProxy; validated: the login and the password go ciphered into
  // AInfoAuth (its scheme is the caller's) and the answer is true. Cancelled: false, AInfoAuth
  // untouched. From another thread: false at once, nothing shown, and a trace line says why (a
  // request made there ends with the proxy's 407).
  bool DemanderInfoAuthProxyUtilisateur(const QString &AProxy,
                                        TypeInfoAuthHttp &AInfoAuth) override;

  // The HTTP configuration dialog. Turns the main loop.
  void AfficherConfigClientsHttp(TCustomForm *AProprietaire, const ComPtr<IAttente> &AAttente,
                                 bool ARechercherConfig) override;
};
