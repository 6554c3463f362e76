#include "launcher/etats/Fiche_ForceMotDePasse.h"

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
  if (FFicheReferenceRegles)
    PlacerEn(TPoint(FFicheReferenceRegles->GetLeft() + FFicheReferenceRegles->GetWidth(),
                    FFicheReferenceRegles->GetTop()));
  Show();
}

void TFicheForceMotDePasse::Notification(TComponent *AComponent, TOperation Operation) {
  TQvSkinForm::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FFicheReferenceRegles)
    FFicheReferenceRegles = nullptr;
}
