/*
 * Keeps a position inside a range and draws it as a filled bar or, in the marquee style, moves a
 * block along the bar. Changes to the range pass through SetPosition, which clamps. Changes of
 * style, state or interval pass through ArmerMarquee, which starts or stops the window timer;
 * WndProc advances FMarquee at each tick, and Paint gets the part to fill from RectangleBarre.
 */
#include "platform/vcl/standards/Progression.h"

#include <algorithm>

namespace {
constexpr UINT_PTR IdMarquee = 1;
constexpr int PasMarquee = 4;
}  // namespace

TProgressBar::TProgressBar(TComponent *AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 150, 17);
}

void TProgressBar::SetMin(int AValeur) {
  if (AValeur == FMin) return;
  FMin = AValeur;
  FMax = std::max(FMax, FMin);
  // The limits must be in order before this call, since std::clamp needs low <= high. From 0..100,
  // SetMin(150) gives 150..150 and moves the position to 150.
  SetPosition(FPosition);
  Invalidate();
}

void TProgressBar::SetMax(int AValeur) {
  if (AValeur == FMax) return;
  FMax = AValeur;
  FMin = std::min(FMin, FMax);
  SetPosition(FPosition);
  Invalidate();
}

void TProgressBar::SetPosition(int AValeur) {
  AValeur = std::clamp(AValeur, FMin, FMax);
  if (AValeur == FPosition) return;
  FPosition = AValeur;
  Invalidate();
}

void TProgressBar::StepBy(int ADelta) {
  int p = FPosition + ADelta;
  // Landing exactly on Max stays there; beyond it the excess carries over: in 0..100, 95 plus 10
  // gives 105, then 5. An empty range skips the remainder, which would divide by zero, and a step
  // below Min is left to the clamp.
  if (p > FMax && FMax > FMin) p = FMin + (p - FMin) % (FMax - FMin);
  SetPosition(p);
}

void TProgressBar::StepIt() {
  StepBy(FStep);
}

void TProgressBar::SetOrientation(TProgressBarOrientation AValeur) {
  if (AValeur == FOrientation) return;
  FOrientation = AValeur;
  Invalidate();
}

void TProgressBar::SetSmooth(bool AValeur) {
  if (AValeur == FSmooth) return;
  FSmooth = AValeur;
  Invalidate();
}

void TProgressBar::SetStyle(TProgressBarStyle AValeur) {
  if (AValeur == FStyle) return;
  FStyle = AValeur;
  FMarquee = 0;
  ArmerMarquee();
  Invalidate();
}

void TProgressBar::SetMarqueeInterval(int AValeur) {
  if (AValeur == FMarqueeInterval || AValeur <= 0) return;
  FMarqueeInterval = AValeur;
  ArmerMarquee();
}

void TProgressBar::SetState(TProgressBarState AValeur) {
  if (AValeur == FState) return;
  FState = AValeur;
  ArmerMarquee();
  Invalidate();
}

void TProgressBar::SetBarColor(TColor AValeur) {
  if (AValeur == FBarColor) return;
  FBarColor = AValeur;
  Invalidate();
}

// Stopping is skipped when there is no window yet, since asking for the handle would create one
// just to kill a timer.
void TProgressBar::ArmerMarquee() {
  // A paused or failed marquee stands still.
  if (FStyle == pbstMarquee && FState == pbsNormal)
    SetTimer(GetHandle(), IdMarquee, static_cast<uint32_t>(FMarqueeInterval));
  else if (HandleAllocated())
    KillTimer(GetHandle(), IdMarquee);
}

TRect TProgressBar::RectangleBarre() const {
  TRect interieur = GetClientRect();
  interieur.Inflate(-1, -1);
  const bool horizontal = FOrientation == pbHorizontal;
  const int longueur = horizontal ? interieur.Width() : interieur.Height();
  int debut = 0, fin = 0;
  if (FStyle == pbstMarquee) {
    // A block a fifth of the bar long enters at one end and leaves at the other.
    const int bloc = std::max(1, longueur / 5);
    fin = std::min(FMarquee, longueur);
    debut = std::max(0, FMarquee - bloc);
  } else if (FMax > FMin) {
    // Widened to 64 bits before the product, which could overflow an int. Position 50 in 0..100
    // over 148 pixels fills 74.
    fin = static_cast<int>(static_cast<int64_t>(FPosition - FMin) * longueur / (FMax - FMin));
  }
  // Horizontal bars grow from the left, vertical ones from the bottom.
  if (horizontal)
    return Rect(interieur.Left + debut, interieur.Top, interieur.Left + fin, interieur.Bottom);
  // y grows downwards, so the far end of the bar gives the top edge.
  return Rect(interieur.Left, interieur.Bottom - fin, interieur.Right, interieur.Bottom - debut);
}

void TProgressBar::Paint() {
  TCanvas &c = *GetCanvas();
  c.GetPen()->SetColor(clBtnShadow);
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(clBtnFace);
  c.Rectangle(GetClientRect());
  TColor couleur = FBarColor == clDefault ? clHighlight : FBarColor;
  // The state's colour wins even over one set with SetBarColor.
  if (FState == pbsError) couleur = clRed;
  if (FState == pbsPaused) couleur = clYellow;
  const TRect barre = RectangleBarre();
  if (barre.Width() <= 0 || barre.Height() <= 0) return;
  c.GetBrush()->SetColor(couleur);
  c.FillRect(barre);
}

void TProgressBar::WndProc(TMessage &Message) {
  if (Message.Msg == WM_TIMER && Message.WParam == IdMarquee) {
    TRect interieur = GetClientRect();
    interieur.Inflate(-1, -1);
    const int longueur = FOrientation == pbHorizontal ? interieur.Width() : interieur.Height();
    FMarquee += PasMarquee;
    // The block starts again once its rear edge has passed the end: over 148 pixels it is 29 long,
    // so 176 still shows one pixel and 180 goes back to 0.
    if (FMarquee - std::max(1, longueur / 5) >= longueur) FMarquee = 0;
    Invalidate();
    return;
  }
  TCustomControl::WndProc(Message);
}
