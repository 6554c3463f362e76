/*
 * Assembles the launcher's mail settings service from the inside out: the protection and the
 * converter go into the manager of sending methods, the manager receives its SMTP constructor, and
 * the store finally receives the manager. The same call also sets the strategy for support
 * letters, so making the service has an effect beyond the returned object.
 */
#include "apps/StockageParametresInternetLanceur.h"

#include "launcher/application/FabriquesServicesLanceur.h"
#include "mail/assistance/CourrierAssistance.h"
#include "mail/asynchrone/MethodeSmtpAsync.h"
#include "mail/envoi/ConvertisseurEMail.h"
#include "mail/envoi/GestionnaireMethodeEnvoiEMail.h"
#include "mail/envoi/ProtectionEnvoi.h"
#include "mail/parametres/StockageParametresInternet.h"

TServiceLanceur CreerStockageParametresInternetLanceur(const TContexteServicesLanceur &AContexte) {
  const ComPtr<IInstanciateurProtectionEnvoi> protection(
      CreerInterface<IInstanciateurProtectionEnvoi, TInstanciateurProtectionEnvoiCasParCas>());
  const ComPtr<IInstanciateurConvertisseurEMail> convertisseur(
      CreerInterface<IInstanciateurConvertisseurEMail, TInstanciateurConvertisseurStandard>());
  const ComPtr<IGestionnaireMethodeEnvoiEMail> gestionnaire(
      CreerInterface<IGestionnaireMethodeEnvoiEMail, TGestionnaireMethodeEnvoiEMail>(convertisseur,
                                                                                     protection));
  // Added before the manager is handed to the store, which therefore receives one that already has
  // a sending method.
  gestionnaire->AjouterConstructeur(
      CreerInterface<IConstructeurMethodeEnvoiEMail, TConstructeurMethodeSmtpAsync>(
          AContexte.Attente));
  // The dialogue and no-server options are joined bit by bit, giving 6, and narrowed to a byte;
  // the final null stands for the absent scope.
  const ComPtr<IStockageParametresInternet> stockage(
      CreerInterface<IStockageParametresInternet, TStockageParametresInternet>(
          GenreStockageMessagerieRegistre,
          Byte(OptionStockageMessagerieDialogue | OptionStockageMessagerieSansEnvoiServeur),
          AContexte.Dossiers, AContexte.Sessions, AContexte.Attente, AContexte.FichiersParametres,
          nullptr));
  stockage->SetGestionnaireMethodeEnvoi(gestionnaire);
  // The launcher's support letters always go to the web service.
  DefinirCalculateurStrategie(
      CreerInterface<ICalculateurStrategieApplicativeMethodeEnvoiCA,
                     TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(SME_ForcerEnvoiHttp));
  return TServiceLanceur{{IStockageParametresInternet::IID}, stockage};
}

void InscrireStockageParametresInternetLanceur() {
  FabriquesServicesLanceur().StockageParametresInternet = &CreerStockageParametresInternetLanceur;
}
