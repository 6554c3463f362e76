#include "admin/confighttp/SessionsClientsHttpAppGraphique.h"

#include <memory>

#include "admin/confighttp/DlgVerificationMDP.h"
#include "admin/confighttp/FicheConfigClientsHttp.h"
#include "admin/confighttp/ServiceVerificationChangementConfig.h"
#include "core/application/I_MessageSimple.h"
#include "network/confighttp/ThreadConfigClientsHttp.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Format.h"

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

void TSessionsClientsHttpAppGraphique::AfficherConfigClientsHttp(TCustomForm *AProprietaire,
                                                                 const ComPtr<IAttente> &AAttente,
                                                                 bool ARechercherConfig) {
  // The browsers' settings and WPAD may have changed since the program started: the user comes
  // here when the Internet cannot be reached.
  LancerRecherchesProxy();
  const ComPtr<IServiceVelmo> verification(
      Creer<TServiceVerificationChangementConfig>(ComPtr<IConfigClientsHttp>(this)));
  TServicesApplication::Ajouter(verification, dsiIdle, psiIndifferent, true);
  const auto enlever = ALaSortie([&] { TServicesApplication::Enlever(verification); });
  std::unique_ptr<TFicheConfigClientsHttp> fiche = std::make_unique<TFicheConfigClientsHttp>(
      AProprietaire, ARechercherConfig, AAttente, ComPtr<IConfigClientsHttp>(this));
  fiche->ShowModal();
}
