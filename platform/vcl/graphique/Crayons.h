// Pens and brushes of the canvas.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/ObjetGraphique.h"

enum TPenStyle : uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,
  psAlternate
};

// The raster operations the system uses; the others of the toolkit draw as pmCopy.
enum TPenMode : uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

enum TBrushStyle : uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

class TPen : public TGraphicsObject {
 public:
  TColor GetColor() const { return FColor; }
  void SetColor(TColor AValue);
  int GetWidth() const { return FWidth; }
  // Widths below 1 draw as 1, as GDI does.
  void SetWidth(int AValue);
  TPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TPenStyle AValue);
  TPenMode GetMode() const { return FMode; }
  void SetMode(TPenMode AValue);
  // The dash lengths (in pixels, drawn and skipped in turn) of psUserStyle.
  const std::vector<int> &GetUserStyle() const { return FUserStyle; }
  void SetUserStyle(std::vector<int> AValue);
  void Assign(const TPen &Source);

 private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
  std::vector<int> FUserStyle;
};

class TBrush : public TGraphicsObject {
 public:
  TColor GetColor() const { return FColor; }
  // A colour set on a clear brush makes it solid, as the toolkit does.
  void SetColor(TColor AValue);
  TBrushStyle GetStyle() const { return FStyle; }
  void SetStyle(TBrushStyle AValue);
  void Assign(const TBrush &Source);

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};
