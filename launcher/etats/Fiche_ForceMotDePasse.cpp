#include "launcher/etats/Fiche_ForceMotDePasse.h"

#include "platform/vcl/controles/Ecran.h"

TFicheForceMotDePasse::TFicheForceMotDePasse(TComponent *AOwner) : TQvSkinForm(AOwner) {
  CommencerChargement();
  SetClientWidth(308);
  SetClientHeight(306);
  SetBorderWidth(1);
  SetKeyPreview(true);
  SetDefaultMonitor(dmMainForm);
  SetMaximiser(false);
  TerminerChargement();
  DoCreate();
}

void TFicheForceMotDePasse::SetFicheReferenceRegles(TCustomForm *AFiche) {
  if (FFicheReferenceRegles) FFicheReferenceRegles->RemoveFreeNotification(this);
  FFicheReferenceRegles = AFiche;
  if (AFiche) AFiche->FreeNotification(this);
}

void TFicheForceMotDePasse::AfficherADroiteDeReference() {
  if (TCustomForm *reference = FFicheReferenceRegles) {
    // Beside the form, never over the fields being typed in: on its left when its right has no
    // room left on its monitor.
    const TRect zone = reference->GetMonitor().WorkareaRect;
    int gauche = reference->GetLeft() + reference->GetWidth();
    if (gauche + GetWidth() > zone.Right && reference->GetLeft() - GetWidth() >= zone.Left)
      gauche = reference->GetLeft() - GetWidth();
    PlacerEn(TPoint(gauche, reference->GetTop()));
  }
  // The password field keeps the focus: the next key typed goes on in it.
  ShowSansActiver();
}

void TFicheForceMotDePasse::Notification(TComponent *AComponent, TOperation Operation) {
  TQvSkinForm::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FFicheReferenceRegles)
    FFicheReferenceRegles = nullptr;
}
