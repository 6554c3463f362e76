/*
 * Carries the administrator from the first login to the certificate and the console, through
 * service calls made with the hosting number, login and password. EtatSuivantSansCertificat
 * requests the activation code and keeps the mail identifier that the polls need.
 * ArmerRecuperationResultatEnvoiMail then starts a cycle in which a poll either notifies the
 * subscribers or arms the next one, until FEcheanceMail has passed. The creation sends the code
 * and new password set in the meantime.
 */
#include "launcher/utilisateurs/ImplAdministrateurQo.h"

#include "launcher/application/OptionsDozorevIzaergement.h"
#include "platform/base/Horloge.h"
#include "security/certificats/Certificat.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"

RESOURCESTRING(ImplAdministrateurQo_RS_DelaiEnvoiMailDepasse,
               u"Le code d'activation n'a pas pu être envoyé dans le délai imparti. Veuillez "
               u"réessayer plus tard.");

void TActionRecupererResultatEnvoiMail::Lancer() {
  // Keeps the administrator alive during the poll, even if a subscriber drops the last other
  // reference. The poll also destroys this action, so no member may be read after it.
  const ComPtr<IInterface> garde(static_cast<IAvecConteneur *>(
      static_cast<TUtilisateurDozorevIzaergement *>(FAdministrateur)));
  FAdministrateur->RecupererResultatEnvoiMail();
}

TAdministrateurQo::TAdministrateurQo(const QString &ANumeroHebergement,
                                     const ComPtr<ICertificat> &ACertificat,
                                     const ComPtr<IAttente> &AAttente,
                                     const TypeLoginChiffre &ALogin,
                                     const TypeMotDePasseChiffre &AMotDePasse,
                                     TSessionClientsHttp *ASession,
                                     const ComPtr<IInformationApplication> &AInformation)
    : TUtilisateurAvecInterface(ANumeroHebergement, ACertificat, AAttente, ASession, AInformation),
      FLogin(ALogin),
      FMotDePasse(AMotDePasse),
      FInvocateurMail(TInvocateurMultiple<INotifResultatEnvoiMail>::Creer(geiAbandonner)) {}

TAdministrateurQo::~TAdministrateurQo() = default;

TEtatLanceur TAdministrateurQo::EtatSuivantSansCertificat() {
  const TypeOptionsSimulerGeneMdp &simulation = OptionsDozorevIzaergement().SimulerGeneMdp;
  TRetourDemandeCodeActivation retour;
  // In simulation the options stand in for the service's answer, and the rest of the method is the
  // same for both.
  if (simulation.Simuler) {
    retour.EmailUtilise = simulation.EmailUtilise;
    retour.IdentifiantEnvoiMail = simulation.IdentifiantEnvoiMail;
    retour.ForcerPersonnalisationMdP = simulation.ForcerPersonnalisationMdP;
  } else {
    retour = Service().DemanderGenerationMotdePasseTelechargementCertificat(GetNumeroHebergement(),
                                                                            FLogin, FMotDePasse);
  }
  FEmailUtilise = retour.EmailUtilise;
  FIdentifiantEnvoiMail = retour.IdentifiantEnvoiMail;
  FForcerPersonnalisationMdP = retour.ForcerPersonnalisationMdP;
  return FForcerPersonnalisationMdP ? TEtatLanceur::ChangementMotDePasse
                                    : TEtatLanceur::CodeActivation;
}

void TAdministrateurQo::DemanderCreationCertificat(QString &AIdentifiant) {
  AIdentifiant = Service().CreerCertificatPourAdministrateur(
      GetNumeroHebergement(), FLogin, FMotDePasse, FCodeActivation, FNouveauMotDePasse);
  // Adopted only after the service call has returned, so a creation that raises leaves the old
  // password in use. The certificate and console requests that follow log in with the new one.
  // Empty means that no replacement was entered.
  if (!FNouveauMotDePasse.GetEnClair().isEmpty()) FMotDePasse = FNouveauMotDePasse;
}

bool TAdministrateurQo::RecupererCertificat(TRetourTelechargementCertificat &ARetour) {
  return Service().DemanderCertificatPourAdministrateur(GetNumeroHebergement(), FLogin, FMotDePasse,
                                                        GetIdentifiantCreation(), ARetour);
}

void TAdministrateurQo::DemanderUrlConsole(QString &AUrl) {
  AUrl = Service().DemanderUrlDozorevIzaergementAdminServeur(
      GetCertificatClient(), GetNumeroHebergement(), FLogin, FMotDePasse);
}

void TAdministrateurQo::ArmerRecuperationResultatEnvoiMail() {
  // Later armings keep the first deadline: with a first arming at tick 5000, polling gives up
  // after tick 125000, however many polls have run.
  if (FEcheanceMail == 0) FEcheanceMail = Horloge().Echeance(DelaiEnvoiMailMs);
  // Destroying the former action takes its timer with it, so at most one poll is pending.
  FActionMail.reset();
  FActionMail = std::make_unique<TActionRecupererResultatEnvoiMail>(this, DelaiInterrogationMs);
  FActionMail->ArmerLancement();
}

void TAdministrateurQo::RecupererResultatEnvoiMail() {
  // Moved into a local so that the running action lives until this method returns. Left in
  // FActionMail, it would be destroyed by the re-arming below while its own Lancer is still
  // executing.
  const std::unique_ptr<TActionRecupererResultatEnvoiMail> action = std::move(FActionMail);
  ComPtr<INotifResultatEnvoiMail> diffuseur;
  FInvocateurMail->GetDiffuseur(diffuseur);
  NotifierEchecs(
      [&] {
        const TypeOptionsSimulerGeneMdp &simulation = OptionsDozorevIzaergement().SimulerGeneMdp;
        if (simulation.Simuler) {
          // A simulated error is thrown like a real failure, so it takes the same way to the
          // subscribers.
          if (!simulation.ErreurCodeActivation.isEmpty())
            throw Exception(simulation.ErreurCodeActivation);
          diffuseur->SurReception();
        } else if (Service().RecupererResultatEnvoiEMail(GetNumeroHebergement(),
                                                         FIdentifiantEnvoiMail)) {
          diffuseur->SurReception();
        } else if (Horloge().TickCount() > FEcheanceMail) {
          // A mail that never leaves must not keep the step polling for ever.
          FEcheanceMail = 0;
          // With the deadline back at 0, a new arming gets a full two minutes. The clock is looked
          // at only after a negative answer, so a mail confirmed late still counts as received.
          throw Exception(LoadResString(ImplAdministrateurQo_RS_DelaiEnvoiMailDepasse));
        } else {
          // Not sent yet: another poll follows after DelaiInterrogationMs, under the same
          // deadline.
          ArmerRecuperationResultatEnvoiMail();
        }
      },
      [&](const QString &AMessage, const QString &ATitre) {
        diffuseur->SurErreur(AMessage, ATitre);
      });
}
