// The base frame of the program: a reusable panel of controls embedded in forms, with the
// caption drawn inside its client area (as the base form draws its own), a resize-finished
// event, optional wheel scrolling and hooks on its scroll messages. Main thread only.
#pragma once
#include "controls/fiches/ComportementsCommuns.h"
#include "platform/vcl/fiches/Fiches.h"

class TQvCustomFrame : public TFrame {
 public:
  // The own skin's preparation: client and border style elements, the default font, the
  // form's background colour, no parent colour or background.
  explicit TQvCustomFrame(TComponent *AOwner);
  ~TQvCustomFrame() override;

  TypePCaptionFormat GetShowCaptionFormat() const { return FCommun.Format; }
  void SetShowCaptionFormat(TypePCaptionFormat AValeur) {
    FCommun.Changer(FCommun.Format, AValeur);
  }
  TAlignment GetShowCaptionHAlign() const { return FCommun.HAlign; }
  void SetShowCaptionHAlign(TAlignment AValeur) { FCommun.Changer(FCommun.HAlign, AValeur); }
  TVerticalAlignment GetShowCaptionVAlign() const { return FCommun.VAlign; }
  void SetShowCaptionVAlign(TVerticalAlignment AValeur) {
    FCommun.Changer(FCommun.VAlign, AValeur);
  }
  const QString &GetShowCaption() const { return FCommun.Texte; }
  void SetShowCaption(const QString &AValeur) { FCommun.Changer(FCommun.Texte, AValeur); }
  // Where the caption was last painted, empty when none was.
  const TRect &GetRectCaption() const { return FCommun.GetRectCaption(); }

  // Unconsumed wheel notches scroll the frame by 120 pixels (nothing in the program sets it).
  bool GetDefilementParMolette() const { return FDefilementParMolette; }
  void SetDefilementParMolette(bool AValeur) { FDefilementParMolette = AValeur; }
  TEvenementDefilement &OnDefilementHorizontal = FCommun.OnDefilementHorizontal;
  TEvenementDefilement &OnDefilementVertical = FCommun.OnDefilementVertical;

  // Once after a burst of size changes: each change restarts a 1 ms one-shot window timer
  // (id 1); its expiry, or the frame becoming visible while it is pending, fires the event.
  TNotifyEvent OnPostResize;
  // Whether a post-resize is pending.
  bool PostResizeEnAttente() const { return FCommun.PostResizeEnAttente(); }

 protected:
  virtual void DoPostResize();
  // Paints the caption over the client rectangle (from the frame's painting).
  virtual void PeindreCaption(QPainter &APainter) { FCommun.PeindreCaption(APainter); }

  void WndProc(TMessage &Message) override;
  void PaintWindow(QPainter &APainter) override;
  void Resize() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  TComportementsCommuns FCommun{this, [this] { DoPostResize(); }};
  bool FDefilementParMolette = false;
};

class TQvFrame : public TQvCustomFrame {
 public:
  using TQvCustomFrame::TQvCustomFrame;
};
