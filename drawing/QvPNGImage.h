// The PNG image of the owned controls: it remembers the resource it came from, scales itself to
// the screen DPI when loaded, can be cloned at the DPI or at 96 DPI, and can carry a treatment
// that redraws it (a tint, an overlay) each time it is rebuilt.
#pragma once
#include <memory>

#include <QString>

#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/images/Png.h"

class TBitmap;
class TCanvas;

// A treatment redrawing a picture; NomRessourceSource names the resource it is rebuilt from.
class ITraitementImage {
 public:
  virtual ~ITraitementImage() = default;
  virtual void Appliquer(const TRect &ARect, TCanvas &ACanvas) = 0;
  virtual QString NomRessourceSource() = 0;
};

class TQvPngImage : public TPngImage {
 public:
  // Loads the PNG resource of that name as it is stored.
  void LoadFromResourceNameNoDPI(const QString &AName);
  // The same, then scaled to the screen DPI.
  void LoadFromResourceName(const QString &AName);

  // New images rebuilt from the resource (the treatment's when there is one) with the treatment
  // applied, or copies of the pixels for an image read from no resource; the caller owns them.
  TQvPngImage *CloneNoDPI() const;
  TQvPngImage *CloneDPI() const;
  void ExecuterTraitement();
  // The treatment runs as if the canvas were at 96 DPI.
  void ExecuterTraitementNoDPI();

  // From another TQvPngImage the origin and treatment come along; from a plain PNG they are
  // cleared.
  void Assign(const TPngImage &ASource);
  // A bitmap is a plain picture: origin and treatment are cleared.
  void AssignBitmap(const TBitmap &ASource);
  // Draws, then records the resource for the screen-image debugger.
  void Draw(TCanvas &ACanvas, const TRect &ARect, uint8_t AOpacity) override;
  // ABitmap takes the image's size on the key colour, with the image drawn over it.
  void InitTransparentBitmap(TBitmap &ABitmap, TColor ATransparentColor);

  const std::shared_ptr<ITraitementImage> &Traitement() const { return FTraitement; }
  void SetTraitement(std::shared_ptr<ITraitementImage> ATraitement) {
    FTraitement = std::move(ATraitement);
  }
  const QString &NomRessource() const { return FNomRessource; }
  void SetNomRessource(const QString &AValue) { FNomRessource = AValue; }
  bool Upscaled() const { return FUpscaled; }
  int UpscaleCnt() const { return FUpscaleCnt; }

 private:
  void AppliquerEchelleDPI();
  void AppliquerTraitement(int APixelsPerInch);
  TQvPngImage *Cloner(bool ADpi) const;

  std::shared_ptr<ITraitementImage> FTraitement;
  QString FNomRessource;
  bool FUpscaled = false;
  int FUpscaleCnt = 0;
};
