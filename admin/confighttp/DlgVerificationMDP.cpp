/*
 * Asks modally for a login and a password. DemanderIdentifiantEtMotDePasse creates the form,
 * presets its fields and its initial focus, shows it, and copies the two texts out only when the
 * result is mrOk. The OK button carries no modal result of its own: its click handler checks the
 * fields, gives mrOk when they are filled, then locks the input. The form computes its height each
 * time it shows, so the visibility of the explanation and of the login must be settled before
 * ShowModal.
 */
#include "admin/confighttp/DlgVerificationMDP.h"

#include <algorithm>
#include <memory>

#include "admin/securite/Libelles.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/ElementsFiche.h"
#include "controls/outils/OutilsControles.h"
#include "controls/saisies/I_Saisies.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/standards/Cadres.h"

RESOURCESTRING(DlgVerificationMDP_RS_Connexion, u"Connexion");
RESOURCESTRING(DlgVerificationMDP_RS_Identification, u"Identification");
RESOURCESTRING(DlgVerificationMDP_RS_IdentifiantDeConnexion, u"Identifiant de connexion");
RESOURCESTRING(DlgVerificationMDP_RS_MotDePasse, u"Mot de passe");
RESOURCESTRING(DlgVerificationMDP_RS_Valider, u"Valider");
RESOURCESTRING(DlgVerificationMDP_RS_Annuler, u"Annuler");
RESOURCESTRING(DlgVerificationMDP_RS_IdentifiantObligatoire,
               u"La saisie de votre idenfiant est obligatoire");
RESOURCESTRING(DlgVerificationMDP_RS_MotDePasseObligatoire,
               u"La saisie du mot de passe est obligatoire");

namespace {
constexpr int LargeurClient = 320;
constexpr int Marge = 8;

// The parent is also the owner and frees the label with itself, so callers keep plain pointers.
TLabel *Libelle(TWinControl *AParent, const QString &ANom) {
  auto *l = new TLabel(AParent);
  l->SetName(ANom);
  l->SetParent(AParent);
  l->SetAlignWithMargins(true);
  l->SetAutoSize(true);
  l->SetAlign(alTop);
  return l;
}

template <class TEdit>
TEdit *Champ(TWinControl *AParent, const QString &ANom) {
  auto *e = new TEdit(AParent);
  e->SetName(ANom);
  e->SetParent(AParent);
  e->SetAlignWithMargins(true);
  e->SetAlign(alTop);
  return e;
}

// Height a top-aligned control takes in the stack. A hidden one counts 0, since alignment skips
// it; a visible one 21 high with margins of 3 above and 3 below counts 27.
int HauteurAvecMarges(TControl *AControle) {
  if (!AControle->GetVisible()) return 0;
  const TMargins &m = AControle->GetMargins();
  return AControle->GetHeight() + m.GetTop() + m.GetBottom();
}
}  // namespace

void TEditLoginVerification::WndProc(TMessage &Message) {
  // Answering 1 claims Enter for this edit, so the form does not give it to the default button and
  // the key goes on to PUserNameKeyDown. Other keys keep the inherited answer.
  if (Message.Msg == CM_WANTSPECIALKEY && Message.WParam == VK_RETURN) {
    Message.Result = 1;
    return;
  }
  TQvEdit::WndProc(Message);
}

TDlgVerificationMDP::TDlgVerificationMDP(TComponent *AOwner)
    : TQvSkinForm(AOwner, 1, DlgVerificationMDP_RS_Connexion) {
  SetName(QStringLiteral("DlgVerificationMDP"));
  SetBorderWidth(1);
  SetKeyPreview(true);
  SetPosition(poMainFormCenter);
  SetClientWidth(LargeurClient);

  // Top-aligned controls stack in creation order; the buttons' panel stays at the bottom.
  PanelBoutons = PanneauSansBordure(this, alBottom);
  PanelBoutons->SetHeight(33);
  BtnCancel = BoutonDialogue(PanelBoutons, DlgVerificationMDP_RS_Annuler, mrCancel);
  BtnCancel->SetName(QStringLiteral("BtnCancel"));
  BtnCancel->SetCancel(true);
  // OK checks the fields before giving its result.
  BtnOK = BoutonDialogue(PanelBoutons, DlgVerificationMDP_RS_Valider, mrNone);
  BtnOK->SetName(QStringLiteral("BtnOK"));
  BtnOK->SetDefault(true);
  BtnOK->OnClick = [this](TComponent *) { BtnOKClick(); };
  // Hooked on mouse down because it comes before the click: what was being typed elsewhere is
  // settled by the time BtnOKClick reads the fields.
  BtnOK->OnMouseDown = [this](TComponent *, TMouseButton, TShiftState, int, int) {
    BoutonMouseDown();
  };
  BtnCancel->OnMouseDown = [this](TComponent *, TMouseButton, TShiftState, int, int) {
    BoutonMouseDown();
  };

  LabelExplication = Libelle(this, QStringLiteral("LabelExplication"));
  LabelExplication->SetWordWrap(true);
  LabelExplication->SetVisible(false);
  LUserName = Libelle(this, QStringLiteral("LUserName"));
  PUserName = Champ<TEditLoginVerification>(this, QStringLiteral("PUserName"));
  PUserName->SetMaxLength(LongueurMaxLogin);
  PUserName->OnKeyDown = [this](TComponent *, Word &Key, TShiftState Shift) {
    PUserNameKeyDown(Key, Shift);
  };
  Label1 = Libelle(this, QStringLiteral("Label1"));
  EditMotDePasse = Champ<TQvEditPassword>(this, QStringLiteral("EditMotDePasse"));
  FEditInitial = PUserName;
}

// Starts from the buttons' panel and the margin, 33 + 8 = 41 at the height the constructor gives,
// then adds each visible control with its margins. It must run again whenever a control is shown
// or hidden.
void TDlgVerificationMDP::AjusterTaille() {
  int hauteur = PanelBoutons->GetHeight() + Marge;
  for (TControl *c : std::initializer_list<TControl *>{LabelExplication, LUserName, PUserName,
                                                       Label1, EditMotDePasse})
    hauteur += HauteurAvecMarges(c);
  SetClientHeight(hauteur);
}

void TDlgVerificationMDP::DoShow() {
  LUserName->SetCaption(LibelleAvecDeuxPoints(DlgVerificationMDP_RS_IdentifiantDeConnexion));
  Label1->SetCaption(LibelleAvecDeuxPoints(DlgVerificationMDP_RS_MotDePasse));
  BtnOK->SetCaption(DlgVerificationMDP_RS_Valider);
  BtnCancel->SetCaption(DlgVerificationMDP_RS_Annuler);
  // The labels size themselves to their captions, so the height is computed after these are set.
  AjusterTaille();
  AutoriserSaisie();
  // Done on the first show only. The flag is set even when the edit cannot take the focus, so a
  // later show does not try again.
  if (!FFocusInitialFait && FEditInitial) {
    FFocusInitialFait = true;
    // The form is not up yet: the active control is what takes the focus when it is.
    if (FEditInitial->GetEnabled() && FEditInitial->GetVisible()) SetActiveControl(FEditInitial);
  }
  TQvSkinForm::DoShow();
}

// Undoes InterdireSaisie. The login edit is switched by neither method; only the state of the form
// itself covers it.
void TDlgVerificationMDP::AutoriserSaisie() {
  BtnOK->SetEnabled(true);
  BtnCancel->SetEnabled(true);
  EditMotDePasse->SetEnabled(true);
  SetEnabled(true);
}

void TDlgVerificationMDP::InterdireSaisie() {
  BtnOK->SetEnabled(false);
  BtnCancel->SetEnabled(false);
  EditMotDePasse->SetEnabled(false);
  SetEnabled(false);
}

QString TDlgVerificationMDP::GetLoginSaisi() const {
  return PUserName->GetText();
}

QString TDlgVerificationMDP::GetMotDePasseSaisi() const {
  return EditMotDePasse->GetText();
}

void TDlgVerificationMDP::PUserNameKeyDown(Word &Key, TShiftState Shift) {
  // Enter pressed with a modifier key is left to the normal handling.
  if (Key != VK_RETURN || !Shift.Empty()) return;
  // Taken here, Enter does not reach the default button: the password comes next.
  Key = 0;
  DonnerLeFocus(EditMotDePasse);
}

void TDlgVerificationMDP::BoutonMouseDown() {
  TSingletonGestionSaisies::SortirSiEnSaisie(false);
}

void TDlgVerificationMDP::BtnOKClick() {
  // Blanks alone count as empty, but only a trimmed copy is tested: the text given back keeps its
  // blanks. A hidden login is not required.
  if (PUserName->GetVisible() && PUserName->GetText().trimmed().isEmpty()) {
    MessageSimpleInformation(DlgVerificationMDP_RS_IdentifiantObligatoire);
    DonnerLeFocus(PUserName);
    return;
  }
  // As for the login, a refusal sets no modal result, so the dialog stays open with the focus on
  // the field to fill.
  if (EditMotDePasse->GetText().trimmed().isEmpty()) {
    MessageSimpleInformation(DlgVerificationMDP_RS_MotDePasseObligatoire);
    DonnerLeFocus(EditMotDePasse);
    return;
  }
  // This result is what ends ShowModal; the lock that follows keeps a second click from acting
  // while the dialog closes.
  SetModalResult(mrOk);
  InterdireSaisie();
}

bool DemanderIdentifiantEtMotDePasse(const QString &ATitre, const QString &AExplication,
                                     const QString &ALoginInitial, QString &AMotDePasse,
                                     QString &ALogin) {
  // Emptying both here lets the cancel path below return without touching them.
  AMotDePasse.clear();
  ALogin.clear();
  auto dlg = std::make_unique<TDlgVerificationMDP>(nullptr);
  dlg->SetCaption(ATitre.isEmpty() ? QString(DlgVerificationMDP_RS_Identification) : ATitre);
  dlg->LabelExplication->SetCaption(AExplication);
  dlg->LabelExplication->SetVisible(!AExplication.isEmpty());
  dlg->LUserName->SetVisible(true);
  dlg->PUserName->SetVisible(true);
  dlg->PUserName->SetEnabled(true);
  if (!ALoginInitial.isEmpty()) dlg->PUserName->SetText(ALoginInitial);
  dlg->EditMotDePasse->SetText(QString());
  // The cast gives the conditional a common type, as the two edits are of unrelated classes.
  // Without a login the focus starts there; with one it goes straight to the password.
  dlg->AffecterEditInitial(ALoginInitial.isEmpty() ? static_cast<TWinControl *>(dlg->PUserName)
                                                   : dlg->EditMotDePasse);
  dlg->AutoriserSaisie();
  if (dlg->ShowModal() != mrOk) return false;
  // ShowModal has returned but dlg still owns the form, so its edits can be read until the
  // function ends.
  ALogin = dlg->GetLoginSaisi();
  AMotDePasse = dlg->GetMotDePasseSaisi();
  return true;
}
