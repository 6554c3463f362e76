/*
 * Fetches pictures by name. The loaders hold the new object in a unique_ptr, so a raise that
 * leaves them frees it, and hand it over only at the end; the cache lookup returns a picture its
 * service keeps.
 */
#include "drawing/QvDrawControls.h"

#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "drawing/QvPNGImage.h"
#include "drawing/TracePngEcran.h"
#include "platform/base/Ressources.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/images/Images.h"

TQvPngImage *ChargerPngRessource(const QString &AImgRes) {
  auto png = std::make_unique<TQvPngImage>();
  try {
    png->LoadFromResourceName(AImgRes);
    // Reached only after a successful load, so a missing name is not traced.
    TDebuggerListeImage::TraceImgRessource(AImgRes);
  } catch (...) {
    // A form must still open when a picture is missing: the red square shows the hole instead.
    try {
      TBitmap rouge(20, 20);
      rouge.GetCanvas()->GetBrush()->SetColor(clRed);
      rouge.GetCanvas()->FillRect(Rect(0, 0, 20, 20));
      // A failure while building the square is swallowed, and the caller still gets a non-null
      // object.
      png->AssignBitmap(rouge);
    } catch (...) {
    }
  }
  return png.release();
}

TJPEGImage *ChargerJpegRessource(const QString &AName) {
  auto jpeg = std::make_unique<TJPEGImage>();
  TResourceStream flux(AName, RT_JPEG);
  jpeg->LoadFromStream(flux);
  return jpeg.release();
}

TBitmap *ChargerBitmapRessource(const QString &AName) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromResourceName(AName);
  return bitmap.release();
}

QSet<QString> &ImagesDaltoniennes() {
  // Built on the first call and shared by reference, so EstImageDaltonienne sees names a caller
  // adds.
  static QSet<QString> liste;
  return liste;
}

bool EstImageDaltonienne(const QString &AName) {
  return ImagesDaltoniennes().contains(AName);
}

TQvPngImage *ChercherImageCache(const QString &AName) {
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
      .Obtenir<IGestionCacheImages>()
      ->GetImage(AName);
}
