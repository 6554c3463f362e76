#include "launcher/application/ApplicationLanceurDozorevIzaergement.h"

#include "application/I_ClientSvcMajPrincipal.h"
#include "controls/skin/I_GestionSkin.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/I_Attente.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"
#include "core/systeme/I_DossiersApplication.h"
#include "drawing/PoliceGlyvon.h"
#include "drawing/QvDrawControls.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/Forms.h"

namespace {
// The service the factory ANom made, registered under its identifiers; a factory that made
// nothing is the program's fault, named in the first phase's failure.
std::vector<TGUID> Enregistrer(TApplicationVelmo &AApplication, const TServiceLanceur &AService,
                               const char *ANom) {
  if (!AService.Objet || AService.Identifiants.empty()) LeverFabriqueLanceurAbsente(ANom);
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

  // Every factory the program must give, checked before anything is registered: a launcher
  // missing one never starts half-built.
  const TFabriquesServicesLanceur &fabriques = FabriquesServicesLanceur();
  ExigerFabriqueLanceur(fabriques.SessionsClientsHttp, "SessionsClientsHttp");
  ExigerFabriqueLanceur(fabriques.StockageParametresInternet, "StockageParametresInternet");
  ExigerFabriqueLanceur(fabriques.GestionRapportErreur, "GestionRapportErreur");
  if (!fabriques.ClientSvcMaj) throw Exception(MessageClientSvcMajAbsent());
  TContexteServicesLanceur contexte;
  contexte.Information = ObtenirInformationApplication();
  contexte.Dossiers = ObtenirDossierSpecial();
  contexte.FichiersParametres = ObtenirListePersistanceParametresApplicatif();
  contexte.Attente = ObtenirAttente();

  AjouterServicesFenetresLanceur(GetDictionnaireExtensions());
  contexte.Sessions = fabriques.SessionsClientsHttp(contexte);
  if (!contexte.Sessions) LeverFabriqueLanceurAbsente("SessionsClientsHttp");
  GetDictionnaireExtensions().Ajouter(contexte.Sessions);

  // The mail chain, the storage holding it and the support-letter strategy.
  FIdentifiantsStockage = Enregistrer(*this, fabriques.StockageParametresInternet(contexte),
                                      "StockageParametresInternet");
  // The manager becomes the loop's exception handler as it is made.
  FIdentifiantsRapports =
      Enregistrer(*this, fabriques.GestionRapportErreur(contexte), "GestionRapportErreur");

  // Without the update client the start-up question could not be asked, and a launcher that
  // skipped it would never install an update.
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
  Supprimer(*this, FIdentifiantsStockage);
  SupprimerExtension<ISessionsClientsHttp>();
  SupprimerExtension<IGestionCacheImages>();
  SupprimerExtension<IPileGestionMessageSimple>();
  SupprimerExtension<IGestionSkin>();
  TApplicationVelmoVcl::Finaliser();
}
