/*
 * Puts a frame of check boxes, radio buttons and choice buttons inside three kinds of dialog and
 * gives callers one interface to it. TAvecNCheckBox makes the frame before the dialog base is
 * built, the dialog receives it as its content, and CreerAcces then ties the two together in the
 * access object. Calls on that object go to the frame, and those that change something lay the
 * dialog out again. NCheckBox must not be used before CreerAcces, since it dereferences the access
 * object.
 */
#include "controls/messages/QvMessagesNCheckBox.h"

#include "controls/boutons/QvRadioCheck.h"
#include "controls/messages/QvSkinCadreNCheckBox.h"
#include "platform/base/TranstypageInvalide.h"

namespace {
// The checked state and the click event belong to check boxes and radio buttons only: the
// control is taken as a radio button when it is one, else as a check box.
struct TCaseOuRadio {
  TQvRadioButton *radio = nullptr;
  TQvCheckBox *caseACocher = nullptr;
  // False when no control was found. The other members follow one of the two pointers without a
  // check, so callers test this first.
  explicit operator bool() const { return radio || caseACocher; }
  bool GetChecked() const { return radio ? radio->GetChecked() : caseACocher->GetChecked(); }
  void SetChecked(bool AValeur) const {
    if (radio)
      radio->SetChecked(AValeur);
    else
      caseACocher->SetChecked(AValeur);
  }
  // Answers a reference to the control's own event, so the setter can assign through it.
  TNotifyEvent &OnClick() const { return radio ? radio->OnClick : caseACocher->OnClick; }
};

// Separates two failures: no control gives an empty result, which callers treat as an unknown
// name, while a control of another type, such as a choice button, raises.
TCaseOuRadio CaseOuRadio(TControl *AControle) {
  TCaseOuRadio r;
  if (!AControle) return r;
  r.radio = dynamic_cast<TQvRadioButton *>(AControle);
  if (!r.radio) r.caseACocher = dynamic_cast<TQvCheckBox *>(AControle);
  if (!r) LeverTranstypageInvalide();
  return r;
}
}  // namespace

// ---- the access object ----

void TQvCustomNCheckBox::Ajuster() {
  // Must come after the change to the frame, because the dialog is laid out around the content as
  // it then stands.
  FParent->AjusterTaille(true);
}

QString TQvCustomNCheckBox::GetTexteMessage() {
  return FFrameNCheck->GetTexteMessage();
}
QString TQvCustomNCheckBox::GetTexteQuestion() {
  return FFrameNCheck->GetTexteQuestion();
}
QString TQvCustomNCheckBox::GetTexteCheckBoxBas() {
  return FFrameNCheck->GetTexteCheckBoxBas();
}
QString TQvCustomNCheckBox::GetTitreMessage() {
  return FFrameNCheck->GetTitreMessage();
}
QString TQvCustomNCheckBox::GetTitreQuestion() {
  return FFrameNCheck->GetTitreQuestion();
}
void TQvCustomNCheckBox::SetTexteMessage(const QString &AValeur) {
  FFrameNCheck->SetTexteMessage(AValeur);
  Ajuster();
}
void TQvCustomNCheckBox::SetTexteQuestion(const QString &AValeur) {
  FFrameNCheck->SetTexteQuestion(AValeur);
  Ajuster();
}
void TQvCustomNCheckBox::SetTexteCheckBoxBas(const QString &AValeur) {
  FFrameNCheck->SetTexteCheckBoxBas(AValeur);
  Ajuster();
}
void TQvCustomNCheckBox::SetTitreMessage(const QString &AValeur) {
  FFrameNCheck->SetTitreMessage(AValeur);
  Ajuster();
}
void TQvCustomNCheckBox::SetTitreQuestion(const QString &AValeur) {
  FFrameNCheck->SetTitreQuestion(AValeur);
  Ajuster();
}
bool TQvCustomNCheckBox::GetDisplayHTML() {
  return FFrameNCheck->GetDisplayHTML();
}
void TQvCustomNCheckBox::SetDisplayHTML(bool AValeur) {
  FFrameNCheck->SetDisplayHTML(AValeur);
  Ajuster();
}
bool TQvCustomNCheckBox::GetCheckBoxBasChecked() {
  return FFrameNCheck->GetCheckBoxBas()->GetChecked();
}
void TQvCustomNCheckBox::SetCheckBoxBasChecked(bool AValeur) {
  FFrameNCheck->GetCheckBoxBas()->SetChecked(AValeur);
  Ajuster();
}
bool TQvCustomNCheckBox::GetCheckBoxBasEnabled() {
  return FFrameNCheck->GetCheckBoxBas()->GetEnabled();
}
void TQvCustomNCheckBox::SetCheckBoxBasEnabled(bool AValeur) {
  FFrameNCheck->GetCheckBoxBas()->SetEnabled(AValeur);
  Ajuster();
}

bool TQvCustomNCheckBox::GetCheckBoxChecked(const QString &ANom) {
  const TCaseOuRadio c = CaseOuRadio(FFrameNCheck->ControleParNom(ANom));
  // The test on c protects GetChecked, which would follow a null pointer for an unknown name.
  return c && c.GetChecked();
}
bool TQvCustomNCheckBox::GetCheckBoxEnabled(const QString &ANom) {
  // Does not go through CaseOuRadio: being enabled belongs to any control, so a choice button's
  // name works here and in SetCheckBoxEnabled without raising.
  TControl *c = FFrameNCheck->ControleParNom(ANom);
  return c && c->GetEnabled();
}
TNotifyEvent TQvCustomNCheckBox::GetCheckBoxOnClick(const QString &ANom) {
  const TCaseOuRadio c = CaseOuRadio(FFrameNCheck->ControleParNom(ANom));
  // The caller gets a copy of the handler, or an empty event for an unknown name; changing that
  // copy does not affect the control.
  return c ? c.OnClick() : TNotifyEvent();
}
void TQvCustomNCheckBox::SetCheckBoxChecked(const QString &ANom, bool AValeur) {
  // For an unknown name nothing is set, yet the layout still runs. For a choice button the
  // exception leaves before it.
  if (const TCaseOuRadio c = CaseOuRadio(FFrameNCheck->ControleParNom(ANom))) c.SetChecked(AValeur);
  Ajuster();
}
void TQvCustomNCheckBox::SetCheckBoxEnabled(const QString &ANom, bool AValeur) {
  if (TControl *c = FFrameNCheck->ControleParNom(ANom)) c->SetEnabled(AValeur);
  Ajuster();
}
void TQvCustomNCheckBox::SetCheckBoxOnClick(const QString &ANom, TNotifyEvent AValeur) {
  if (const TCaseOuRadio c = CaseOuRadio(FFrameNCheck->ControleParNom(ANom)))
    c.OnClick() = std::move(AValeur);
  Ajuster();
}
int TQvCustomNCheckBox::GetNbCheckBox() {
  return FFrameNCheck->NombreVisibles();
}
QString TQvCustomNCheckBox::GetNomIemeCheckBoxVisible(int AIeme) {
  return FFrameNCheck->NomIemeVisible(AIeme);
}
void TQvCustomNCheckBox::AjouterUneCheckBox(const QString &ATexte, int ANiveau, const QString &ANom,
                                            int APosition, bool AChecked, TNotifyEvent AOnClick) {
  // The handler arrives by value and is moved on, so it must not be used after this call.
  FFrameNCheck->AjouterUneCheckBox(ATexte, ANiveau, ANom, APosition, AChecked, std::move(AOnClick));
  Ajuster();
}
void TQvCustomNCheckBox::AjouterUnRadioButton(const QString &ATexte, int ANiveau,
                                              const QString &ANom, int APosition, bool AChecked,
                                              TNotifyEvent AOnClick) {
  FFrameNCheck->AjouterUnRadioButton(ATexte, ANiveau, ANom, APosition, AChecked,
                                     std::move(AOnClick));
  Ajuster();
}
void TQvCustomNCheckBox::AjouterUnBouton(const QString &ATitre, const QString &ANom, int APosition,
                                         TNotifyEvent AOnClick) {
  FFrameNCheck->AjouterUnBouton(ATitre, ANom, APosition, std::move(AOnClick));
  Ajuster();
}
TQvHTMLViewer *TQvCustomNCheckBox::GetHtmlViewer() const {
  return FFrameNCheck->GetHTMLViewer();
}

// ---- the boxes ----

// The frame is lent to the dialog, which frees it with its other children.
TAvecNCheckBox::TAvecNCheckBox() : FFrame(CreerSkinFrame<TFrameNCheckBox>(nullptr)) {}

// Bases are destroyed in reverse order, so the dialog goes first and takes the frame with it.
// FFrame and the access object's pointers are stale by now, and nothing here may follow them.
TAvecNCheckBox::~TAvecNCheckBox() = default;

void TAvecNCheckBox::CreerAcces(TQvCustomBoiteDeDialogue *ABoite) {
  FAcces = std::make_unique<TQvCustomNCheckBox>(ABoite, FFrame);
}

// Casts across from the component to its other base class, which works only for boxes that inherit
// TAvecNCheckBox. A null ABoite gives nullptr.
INCheckBoxable *NCheckBoxDe(TComponent *ABoite) {
  auto *avec = dynamic_cast<TAvecNCheckBox *>(ABoite);
  return avec ? &avec->NCheckBox() : nullptr;
}

// FFrame can be passed to the dialog's constructor only because TAvecNCheckBox comes first in the
// base list; swapping the bases would pass an unset pointer.
TQvSkinBoiteDeDialogueNCheckBox::TQvSkinBoiteDeDialogueNCheckBox(TComponent *AOwner,
                                                                 const QString &ATitre,
                                                                 TQvBDBoutons ABoutons)
    : TQvBoiteDeDialogueGenerale(AOwner, ABoutons, ATitre, FFrame) {
  CreerAcces(this);
}

TQvConfirmationNCheckBox::TQvConfirmationNCheckBox(TComponent *AOwner, TQvBDBoutons ABoutons)
    : TQvConfirmation(AOwner, ABoutons, FFrame) {
  // Runs once the dialog part is complete. Until then the box has its frame but no access object.
  CreerAcces(this);
}

// The sum is a set union: an empty ABoutons gives {QvBFermer}, which then takes the focus,
// {QvBYes} gives both with the focus on Yes, and passing QvBFermer again changes nothing. The box
// is stacked by default, as TQvInformation sets it.
TQvInformationNCheckBox::TQvInformationNCheckBox(TComponent *AOwner, TQvBDBoutons ABoutons)
    : TQvInformation(AOwner, ABoutons + TQvBDBoutons{QvBFermer}, FFrame) {
  CreerAcces(this);
}
