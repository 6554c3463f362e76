/*
 * Loads a picture from a named resource, enlarges it for a high-DPI screen when asked, and
 * rebuilds clones from that name rather than from present pixels. A rebuild runs in a fixed order:
 * load, scaling if wanted, then treatment, so the treatment draws at the final size. The name, the
 * treatment and the scaling state travel together on Assign.
 */
#include "drawing/QvPNGImage.h"

#include "drawing/QvDPI.h"
#include "drawing/QvWicImage.h"
#include "drawing/TracePngEcran.h"
#include "platform/base/ALaSortie.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

void TQvPngImage::LoadFromResourceNameNoDPI(const QString &AName) {
  FNomRessource = AName;
  TGraphic::LoadFromResourceName(AName);
}

void TQvPngImage::LoadFromResourceName(const QString &AName) {
  LoadFromResourceNameNoDPI(AName);
  AppliquerEchelleDPI();
}

void TQvPngImage::AppliquerEchelleDPI() {
  // The count rises on each request, even where the screen needs no scaling; FUpscaled is set only
  // past the DPI test.
  ++FUpscaleCnt;
  if (!EstHautDPI()) return;
  FUpscaled = true;
  RedimensionnerPng(this, MettreALEchelle(GetWidth()), MettreALEchelle(GetHeight()));
}

TQvPngImage *TQvPngImage::Cloner(bool ADpi) const {
  auto clone = std::make_unique<TQvPngImage>();
  // A treatment's source name takes precedence over the image's own, so an empty name from the
  // treatment leads to a pixel copy even when FNomRessource is set.
  const QString nom = FTraitement ? FTraitement->NomRessourceSource() : FNomRessource;
  if (nom.isEmpty()) {
    // Not read from a resource (the cache's stand-in for a missing picture, a drawn one): there
    // is nothing to rebuild it from, so its pixels are copied as they are.
    clone->Assign(*this);
    return clone.release();
  }
  // Clone and original share one treatment object. It must be set before the treatment is run
  // below, which does nothing without one.
  clone->FTraitement = FTraitement;
  if (ADpi) {
    clone->LoadFromResourceName(nom);
    clone->ExecuterTraitement();
  } else {
    clone->LoadFromResourceNameNoDPI(nom);
    clone->ExecuterTraitementNoDPI();
  }
  return clone.release();
}

TQvPngImage *TQvPngImage::CloneNoDPI() const {
  return Cloner(false);
}

TQvPngImage *TQvPngImage::CloneDPI() const {
  return Cloner(true);
}

// The PNG has no canvas of its own: the treatment draws on a bitmap holding its pixels, with
// the alpha kept, which the PNG takes back.
void TQvPngImage::AppliquerTraitement(int APixelsPerInch) {
  if (!FTraitement) return;
  TBitmap bitmap;
  AssignTo(bitmap);
  TCanvas &canvas = *bitmap.GetCanvas();
  if (APixelsPerInch > 0) {
    const int avant = canvas.GetFont()->GetPixelsPerInch();
    canvas.GetFont()->SetPixelsPerInch(APixelsPerInch);
    const auto retablir = ALaSortie([&] { canvas.GetFont()->SetPixelsPerInch(avant); });
    FTraitement->Appliquer(Rect(0, 0, GetWidth(), GetHeight()), canvas);
  } else {
    FTraitement->Appliquer(Rect(0, 0, GetWidth(), GetHeight()), canvas);
  }
  // The base version is called on purpose: this class's AssignBitmap would clear the resource name
  // and the treatment.
  TPngImage::AssignBitmap(bitmap);
}

void TQvPngImage::ExecuterTraitement() {
  AppliquerTraitement(0);
}

void TQvPngImage::ExecuterTraitementNoDPI() {
  AppliquerTraitement(USER_DEFAULT_SCREEN_DPI);
}

void TQvPngImage::Assign(const TPngImage &ASource) {
  if (const auto *qv = dynamic_cast<const TQvPngImage *>(&ASource)) {
    FUpscaled = qv->FUpscaled;
    FUpscaleCnt = qv->FUpscaleCnt;
    FNomRessource = qv->FNomRessource;
    FTraitement = qv->FTraitement;
  } else {
    FUpscaled = false;
    FUpscaleCnt = 0;
    FNomRessource.clear();
    FTraitement.reset();
  }
  TPngImage::Assign(ASource);
}

void TQvPngImage::AssignBitmap(const TBitmap &ASource) {
  // An empty plain PNG takes the clearing branch of Assign, which resets the scaling state too.
  Assign(TPngImage{});
  TPngImage::AssignBitmap(ASource);
}

void TQvPngImage::Draw(TCanvas &ACanvas, const TRect &ARect, uint8_t AOpacity) {
  TPngImage::Draw(ACanvas, ARect, AOpacity);
  TDebuggerListeImage::TraceImgRessource(FNomRessource);
}

void TQvPngImage::InitTransparentBitmap(TBitmap &ABitmap, TColor ATransparentColor) {
  ABitmap.SetSize(GetWidth(), GetHeight());
  TCanvas &canvas = *ABitmap.GetCanvas();
  // The key colour shows through wherever the picture is transparent, and is declared transparent
  // at the end.
  canvas.GetBrush()->SetColor(ATransparentColor);
  canvas.FillRect(Rect(0, 0, GetWidth(), GetHeight()));
  if (FUpscaled) {
    const std::unique_ptr<TQvPngImage> clone(CloneDPI());
    canvas.Draw(0, 0, clone.get());
  } else {
    canvas.Draw(0, 0, this);
  }
  ABitmap.SetTransparent(true);
  ABitmap.SetTransparentColor(ATransparentColor);
}
