// The progress bar of the toolkit stand-in: a bar filled from Min to Position within Min..Max,
// or, in the marquee style, a block that moves across on a window timer.
#pragma once
#include "platform/vcl/controles/Controls.h"

enum TProgressBarOrientation { pbHorizontal, pbVertical };
enum TProgressBarStyle { pbstNormal, pbstMarquee };
enum TProgressBarState { pbsNormal, pbsError, pbsPaused };

class TProgressBar : public TCustomControl {
 public:
  explicit TProgressBar(TComponent *AOwner);
  int GetMin() const { return FMin; }
  void SetMin(int AValeur);
  int GetMax() const { return FMax; }
  void SetMax(int AValeur);
  // Kept within Min..Max.
  int GetPosition() const { return FPosition; }
  void SetPosition(int AValeur);
  int GetStep() const { return FStep; }
  void SetStep(int AValeur) { FStep = AValeur; }
  // Advances by Step (by ADelta); past Max the bar starts again from Min, as the platform's
  // does.
  void StepIt();
  void StepBy(int ADelta);
  TProgressBarOrientation GetOrientation() const { return FOrientation; }
  void SetOrientation(TProgressBarOrientation AValeur);
  bool GetSmooth() const { return FSmooth; }
  void SetSmooth(bool AValeur);
  TProgressBarStyle GetStyle() const { return FStyle; }
  void SetStyle(TProgressBarStyle AValeur);
  // The marquee's step time in ms.
  int GetMarqueeInterval() const { return FMarqueeInterval; }
  void SetMarqueeInterval(int AValeur);
  TProgressBarState GetState() const { return FState; }
  void SetState(TProgressBarState AValeur);
  // clDefault: the highlight colour (red in error, yellow when paused).
  TColor GetBarColor() const { return FBarColor; }
  void SetBarColor(TColor AValeur);
  // The filled part of the client area now.
  TRect RectangleBarre() const;

 protected:
  void Paint() override;
  void WndProc(TMessage &Message) override;

 private:
  void ArmerMarquee();
  int FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
  TProgressBarOrientation FOrientation = pbHorizontal;
  bool FSmooth = false;
  TProgressBarStyle FStyle = pbstNormal;
  int FMarqueeInterval = 10;
  TProgressBarState FState = pbsNormal;
  TColor FBarColor = clDefault;
  // The marquee block's leading edge, in pixels along the bar.
  int FMarquee = 0;
};
