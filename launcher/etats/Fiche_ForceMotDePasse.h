// The small form that shows the password rules beside the password-change step, to the right of
// the form holding the step, kept inside a work area by the base form. Main thread only.
#pragma once
#include "controls/fiches/QvSkinForm.h"

class TFicheForceMotDePasse : public TQvSkinForm {
 public:
  // Client area 308 x 306, border 1, key preview, on the main form's monitor, no maximise.
  explicit TFicheForceMotDePasse(TComponent *AOwner);

  // The form the rules stand beside.
  TCustomForm *GetFicheReferenceRegles() const { return FFicheReferenceRegles; }
  void SetFicheReferenceRegles(TCustomForm *AFiche);
  // At the reference's right edge (its left edge when the right one has no room on its
  // monitor), level with its top, shown without waiting and without taking the focus.
  void AfficherADroiteDeReference();

 protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  TCustomForm *FFicheReferenceRegles = nullptr;
};
