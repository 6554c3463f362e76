/*
 * Gives the toolkit's group box the program's look and passes its enabled state on to its
 * descendants through a transmitter. The area left to the children depends on whether there is a
 * caption, so a change of text lays them out again.
 */
#include "controls/panneaux/QvGroupBox.h"

#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"

TQvCustomGroupBox::TQvCustomGroupBox(TComponent *AOwner) : TCustomGroupBox(AOwner) {
  PreparerStyleControle(this, StylesClientBordure);
  SetStyleElements(StylesBordure);
  InitialiserPoliceDefaut(GetFont());
  FTransmetteurActivation = std::make_unique<TQvTransmetteurActivation>(this);
  SetParentFont(false);
  SetParentColor(true);
  GetMargins().SetBounds(5, 5, 5, 5);
}

TQvCustomGroupBox::~TQvCustomGroupBox() {
  FTransmetteurActivation.reset();
}

HRESULT TQvCustomGroupBox::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TQvCustomGroupBox, ITransmetteurActivable, IClientRectAtypique>(
      this, iid, obj);
}

void TQvCustomGroupBox::SetEnabled(bool AValeur) {
  TCustomGroupBox::SetEnabled(AValeur);
  // The group box itself changes state first; the descendants follow just while FGestionActivation
  // is on and the transmitter exists.
  if (FGestionActivation && FTransmetteurActivation)
    FTransmetteurActivation->MAJActivationDesDescandants(AValeur);
}

void TQvCustomGroupBox::Paint() {
  TCanvas &c = *GetCanvas();
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(GetColor());
  // Filled before the base paints, or the fill would cover the frame and the caption.
  c.FillRect(GetClientRect());
  TCustomGroupBox::Paint();
}

void TQvCustomGroupBox::AdjustClientRect(TRect &Rect) {
  TCustomGroupBox::AdjustClientRect(Rect);
  // Without a caption the children get one line height back: a top of 20 with lines of 15 becomes
  // 5.
  if (GetCaption().isEmpty()) Rect.Top -= HauteurLigne();
}

void TQvCustomGroupBox::GetClientRectAtypique(TRect &ARect) {
  // Starts from the full width and height, then takes the same adjustment as the children's
  // layout, so both follow the caption alike.
  ARect = Rect(0, 0, GetWidth(), GetHeight());
  AdjustClientRect(ARect);
}

void TQvCustomGroupBox::WndProc(TMessage &Message) {
  TCustomGroupBox::WndProc(Message);
  // Done after the base has handled the message, as AdjustClientRect reads the caption to place
  // the children.
  if (Message.Msg == CM_TEXTCHANGED) Realign();
}
