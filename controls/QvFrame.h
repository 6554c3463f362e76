// The base frame of the program: a reusable panel of controls embedded in forms, with the
// caption drawn inside its client area (as the base form draws its own), a resize-finished
// event, optional wheel scrolling and hooks on its scroll messages. Main thread only.
#pragma once
#include <functional>
#include <memory>

#include "controls/QvShowCaption.h"
#include "platform/vcl/Fiches.h"

// A scroll message about to be handled: the hook may rewrite the position (kept to 16 bits).
using TEvenementDefilement =
    std::function<void(TComponent *Sender, int ACodeDefilement, int &APosition)>;

class TQvCustomFrame : public TFrame {
 public:
  // The own skin's preparation: client and border style elements, the default font, the
  // form's background colour, no parent colour or background.
  explicit TQvCustomFrame(TComponent *AOwner);
  ~TQvCustomFrame() override;

  TypePCaptionFormat GetShowCaptionFormat() const { return FShowCaptionFormat; }
  void SetShowCaptionFormat(TypePCaptionFormat AValeur);
  TAlignment GetShowCaptionHAlign() const { return FShowCaptionHAlign; }
  void SetShowCaptionHAlign(TAlignment AValeur);
  TVerticalAlignment GetShowCaptionVAlign() const { return FShowCaptionVAlign; }
  void SetShowCaptionVAlign(TVerticalAlignment AValeur);
  const QString &GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(const QString &AValeur);
  // Where the caption was last painted, empty when none was.
  const TRect &GetRectCaption() const { return FRectCaption; }

  // Unconsumed wheel notches scroll the frame by 120 pixels (nothing in the program sets it).
  bool GetDefilementParMolette() const { return FDefilementParMolette; }
  void SetDefilementParMolette(bool AValeur) { FDefilementParMolette = AValeur; }
  TEvenementDefilement OnDefilementHorizontal;
  TEvenementDefilement OnDefilementVertical;

  // Once after a burst of size changes: each change restarts a 1 ms one-shot window timer
  // (id 1); its expiry, or the frame becoming visible while it is pending, fires the event.
  TNotifyEvent OnPostResize;
  // Whether a post-resize is pending.
  bool PostResizeEnAttente() const { return FTimerRedimensionnement != 0; }

 protected:
  virtual void DoPostResize();
  // Paints the caption over the client rectangle (from the frame's painting).
  virtual void PeindreCaption();

  void WndProc(TMessage &Message) override;
  void PaintWindow(QPainter &APainter) override;
  void Resize() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  void ArreterTimerRedimensionnement();

  bool FDefilementParMolette = false;
  TRect FRectCaption;
  TypePCaptionFormat FShowCaptionFormat = pcfDefault;
  TAlignment FShowCaptionHAlign = taCenter;
  TVerticalAlignment FShowCaptionVAlign = taVerticalCenter;
  QString FShowCaption;
  std::unique_ptr<TControlCanvas> FCanvas;
  UINT_PTR FTimerRedimensionnement = 0;
};

class TQvFrame : public TQvCustomFrame {
 public:
  using TQvCustomFrame::TQvCustomFrame;
};
