/*
 * Measures and paints a hint with the same font and wrapping, so that a rectangle from
 * CalcHintRect, moved to its place on the screen, fits what Paint draws once ActivateHint shows
 * it.
 */
#include "platform/vcl/controles/FenetreBulle.h"

#include <QWidget>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/DessinTexte.h"

THintWindow::THintWindow(TComponent *AOwner) : TCustomControl(AOwner) {
  TControl::SetVisible(false);
  SetColor(clInfoBk);
  GetFont()->SetColor(clInfoText);
  GetWidget()->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  GetWidget()->setAttribute(Qt::WA_ShowWithoutActivating);
}

TRect THintWindow::CalcHintRect(int AMaxWidth, const QString &AHint, void *) {
  TRect r(0, 0, AMaxWidth > 0 ? AMaxWidth : 300, 0);
  TBitmap mesure;
  mesure.SetSize(1, 1);
  mesure.GetCanvas()->GetFont()->Assign(*GetFont());
  DrawText(*mesure.GetCanvas(), AHint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  // Paint starts 2 pixels in from the left and top; the extra 6 and 4 leave margins on the other
  // sides too: a text of 80 by 16 gives 86 by 20.
  return TRect(0, 0, r.Right + 6, r.Bottom + 4);
}

void THintWindow::ActivateHint(const TRect &ARect, const QString &AHint) {
  SetCaption(AHint);
  SetBoundsRect(ARect);
  Show();
  Invalidate();
}

void THintWindow::ReleaseHandle() {
  Hide();
}

void THintWindow::Paint() {
  TCanvas *c = GetCanvas();
  c->GetBrush()->SetColor(GetColor());
  c->FillRect(GetClientRect());
  c->GetFont()->Assign(*GetFont());
  c->GetBrush()->SetStyle(bsClear);
  TRect r = GetClientRect();
  r.Left += 2;
  r.Top += 2;
  DrawText(*c, GetCaption(), r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}
