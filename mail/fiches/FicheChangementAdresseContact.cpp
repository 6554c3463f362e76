/*
 * Builds a small modal dialog around one address edit and keeps FAdresse in step with it. The
 * caller sets the address before showing the form, OnShow puts it into the edit, the edit's events
 * copy it back, and the close query refuses a malformed text.
 */
#include "mail/fiches/FicheChangementAdresseContact.h"

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/ElementsFiche.h"
#include "controls/saisies/QvComCtrls.h"
#include "mail/fiches/PiecesFiches.h"
#include "mail/fiches/UtilitaireAdresseEmail.h"

RESOURCESTRING(FicheChangementAdresseContact_RS_EmailDest, u"E-mail du destinataire :");
RESOURCESTRING(FicheChangementAdresseContact_RS_Valider, u"Valider");
RESOURCESTRING(FicheChangementAdresseContact_RS_Annuler, u"Annuler");

TFicheChangementAdresseContact::TFicheChangementAdresseContact(TComponent *AOwner)
    : TQvSkinForm(AOwner, 1, FicheChangementAdresseContact_RS_EmailDest) {
  SetClientWidth(360);
  SetClientHeight(90);
  SetPosition(poMainFormCenter);
  GetPadding().SetBounds(8, 8, 8, 8);

  LabelEmailContact = new TQvLabel(this);
  LabelEmailContact->SetParent(this);
  LabelEmailContact->SetAlign(alTop);
  LabelEmailContact->SetCaption(FicheChangementAdresseContact_RS_EmailDest);
  edtEmailContact = new TQvEdit(this);
  edtEmailContact->SetParent(this);
  edtEmailContact->SetAlign(alTop);
  edtEmailContact->SetTop(30);
  // Followed at every change because the default button can be triggered from the keyboard without
  // the edit losing the focus.
  edtEmailContact->OnChange = [this](TComponent *) { FAdresse = edtEmailContact->GetText(); };
  edtEmailContact->OnExit = [this](TComponent *) {
    TUtilitaireAdresseEmail::EditerDesAdresses(edtEmailContact->GetText(), edtEmailContact);
    // Read back from the edit and not from the earlier text, so FAdresse is what the edit shows
    // after EditerDesAdresses.
    FAdresse = edtEmailContact->GetText();
  };

  TPanel *bas = piecesfiches::PanneauBoutons(this);
  btnCancel = BoutonDialogue(bas, FicheChangementAdresseContact_RS_Annuler, mrCancel);
  btnCancel->SetCancel(true);
  btnOk = BoutonDialogue(bas, FicheChangementAdresseContact_RS_Valider, mrOk);
  btnOk->SetDefault(true);

  // Done at showing time because DefinirAdresse can only be called once the constructor has
  // returned.
  OnShow = [this](TComponent *) {
    TUtilitaireAdresseEmail::EditerDesAdresses(FAdresse, edtEmailContact);
    SetActiveControl(edtEmailContact);
  };
  // Whatever closes it, the text must be one address.
  OnCloseQuery = [this](TComponent *, bool &ACanClose) {
    ACanClose = TUtilitaireAdresseEmail::SetFontPourAdresseMail(edtEmailContact->GetText(),
                                                                edtEmailContact->GetFont(), true);
    // The check works on the edit's font, so the edit is repainted to show its outcome.
    edtEmailContact->Invalidate();
  };
}
