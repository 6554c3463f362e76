// Pictures by name for the forms and controls: from the resources compiled into the program, or
// from the image-cache service. A missing PNG never fails: a visible red square stands in.
#pragma once
#include <memory>

#include <QSet>
#include <QString>

#include "platform/base/Interface.h"
#include "platform/vcl/graphique/Geometrie.h"

class ITraitementImage;
class TBitmap;
class TJPEGImage;
class TQvPngImage;

// The image-cache service the windowed applications register; it keeps ownership of its
// images.
struct IGestionCacheImages : IInterface {
  DECLARE_IID(IInterface, "{5B0E6C1A-8F2D-4E57-9C3B-7A41D2E86F09}");
  // The cached picture of a resource name, built by its treatment when one is registered.
  virtual TQvPngImage *GetImage(const QString &AName) = 0;
  // The HTML image tag of a cached image.
  virtual void BaliseImageHtml(const QString &AName, const TRect &AMarges, QString &AHtml,
                               const QString &AId, const QString &ATitre) = 0;
  // The first treatment registered under a key wins.
  virtual void AjouterTraitementImage(const QString &ACle,
                                      std::shared_ptr<ITraitementImage> ATraitement) = 0;
  virtual QString CleImage(const QString &AName) = 0;
  // Drops the images that have a colour-blind variant, so that they are loaded again.
  virtual void Purger() = 0;
};

// The PNG resource of that name scaled to the screen DPI, recorded for the screen-image
// debugger; a red 20 x 20 image when it cannot be loaded. The caller owns it.
TQvPngImage *ChargerPngRessource(const QString &AImgRes);
// The resource of that name and of type "JPEG"; raises EResNotFound when there is none. The
// caller owns it.
TJPEGImage *ChargerJpegRessource(const QString &AName);
// The bitmap resource of that name; raises EResNotFound when there is none. The caller owns it.
TBitmap *ChargerBitmapRessource(const QString &AName);
// Whether the image has a variant for colour-blind users: whether the process-wide list holds the
// resource name.
bool EstImageDaltonienne(const QString &AName);
// That list (main thread). Nothing in this system fills it; tests may, to reach the purge.
QSet<QString> &ImagesDaltoniennes();
// The image-cache service's picture of that name; raises the service registry's error when the
// service is not registered.
TQvPngImage *ChercherImageCache(const QString &AName);
