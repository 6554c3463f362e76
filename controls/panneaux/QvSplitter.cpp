/*
 * Keeps the line thin by overwriting, in SetBounds, the dimension across it before the bevel
 * receives the bounds.
 */
#include "controls/panneaux/QvSplitter.h"

namespace {
constexpr int EpaisseurLigne = 2;
}  // namespace

TQvLineSep::TQvLineSep(TComponent *AOwner) : TBevel(AOwner) {
  TBevel::SetShape(bsTopLine);
  SetBounds(GetLeft(), GetTop(), GetWidth(), EpaisseurLigne);
}

void TQvLineSep::SetVertical(bool AValue) {
  FVertical = AValue;
  TBevel::SetShape(AValue ? bsLeftLine : bsTopLine);
  // FVertical must already be set, since SetBounds chooses the fixed side from it.
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TQvLineSep::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FVertical)
    AWidth = EpaisseurLigne;
  else
    AHeight = EpaisseurLigne;
  TBevel::SetBounds(ALeft, ATop, AWidth, AHeight);
}
