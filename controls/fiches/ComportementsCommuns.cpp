/*
 * Gives a form or frame its caption, its delayed resize event and its scroll hooks. The owner
 * reports size changes to TailleChangee and passes each message to AvantMessage, then to
 * ApresMessage after its own handling. FTimer links these calls: it is non-zero while a
 * post-resize is pending, and Arreter resets it.
 */
#include "controls/fiches/ComportementsCommuns.h"

#include "platform/vcl/controles/Defilement.h"

namespace {
constexpr UINT_PTR IdTimerPostResize = 1;
constexpr int PasMolette = 120;
}  // namespace

TComportementsCommuns::TComportementsCommuns(TWinControl *AControle,
                                             std::function<void()> ADoPostResize)
    : FControle(AControle),
      FDoPostResize(std::move(ADoPostResize)),
      FCanvas(std::make_unique<TControlCanvas>(AControle)) {}

TComportementsCommuns::~TComportementsCommuns() {
  Arreter();
}

void TComportementsCommuns::PeindreCaption(QPainter &APainter) {
  PeindreAvecCanvas(*FCanvas, APainter, FControle->GetCurrentPPI(), [this] {
    if (Texte.isEmpty()) {
      // Cleared so that GetRectCaption does not keep the place of a text since removed.
      FRectCaption = TRect();
      return;
    }
    DessinerShowCaption(*FCanvas, FControle->GetColor(), FControle->GetClientRect(), FRectCaption,
                        Format, VAlign, HAlign, Texte);
  });
}

void TComportementsCommuns::Arreter() {
  if (FTimer == 0) return;
  KillTimer(FControle->GetHandle(), FTimer);
  FTimer = 0;
}

void TComportementsCommuns::TailleChangee() {
  const TComponentState etat = FControle->GetComponentState();
  // SetTimer with the same window and id replaces the running timer, so a burst of size changes
  // ends in one post-resize.
  if (!etat.Contains(csLoading) && !etat.Contains(csDestroying))
    FTimer = SetTimer(FControle->GetHandle(), IdTimerPostResize, 1);
}

bool TComportementsCommuns::AvantMessage(TMessage &Message) {
  if (Message.Msg == WM_TIMER && Message.WParam == IdTimerPostResize) {
    // Stopped first because a window timer repeats until killed; a size change made by the
    // callback can then start a new one.
    Arreter();
    FDoPostResize();
    return true;
  }
  if (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) {
    const TEvenementDefilement &crochet =
        Message.Msg == WM_HSCROLL ? OnDefilementHorizontal : OnDefilementVertical;
    if (crochet) {
      const int code = LoWordSigne(static_cast<LPARAM>(Message.WParam));
      // Read as unsigned: with its sign kept, a position of 40000 would arrive as -25536.
      int position = static_cast<uint16_t>(HiWordSigne(static_cast<LPARAM>(Message.WParam)));
      crochet(FControle, code, position);
      Message.WParam = static_cast<WPARAM>(static_cast<uint32_t>(MakeLParam(code, position)));
    }
  }
  return false;
}

void TComportementsCommuns::ApresMessage(const TMessage &Message) {
  if (Message.Msg == CM_VISIBLECHANGED && Message.WParam != 0 && FTimer != 0) {
    // Stopping the timer keeps the post-resize run here from running again at the tick.
    Arreter();
    FDoPostResize();
  }
}

bool TComportementsCommuns::DefilerParMolette(TControlScrollBar &ABarre, int AWheelDelta) {
  if (!ABarre.IsScrollBarVisible()) return false;
  ABarre.SetPosition(ABarre.GetPosition() + (AWheelDelta < 0 ? PasMolette : -PasMolette));
  return true;
}
