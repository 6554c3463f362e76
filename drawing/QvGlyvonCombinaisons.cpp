/*
 * Fills, compares and reads glyph descriptors. The Create methods build on one another down to
 * CreateBasic, which starts from Reset, so a reused descriptor keeps nothing of its former
 * content. Each must therefore call the simpler one first and set its own fields afterwards.
 */
#include "drawing/QvGlyvonCombinaisons.h"

void TypeInfoChar::CreateBasic(TypeCodeChar ACodeChar, TColor AColor, TypeGlyvonState AState,
                               TypeGlyvonRatio ARatio) {
  Reset();
  FCodeChar = ACodeChar;
  FontColor = AColor;
  PictoState = AState;
  FRatio = ARatio;
  // Reset leaves 0 here, which as a TColor is black, so transparency has to be set explicitly.
  BkgColor = clNone;
  FSuperposition = fsNone;
}

void TypeInfoChar::CreateBaseString(const QString &AGlyvonString, TColor AColor,
                                    TypeGlyvonState AState) {
  CreateBasic(0, AColor, AState, rNormal);
  // With an empty string the code stays 0 too, and Initialized() returns false.
  if (!AGlyvonString.isEmpty()) FGlyvonString = AGlyvonString;
}

void TypeInfoChar::CreateFull(TypeCodeChar ACodeChar, TypeGlyvonSuperposition ASuperposition,
                              TVerticalAlignment ASupVAlign, TypeGlyvonColor ASuperposColor,
                              TypeGlyvonState AState) {
  CreateBasic(ACodeChar, clNone, AState, rNormal);
  FSuperposition = ASuperposition;
  FSupVAlign = ASupVAlign;
  SuperposClr = ASuperposColor;
}

void TypeInfoChar::CreateFullSupText(TypeCodeChar ACodeChar, const QString &ASuperposText,
                                     TVerticalAlignment ASupVAlign, TypeGlyvonColor ASuperposColor,
                                     TypeGlyvonState AState) {
  // The text is set after this call, which would clear it. fsNone leaves the text as the only
  // thing superposed.
  CreateFull(ACodeChar, fsNone, ASupVAlign, ASuperposColor, AState);
  FSuperpositionText = ASuperposText;
}

// Unlike Reset, this leaves both colours at clNone and the ratio at rNormal.
void TypeInfoChar::Empty() {
  CreateBasic(0, clNone, efsNormal, rNormal);
}

void TypeInfoChar::Reset() {
  *this = TypeInfoChar();
}

QString TypeInfoChar::CharsString() const {
  if (!FGlyvonString.isEmpty()) return FGlyvonString;
  // Code 0 gives a string of one null character, not an empty one; Initialized() tells the cases
  // apart.
  return QString(QChar(FCodeChar));
}

bool TypeInfoChar::UpdateSuperposition(TypeGlyvonSuperposition ASuperposition,
                                       TypeGlyvonColor ASuperposColor,
                                       TVerticalAlignment ASupVAlign) {
  // If the sign is fcRed and the call passes fcNone with the same sign and alignment, nothing
  // changes and the result is false.
  const bool change = FSuperposition != ASuperposition || FSupVAlign != ASupVAlign ||
                      (ASuperposColor != fcNone && ASuperposColor != SuperposClr);
  if (!change) return false;
  if (ASuperposColor != fcNone) SuperposClr = ASuperposColor;
  FSuperposition = ASuperposition;
  FSupVAlign = ASupVAlign;
  return true;
}

bool operator==(const TypeInfoChar &A, const TypeInfoChar &B) {
  return A.FCodeChar == B.FCodeChar && A.FSuperposition == B.FSuperposition &&
         A.FSupVAlign == B.FSupVAlign && A.FSuperpositionText == B.FSuperpositionText &&
         A.FGlyvonString == B.FGlyvonString && A.FontColor == B.FontColor &&
         A.SuperposClr == B.SuperposClr && A.PictoState == B.PictoState;
}

int RetraitGlyvonRatio(TypeGlyvonRatio ARatio) {
  switch (ARatio) {
    case rGrand:
      return 1;
    case rNormal:
      return 3;
    case rMoyen:
      return 4;
    case rPetit:
      return 5;
  }
  // Reached only by a value outside the enumeration, which is treated like rGrand.
  return 1;
}
