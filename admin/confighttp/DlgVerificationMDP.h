// The small login dialog "Connexion" that asks for an identifier and a password (a proxy's
// credentials, for instance): an optional explanation, the login, the password and the buttons
// "Valider" and "Annuler"; both fields are required, the password being returned as typed.
// Main thread only.
#pragma once
#include <QString>

#include "controls/fiches/QvSkinForm.h"
#include "controls/saisies/QvComCtrls.h"
#include "platform/base/ResourceString.h"

class TLabel;
class TPanel;
class TQvButton;
class TQvEditPassword;
class TWinControl;

DECLARE_RESOURCESTRING(DlgVerificationMDP_RS_Connexion);
DECLARE_RESOURCESTRING(DlgVerificationMDP_RS_Identification);
DECLARE_RESOURCESTRING(DlgVerificationMDP_RS_IdentifiantDeConnexion);
DECLARE_RESOURCESTRING(DlgVerificationMDP_RS_MotDePasse);
DECLARE_RESOURCESTRING(DlgVerificationMDP_RS_Valider);
DECLARE_RESOURCESTRING(DlgVerificationMDP_RS_Annuler);
// The two refusals, in the system's own spelling.
DECLARE_RESOURCESTRING(DlgVerificationMDP_RS_IdentifiantObligatoire);
DECLARE_RESOURCESTRING(DlgVerificationMDP_RS_MotDePasseObligatoire);

// The login edit: Enter is its own key (it moves on to the password), never the default
// button's.
class TEditLoginVerification : public TQvEdit {
 public:
  using TQvEdit::TQvEdit;

 protected:
  void WndProc(TMessage &Message) override;
};

class TDlgVerificationMDP : public TQvSkinForm {
 public:
  static constexpr int LongueurMaxLogin = 128;

  // Caption "Connexion", login limited to 128 characters; the form is sized by its controls and
  // centred on the main form.
  explicit TDlgVerificationMDP(TComponent *AOwner);

  // OK, Cancel, the password edit and the form itself accept input, or not.
  void AutoriserSaisie();
  void InterdireSaisie();
  QString GetLoginSaisi() const;
  // As typed: blanks around it are part of a password.
  QString GetMotDePasseSaisi() const;
  // The edit that gets the focus when the dialog shows (once).
  void AffecterEditInitial(TWinControl *AEdit) { FEditInitial = AEdit; }
  TWinControl *GetEditInitial() const { return FEditInitial; }

  TLabel *LabelExplication = nullptr;
  TLabel *LUserName = nullptr;
  TEditLoginVerification *PUserName = nullptr;
  TLabel *Label1 = nullptr;
  TQvEditPassword *EditMotDePasse = nullptr;
  TPanel *PanelBoutons = nullptr;
  TQvButton *BtnCancel = nullptr;
  TQvButton *BtnOK = nullptr;

 protected:
  void DoShow() override;

 private:
  void BtnOKClick();
  void PUserNameKeyDown(Word &Key, TShiftState Shift);
  // Input being made in place elsewhere ends before a button acts on the fields.
  void BoutonMouseDown();
  void AjusterTaille();

  TWinControl *FEditInitial = nullptr;
  bool FFocusInitialFait = false;
};

// Shows the login dialog modally, captioned ATitre ("Identification" when empty), with
// AExplication above the fields when there is one and ALoginInitial in the login (the focus then
// starts in the password). True with the login and the password as typed when the user validated;
// false with both emptied otherwise. Turns the main loop.
bool DemanderIdentifiantEtMotDePasse(const QString &ATitre, const QString &AExplication,
                                     const QString &ALoginInitial, QString &AMotDePasse,
                                     QString &ALogin);
