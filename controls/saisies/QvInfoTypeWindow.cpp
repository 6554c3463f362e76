/*
 * Shows a tip at an anchor point: the text is measured, its rectangle moved to the anchor and
 * shifted if it passes the monitor's right edge, then the window is activated.
 */
#include "controls/saisies/QvInfoTypeWindow.h"

#include "drawing/QvDPI.h"

namespace {
constexpr int LargeurMaxConseil = 250;
}  // namespace

TInfoTipWindow::TInfoTipWindow(TComponent *AOwner) : THintWindow(AOwner) {
  FControl = dynamic_cast<TControl *>(AOwner);
  SetColor(clWhite);
}

void TInfoTipWindow::DisplayHint(const QString &ATexte, const TRect &AMoniteur, TPoint &APosition,
                                 const TPoint &APointAncrage) {
  TRect r = CalcHintRect(MettreALEchelle(LargeurMaxConseil), ATexte, nullptr);
  r.Offset(APointAncrage.X, APointAncrage.Y);
  if (r.Right > AMoniteur.Right) {
    if (r.Top - r.Height() > AMoniteur.Top)
      r.Offset(0, -r.Height());
    else
      r.Offset(0, GetHeight());
  }
  ActivateHint(r, ATexte);
  // Read after ActivateHint, so it reflects the window as shown.
  APosition = GetClientOrigin();
}
