/*
 * Resizes pictures and turns imaging error codes into readable texts. A PNG makes a round trip:
 * its bytes are loaded into a TWICImage, which is scaled and saved as PNG to a memory buffer that
 * the original then reads back. The scaling resamples the pixels directly, or stretches them on a
 * bitmap canvas where the platform's restrictions ask for it.
 */
#include "drawing/QvWicImage.h"

#include <memory>

#include <QBuffer>

#include "core/objets/RestrictionsApiWindows.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/images/Redimensionnement.h"

RESOURCESTRING(QvWicImage_RS_WindowsCodecsErr,
               u"Erreur lors de l'utilisation de windowscodecs.dll (ERR %s)");

namespace {
// Raised for a size that is not positive and for an unknown mode. The table below turns it into
// WINCODEC_ERR_INVALIDPARAMETER, which is the name the message shows.
constexpr uint32_t E_INVALIDARG_WIC = 0x80070057;

// One code and its name. NomErreurWIC scans the table from the top and returns the first match, so
// a code should appear once.
struct TNomErreur {
  uint32_t Code;
  const char *Nom;
};

// The generic COM errors appear under the imaging names that share their values.
constexpr TNomErreur NomsErreurs[] = {
    {2200, "FACILITY_WINCODEC_ERR"},
    {8192, "WINCODEC_ERR_BASE"},
    {0x80004001, "WINCODEC_ERR_NOTIMPLEMENTED"},
    {0x80004004, "WINCODEC_ERR_ABORTED"},
    {0x80004005, "WINCODEC_ERR_GENERIC_ERROR"},
    {0x80070005, "WINCODEC_ERR_ACCESSDENIED"},
    {0x8007000E, "WINCODEC_ERR_OUTOFMEMORY"},
    {0x80070057, "WINCODEC_ERR_INVALIDPARAMETER"},
    {0x80070216, "WINCODEC_ERR_VALUEOVERFLOW"},
    {0x88982F04, "WINCODEC_ERR_WRONGSTATE"},
    {0x88982F05, "WINCODEC_ERR_VALUEOUTOFRANGE"},
    {0x88982F07, "WINCODEC_ERR_UNKNOWNIMAGEFORMAT"},
    {0x88982F0B, "WINCODEC_ERR_UNSUPPORTEDVERSION"},
    {0x88982F0C, "WINCODEC_ERR_NOTINITIALIZED"},
    {0x88982F0D, "WINCODEC_ERR_ALREADYLOCKED"},
    {0x88982F40, "WINCODEC_ERR_PROPERTYNOTFOUND"},
    {0x88982F41, "WINCODEC_ERR_PROPERTYNOTSUPPORTED"},
    {0x88982F42, "WINCODEC_ERR_PROPERTYSIZE"},
    {0x88982F43, "WINCODEC_ERR_CODECPRESENT"},
    {0x88982F44, "WINCODEC_ERR_CODECNOTHUMBNAIL"},
    {0x88982F45, "WINCODEC_ERR_PALETTEUNAVAILABLE"},
    {0x88982F46, "WINCODEC_ERR_CODECTOOMANYSCANLINES"},
    {0x88982F48, "WINCODEC_ERR_INTERNALERROR"},
    {0x88982F49, "WINCODEC_ERR_SOURCERECTDOESNOTMATCHDIMENSIONS"},
    {0x88982F50, "WINCODEC_ERR_COMPONENTNOTFOUND"},
    {0x88982F51, "WINCODEC_ERR_IMAGESIZEOUTOFRANGE"},
    {0x88982F52, "WINCODEC_ERR_TOOMUCHMETADATA"},
    {0x88982F60, "WINCODEC_ERR_BADIMAGE"},
    {0x88982F61, "WINCODEC_ERR_BADHEADER"},
    {0x88982F62, "WINCODEC_ERR_FRAMEMISSING"},
    {0x88982F63, "WINCODEC_ERR_BADMETADATAHEADER"},
    {0x88982F70, "WINCODEC_ERR_BADSTREAMDATA"},
    {0x88982F71, "WINCODEC_ERR_STREAMWRITE"},
    {0x88982F72, "WINCODEC_ERR_STREAMREAD"},
    {0x88982F73, "WINCODEC_ERR_STREAMNOTAVAILABLE"},
    {0x88982F80, "WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT"},
    {0x88982F81, "WINCODEC_ERR_UNSUPPORTEDOPERATION"},
    {0x88982F8A, "WINCODEC_ERR_INVALIDREGISTRATION"},
    {0x88982F8B, "WINCODEC_ERR_COMPONENTINITIALIZEFAILURE"},
    {0x88982F8C, "WINCODEC_ERR_INSUFFICIENTBUFFER"},
    {0x88982F8D, "WINCODEC_ERR_DUPLICATEMETADATAPRESENT"},
    {0x88982F8E, "WINCODEC_ERR_PROPERTYUNEXPECTEDTYPE"},
    {0x88982F8F, "WINCODEC_ERR_UNEXPECTEDSIZE"},
    {0x88982F90, "WINCODEC_ERR_INVALIDQUERYREQUEST"},
    {0x88982F91, "WINCODEC_ERR_UNEXPECTEDMETADATATYPE"},
    {0x88982F92, "WINCODEC_ERR_REQUESTONLYVALIDATMETADATAROOT"},
    {0x88982F93, "WINCODEC_ERR_INVALIDQUERYCHARACTER"},
    {0x88982F94, "WINCODEC_ERR_WIN32ERROR"},
    {0x88982F95, "WINCODEC_ERR_INVALIDPROGRESSIVELEVEL"},
};

// Scaling through a bitmap's StretchDraw, for systems whose scaler cannot be used.
void RedimensionnerParEtirement(TWICImage &AImage, int AWidth, int AHeight) {
  // The format is read before AssignBitmap and set again after it, so the image keeps its format
  // whatever the assignment does to it.
  const TWICImageFormat format = AImage.GetImageFormat();
  TBitmap bitmap(AWidth, AHeight);
  bitmap.GetCanvas()->StretchDraw(Rect(0, 0, AWidth, AHeight), &AImage);
  AImage.AssignBitmap(bitmap);
  AImage.SetImageFormat(format);
}

// Modes 0 to 4 are accepted, and 5 or more raises the invalid parameter error. Linear and Fant
// share Qt's smooth transformation, and the two cubic modes share one routine, so choosing between
// the members of a pair changes nothing. The Qt calls ignore the aspect ratio in order to give
// exactly the size asked for.
QImage Redimensionner(const QImage &AImage, int AWidth, int AHeight, uint8_t AMode) {
  switch (AMode) {
    case WICBitmapInterpolationModeNearestNeighbor:
      return AImage.scaled(AWidth, AHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    case WICBitmapInterpolationModeLinear:
    case WICBitmapInterpolationModeFant:
      return AImage.scaled(AWidth, AHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    case WICBitmapInterpolationModeCubic:
    case WICBitmapInterpolationModeHighQualityCubic:
      return RedimensionnerCubique(AImage, AWidth, AHeight);
    default:
      throw Exception(TexteErreurWIC(E_INVALIDARG_WIC));
  }
}
}  // namespace

QString NomErreurWIC(uint32_t AHResult) {
  for (const TNomErreur &e : NomsErreurs)
    if (e.Code == AHResult) return QString::fromLatin1(e.Nom);
  return QStringLiteral("Unknown WinCodec Error");
}

QString TexteErreurWIC(uint32_t AHResult) {
  return Format(QvWicImage_RS_WindowsCodecsErr, NomErreurWIC(AHResult));
}

bool RedimensionnerWIC(TWICImage *AImage, int AWidth, int AHeight, uint8_t AMode) {
  if (!AImage || AImage->GetEmpty()) return false;
  // An image already at the right size is left alone, which spares it a needless resampling.
  if (AImage->GetWidth() == AWidth && AImage->GetHeight() == AHeight) return false;
  if (RestrictionsApiWindows().BitmapScalerNonSupporte) {
    RedimensionnerParEtirement(*AImage, AWidth, AHeight);
    // Here false comes back although the image has been resized, so a caller cannot take false to
    // mean that the size is unchanged.
    return false;
  }
  if (AWidth <= 0 || AHeight <= 0) throw Exception(TexteErreurWIC(E_INVALIDARG_WIC));
  const TWICImageFormat format = AImage->GetImageFormat();
  TBitmap bitmap;
  bitmap.SetImage(Redimensionner(AImage->Image(), AWidth, AHeight, AMode));
  // At 32 bits the fourth channel is declared as alpha before the image takes the bitmap, so that
  // transparency is carried along.
  if (bitmap.GetPixelFormat() == pf32bit) bitmap.SetAlphaFormat(afDefined);
  AImage->AssignBitmap(bitmap);
  AImage->SetImageFormat(format);
  return true;
}

bool PngVersWIC(TWICImage *&AWic, const TPngImage *APng, int AWidth, int AHeight) {
  // Cleared first, so that each false return leaves the caller a null pointer.
  AWic = nullptr;
  // Both sides must be at least 2 pixels: 1 x 40 is refused, 2 x 2 goes on.
  if (!APng || AWidth < 2 || AHeight < 2) return false;
  if (AWidth == APng->GetWidth() && AHeight == APng->GetHeight()) return false;
  try {
    QBuffer octets;
    octets.open(QIODevice::ReadWrite);
    APng->SaveToStream(octets);
    // Writing leaves the position at the end of the buffer; without going back to the start, the
    // load would find nothing to read.
    octets.seek(0);
    auto wic = std::make_unique<TWICImage>();
    wic->LoadFromStream(octets);
    // Ownership passes to the caller only once the load has succeeded; if it throws, the
    // unique_ptr frees the image and AWic stays null.
    AWic = wic.release();
    return true;
  } catch (const Exception &) {
    return false;
  }
}

void RedimensionnerPng(TPngImage *APng, int AWidth, int AHeight) {
  TWICImage *brut = nullptr;
  if (!PngVersWIC(brut, APng, AWidth, AHeight)) return;
  const std::unique_ptr<TWICImage> wic(brut);
  // The result is ignored because the stretching fallback returns false after doing the work. APng
  // is changed only by the last line, so an exception raised here leaves it as it was.
  RedimensionnerWIC(wic.get(), AWidth, AHeight, WICBitmapInterpolationModeCubic);
  // The bytes must be PNG, since APng reads them back below.
  wic->SetImageFormat(wifPng);
  QBuffer octets;
  octets.open(QIODevice::ReadWrite);
  wic->SaveToStream(octets);
  octets.seek(0);
  APng->LoadFromStream(octets);
}
