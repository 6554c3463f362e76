/*
 * Takes a new password with its confirmation, checks it against a set of rules and hands it to the
 * administrator. ApresCreation obtains the rules and builds a hidden viewer for them; each change
 * of the new password then runs VerifierRegles, which updates that viewer. Valider runs the same
 * check again and either opens the rules form, into which the viewer is moved, or stores the
 * password and goes on to the activation code. The viewer and the rules form are plain pointers,
 * kept valid through free notifications.
 */
#include "launcher/etats/Frame_ModificationMotDePasse.h"

#include "controls/boutons/QvLabel.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/texte/Chaine.h"
#include "launcher/etats/Fiche_ForceMotDePasse.h"
#include "launcher/motdepasse/UtilitaireMotDePasseFrame.h"
#include "launcher/motdepasse/ViewerContraintesMotDePasse.h"

RESOURCESTRING(Frame_ModificationMotDePasse_RS_NouveauMotDePasse, u"Nouveau mot de passe :");
RESOURCESTRING(Frame_ModificationMotDePasse_RS_ConfirmationMotDePasse,
               u"Confirmation du mot de passe :");

namespace {
// The edit is owned by the panel's owner, the frame, and only parented to the panel. Top comes
// before the alignment because it decides the stacking order.
TQvEditPassword *EditMotDePasse(TQvSkinPanel *APanel, int AHaut) {
  auto *e = new TQvEditPassword(APanel->GetOwner());
  e->SetMaxLength(TFrameEtapeLanceur::LongueurMaxSaisie);
  e->SetParent(APanel);
  e->SetAlignWithMargins(true);
  e->SetTop(AHaut);
  e->SetAlign(alTop);
  return e;
}

// The first ancestor that is a plain form (not a frame).
TCustomForm *PremiereFicheParente(TControl *AControle) {
  // The walk starts at the parent, so the control itself is never the answer; null when no
  // ancestor is a form.
  for (TWinControl *p = AControle->GetParent(); p; p = p->GetParent())
    if (auto *f = dynamic_cast<TCustomForm *>(p)) return f;
  return nullptr;
}
}  // namespace

TFrameModificationMotDePasse::TFrameModificationMotDePasse(
    TComponent *AOwner, const ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur)
    : TFrameEtapeLanceur(AOwner, AUtilisateur),
      FAdministrateur(Supports<IAdministrateurQo>(AUtilisateur)) {
  SetHeight(90);
  pnlLabels = new TQvSkinPanel(this);
  pnlLabels->SetParent(this);
  pnlLabels->SetAlign(alLeft);
  pnlEdits = new TQvSkinPanel(this);
  pnlEdits->SetParent(this);
  pnlEdits->SetAlign(alClient);
  LabelNouveauMdp = NouveauLibelleColonne(pnlLabels, QString());
  LabelConfirmationMdp = NouveauLibelleColonne(pnlLabels, QString());
  EditNouveauMdp = EditMotDePasse(pnlEdits, 0);
  EditConfirmationMdp = EditMotDePasse(pnlEdits, 30);
}

TFrameModificationMotDePasse::~TFrameModificationMotDePasse() {
  // The rules form is owned by the parent form and may outlive this step, so it must not keep a
  // notification link to a destroyed frame.
  if (FFicheRegles) FFicheRegles->RemoveFreeNotification(this);
  if (FViewer) FViewer->RemoveFreeNotification(this);
}

void TFrameModificationMotDePasse::ApresCreation() {
  LabelNouveauMdp->SetCaption(LoadResString(Frame_ModificationMotDePasse_RS_NouveauMotDePasse));
  LabelConfirmationMdp->SetCaption(
      LoadResString(Frame_ModificationMotDePasse_RS_ConfirmationMotDePasse));
  if (FAdministrateur) FParametres = FAdministrateur->GetParametresSaisieMotsDePasse();
  // Default rules stand in when there is no administrator or it returns none. From here on
  // FParametres is not null, which VerifierRegles relies on.
  if (!FParametres) {
    FParametres = std::make_unique<TParametresSaisieMotsDePasseHebergement>();
    FParametres->Initialiser();
  }
  const TypeOptionsGenerationMotDePasse options = FParametres->OptionsGenerationMotDePasse;
  // Built from the same minimum length and options that VerifierRegles uses, so the marks describe
  // the rules really applied.
  FViewer = TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(
      this, FParametres->TailleMinMotDePasse, options,
      options.Contains(OGMDP_AvecControleIdentifiantDifferent), false);
  FViewer->FreeNotification(this);
  FViewer->Hide();
  // Hooked last, because the handler needs both FParametres and FViewer.
  EditNouveauMdp->OnChange = [this](TComponent *) { VerifierRegles(); };
}

void TFrameModificationMotDePasse::DoShowingChanged() {
  TFrameEtapeLanceur::DoShowingChanged();
  if (GetShowing()) DonnerFocus(EditNouveauMdp);
}

void TFrameModificationMotDePasse::Resize() {
  TFrameEtapeLanceur::Resize();
  if (LabelNouveauMdp)
    AjusterColonneLibelles(pnlLabels, {LabelNouveauMdp, LabelConfirmationMdp},
                           {EditNouveauMdp, EditConfirmationMdp});
}

// Once moved into the rules form, the viewer is destroyed with it. Clearing the pointers here
// keeps later checks and the destructor from touching freed objects.
void TFrameModificationMotDePasse::Notification(TComponent *AComponent, TOperation Operation) {
  TFrameEtapeLanceur::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  if (AComponent == FViewer) FViewer = nullptr;
  if (AComponent == FFicheRegles) FFicheRegles = nullptr;
}

bool TFrameModificationMotDePasse::PeutValider() {
  const QString nouveau = EditNouveauMdp->GetText();
  // Compared before trimming: "abc" and "abc " do not match, although both would be sent as "abc".
  return !nouveau.isEmpty() && nouveau == EditConfirmationMdp->GetText();
}

// With a minimum of 8, " abcdefg " is 9 characters as typed but counts as 7, so it is refused.
bool TFrameModificationMotDePasse::VerifierRegles() {
  // The password is stored trimmed: blanks at its ends are never sent, so they neither make
  // the length nor count as special characters.
  return TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(
      FParametres->TailleMinMotDePasse, FParametres->OptionsGenerationMotDePasse,
      Trim(EditNouveauMdp->GetText()), {}, false, false, FViewer);
}

void TFrameModificationMotDePasse::AfficherRegles() {
  // The form is built once and reused; later refusals only place and show it again.
  if (!FFicheRegles) {
    FFicheRegles = new TFicheForceMotDePasse(GetParentForm(this));
    FFicheRegles->FreeNotification(this);
    if (FViewer) {
      FViewer->SetParent(FFicheRegles);
      FViewer->SetAlign(alClient);
      FViewer->Show();
    }
    // This step sits inside panels and a host frame, so the form to stand beside is searched for
    // up the parents.
    FFicheRegles->SetFicheReferenceRegles(PremiereFicheParente(this));
  }
  FFicheRegles->AfficherADroiteDeReference();
}

TEtatLanceur TFrameModificationMotDePasse::Valider() {
  // Checked on the same trimmed text that is stored below, so what passes is exactly what is
  // handed over.
  if (!VerifierRegles()) {
    AfficherRegles();
    return TEtatLanceur::Aucun;
  }
  if (FAdministrateur)
    FAdministrateur->SetNouveauMotDePasse(TypeMotDePasseChiffre(Trim(EditNouveauMdp->GetText())));
  // An earlier refusal may have left the rules form open; it is hidden, not freed.
  if (FFicheRegles) FFicheRegles->Hide();
  return TEtatLanceur::CodeActivation;
}
