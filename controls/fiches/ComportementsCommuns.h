// What the base form and the base frame share: the caption drawn over the client area, the
// deferred resize-finished event (a 1 ms one-shot window timer, id 1, restarted by each size
// change) and the hooks on the scroll messages. Each owns one and hands it its messages.
#pragma once
#include <functional>
#include <memory>

#include "controls/fiches/QvShowCaption.h"
#include "platform/vcl/controles/Controls.h"

class TControlScrollBar;

// A scroll message about to be handled: the hook may rewrite the position (kept to 16 bits).
using TEvenementDefilement =
    std::function<void(TComponent *Sender, int ACodeDefilement, int &APosition)>;

class TComportementsCommuns {
 public:
  // ADoPostResize: the owner's resize-finished step.
  TComportementsCommuns(TWinControl *AControle, std::function<void()> ADoPostResize);
  ~TComportementsCommuns();
  TComportementsCommuns(const TComportementsCommuns &) = delete;
  TComportementsCommuns &operator=(const TComportementsCommuns &) = delete;

  // The caption's properties: each change repaints the control.
  TypePCaptionFormat Format = pcfDefault;
  TAlignment HAlign = taCenter;
  TVerticalAlignment VAlign = taVerticalCenter;
  QString Texte;
  template <class T>
  void Changer(T &AChamp, const T &AValeur) {
    AChamp = AValeur;
    FControle->Invalidate();
  }
  const TRect &GetRectCaption() const { return FRectCaption; }
  // Paints the caption over the client rectangle with the control's colour (nothing, and an
  // empty rectangle, without text).
  void PeindreCaption(QPainter &APainter);

  bool PostResizeEnAttente() const { return FTimer != 0; }
  // A size change: restarts the timer (not while loading or being freed).
  void TailleChangee();

  TEvenementDefilement OnDefilementHorizontal;
  TEvenementDefilement OnDefilementVertical;
  // Before the owner's handling: the timer's expiry (consumed: answers true), the scroll hooks
  // rewriting the position.
  bool AvantMessage(TMessage &Message);
  // After the owner's handling: the control became visible with a post-resize pending.
  void ApresMessage(const TMessage &Message);

  // A wheel notch not taken by the handlers: the bar moves by 120 pixels down (negative
  // delta) or up, when it is shown. False when it is not.
  static bool DefilerParMolette(TControlScrollBar &ABarre, int AWheelDelta);

 private:
  void Arreter();

  TWinControl *FControle;
  std::function<void()> FDoPostResize;
  std::unique_ptr<TControlCanvas> FCanvas;
  TRect FRectCaption;
  UINT_PTR FTimer = 0;
};
