/*
 * Changes the canvas's pens and brushes, calling the inherited Changed() once the new values are
 * stored. Setters that compare first stay silent when nothing changes; SetUserStyle and both
 * Assign methods call it every time.
 */
#include "platform/vcl/graphique/Crayons.h"

#include <algorithm>

void TPen::SetColor(TColor AValue) {
  if (AValue == FColor) return;
  FColor = AValue;
  Changed();
}

void TPen::SetWidth(int AValue) {
  // Raised before the comparison, so 0 on a pen of width 1 changes nothing.
  AValue = std::max(AValue, 1);
  if (AValue == FWidth) return;
  FWidth = AValue;
  Changed();
}

void TPen::SetStyle(TPenStyle AValue) {
  if (AValue == FStyle) return;
  FStyle = AValue;
  Changed();
}

void TPen::SetMode(TPenMode AValue) {
  if (AValue == FMode) return;
  FMode = AValue;
  Changed();
}

void TPen::SetUserStyle(std::vector<int> AValue) {
  FUserStyle = std::move(AValue);
  Changed();
}

void TPen::Assign(const TPen &Source) {
  FColor = Source.FColor;
  FWidth = Source.FWidth;
  FStyle = Source.FStyle;
  FMode = Source.FMode;
  FUserStyle = Source.FUserStyle;
  Changed();
}

void TBrush::SetColor(TColor AValue) {
  // A clear brush goes on even with the same colour, since it must still become solid.
  if (AValue == FColor && FStyle != bsClear) return;
  FColor = AValue;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle AValue) {
  if (AValue == FStyle) return;
  FStyle = AValue;
  Changed();
}

void TBrush::Assign(const TBrush &Source) {
  FColor = Source.FColor;
  FStyle = Source.FStyle;
  Changed();
}
