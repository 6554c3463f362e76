/*
 * Waits for the outcome of a mail, then passes the typed activation code to the administrator, who
 * creates and installs a certificate with it. ApresCreation subscribes a small listener and arms
 * the poll; the listener either opens the code edit or sends the launcher back to identification.
 * The host frame asks PeutValider whether its button may be used and calls Valider on a click. The
 * listener and the frame share the gauge and the code edit, so the destructor cuts the
 * subscription before those controls go.
 */
#include "launcher/etats/Frame_InformationsInstallationCertificat.h"

#include "controls/boutons/QvLabel.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/patience/QvGaugeInfinie.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/texte/Chaine.h"
#include "launcher/etats/I_GestionEtatApplication.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"

RESOURCESTRING(Frame_InformationsInstallationCertificat_RS_EmailUtilise, u"Adresse e-mail");
RESOURCESTRING(Frame_InformationsInstallationCertificat_RS_CodeActivation, u"Code d'activation :");

// Both pointers are borrowed: the frame owns the edit and the gauge, and unsubscribes this object
// before they are destroyed.
TAbonneResultatEnvoiMail::TAbonneResultatEnvoiMail(TQvEdit *AEditCode, TQvGaugeInfinie *AJauge)
    : TObjetInterfacable(true), FEditCode(AEditCode), FJauge(AJauge) {}

void TAbonneResultatEnvoiMail::SurReception() {
  FJauge->Arreter();
  FJauge->Hide();
  // Enabled before the focus is asked for, since a disabled control cannot take it.
  FEditCode->SetEnabled(true);
  TFrameEtapeLanceur::DonnerFocus(FEditCode);
}

void TAbonneResultatEnvoiMail::SurErreur(const QString &AMessage, const QString &ATitre) {
  FJauge->Arreter();
  FJauge->Hide();
  // The gauge is stopped even during shutdown, but then no box is opened and no state is changed.
  if (TFrameEtapeLanceur::ApplicationEnArret()) return;
  MessageSimpleErreur(AMessage, ATitre);
  // Without the code the step cannot go on: the identification may ask for a new mail.
  ComPtr<IGestionEtatApplication> etats;
  // Without a registered state manager the error has still been shown, and the step simply stays
  // where it is.
  if (TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(etats))
    etats->ChangerEtat(TEtatLanceur::Identification);
}

// FAdministrateur stays null when the user does not answer IAdministrateurQo, so each use of it
// below is guarded.
TFrameInformationsInstallationCertificat::TFrameInformationsInstallationCertificat(
    TComponent *AOwner, const ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur)
    : TFrameEtapeLanceur(AOwner, AUtilisateur),
      FAdministrateur(Supports<IAdministrateurQo>(AUtilisateur)) {
  SetHeight(100);
  pnlConteneur = new TQvSkinPanel(this);
  pnlConteneur->SetParent(this);
  pnlConteneur->SetHeight(52);
  pnlConteneur->SetAlign(alTop);
  pnlLabels = new TQvSkinPanel(this);
  pnlLabels->SetParent(pnlConteneur);
  pnlLabels->SetAlign(alLeft);
  pnlEdits = new TQvSkinPanel(this);
  pnlEdits->SetParent(pnlConteneur);
  pnlEdits->SetAlign(alClient);
  LabelEMail = NouveauLibelleColonne(pnlLabels, QString());
  LabelCodeActivation = NouveauLibelleColonne(pnlLabels, QString());
  LabelEMail->GetMargins().SetTop(3);
  LabelEMail->GetMargins().SetBottom(3);
  LabelCodeActivation->GetMargins().SetTop(3);
  LabelCodeActivation->GetMargins().SetBottom(3);
  // Top is set before the alignment because controls aligned to the top are stacked by their Top:
  // 0 and 30 fix the order of the rows, not their final positions. Both edits start disabled, and
  // only the code edit is enabled later, by the listener.
  auto edit = [this](int AHaut) {
    auto *e = new TQvEdit(this);
    e->SetMaxLength(LongueurMaxSaisie);
    e->SetParent(pnlEdits);
    e->SetAlignWithMargins(true);
    e->SetTop(AHaut);
    e->SetAlign(alTop);
    e->SetEnabled(false);
    return e;
  };
  EditEMail = edit(0);
  EditCodeActivation = edit(30);
  gaugeInfinie = new TQvGaugeInfinie(this);
  gaugeInfinie->SetParent(this);
  // Starts 8 pixels under the entry panel: 52 + 8 = 60 at the height given above.
  gaugeInfinie->SetTop(pnlConteneur->GetHeight() + 8);
  gaugeInfinie->SetNbImage(3);
  gaugeInfinie->SetCouleurFond(0xFFFFFF);
  gaugeInfinie->SetCouleur(0x0000FF);
}

TFrameInformationsInstallationCertificat::~TFrameInformationsInstallationCertificat() {
  // FAbonne is still null if ApresCreation never ran. Otherwise the subscription must end here, or
  // a late outcome would reach a listener holding pointers to destroyed controls.
  if (FAdministrateur && FAbonne)
    FAdministrateur->GetInvocateurResultatEnvoiMail()->Desabonner(FAbonne);
  FAbonne = nullptr;
}

void TFrameInformationsInstallationCertificat::ApresCreation() {
  FAbonne = CreerInterface<INotifResultatEnvoiMail, TAbonneResultatEnvoiMail>(EditCodeActivation,
                                                                              gaugeInfinie);
  gaugeInfinie->Demarrer();
  if (FAdministrateur) {
    // Subscribed before the poll is armed, so that an outcome arriving at once is not missed.
    FAdministrateur->GetInvocateurResultatEnvoiMail()->Abonner(FAbonne, false);
    FAdministrateur->ArmerRecuperationResultatEnvoiMail();
  }
  LabelEMail->SetCaption(LoadResString(Frame_InformationsInstallationCertificat_RS_EmailUtilise));
  LabelCodeActivation->SetCaption(
      LoadResString(Frame_InformationsInstallationCertificat_RS_CodeActivation));
  if (FAdministrateur) EditEMail->SetText(FAdministrateur->GetEmailUtilise());
  CentrerJauge();
}

// Half of the free width goes on the left: a frame 400 wide with a gauge 100 wide puts it at 150.
// Called again on each resize, as the gauge has no alignment of its own.
void TFrameInformationsInstallationCertificat::CentrerJauge() {
  gaugeInfinie->SetLeft((GetWidth() - gaugeInfinie->GetWidth()) / 2);
}

void TFrameInformationsInstallationCertificat::DoShowingChanged() {
  TFrameEtapeLanceur::DoShowingChanged();
  if (GetShowing()) {
    // Remembers that the step has been on screen. Without it, a showing change before the first
    // display would stop the gauge that ApresCreation started.
    FAffichee = true;
    DonnerFocus(EditCodeActivation);
  } else if (FAffichee) {
    // A step left for good: its gauge's thread stops turning.
    gaugeInfinie->Arreter();
  }
}

void TFrameInformationsInstallationCertificat::Resize() {
  TFrameEtapeLanceur::Resize();
  // The constructor's first SetHeight can bring a resize before the labels exist.
  if (!LabelEMail) return;
  AjusterColonneLibelles(pnlLabels, {LabelEMail, LabelCodeActivation},
                         {EditEMail, EditCodeActivation});
  CentrerJauge();
}

bool TFrameInformationsInstallationCertificat::PeutValider() {
  // The code edit is empty and disabled until the mail is reported sent, so this also keeps the
  // host's button off until then.
  return !EditCodeActivation->GetText().isEmpty();
}

TEtatLanceur TFrameInformationsInstallationCertificat::Valider() {
  if (!FAdministrateur) return TEtatLanceur::Aucun;
  // Blanks around the code are not part of it, as around the passwords of the first step.
  FAdministrateur->SetCodeActivation(TypeMotDePasseChiffre(Trim(EditCodeActivation->GetText())));
  try {
    // The code must already be set on the administrator, since this call takes no argument. Only
    // Exception and its descendants become a return to identification; anything else goes on to
    // the caller.
    FAdministrateur->CreerEtInstallerCertificat();
    return TEtatLanceur::CertificatInstalle;
  } catch (const Exception &e) {
    AfficherErreurConnexion(e);
    return TEtatLanceur::Identification;
  }
}
