// TGraphic: what a picture holds (a bitmap, a PNG, a JPEG, an image decoded by the system
// codecs), drawn on a canvas, read from and written to streams and files.
#pragma once
#include <functional>

#include <QString>

#include "platform/base/Exceptions.h"
#include "platform/vcl/graphique/Geometrie.h"

class QImage;
class QIODevice;
class TCanvas;

DECLARE_EXCEPTION(EInvalidGraphic, Exception);
DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);

class TGraphic {
 public:
  TGraphic() = default;
  virtual ~TGraphic() = default;
  TGraphic(const TGraphic &) = delete;
  TGraphic &operator=(const TGraphic &) = delete;

  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void SetSize(int AWidth, int AHeight) = 0;
  virtual bool GetEmpty() const { return GetWidth() == 0 || GetHeight() == 0; }
  virtual bool GetTransparent() const { return FTransparent; }
  virtual void SetTransparent(bool AValue);

  // Raises EInvalidGraphic when the bytes are not an image of this kind.
  virtual void LoadFromStream(QIODevice &AStream) = 0;
  virtual void SaveToStream(QIODevice &AStream) const = 0;
  // Raises EFOpenError when the file cannot be opened.
  void LoadFromFile(const QString &AFileName);
  void SaveToFile(const QString &AFileName) const;
  // Reads the compiled-in resource of that name and of the class's resource type; raises
  // EResNotFound when there is none.
  void LoadFromResourceName(const QString &AName);
  // RCDATA, BITMAP for bitmaps.
  virtual QString TypeRessource() const;

  // Draws into ARect of ACanvas (stretched), with an opacity (255: opaque).
  virtual void Draw(TCanvas &ACanvas, const TRect &ARect, uint8_t AOpacity) = 0;

  std::function<void(TGraphic *Sender)> OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  bool FTransparent = false;
};

// Draws an image stretched into ARect of ACanvas with an opacity (255: opaque), state restored.
void DessinerImageQt(TCanvas &ACanvas, const TRect &ARect, const QImage &AImage, uint8_t AOpacity);
