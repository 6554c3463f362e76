/*
 * Shows a picture in a graphic control. A change of picture goes through ImageModifiee, which
 * notes the control's DPI, hooks the graphic's own changes, then asks for a size adjustment and a
 * repaint. TailleImage scales the picture from the noted DPI to the current one; DestRect, which
 * Paint draws into, and CanAutoSize both start from that size.
 */
#include "platform/vcl/standards/ImageControle.h"

TImage::TImage(TComponent *AOwner)
    : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  FControlStyle.Include(csReplicatable);
  FPicture->OnChange = [this](TPicture *) { ImageModifiee(); };
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() {
  // The picture is destroyed after this body, and must not call back into a control half gone.
  FPicture->OnChange = nullptr;
}

void TImage::ImageModifiee() {
  FPpiImage = GetCurrentPPI();
  if (TGraphic *g = FPicture->GetGraphic()) {
    // The graphic may be a new object, so it gets the option and the hook again.
    g->SetTransparent(FTransparent);
    g->OnChange = [this](TGraphic *) { Invalidate(); };
  }
  AdjustSize();
  Invalidate();
}

void TImage::SetStretch(bool AValeur) {
  if (AValeur == FStretch) return;
  FStretch = AValeur;
  Invalidate();
}

void TImage::SetCenter(bool AValeur) {
  if (AValeur == FCenter) return;
  FCenter = AValeur;
  Invalidate();
}

void TImage::SetProportional(bool AValeur) {
  if (AValeur == FProportional) return;
  FProportional = AValeur;
  Invalidate();
}

void TImage::SetTransparent(bool AValeur) {
  if (AValeur == FTransparent) return;
  FTransparent = AValeur;
  if (TGraphic *g = FPicture->GetGraphic()) g->SetTransparent(AValeur);
  Invalidate();
}

TSize TImage::TailleImage() const {
  const int ppi = GetCurrentPPI();
  // A picture 100 wide given at 96 DPI measures 150 at 144.
  return TSize{MulDiv(FPicture->GetWidth(), ppi, FPpiImage),
               MulDiv(FPicture->GetHeight(), ppi, FPpiImage)};
}

TRect TImage::DestRect() const {
  const TSize taille = TailleImage();
  int w = taille.cx, h = taille.cy;
  const int cw = GetClientWidth(), ch = GetClientHeight();
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      // The longer side fills the control, the other follows; both within the control.
      const double rapport = static_cast<double>(w) / h;
      // A 200 x 100 picture in a 100 x 30 control: the width gives 100 x 50, too high, so the
      // height decides and gives 60 x 30.
      if (w > h) {
        w = cw;
        h = static_cast<int>(cw / rapport);
        if (h > ch) {
          h = ch;
          w = static_cast<int>(ch * rapport);
        }
      } else {
        h = ch;
        w = static_cast<int>(ch * rapport);
        if (w > cw) {
          w = cw;
          h = static_cast<int>(cw / rapport);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r = Rect(0, 0, w, h);
  if (FCenter) r.Offset((cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  TGraphic *g = FPicture->GetGraphic();
  if (!g || g->GetEmpty()) return;
  GetCanvas()->StretchDraw(DestRect(), g);
}

bool TImage::CanAutoSize(int &NewWidth, int &NewHeight) {
  const TSize taille = TailleImage();
  if (taille.cx <= 0 || taille.cy <= 0) return false;
  NewWidth = taille.cx;
  NewHeight = taille.cy;
  return true;
}
