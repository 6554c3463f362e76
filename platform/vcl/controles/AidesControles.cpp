/*
 * Measures text when no paint is under way and handles the messages of controls framed by one
 * pixel. Both measuring functions build a temporary canvas on the screen's context, set to the
 * caller's font, and give the context back on return. The frame helper is meant to be called from
 * a control's message handling and tells by its result whether the message was dealt with.
 */
#include "platform/vcl/controles/AidesControles.h"

#include <QPainter>

#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/ContexteGdi.h"
#include "platform/vcl/graphique/DessinTexte.h"

namespace {
// A canvas on the screen's context with a font, for the time of a measure.
class TCanvasEcran {
 public:
  explicit TCanvasEcran(const TFont &AFont) : dc_(GetDC(nullptr)) {
    canvas_.SetHandle(dc_);
    // Measured at the font's own resolution: what its control shows, on any monitor.
    canvas_.GetFont()->SetPixelsPerInch(AFont.GetPixelsPerInch());
    canvas_.SetFont(AFont);
  }
  ~TCanvasEcran() {
    // Detached first: the canvas member is destroyed after this body and would otherwise still
    // hold a released context.
    canvas_.SetHandle(nullptr);
    ReleaseDC(nullptr, dc_);
  }
  TCanvasEcran(const TCanvasEcran &) = delete;
  TCanvasEcran &operator=(const TCanvasEcran &) = delete;
  TCanvas &Canvas() { return canvas_; }

 private:
  HDC dc_;
  TCanvas canvas_;
};
}  // namespace

TSize MesurerTexteEcran(const TFont &AFont, const QString &ATexte) {
  TCanvasEcran c(AFont);
  return c.Canvas().TextExtent(ATexte);
}

TRect CalculerTexteEcran(const TFont &AFont, const QString &ATexte, TRect ARect, unsigned AFormat) {
  TCanvasEcran c(AFont);
  DrawText(c.Canvas(), ATexte, ARect, AFormat | DT_CALCRECT);
  return ARect;
}

bool TraiterCadreSimple(TWinControl &AControl, TMessage &AMessage) {
  if (AMessage.Msg == CM_TEXTCHANGED) {
    AControl.Invalidate();
    return true;
  }
  if (AMessage.Msg != WM_NCPAINT) return false;
  if (auto *p = reinterpret_cast<QPainter *>(AMessage.WParam)) {
    p->save();
    p->setPen(CouleurQt(clWindowFrame));
    p->setBrush(Qt::NoBrush);
    // QPainter outlines one pixel past the given size, hence the -1: a width of 100 covers columns
    // 0 to 99.
    p->drawRect(0, 0, AControl.GetWidth() - 1, AControl.GetHeight() - 1);
    p->restore();
  }
  return true;
}
