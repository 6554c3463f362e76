#include "controls/QvFrame.h"

#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/Entrees.h"

namespace {
constexpr UINT_PTR IdTimerRedimensionnement = 1;
constexpr int PasMolette = 120;
}  // namespace

TQvCustomFrame::TQvCustomFrame(TComponent *AOwner)
    : TFrame(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {
  PreparerStyleControle(this, StylesClientBordure);
  InitialiserPoliceDefaut(GetFont());
  SetParentBackground(false);
  SetParentColor(false);
  SetColor(CouleurFondFiche());
}

TQvCustomFrame::~TQvCustomFrame() {
  ArreterTimerRedimensionnement();
}

void TQvCustomFrame::SetShowCaptionFormat(TypePCaptionFormat AValeur) {
  FShowCaptionFormat = AValeur;
  Invalidate();
}

void TQvCustomFrame::SetShowCaptionHAlign(TAlignment AValeur) {
  FShowCaptionHAlign = AValeur;
  Invalidate();
}

void TQvCustomFrame::SetShowCaptionVAlign(TVerticalAlignment AValeur) {
  FShowCaptionVAlign = AValeur;
  Invalidate();
}

void TQvCustomFrame::SetShowCaption(const QString &AValeur) {
  FShowCaption = AValeur;
  Invalidate();
}

void TQvCustomFrame::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
  if (!FShowCaption.isEmpty()) Invalidate();
}

void TQvCustomFrame::PeindreCaption() {
  if (FShowCaption.isEmpty()) {
    FRectCaption = TRect();
    return;
  }
  DessinerShowCaption(*FCanvas, GetColor(), GetClientRect(), FRectCaption, FShowCaptionFormat,
                      FShowCaptionVAlign, FShowCaptionHAlign, FShowCaption);
}

void TQvCustomFrame::PaintWindow(QPainter &APainter) {
  TFrame::PaintWindow(APainter);
  PeindreAvecCanvas(*FCanvas, APainter, GetCurrentPPI(), [this] { PeindreCaption(); });
}

void TQvCustomFrame::ArreterTimerRedimensionnement() {
  if (FTimerRedimensionnement == 0) return;
  KillTimer(GetHandle(), FTimerRedimensionnement);
  FTimerRedimensionnement = 0;
}

void TQvCustomFrame::Resize() {
  if (!GetComponentState().Contains(csLoading) && !GetComponentState().Contains(csDestroying))
    FTimerRedimensionnement = SetTimer(GetHandle(), IdTimerRedimensionnement, 1);
  TFrame::Resize();
}

void TQvCustomFrame::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == IdTimerRedimensionnement) {
        ArreterTimerRedimensionnement();
        DoPostResize();
        return;
      }
      break;
    case CM_VISIBLECHANGED:
      TFrame::WndProc(Message);
      if (Message.WParam != 0 && FTimerRedimensionnement != 0) {
        ArreterTimerRedimensionnement();
        DoPostResize();
      }
      return;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const TEvenementDefilement &crochet =
          Message.Msg == WM_HSCROLL ? OnDefilementHorizontal : OnDefilementVertical;
      if (crochet) {
        const int code = LoWordSigne(static_cast<LPARAM>(Message.WParam));
        int position = static_cast<uint16_t>(HiWordSigne(static_cast<LPARAM>(Message.WParam)));
        crochet(this, code, position);
        Message.WParam = static_cast<WPARAM>(static_cast<uint32_t>(MakeLParam(code, position)));
      }
      break;
    }
    default:
      break;
  }
  TFrame::WndProc(Message);
}

bool TQvCustomFrame::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The handlers and the parents first; the frame itself scrolls only when asked to.
  if (TControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!FDefilementParMolette || !GetVertScrollBar().IsScrollBarVisible()) return false;
  TControlScrollBar &barre = GetVertScrollBar();
  barre.SetPosition(barre.GetPosition() + (WheelDelta < 0 ? PasMolette : -PasMolette));
  return true;
}
