/*
 * Makes a click check the button and settles its group before anyone hears of it. Click goes
 * through SetChecked, which moves the tab stop, unchecks the sibling radio buttons and only then
 * runs the base click. SetCocheNative changes the mark and repaints, with none of those steps.
 */
#include "platform/vcl/standards/BoutonRadio.h"

TRadioButton::TRadioButton(TComponent *AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 113, 17);
  // Only the checked one of a group stops at Tab.
  SetTabStop(false);
}

void TRadioButton::SetChecked(bool AValeur) {
  if (AValeur == FChecked) return;
  FChecked = AValeur;
  SetTabStop(AValeur);
  Invalidate();
  // Unchecking stops here, so the calls made on the siblings below go no deeper.
  if (!AValeur) return;
  if (TWinControl *parent = GetParent()) {
    for (int i = 0; i < parent->GetControlCount(); ++i)
      if (auto *autre = dynamic_cast<TRadioButton *>(parent->GetControls(i));
          autre && autre != this)
        autre->SetChecked(false);
  }
  // The base version, since this class's Click would only call SetChecked again.
  TButtonControl::Click();
}

void TRadioButton::SetCocheNative(bool AValeur) {
  if (AValeur == FChecked) return;
  FChecked = AValeur;
  Invalidate();
}

void TRadioButton::Click() {
  SetChecked(true);
}

void TRadioButton::WndProc(TMessage &Message) {
  if (Message.Msg == BM_GETCHECK) {
    Message.Result = GetChecked() ? 1 : 0;
    return;
  }
  TButtonControl::WndProc(Message);
}

void TRadioButton::Paint() {
  TCanvas *c = GetCanvas();
  const TRect boite = PeindreFondEtLibelle();
  c->GetBrush()->SetColor(clWindow);
  c->GetPen()->SetColor(clWindowText);
  c->Ellipse(boite);
  if (FChecked) {
    c->GetBrush()->SetColor(clWindowText);
    c->Ellipse(boite.Left + 4, boite.Top + 4, boite.Right - 4, boite.Bottom - 4);
  }
}
