#include "admin/confighttp/SessionsClientsHttpAppGraphique.h"

#include "admin/confighttp/DlgVerificationMDP.h"
#include "core/application/I_MessageSimple.h"
#include "platform/base/Format.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "network/confighttp/ThreadConfigClientsHttp.h"

RESOURCESTRING(SessionsClientsHttpAppGraphique_RS_AuthentificationProxy_S,
               u"Veuillez vous authentifier auprès du serveur proxy %s");
RESOURCESTRING(SessionsClientsHttpAppGraphique_RS_DemandeAuthentification,
               u"Demande d'authentification");

namespace {
// Trace lines only: not shown to the user.
const QString TraceHorsThreadPrincipal = QStringLiteral(
    "Identifiants du serveur proxy %1 non demandés : la demande vient d'un autre thread que le "
    "thread principal");
}  // namespace

bool TSessionsClientsHttpAppGraphique::DemanderInfoAuthProxyUtilisateur(
    const QString &AProxy, TypeInfoAuthHttp &AInfoAuth) {
  if (!EstThreadPrincipalProcessus()) {
    // A window may only be made on the main thread, and a worker's request must not wait for
    // a user who cannot see the question.
    TracerConfigClientsHttp(TraceHorsThreadPrincipal.arg(AProxy));
    return false;
  }
  QString login, motDePasse;
  if (!DemanderIdentifiantEtMotDePasse(
          SessionsClientsHttpAppGraphique_RS_DemandeAuthentification,
          Format(SessionsClientsHttpAppGraphique_RS_AuthentificationProxy_S, AProxy), QString(),
          motDePasse, login))
    return false;
  AInfoAuth.Identifiant.SetEnClair(login);
  AInfoAuth.MotDePasse.SetEnClair(motDePasse);
  return true;
}

void TSessionsClientsHttpAppGraphique::AfficherConfigClientsHttp(TCustomForm *,
                                                                 const ComPtr<IAttente> &, bool) {
  // The configuration dialog itself is not part of this build yet: say so rather than pretend.
  MessageSimpleInformation(MessageServiceIndisponible());
}
