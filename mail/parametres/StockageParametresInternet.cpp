/*
 * Serves the mail-sending parameters by passing each read and write to two replaceable strategies,
 * one for the sender accounts and one for the SMTP configuration. Each configuration that passes
 * through, read or written, goes by a counter that tells callers whether it changed. Building a
 * sending method starts from a fresh read and refuses parameters that are incomplete or whose
 * OAuth tokens are out of date. It does not refresh the tokens itself: that is a separate call, to
 * be made beforehand, which can wait for a running request.
 */
#include "mail/parametres/StockageParametresInternet.h"

#include "mail/oauth/ServiceActualisationJetonsOAuthSmtp.h"
#include "mail/parametres/StrategiesParametresSMTPRegistre.h"
#include "mail/parametres/StrategiesParametresSMTPXCFG.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(ParametresInternet_RS_ParametresSmtpIncomplets,
               u"Les paramètres d'envoi des e-mails sont incomplets.");
RESOURCESTRING(ParametresInternet_RS_MajNecessaireJetonsOAuthSmtp,
               u"Les jetons OAuth pour l'envoi des e-mails doivent d'abord être actualisés.");

// Giving up the wait does not end it at once: the service is told to stop, and the answer stays
// false until the running request has finished. The flag is cleared so that a second forced call
// does not stop the service again.
bool TConditionFinDAttenteMajJetonsOAuthSmtp::EstAtteinte(bool AForcer, bool) {
  if (AForcer && FAnnulerSurAbandon) {
    FService->Arreter();
    FAnnulerSurAbandon = false;
  }
  return !FService->GetActif();
}

TStockageParametresInternet::TStockageParametresInternet(
    Byte AGenreStockage, Byte AOptions, const ComPtr<IDossierSpecial> &ADossierSpecial,
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp, const ComPtr<IAttente> &AAttente,
    const ComPtr<IListePersistanceParametresApplicatif> &AListePersistances,
    const ComPtr<IInfosPorteeStockageParametresMessagerie> &AInfosPortee)
    : TObjetInterfacable(true),
      FGenreStockage(AGenreStockage),
      FOptions(AOptions),
      FInfosPortee(AInfosPortee),
      FSessionsHttp(ASessionsHttp),
      FAttente(AAttente),
      FDossierSpecial(ADossierSpecial),
      FListePersistances(AListePersistances) {
  if (AGenreStockage != GenreStockageMessagerieXcfg &&
      AGenreStockage != GenreStockageMessagerieRegistre)
    throw Exception(
        QStringLiteral("Genre de stockage des paramètres SMTP inconnu : %1").arg(AGenreStockage));
  // Built in the body and not in the initialiser list: the strategy fields are declared before
  // FGenreStockage, FInfosPortee and the other fields these methods read, so they would be
  // initialised from fields not yet set.
  FStrategieComptes = StrategieComptesParDefaut();
  FStrategieConfig = StrategieConfigParDefaut();
  FServiceJetons = CreerServiceActualisationJetonsOAuthSmtp();
}

TStockageParametresInternet::~TStockageParametresInternet() {
  if (!FServiceJetons) return;
  FServiceJetons->Arreter();
  // The service holds the store while its request runs, so a store being destroyed has none
  // running; should one be there all the same, its thread is joined here without turning the
  // main loop, which a destructor must not do.
  if (FServiceJetons->GetActif()) FServiceJetons->SetActif(false);
  FServiceJetons = nullptr;
}

ComPtr<IStrategieComptesExpediteur> TStockageParametresInternet::StrategieComptesParDefaut() const {
  if (FGenreStockage == GenreStockageMessagerieRegistre)
    return CreerInterface<IStrategieComptesExpediteur, TStrategieComptesExpediteurRegistre>();
  // No other kind can reach this point, since the constructor refuses anything but the two known
  // ones.
  return CreerInterface<IStrategieComptesExpediteur, TStrategieComptesExpediteurXCFG>(
      FInfosPortee, FListePersistances, FDossierSpecial);
}

ComPtr<IStrategieConfigSmtp> TStockageParametresInternet::StrategieConfigParDefaut() const {
  if (FGenreStockage == GenreStockageMessagerieRegistre)
    return CreerInterface<IStrategieConfigSmtp, TStrategieConfigSmtpRegistre>();
  return CreerInterface<IStrategieConfigSmtp, TStrategieConfigSMTPXCFG>(
      FInfosPortee, FListePersistances, FDossierSpecial);
}

// The very first configuration counts even when it equals the empty FDerniereConfigSmtp. Reading A
// twice, writing B and then reading A again gives 1, 1, 2, 3: only the last configuration is
// compared, not all those seen.
void TStockageParametresInternet::ComptabiliserConfig(const TypeConfigSmtp &AConfig) {
  if (FCompteurConfigSmtp == 0 || !AConfig.Equals(FDerniereConfigSmtp)) {
    ++FCompteurConfigSmtp;
    FDerniereConfigSmtp = AConfig.Dupliquer();
  }
}

void TStockageParametresInternet::CreerMethodeEnvoi(TypeParametresEmail &AParametres) {
  TypeParametresSmtp parametres;
  GetParametresSmtp(parametres);
  if (parametres.ParametresIncomplets())
    throw EAbort(LoadResString(ParametresInternet_RS_ParametresSmtpIncomplets));
  if (parametres.JetonsOAuthAMettreAJour())
    throw Exception(LoadResString(ParametresInternet_RS_MajNecessaireJetonsOAuthSmtp));
  // Reset only after both checks, so a refusal leaves the caller's parameters as they were.
  AParametres = TypeParametresEmail();
  // Without a manager the caller gets empty parameters and no error, so it must test the sending
  // method before using it.
  if (!FGestionnaire) return;
  FGestionnaire->CreerMethodeEnvoi(parametres, AParametres.MethodeEnvoiEMail);
  FGestionnaire->CreerConvertisseur(parametres, AParametres.ConvertisseurEMail);
  FGestionnaire->CreerProtection(parametres, AParametres.ProtectionEnvoi);
}

void TStockageParametresInternet::GetParametresSmtp(TypeParametresSmtp &AParametres) {
  GetComptesExpediteur(AParametres.ComptesExpediteur);
  GetConfigSmtp(AParametres.ConfigSmtp);
}

void TStockageParametresInternet::SetParametresSmtp(const TypeParametresSmtp &AParametres) {
  FStrategieComptes->Ecrire(AParametres.ComptesExpediteur);
  SetConfigSmtp(AParametres.ConfigSmtp);
}

void TStockageParametresInternet::GetInfoExpediteur(TypeInfoExpediteurSmtp &AInfo) {
  TypeComptesExpediteur comptes;
  FStrategieComptes->Lire(comptes);
  AInfo = comptes.GetInfoExpediteur();
}

void TStockageParametresInternet::GetComptesExpediteur(TypeComptesExpediteur &AComptes) {
  FStrategieComptes->Lire(AComptes);
  // Masks the flag in the answer only; the medium is not rewritten. Options 6 (2 + 4) clear it,
  // options 2 leave the stored value.
  if (FOptions & OptionStockageMessagerieSansEnvoiServeur) AComptes.EnvoyerSurLeServeur = false;
}

void TStockageParametresInternet::SetComptesExpediteur(const TypeComptesExpediteur &AComptes) {
  FStrategieComptes->Ecrire(AComptes);
  // Comes after the write, so that a listener that reads the accounts again finds the new ones.
  if (FNotifieur) FNotifieur->Notifier();
}

void TStockageParametresInternet::GetConfigSmtp(TypeConfigSmtp &AConfig) {
  FStrategieConfig->Lire(AConfig);
  ComptabiliserConfig(AConfig);
}

void TStockageParametresInternet::SetConfigSmtp(const TypeConfigSmtp &AConfig) {
  FStrategieConfig->Ecrire(AConfig);
  // Counted after the write: if Ecrire throws, the counter does not announce a configuration that
  // was not stored.
  ComptabiliserConfig(AConfig);
}

void TStockageParametresInternet::SetStrategieComptes(
    const ComPtr<IStrategieComptesExpediteur> &AStrategie) {
  // Changing the strategy does not move the configuration counter; the next read through the store
  // does, if it brings a different configuration.
  FStrategieComptes = AStrategie ? AStrategie : StrategieComptesParDefaut();
}

void TStockageParametresInternet::SetStrategieConfigSmtp(
    const ComPtr<IStrategieConfigSmtp> &AStrategie) {
  FStrategieConfig = AStrategie ? AStrategie : StrategieConfigParDefaut();
}

Byte TStockageParametresInternet::MettreAJourJetonsOAuth(bool AAttendre) {
  for (;;) {
    FResultatMajJetons = FServiceJetons->MettreAJourJetons(
        ComPtr<IStockageParametresInternet>(static_cast<IStockageParametresInternet *>(this)),
        FSessionsHttp);
    // Without a wait service the "in progress" code is returned even when AAttendre is true, so
    // callers must be ready for it.
    if (!AAttendre || FResultatMajJetons != MajJetonsEnCours || !FAttente)
      return FResultatMajJetons;
    // The end of the wait says only that no request runs any more, not how it went. The loop
    // therefore asks the service again, and that new answer is the result. Each round gets a new
    // condition, able to stop the service once.
    FAttente->Attendre(
        CreerInterface<IConditionFinDAttente, TConditionFinDAttenteMajJetonsOAuthSmtp>(
            FServiceJetons, true),
        0);
  }
}

QString TStockageParametresInternet::GetMotifRefusJetonsOAuth() const {
  return FServiceJetons ? FServiceJetons->GetMotifRefus() : QString();
}
