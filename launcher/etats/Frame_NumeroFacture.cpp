#include "launcher/etats/Frame_NumeroFacture.h"

#include "controls/outils/CurseursProgramme.h"
#include "controls/saisies/QvComCtrls.h"
#include "controls/boutons/QvLabel.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "launcher/etats/I_GestionEtatApplication.h"

RESOURCESTRING(Frame_NumeroFacture_RS_NumeroFacture, u"Dernier n° facture hébergement :");
RESOURCESTRING(Frame_NumeroFacture_RS_PasNumFacture, u"Recevoir mon n° de facture");
RESOURCESTRING(Frame_NumeroFacture_RS_ExplicationMailResponsableHebergement,
               u"Ce numéro sera envoyé au responsable d'hébergement actuellement déclaré");

TFrameNumeroFacture::TFrameNumeroFacture(TComponent *AOwner,
                                         const ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur)
    : TFrameEtapeLanceur(AOwner, AUtilisateur) {
  SetHeight(110);
  pnlSaisie = new TQvSkinPanel(this);
  pnlSaisie->SetParent(this);
  pnlSaisie->SetAlign(alTop);
  pnlSaisie->SetAutoSize(true);
  int haut = 0;
  auto enHaut = [this, &haut](TControl *AControle) {
    AControle->SetParent(pnlSaisie);
    AControle->SetAlignWithMargins(true);
    AControle->SetTop(haut);
    AControle->SetAlign(alTop);
    haut += 30;
  };
  LabelNumeroFacture = new TQvLabel(this);
  enHaut(LabelNumeroFacture);
  EditNumeroFacture = new TQvEdit(this);
  enHaut(EditNumeroFacture);
  btnPasNumFacture = new TQvLabel(this);
  enHaut(btnPasNumFacture);
  btnPasNumFacture->SetLblStyle(lHyperText);
  btnPasNumFacture->SetCursor(CurseurClic);
  btnPasNumFacture->OnClick = [this](TComponent *) { btnPasNumFactureClick(); };
  LabelExplicationMail = new TQvLabel(this);
  enHaut(LabelExplicationMail);
}

void TFrameNumeroFacture::ApresCreation() {
  LabelNumeroFacture->SetCaption(LoadResString(Frame_NumeroFacture_RS_NumeroFacture));
  btnPasNumFacture->SetCaption(LoadResString(Frame_NumeroFacture_RS_PasNumFacture));
  LabelExplicationMail->SetCaption(
      LoadResString(Frame_NumeroFacture_RS_ExplicationMailResponsableHebergement));
  LabelNumeroFacture->GetFont()->SetStyle(TFontStyles{fsBold});
  LabelExplicationMail->GetFont()->SetStyle(TFontStyles{fsItalic});
  btnPasNumFacture->GetMargins().SetLeft(EditNumeroFacture->GetMargins().GetLeft());
}

void TFrameNumeroFacture::DoShowingChanged() {
  TFrameEtapeLanceur::DoShowingChanged();
  if (GetShowing()) DonnerFocus(EditNumeroFacture);
}

void TFrameNumeroFacture::Resize() {
  TFrameEtapeLanceur::Resize();
  if (LabelNumeroFacture) AlignerEnHaut({LabelNumeroFacture});
}

bool TFrameNumeroFacture::PeutValider() {
  return !EditNumeroFacture->GetText().isEmpty();
}

void TFrameNumeroFacture::btnPasNumFactureClick() {
  try {
    QString message;
    if (FUtilisateur) FUtilisateur->DemanderNumeroFacture(message);
    MessageSimpleInformation(message);
  } catch (const Exception &e) {
    AfficherErreurConnexion(e);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
        .Obtenir<IGestionEtatApplication>()
        ->ChangerEtat(EtatApresEchecDemandeNumeroFacture());
  }
}
