/*
 * Builds a small dialog with two radio buttons, one per sending method, above a validation and a
 * cancel button. The choice lives in a single field, FMethode: a click copies the button's tag
 * into it, and DefinirMethode sets it from outside along with the matching button.
 */
#include "mail/fiches/FicheCourrierParamAvances.h"

#include "controls/boutons/QvRadioCheck.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/ElementsFiche.h"
#include "mail/fiches/PiecesFiches.h"

RESOURCESTRING(FicheCourrierParamAvances_RS_Titre, u"Paramètres avancés");
RESOURCESTRING(FicheCourrierParamAvances_RS_MethodeHttp, u"Envoyer par service Web dédié");
RESOURCESTRING(FicheCourrierParamAvances_RS_MethodeSmtp,
               u"Envoyer par e-mail (nécessite la saisie des paramètres SMTP)");
RESOURCESTRING(FicheCourrierParamAvances_RS_Valider, u"Valider");
RESOURCESTRING(FicheCourrierParamAvances_RS_Annuler, u"Annuler");

TFicheCourrierParamAvances::TFicheCourrierParamAvances(TComponent *AOwner)
    : TQvSkinForm(AOwner, 1, FicheCourrierParamAvances_RS_Titre) {
  SetClientWidth(400);
  SetClientHeight(100);
  SetPosition(poMainFormCenter);
  GetPadding().SetBounds(8, 8, 8, 8);

  const auto radio = [this](const QString &ACaption, TCourrierAssistance::TypeMethodeEnvoi AMethode,
                            int ATop) {
    auto *r = new TQvRadioButton(this);
    r->SetParent(this);
    r->SetCaption(ACaption);
    r->SetBounds(10, ATop, 380, 20);
    r->SetTag(AMethode);
    // The field changes at the click, not at validation, so a caller must look at the dialog
    // result before using GetMethode: a cancelled choice is still in FMethode.
    r->OnClick = [this, r](TComponent *) {
      FMethode = static_cast<TCourrierAssistance::TypeMethodeEnvoi>(r->GetTag());
    };
    return r;
  };
  rbMethodeHttp = radio(FicheCourrierParamAvances_RS_MethodeHttp, TCourrierAssistance::me_Http, 10);
  rbMethodeSmtp = radio(FicheCourrierParamAvances_RS_MethodeSmtp, TCourrierAssistance::me_Smtp, 36);
  // Matches the initial value of FMethode, me_Http, so the dialog is consistent even if
  // DefinirMethode is not called.
  rbMethodeHttp->SetCheckedSansEvenement(true);

  TPanel *bas = piecesfiches::PanneauBoutons(this);
  btnAnnuler = BoutonDialogue(bas, FicheCourrierParamAvances_RS_Annuler, mrCancel);
  btnAnnuler->SetCancel(true);
  btnValider = BoutonDialogue(bas, FicheCourrierParamAvances_RS_Valider, mrOk);
  btnValider->SetDefault(true);
}

void TFicheCourrierParamAvances::DefinirMethode(TCourrierAssistance::TypeMethodeEnvoi AMethode) {
  FMethode = AMethode;
  // The tags decide which button is checked; a method that neither button carries is kept in
  // FMethode but leaves the buttons as they were.
  for (TQvRadioButton *r : {rbMethodeHttp, rbMethodeSmtp})
    if (r->GetTag() == AMethode) r->SetCheckedSansEvenement(true);
}
