// The image control of the toolkit stand-in: a graphic control that shows a picture, at its
// size or stretched (keeping its proportions or not), centred or at the top left. A picture is at
// the DPI its control had when it got it: scaled with the control (its form landing on a monitor
// of another DPI), it keeps its size on the screen with it.
#pragma once
#include <memory>

#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/images/Picture.h"

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent *AOwner);
  ~TImage() override;
  // A change of the picture repaints, and sizes the control to it with AutoSize.
  TPicture *GetPicture() { return FPicture.get(); }
  bool GetStretch() const { return FStretch; }
  void SetStretch(bool AValeur);
  bool GetCenter() const { return FCenter; }
  void SetCenter(bool AValeur);
  // With Stretch, or for a picture larger than the control: scaled to fit, proportions kept.
  bool GetProportional() const { return FProportional; }
  void SetProportional(bool AValeur);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool AValeur);
  // Where the picture is drawn, in client coordinates.
  TRect DestRect() const;
  // The picture's size at the control's DPI: its own size when given at that DPI.
  TSize TailleImage() const;

 protected:
  void Paint() override;
  bool CanAutoSize(int &NewWidth, int &NewHeight) override;

 private:
  void ImageModifiee();
  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false;
  bool FCenter = false;
  bool FProportional = false;
  bool FTransparent = false;
  // The control's DPI when the picture was given.
  int FPpiImage = 96;
};
