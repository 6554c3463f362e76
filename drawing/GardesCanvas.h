// Scope guards of the drawing routines: the canvas's pen and brush, or its font, put back as
// they were when the scope ends, also when an exception passes.
#pragma once
#include "platform/vcl/graphique/Canvas.h"

class TGardeCrayonPinceau {
 public:
  explicit TGardeCrayonPinceau(TCanvas &ACanvas) : FCanvas(ACanvas) {
    FCrayon.Assign(*ACanvas.GetPen());
    FPinceau.Assign(*ACanvas.GetBrush());
  }
  ~TGardeCrayonPinceau() {
    FCanvas.SetPen(FCrayon);
    FCanvas.SetBrush(FPinceau);
  }
  TGardeCrayonPinceau(const TGardeCrayonPinceau &) = delete;
  TGardeCrayonPinceau &operator=(const TGardeCrayonPinceau &) = delete;

 private:
  TCanvas &FCanvas;
  TPen FCrayon;
  TBrush FPinceau;
};

class TGardePolice {
 public:
  explicit TGardePolice(TCanvas &ACanvas) : FCanvas(ACanvas) { FPolice.Assign(*ACanvas.GetFont()); }
  ~TGardePolice() { FCanvas.SetFont(FPolice); }
  TGardePolice(const TGardePolice &) = delete;
  TGardePolice &operator=(const TGardePolice &) = delete;

 private:
  TCanvas &FCanvas;
  TFont FPolice;
};
