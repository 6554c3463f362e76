// The icon-font image: one character of the Glyvon font scaled to the control or to a given
// glyph size, optionally framed, drawn once into the drawing zone's buffer.
#pragma once
#include <cstdint>

#include "drawing/QvDrawingZone.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "platform/vcl/controles/Alignements.h"

class TQvGlyvonImage : public TQvCustomDrawingZone {
 public:
  explicit TQvGlyvonImage(TComponent *AOwner);

  const TypeInfoChar &GetCaractere() const { return FCaractere; }
  void SetCaractere(const TypeInfoChar &AInfo);
  bool GetEncadre() const { return FEncadre; }
  void SetEncadre(bool AValeur);
  // The side of the glyph's square; 0: the smaller of the width and the height.
  uint16_t GetGlyphSize() const { return FGlyphSize; }
  void SetGlyphSize(uint16_t AValeur);
  TVerticalAlignment GetVerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment AValeur);

  void ChangeScale(int M, int D) override;

 protected:
  void DessinerZone() override;

 private:
  TypeInfoChar FCaractere;
  bool FEncadre = false;
  uint16_t FGlyphSize = 0;
  TVerticalAlignment FVerticalAlignment = taVerticalCenter;
};
