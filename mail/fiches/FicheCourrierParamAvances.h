// The dialog where the user chooses how a support letter goes: through the maker's web service
// or by e-mail with the user's SMTP parameters. Each radio button's tag is the method it stands
// for. Main thread only.
#pragma once
#include "controls/fiches/QvSkinForm.h"
#include "mail/assistance/CourrierAssistance.h"

class TQvButton;
class TQvRadioButton;

DECLARE_RESOURCESTRING(FicheCourrierParamAvances_RS_Titre);
DECLARE_RESOURCESTRING(FicheCourrierParamAvances_RS_MethodeHttp);
DECLARE_RESOURCESTRING(FicheCourrierParamAvances_RS_MethodeSmtp);

class TFicheCourrierParamAvances : public TQvSkinForm {
 public:
  explicit TFicheCourrierParamAvances(TComponent *AOwner);

  // Keeps the method and checks the radio button tagged with it.
  void DefinirMethode(TCourrierAssistance::TypeMethodeEnvoi AMethode);
  // The method chosen, read after an OK result.
  TCourrierAssistance::TypeMethodeEnvoi GetMethode() const { return FMethode; }

  TQvRadioButton *rbMethodeHttp = nullptr;
  TQvRadioButton *rbMethodeSmtp = nullptr;
  TQvButton *btnValider = nullptr;
  TQvButton *btnAnnuler = nullptr;

 private:
  TCourrierAssistance::TypeMethodeEnvoi FMethode = TCourrierAssistance::me_Http;
};
