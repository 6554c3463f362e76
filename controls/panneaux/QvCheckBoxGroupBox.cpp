/*
 * Puts a check box in the place of a group box's caption and forwards caption, state and click
 * event to it. The visible caption is thus the check box's, while the frame's own holds blanks
 * alone. The check box exists from the constructor to the destructor, and the forwarding methods
 * use it without a test.
 */
#include "controls/panneaux/QvCheckBoxGroupBox.h"

#include "controls/boutons/QvRadioCheck.h"
#include "platform/vcl/controles/AidesControles.h"

TQvCustomCheckBoxGroupBox::TQvCustomCheckBoxGroupBox(TComponent *AOwner)
    : TQvCustomGroupBox(AOwner) {
  // Qualified so as to reach the frame's caption: this class's SetCaption would use the check box,
  // which is not created yet.
  TControl::SetCaption(QString());
  FCaseACocher = new TQvCheckBox(this);
  FCaseACocher->SetParent(this);
  FCaseACocher->SetCaption(GetName());
  FCaseACocher->SetBounds(0, 0, FCaseACocher->GetWidth(), FCaseACocher->GetHeight());
}

TQvCustomCheckBoxGroupBox::~TQvCustomCheckBoxGroupBox() {
  // Deleted before the base destructor runs, which therefore no longer finds it among the owned
  // components.
  delete FCaseACocher;
  FCaseACocher = nullptr;
}

QString TQvCustomCheckBoxGroupBox::GetCaption() const {
  return FCaseACocher->GetCaption();
}

void TQvCustomCheckBoxGroupBox::SetCaption(const QString &AValue) {
  FCaseACocher->SetCaption(AValue);
  // Blanks in the frame's caption keep the line's gap as wide as the check box.
  const int blanc = MesurerTexteEcran(*GetFont(), QStringLiteral(" ")).cx;
  // A box 100 pixels wide with blanks of 4 gives 25 blanks; a remainder is dropped, so the gap may
  // fall short by less than one blank. A blank measured as 0 gives no blanks instead of a division
  // by zero.
  const int n = blanc > 0 ? FCaseACocher->GetWidth() / blanc : 0;
  TControl::SetCaption(QString(n, u' '));
}

bool TQvCustomCheckBoxGroupBox::GetCBChecked() const {
  return FCaseACocher->GetChecked();
}

void TQvCustomCheckBoxGroupBox::SetCBChecked(bool AValue) {
  FCaseACocher->SetChecked(AValue);
}

TCheckBoxState TQvCustomCheckBoxGroupBox::GetCBState() const {
  return FCaseACocher->GetState();
}

void TQvCustomCheckBoxGroupBox::SetCBState(TCheckBoxState AValue) {
  FCaseACocher->SetState(AValue);
}

bool TQvCustomCheckBoxGroupBox::GetCBAllowGrayed() const {
  return FCaseACocher->GetAllowGrayed();
}

void TQvCustomCheckBoxGroupBox::SetCBAllowGrayed(bool AValue) {
  FCaseACocher->SetAllowGrayed(AValue);
}

TNotifyEvent TQvCustomCheckBoxGroupBox::GetOnCBClick() const {
  return FCaseACocher->OnClick;
}

// Replaces the former handler; an empty event removes it.
void TQvCustomCheckBoxGroupBox::SetOnCBClick(TNotifyEvent AEvent) {
  FCaseACocher->OnClick = std::move(AEvent);
}

void TQvCustomCheckBoxGroupBox::SetCBCheckedSansEvenement(bool AValue) {
  FCaseACocher->SetCheckedSansEvenement(AValue);
  Invalidate();
}

void TQvCustomCheckBoxGroupBox::SetTag(intptr_t AValue) {
  TQvCustomGroupBox::SetTag(AValue);
  FCaseACocher->SetTag(AValue);
}
