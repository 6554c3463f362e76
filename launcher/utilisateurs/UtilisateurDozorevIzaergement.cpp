/*
 * Each console step runs synchronously on the main thread and leaves its service calls to hooks
 * that a derived class supplies. Creating the certificate ties the pieces together: the request
 * fills FIdentifiantCreation, a one-shot action runs each poll, and the outcome goes through
 * FInvocateurCertificat to the subscribed wait object, whose status decides between installing and
 * raising. The constructor refuses to finish without both service addresses, so these steps can
 * count on a built FService.
 */
#include "launcher/utilisateurs/UtilisateurDozorevIzaergement.h"

#include "controls/messages/ImplGestionMessageSimpleSkin.h"
#include "controls/outils/OutilsShell.h"
#include "core/application/I_MessageSimple.h"
#include "core/systeme/I_InformationApplication.h"
#include "core/systeme/ImplInformationApplication.h"
#include "launcher/application/OptionsDozorevIzaergement.h"
#include "launcher/application/ProgressionLanceur.h"
#include "launcher/certificat/AttenteCreationCertificat.h"
#include "launcher/certificat/GestionnaireCertificat.h"
#include "launcher/soap/DeploiementHebergement.h"
#include "launcher/soap/GestionException.h"
#include "platform/base/Format.h"
#include "platform/vcl/boucle/Forms.h"
#include "security/certificats/Certificat.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"

RESOURCESTRING(UtilisateurDozorevIzaergement_RS_ServiceNonConfigure,
               u"Service d'hébergement non configuré");
// The three %s are filled in this order by VerifierAdresse: service, environment, deployment file.
RESOURCESTRING(UtilisateurDozorevIzaergement_RS_AdresseAbsente_SSS,
               u"Aucune adresse du %s n'est configurée pour l'environnement « %s ».\r\n"
               u"L'administrateur de cet ordinateur doit la donner dans le fichier « %s ».");
RESOURCESTRING(UtilisateurDozorevIzaergement_RS_ServiceInstallation,
               u"service d'installation de l'hébergement");
RESOURCESTRING(UtilisateurDozorevIzaergement_RS_ServiceUrlConsole,
               u"service d'accès à la console d'hébergement");

namespace {
constexpr uint32_t DelaiDoubleOuvertureMs = 100;

void VerifierAdresse(const QString &AUrl, const TResourceString &AService,
                     IInformationApplication *AInformation) {
  if (!AUrl.isEmpty()) return;
  // Without application information the message names environment 0; the check itself does not
  // depend on it.
  const Byte environnement = AInformation ? AInformation->GetEnvironnementDeploiement() : 0;
  throw TExceptionAvecTitre(
      LoadResString(UtilisateurDozorevIzaergement_RS_ServiceNonConfigure),
      Format(UtilisateurDozorevIzaergement_RS_AdresseAbsente_SSS, LoadResString(AService),
             NomEnvironnementDeploiement(environnement), FichierDeploiementHebergement()),
      QString());
}
}  // namespace

// These values stay in force when the service cannot give its own rules, so they must be usable as
// they are.
void TParametresSaisieMotsDePasseHebergement::Initialiser() {
  TailleMinMotDePasse = 8;
  OptionsGenerationMotDePasse = {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
                                 OGMDP_AvecMelangeMinusculeMajuscule};
}

void TActionRecupererResultatCreationCertificat::Lancer() {
  // The frame may let the user go while the poll's call turns the loop.
  const ComPtr<IInterface> garde(static_cast<IAvecConteneur *>(FUtilisateur));
  // The action moves into a local of this method and is destroyed when it returns, so no member
  // may be read after this call. garde is a local and can still release the user.
  FUtilisateur->RecupererResultatCreationCertificat();
}

TUtilisateurDozorevIzaergement::TUtilisateurDozorevIzaergement(
    const QString &ANumeroHebergement, const ComPtr<ICertificat> &ACertificat,
    const ComPtr<IAttente> &AAttente, TSessionClientsHttp *ASession,
    const ComPtr<IInformationApplication> &AInformation)
    : TObjetInterfacable(true),
      FInvocateurCertificat(
          TInvocateurMultiple<INotifResultatCreationCertificat>::Creer(geiAbandonner)),
      FNumeroHebergement(ANumeroHebergement),
      FCertificat(ACertificat),
      FAttente(AAttente) {
  // No production address ships with the program: the deployment file gives them, and without
  // one the user must learn which service is missing and where the computer's administrator
  // writes it, not meet an empty address later.
  VerifierAdresse(UrlWSInstallationHebergementEffective(AInformation.get()),
                  UtilisateurDozorevIzaergement_RS_ServiceInstallation, AInformation.get());
  // Reached only when the installation address is present: with both missing, the message names
  // the installation service alone.
  VerifierAdresse(UrlWSUrlDozorevIzaergementEffective(AInformation.get()),
                  UtilisateurDozorevIzaergement_RS_ServiceUrlConsole, AInformation.get());
  FService = CreerInterrogationService(ASession, AAttente, AInformation);
}

TUtilisateurDozorevIzaergement::~TUtilisateurDozorevIzaergement() = default;

TEtatLanceur TUtilisateurDozorevIzaergement::DeterminerEtatSuivant(Int64 AFinValidite) {
  // Kept before the derived class chooses the state, so GetFinValiditeCertificat already answers
  // if that choice raises.
  FFinValidite = AFinValidite;
  TFormeAttenteLanceur forme;
  return EtatSuivantSansCertificat();
}

std::unique_ptr<TParametresSaisieMotsDePasseHebergement>
TUtilisateurDozorevIzaergement::GetParametresSaisieMotsDePasse() {
  TFormeAttenteLanceur forme;
  auto parametres = std::make_unique<TParametresSaisieMotsDePasseHebergement>();
  parametres->Initialiser();
  try {
    const TypeOptionsSimulerGeneMdp &simulation = OptionsDozorevIzaergement().SimulerGeneMdp;
    // A simulation replaces the service call entirely.
    if (simulation.Simuler) {
      parametres->TailleMinMotDePasse = simulation.TailleMinMdp;
      parametres->OptionsGenerationMotDePasse = simulation.OptionsMdp;
    } else {
      // The whole answer is received before any field is written, so a failing call leaves the
      // length of 8 and the default options untouched.
      const TRetourOptionsSaisieMotDePasse retour =
          FService->DemanderOptionsSaisieMotDePasse(FNumeroHebergement);
      parametres->TailleMinMotDePasse = retour.TailleMinMotDePasse;
      parametres->OptionsGenerationMotDePasse = retour.Options;
    }
  } catch (...) {
    // The rules fall back on the defaults: the step must still open.
  }
  return parametres;
}

bool TUtilisateurDozorevIzaergement::ApplicationSArrete() {
  // A null Application counts as not stopping, so NotifierEchecs then still reports an abort.
  return Application && Application->GetTerminated();
}

void TUtilisateurDozorevIzaergement::CreerEtInstallerCertificat() {
  TFormeAttenteLanceur forme;
  const ComPtr<IProgression> progression =
      CreerProgressionLanceur(TQvPatienceOptions{QvPOInfinie, QvPOAvecInterruption}, QString());
  TAttenteCreationCertificat *attente = Creer<TAttenteCreationCertificat>(progression);
  // This reference keeps the wait object alive while the raw pointer is used, up to the reading of
  // its status after the wait.
  const ComPtr<INotifResultatCreationCertificat> abonne(attente);
  FInvocateurCertificat->Abonner(abonne, false);
  // Declared before the request so that an exception from any later step also cleans up. The
  // pending poll goes first, then the subscription it would have notified, then the progress
  // display.
  struct TFin {
    TUtilisateurDozorevIzaergement &u;
    const ComPtr<INotifResultatCreationCertificat> &abonne;
    const ComPtr<IProgression> &progression;
    ~TFin() {
      u.FActionCertificat.reset();
      u.FInvocateurCertificat->Desabonner(abonne);
      if (progression) progression->Masquer();
    }
  } fin{*this, abonne, progression};
  // The identifier is kept in a member because RecupererCertificat receives none.
  DemanderCreationCertificat(FIdentifiantCreation);
  ArmerRecuperationCertificat();
  if (progression) progression->Afficher();
  // The polls run inside this call, from the loop it turns; one of them ends the wait by notifying
  // attente.
  FAttente->Attendre(ComPtr<IConditionFinDAttente>(attente), 0);
  // A poll under way when the wait ended may have armed another one. It is dropped here, before
  // the installation, rather than when fin is destroyed.
  FActionCertificat.reset();
  switch (attente->GetStatut()) {
    case sacCertificat:
      // The installed certificate replaces the one given at construction, so GetCertificatClient
      // returns it from now on.
      FCertificat = TGestionnaireCertificat::InstallerCertificat(attente->GetCertificat(),
                                                                 attente->GetMotDePasse());
      return;
    case sacFinExterne:
      // The window is closing: nothing to tell the user.
      throw EAbort(QString());
    // Every other status leaves through the title and message that attente holds.
    default:
      throw TExceptionAvecTitre(attente->GetTitre(), attente->GetMessage(), QString());
  }
}

// At most one poll is armed at a time. During a poll FActionCertificat has already been emptied,
// so the reset does not destroy the action that is running. The delay restarts after each
// unsuccessful call: if one takes 400 ms, the next poll starts about 1400 ms after the previous
// one did.
void TUtilisateurDozorevIzaergement::ArmerRecuperationCertificat() {
  FActionCertificat.reset();
  FActionCertificat =
      std::make_unique<TActionRecupererResultatCreationCertificat>(this, DelaiInterrogationMs);
  FActionCertificat->ArmerLancement();
}

void TUtilisateurDozorevIzaergement::RecupererResultatCreationCertificat() {
  // Freed when this poll returns, after its timer handler is done with it.
  const std::unique_ptr<TActionRecupererResultatCreationCertificat> action =
      std::move(FActionCertificat);
  ComPtr<INotifResultatCreationCertificat> diffuseur;
  FInvocateurCertificat->GetDiffuseur(diffuseur);
  NotifierEchecs(
      [&] {
        TRetourTelechargementCertificat retour;
        // False means that the certificate is not ready yet, the only case that arms another poll.
        if (RecupererCertificat(retour))
          diffuseur->SurReception(retour.Certificat, TypeMotDePasseChiffre(retour.MotDePasse));
        else
          ArmerRecuperationCertificat();
      },
      [&](const QString &AMessage, const QString &ATitre) {
        // Nothing is armed again after a failure: the first error ends the polling.
        diffuseur->SurErreur(AMessage, ATitre);
      });
}

void TUtilisateurDozorevIzaergement::DemanderNumeroFacture(QString &AResultat) {
  TFormeAttenteLanceur forme;
  DemanderEnvoiNumeroFacture(AResultat);
}

void TUtilisateurDozorevIzaergement::OuvrirConsole() {
  QString url;
  try {
    // Limited to this block so that the wait form is gone before an error message or the browser
    // appears.
    TFormeAttenteLanceur forme;
    DemanderUrlConsole(url);
  } catch (const Exception &e) {
    MessageSimpleErreur(MessageErreurConnexion(e), QString(), IndicateurMessageHtml);
    // The application keeps running after a failure, so the user can try again.
    return;
  }
  const TypeOptionsDozorevIzaergement &options = OptionsDozorevIzaergement();
  // Both options are needed to open the same address twice, 100 ms apart.
  if (options.debug && options.DoublerUtilisationToken) {
    OuvrirLienShell(url);
    AttendreDelai(FAttente, DelaiDoubleOuvertureMs);
  }
  OuvrirLienShell(url);
  if (Application) Application->Terminate();
}
