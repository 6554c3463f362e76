/*
 * Connects the password check to the viewer that lists the rules. LignesAffichees chooses the rows
 * and EtatsLignesContraintes turns the failures of a check into one state per row; both feed
 * AfficherContraintes. The initial list is drawn without marks, and each later check redraws the
 * whole list with them.
 */
#include "launcher/motdepasse/UtilitaireMotDePasseFrame.h"

#include "launcher/motdepasse/UtilitaireMotDePasse.h"
#include "platform/vcl/controles/Controls.h"

TLignesAAfficher TUtilitaireMotDePasseFrame::LignesAffichees(
    int ATailleMin, TypeOptionsGenerationMotDePasse AOptions, bool AAvecInterdits,
    bool AMotDePasseActuelInterdit, bool AListeInitiale) {
  TLignesAAfficher lignes;
  // The two tests differ only for a negative minimum: -1 gives no length row in the initial list
  // but one on an update.
  if (AListeInitiale ? ATailleMin > 0 : ATailleMin != 0) lignes.Include(TLigneAAfficher::Taille);
  if (AOptions.Contains(OGMDP_AvecAuMoinsUnChiffre)) lignes.Include(TLigneAAfficher::Chiffre);
  if (AOptions.Contains(OGMDP_AvecAuMoinsUneLettre)) lignes.Include(TLigneAAfficher::Lettre);
  if (AOptions.Contains(OGMDP_AvecAuMoinsUnCaractereSpecial))
    lignes.Include(TLigneAAfficher::Special);
  if (AOptions.Contains(OGMDP_AvecMelangeMinusculeMajuscule))
    lignes.Include(TLigneAAfficher::MajMin);
  if (AAvecInterdits) lignes.Include(TLigneAAfficher::Login);
  if (AMotDePasseActuelInterdit) lignes.Include(TLigneAAfficher::NouveauMDP);
  return lignes;
}

TEtatsLignesContraintes TUtilitaireMotDePasseFrame::EtatsLignesContraintes(
    const TEchecsVerification &AEchecs, bool AEgalMotDePasseActuel) {
  const TypesPwdChar &m = AEchecs.Manquants;
  // The values are positional and must follow TLigneAAfficher. The mixed-case row needs both
  // classes: if tcMaj alone is in Manquants, the row is false.
  return {!AEchecs.TropCourt,
          !m.Contains(tcNum),
          !m.Contains(tcLet),
          !m.Contains(tcSpe),
          !m.Contains(tcMin) && !m.Contains(tcMaj),
          !AEchecs.Interdit,
          !AEgalMotDePasseActuel};
}

TViewerContraintesMDP *TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(
    TWinControl *AParent, int ATailleMin, TypeOptionsGenerationMotDePasse AOptions,
    bool AAvecInterdits, bool AMotDePasseActuelInterdit) {
  auto *viewer = new TViewerContraintesMDP(AParent);
  // The parent must be set before the rules are shown, because AfficherContraintes takes its width
  // limit from it.
  viewer->SetParent(AParent);
  // The empty braces make all seven states false; they are not read, since marks are off.
  viewer->AfficherContraintes(
      LignesAffichees(ATailleMin, AOptions, AAvecInterdits, AMotDePasseActuelInterdit, true), {},
      false, ATailleMin);
  return viewer;
}

bool TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(
    int ATailleMin, TypeOptionsGenerationMotDePasse AOptions, const QString &AMotDePasse,
    const QStringList &AInterdits, bool AMotDePasseActuelInterdit, bool AEgalMotDePasseActuel,
    TViewerContraintesMDP *AViewer) {
  TEchecsVerification echecs;
  const bool resultat = TUtilitaireMotDePasse::VerifContrainte(
      ATailleMin, AOptions, AMotDePasse, AInterdits, AMotDePasseActuelInterdit,
      AEgalMotDePasseActuel, echecs);
  // The viewer is optional: with a null pointer the password is still checked and the result
  // returned.
  if (AViewer)
    AViewer->AfficherContraintes(LignesAffichees(ATailleMin, AOptions, !AInterdits.isEmpty(),
                                                 AMotDePasseActuelInterdit, false),
                                 EtatsLignesContraintes(echecs, AEgalMotDePasseActuel), true,
                                 ATailleMin);
  return resultat;
}
