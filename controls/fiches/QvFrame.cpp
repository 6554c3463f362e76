/*
 * Gives an embedded frame its colours and default font, and passes its messages, size changes and
 * wheel notches through the behaviour object FCommun, which calls DoPostResize back once a burst
 * of resizing is over.
 */
#include "controls/fiches/QvFrame.h"

#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"

TQvCustomFrame::TQvCustomFrame(TComponent *AOwner) : TFrame(AOwner) {
  PreparerStyleControle(this, StylesClientBordure);
  InitialiserPoliceDefaut(GetFont());
  SetParentBackground(false);
  SetParentColor(false);
  SetColor(CouleurFondFiche());
}

TQvCustomFrame::~TQvCustomFrame() = default;

void TQvCustomFrame::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
  if (!GetShowCaption().isEmpty()) Invalidate();
}

void TQvCustomFrame::PaintWindow(QPainter &APainter) {
  TFrame::PaintWindow(APainter);
  PeindreCaption(APainter);
}

void TQvCustomFrame::Resize() {
  FCommun.TailleChangee();
  TFrame::Resize();
}

void TQvCustomFrame::WndProc(TMessage &Message) {
  // When AvantMessage answers true the message ends here: neither the toolkit's handling nor
  // ApresMessage runs for it.
  if (FCommun.AvantMessage(Message)) return;
  TFrame::WndProc(Message);
  FCommun.ApresMessage(Message);
}

bool TQvCustomFrame::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The handlers and the parents first; the frame itself scrolls only when asked to.
  if (TControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Reached when nothing else took the notch; false leaves it unconsumed.
  return FDefilementParMolette &&
         TComportementsCommuns::DefilerParMolette(GetVertScrollBar(), WheelDelta);
}
