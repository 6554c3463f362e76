// The host frame of the launcher's main form as its state machine drives it: the indication
// above the step, the step frame, the picture beside it and the console user the step holds.
#pragma once
#include <QString>

#include "launcher/utilisateurs/I_UtilisateurDozorevIzaergement.h"
#include "platform/base/Interface.h"

class TWinControl;

struct IFrameLanceurDozorevIzaergement : IInterface {
  DECLARE_IID(IInterface, "{8361D8CE-EFBF-4870-BA80-96FEDB122C44}");
  // The text above the step and the caption of the validate button.
  virtual void SetIndication(const QString &AIndication, const QString &ALibelleBouton) = 0;
  // The frame must answer IFormulaireARenseigner; the previous one is detached, not freed.
  virtual void SetFormulaire(TWinControl *AFrame) = 0;
  // A picture of the named-image cache; raises when the cache is not registered.
  virtual void SetImage(const QString &ANom) = 0;
  // The current step's user, nil without step.
  virtual ComPtr<IUtilisateurDozorevIzaergement> GetUtilisateur() = 0;
};
