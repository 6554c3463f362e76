#include "launcher/application/ApplicationLanceurDozorevIzaergement.h"

#include <QLoggingCategory>

#include "application/I_ClientSvcMajPrincipal.h"
#include "controls/skin/I_GestionSkin.h"
#include "core/application/I_MessageSimple.h"
#include "drawing/QvDrawControls.h"
#include "core/objets/I_Attente.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "core/systeme/I_DossiersApplication.h"
#include "drawing/PoliceGlyvon.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/Forms.h"

namespace {
// A trace for whoever asks for it (QT_LOGGING_RULES="velmo.lanceur.info=true"): a service this
// version does not make is no fault, and a normal start prints nothing.
Q_LOGGING_CATEGORY(lcLanceur, "velmo.lanceur", QtWarningMsg)

// The identifiers of a service the factory made, or none when it made nothing.
std::vector<TGUID> Enregistrer(TApplicationVelmo &AApplication, const TServiceLanceur &AService,
                               const char *ANom) {
  if (!AService.Objet || AService.Identifiants.empty()) {
    qCInfo(lcLanceur) << ANom << "non enregistré : non disponible dans cette version";
    return {};
  }
  AApplication.AjouterExtensions(AService.Identifiants, AService.Objet);
  return AService.Identifiants;
}

void Supprimer(TApplicationVelmo &AApplication, std::vector<TGUID> &AIdentifiants) {
  // One identifier takes the service away under all of its identifiers.
  if (!AIdentifiants.empty()) AApplication.SupprimerExtension(AIdentifiants.front());
  AIdentifiants.clear();
}
}  // namespace

TApplicationLanceurDozorevIzaergement::TApplicationLanceurDozorevIzaergement(
    const ComPtr<IInformationApplication> &AInformationApplication)
    : TApplicationVelmoVcl(AInformationApplication, nullptr) {}

TSessionClientsHttp *TApplicationLanceurDozorevIzaergement::GetSessionWeb() const {
  return ObtenirSessionsClientsHttp()->GetSession();
}

void TApplicationLanceurDozorevIzaergement::Initialiser() {
  // A missing icon font is not an error: the glyphs fall back to the system's fonts.
  ChargerPoliceGlyvon();
  TApplicationVelmoVcl::Initialiser();

  const TFabriquesServicesLanceur &fabriques = FabriquesServicesLanceur();
  TContexteServicesLanceur contexte;
  contexte.Information = ObtenirInformationApplication();
  contexte.Dossiers = ObtenirDossierSpecial();
  contexte.FichiersParametres = ObtenirListePersistanceParametresApplicatif();
  contexte.Attente = ObtenirAttente();

  AjouterServicesFenetresLanceur(GetDictionnaireExtensions());
  contexte.Sessions = fabriques.SessionsClientsHttp ? fabriques.SessionsClientsHttp(contexte)
                                                    : CreerSessionsClientsHttpSimples(contexte);
  GetDictionnaireExtensions().Ajouter(contexte.Sessions);

  FIdentifiantsStockage = Enregistrer(
      *this,
      fabriques.StockageParametresInternet ? fabriques.StockageParametresInternet(contexte)
                                           : TServiceLanceur{},
      "Stockage des paramètres Internet, chaîne d'envoi des e-mails et stratégie "
      "d'envoi au support");

  FIdentifiantsRapports = Enregistrer(
      *this,
      fabriques.GestionRapportErreur ? fabriques.GestionRapportErreur(contexte) : TServiceLanceur{},
      "Gestion des rapports d'erreur");
  if (FIdentifiantsRapports.empty() && Application) {
    // Without error reports, an exception that reaches the message loop still tells its
    // message rather than only a line in the log.
    Application->OnException = [](const std::exception &E) {
      MessageSimpleErreur(MessageOf(E), QString());
    };
    FGestionnaireExceptionsInstalle = true;
  }

  // The program entry always gives the update client: without it the start-up question could
  // not be asked, and a launcher that skipped it would never install an update.
  AjouterClientSvcMajLanceur(*this, contexte);
}

void TApplicationLanceurDozorevIzaergement::CreerFiches() {
  TApplicationVelmoVcl::CreerFiches();
  // The toolkit posts its quit message: the loop that follows ends as soon as it starts.
  if (ObtenirClientSvcMajPrincipal()->TraiterMajAuDemarrage(true) && Application)
    Application->Terminate();
}

void TApplicationLanceurDozorevIzaergement::TraiterExceptionInitialiser(const QString &AClasse,
                                                                        const QString &AMessage) {
  CodeSortieProcessus() = 1;
  ComPtr<IPileGestionMessageSimple> pile;
  if (AMessage.isEmpty() || TryObtenirPileGestionMessageSimple(pile)) {
    TApplicationVelmoVcl::TraiterExceptionInitialiser(AClasse, AMessage);
    return;
  }
  CreerGestionMessageSimpleBoiteToolkit()->AfficherMessage(true, AMessage, QString(),
                                                           GenreMessageErreur, BoutonMessageFermer,
                                                           nullptr, false, false, false, 0);
}

void TApplicationLanceurDozorevIzaergement::TerminerExecution() {
  FFiche = nullptr;
  TApplicationVelmoVcl::TerminerExecution();
}

void TApplicationLanceurDozorevIzaergement::Finaliser() {
  SupprimerExtension<IClientSvcMaj>();
  SupprimerExtension<IClientSvcMajPrincipal>();
  Supprimer(*this, FIdentifiantsRapports);
  if (FGestionnaireExceptionsInstalle && Application) Application->OnException = nullptr;
  FGestionnaireExceptionsInstalle = false;
  Supprimer(*this, FIdentifiantsStockage);
  SupprimerExtension<ISessionsClientsHttp>();
  SupprimerExtension<IGestionCacheImages>();
  SupprimerExtension<IPileGestionMessageSimple>();
  SupprimerExtension<IGestionSkin>();
  TApplicationVelmoVcl::Finaliser();
}
