// The image control of the toolkit stand-in: a graphic control that shows a picture, at its
// size or stretched (keeping its proportions or not), centred or at the top left.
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
};
