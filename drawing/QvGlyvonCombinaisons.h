// The descriptor of a pictogram drawn with the icon font: a glyph (or several), the small sign
// superposed on it, its colours, size ratio and state. Drawing a descriptor is the icon-font
// layout's business; this unit only holds and compares descriptors.
#pragma once
#include <QString>

#include <cstdint>

#include "drawing/CodesGlyvon.h"
#include "platform/vcl/controles/Alignements.h"
#include "platform/vcl/graphique/Couleurs.h"

// The sign superposed on a glyph.
enum TypeGlyvonSuperposition : uint8_t {
  fsNone,
  fsCheckNone,
  fsCheckPartial,
  fsCheckAll,
  fsDelete,
  fsLock,
  fsUnlock,
  fsAsterisk,
  fsQuestion,
  fsExclamation,
  fsExclamationRond,
  fsInformation,
  fsMail,
  fsPJ,
  fsIndividu,
  fsNet,
  fsPastille,
  fsNePasDeranger,
  fsCircle,
  fsAjouter,
  fsLien,
  fsEtoile,
  fsRepeat,
  fsRefresh,
  fsResizeV,
  fsResizeH,
  fsArrowLeft,
  fsArrowRight,
  fsArrowUp,
  fsArrowDown,
  fsConfig,
  fsVS,
  fsHeure,
  fsParam,
  fsAbsent,
  fsEntreprise,
  fsReply,
  fsEditer,
  fsLoupe,
  fsEleve,
  fsSablier,
  fsAlternance,
  fsPourCent,
  fsListe,
  fsCloche,
  fsLaurier,
  fsPremierSecours,
  fsSensInterdit,
  fsFicheTVide,
  fsFicheTPleine,
  fsMegaphone,
  fsJeuExterieur,
  fsBulleVide,
  fsDeploye,
  fsReploye,
  fsPartage,
};

// The colour of the superposed sign.
enum TypeGlyvonColor : uint8_t {
  fcNone,
  fcRed,
  fcGreen,
  fcBlue,
  fcLightBlue,
  fcOrange,
  fcGrayed,
  fcBaseColor,
};

enum TypeGlyvonState : uint8_t { efsNormal, efsDisabled, efsDown };

// The size of the glyph in its box.
enum TypeGlyvonRatio : uint8_t { rGrand, rNormal, rMoyen, rPetit };
// The inset of a glyph inside its square for a ratio, in pixels at 96 DPI.
int RetraitGlyvonRatio(TypeGlyvonRatio ARatio);

struct TypeInfoChar {
  TypeCodeChar FCodeChar = 0;  // 0: no glyph
  TypeGlyvonSuperposition FSuperposition = fsNone;
  TVerticalAlignment FSupVAlign = taAlignTop;  // where the sign sits
  QString FSuperpositionText;                  // a short text superposed instead of a sign
  QString FGlyvonString;  // several glyphs drawn together, used instead of FCodeChar
  TypeGlyvonRatio FRatio = rGrand;
  TColor FontColor = 0;  // clNone: the theme's default
  TColor BkgColor = 0;   // clNone: transparent
  TypeGlyvonColor SuperposClr = fcNone;
  TypeGlyvonState PictoState = efsNormal;
  QString HintCommentaire;

  // Every field cleared, then the glyph, its colour, state and ratio; no background, no sign.
  void CreateBasic(TypeCodeChar ACodeChar, TColor AColor, TypeGlyvonState AState,
                   TypeGlyvonRatio ARatio);
  void CreateBaseString(const QString &AGlyvonString, TColor AColor, TypeGlyvonState AState);
  void CreateFull(TypeCodeChar ACodeChar, TypeGlyvonSuperposition ASuperposition,
                  TVerticalAlignment ASupVAlign, TypeGlyvonColor ASuperposColor,
                  TypeGlyvonState AState);
  void CreateFullSupText(TypeCodeChar ACodeChar, const QString &ASuperposText,
                         TVerticalAlignment ASupVAlign, TypeGlyvonColor ASuperposColor,
                         TypeGlyvonState AState);
  void Empty();
  // Every field zeroed: code 0, texts empty, colours 0, enumerations at their first value.
  void Reset();

  bool Initialized() const { return FCodeChar != 0 || !FGlyvonString.isEmpty(); }
  // The glyph string when there is one, else the one character of the code.
  QString CharsString() const;
  // True and the sign changed when the sign or its alignment differs, or when ASuperposColor
  // is a colour other than the current one; fcNone never changes the sign's colour.
  bool UpdateSuperposition(TypeGlyvonSuperposition ASuperposition, TypeGlyvonColor ASuperposColor,
                           TVerticalAlignment ASupVAlign);

  // The ratio, the background and the hint take no part in the comparison.
  friend bool operator==(const TypeInfoChar &A, const TypeInfoChar &B);
};
