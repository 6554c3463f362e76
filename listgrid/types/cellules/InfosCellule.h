// The description of one cell of the list grid, as a column descriptor fills it for the grid to
// paint, measure, copy, search, count or export, and the pictures a cell carries. A cell knows
// its own text for each of those uses: this is the one definition of the text of a cell for the
// clipboard, the statistics, the search parser and the CSV export.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "drawing/DateFormat.h"
#include "drawing/OutilDuree.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "drawing/StylesCellule.h"
#include "listgrid/types/cellules/HorsLigne.h"
#include "listgrid/types/liste/TypesListeVelmo.h"
#include "platform/base/Interface.h"
#include "platform/vcl/controles/Alignements.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"
#include "platform/vcl/graphique/Polices.h"

class TDrawControl;
class THtmlDocument;

// The kind of a picture of a cell.
enum TElementInfoKind : uint8_t { pkEmpty, pkGlyvon, pkShapeEF, pkShapeTxt, pkPng, pkDrawCtrl };

// One picture of a cell: an icon-font character, a shape (with a character or a text), a PNG
// resource or a drawn control (held, never owned: its host frees it).
struct TElementInfo {
  TypeInfoChar FInfoChar;
  TShapeInfos FInfoShape;
  QString FText;  // the PNG resource name
  QString FHint;
  TElementInfoKind FKind = pkEmpty;
  TVerticalAlignment FVAlign = taAlignTop;
  TDrawControl *FDrawCtrl = nullptr;

  static TElementInfo CreatePng(const QString &AResName, const QString &AHint,
                                TVerticalAlignment AVAlign);
  static TElementInfo CreateGlyvon(const TypeInfoChar &AInfoChar, TVerticalAlignment AVAlign);
  static TElementInfo CreateShapeText(const TShapeInfos &AInfoShape, TVerticalAlignment AVAlign);
  static TElementInfo CreateShapeGlyvon(const TShapeInfos &AInfoShape,
                                        const TypeInfoChar &AInfoChar);
  static TElementInfo CreateDrawControl(TDrawControl *ADrawCtrl, TVerticalAlignment AVAlign);
  // Only a character element (alone or in a shape) takes another character.
  void SetInfoChar(const TypeInfoChar &AInfoChar);
};
using TElementInfos = std::vector<TElementInfo>;

enum TypeDrawCell : uint8_t {
  dwDefault,
  dwTexte,
  dwNombre,
  dwDate,
  dwTime,
  dwTotal,
  dwImage,
  dwShapeTxt,
  dwGlyvon,
  dwHtml,
  dwDuree,
  dwCoche,
  dwValTexte,
  dwCustom,
  dwTel,
  dwMail,
  dwLink,
  dwDrawCtrl,
};

enum TypeCocheSelec : uint8_t {
  csPasDeCoche,
  csCocheVerteAvecCadre,
  csCocheGriseAvecCadre,
  csCocheVideAvecCadre,
  csCocheVerteInactiveAvecCadre,
  csCocheGriseInactiveAvecCadre,
  csCocheVideInactiveAvecCadre,
};

// The action of a link cell: the row's article number and the link text.
using TLinkProc = std::function<void(uint32_t ANumero, const QString &ALien)>;

// The colour of mail and link cells in the statistics view.
constexpr TColor CouleurLienStat = 0x00D25214;

struct TypeInfosCell {
  TypeDrawCell FDrawCell = dwDefault;  // dwDefault: the cell is not described
  TypeTotalStyle FTotalStyle = tsDarkTotal;
  THtmlDocument *FHtmlDoc = nullptr;  // the descriptor's, never freed here
  QString FToString;  // the first text computed, kept until a constructor clears the record
  QString FTexte;
  QString FSuffix;  // unit after a number; minutes of a parsed duration
  QString FPrefix;  // country code of a phone; hours of a parsed duration
  QString FHint;
  THorsLigne<QString> FNomRes;  // out of line, as the parts below that few cells have
  double FValue = 0;            // number, date, time or duration in days
  TypeDateTimeFormat FDateFormat;
  int32_t FPrecision = 0;
  TAlignment FTxtHAlign = taLeftJustify;
  TVerticalAlignment FVAlign = taAlignTop;
  bool FAvecFormatDuree = false;
  TypeFormatDureeEnChaine FFormatDuree = fdcHeuresMinutes;
  ComPtr<IOutilDureeCP> FIOutilDuree;
  THorsLigne<TElementInfos> FLeftElementInfos;
  THorsLigne<TElementInfos> FRightElementInfos;
  THorsLigne<TElementInfos> FCenterElementInfos;
  bool FCocheFille = false;
  TypeCocheSelec FTypeCoche = csPasDeCoche;
  TRect FCellRect;
  TPoint FCellPos;
  TFontStyles FFontStyle;
  TColor FFontColor = clBlack;
  TColor FCustomBkgColor = 0;  // 0: none
  // None: the link is opened with the desktop. Out of line: only link cells have one.
  THorsLigne<TLinkProc> FLinkProc;
  // Out of line: most cells have no single picture, and cells are copied by the hundred
  // thousand (the statistics, the search, the copy).
  THorsLigne<TElementInfo> FSingleElementInfo;
  // The digit grouping of a phone cell; the painter groups them, the texts never do.
  TypeFormatTel FFormatTel = ftNone;
  TAlignment FSinglePicHAlign = taLeftJustify;
  bool Alterne = false;
  bool NonEditable = false;
  TypeFontName FontName = fontDefault;
  int32_t Level = 0;
  int32_t ColSpan = 0;  // 0 or 1: the cell alone
  THorsLigne<QString> CustomExportCSV;

  // Each constructor starts from a cleared record (black text, nothing cached).
  static TypeInfosCell CreateStd(const QString &ATexte, TAlignment ATxtAlign, const QString &AHint);
  static TypeInfosCell CreateNombre(double AValue, int32_t APrecision);
  static TypeInfosCell CreateDate(TDateTime ADate, TypeDateTimeFormat AFormat);
  static TypeInfosCell CreateTime(TDateTime ATime);
  static TypeInfosCell CreateDuree(TypeDuree ADuree, ComPtr<IOutilDureeCP> AIOutilDuree);
  static TypeInfosCell CreateDureeAvecFormat(TypeDuree ADuree, ComPtr<IOutilDureeCP> AIOutilDuree,
                                             TypeFormatDureeEnChaine AFormat);
  static TypeInfosCell CreateImage(const QString &ANomRessource, TAlignment APicHAlign,
                                   const QString &AHint, TVerticalAlignment APicVAlign,
                                   const QString &ATexte, TAlignment ATxtHAlign);
  static TypeInfosCell CreateGlyvonInfos(const TypeInfoChar &AInfoChar, TAlignment APicHAlign,
                                         TVerticalAlignment APicVAlign, const QString &ATexte,
                                         TAlignment ATxtHAlign);
  static TypeInfosCell CreateShapeText(const TShapeInfos &AInfoShape, TAlignment APicHAlign,
                                       TVerticalAlignment APicVAlign, const QString &ATexte,
                                       TAlignment ATxtHAlign);
  static TypeInfosCell CreateHtmlStd(const QString &AHTML);
  static TypeInfosCell CreateHtmlCache(THtmlDocument *ADoc);
  static TypeInfosCell CreateValTexte(double AValue, const QString &ASuffix, const QString &AOrigin,
                                      int32_t APrecision);
  static TypeInfosCell CreateTotal(double ATotal, TypeTotalStyle AStyle);
  static TypeInfosCell CreateCoche(TypeCocheSelec ACoche, bool AFille);
  static TypeInfosCell CreateTel(const QString &AInd, const QString &ATelNum,
                                 TypeFormatTel AFormat);
  static TypeInfosCell CreateMail(const QString &AMail);
  static TypeInfosCell CreateLink(const QString &ALink, TLinkProc ALinkProc);
  static TypeInfosCell CreateDrawControl(TDrawControl *ADC, TAlignment AHAlign,
                                         TVerticalAlignment AVAlign);

  // The same descriptions written in place by a column into the record the grid hands it, which
  // is always fresh (as TypeInfosCell{} or ReinitialiserCellule leave it; the painter may have
  // placed it): only the fields the kind sets are written, and the record then describes what
  // `= Create…(…)` would, its placement kept. A copy of a long list describes every cell so,
  // without building, moving and dropping a whole record per cell. A record that is described
  // already must be reset first (asserted in debug builds).
  void RemplirStd(const QString &ATexte, TAlignment ATxtAlign, const QString &AHint);
  void RemplirNombre(double AValue, int32_t APrecision);
  void RemplirDate(TDateTime ADate, TypeDateTimeFormat AFormat);
  void RemplirImage(const QString &ANomRessource, TAlignment APicHAlign, const QString &AHint,
                    TVerticalAlignment APicVAlign, const QString &ATexte, TAlignment ATxtHAlign);
  // What every description of a fresh record begins with: its kind and its alignments.
  void DebuterDescription(TypeDrawCell AKind, TAlignment AHAlign) {
    Q_ASSERT(!Initialized());
    FDrawCell = AKind;
    FTxtHAlign = AHAlign;
    FVAlign = taVerticalCenter;
  }

  // Appends pictures on the left, the right or in the centre; an undescribed cell becomes a
  // custom one.
  void AddElementsToCell(const TElementInfos &AElementInfos, TAlignment AHAlign);
  // Cleared, then placed and centred vertically.
  void DefaultInfoCell(const TRect &ARect, const TPoint &APos);
  // Placed only.
  void DefaultsProps(const TRect &ARect, const TPoint &APos) {
    FCellRect = ARect;
    FCellPos = APos;
  }
  // Ready for the statistics view: dark total, plain row, alignment and colour by kind.
  void ConvertToStat();
  bool Initialized() const { return FDrawCell != dwDefault; }

  // The text for that use. The first text computed is kept and answered for every later use,
  // whatever it is asked for. Numbers are written with the process's regional settings.
  QString ToString(TypeInfoCellExport AType);
  // The same with the given regional settings (the number's decimal separator).
  QString ToString(TypeInfoCellExport AType, const TFormatSettings &ASettings);
  // An HTML cell's hint is its HTML behind the HTML marker; any other's its text.
  QString ToHint();

  // Phone, mail and link cells keep their own look.
  void SetFontStyle(TFontStyles AStyle);
  void SetFontColor(TColor AColor) { FFontColor = AColor; }
  // Only cells made of one picture take another.
  void SetSingleElementInfo(const TElementInfo &AElementInfo);
};

inline void TypeInfosCell::RemplirStd(const QString &ATexte, TAlignment ATxtAlign,
                                      const QString &AHint) {
  DebuterDescription(dwTexte, ATxtAlign);
  // Copied then moved into the fresh record's empty strings: both inline, where the string's
  // copy assignment is a call into the library for every text cell of a list that is copied.
  FTexte = QString(ATexte);
  FHint = QString(AHint);
}

inline void TypeInfosCell::RemplirNombre(double AValue, int32_t APrecision) {
  DebuterDescription(dwNombre, taRightJustify);
  FValue = AValue;
  FPrecision = APrecision;
}

inline void TypeInfosCell::RemplirDate(TDateTime ADate, TypeDateTimeFormat AFormat) {
  DebuterDescription(dwDate, taCenter);
  FValue = ADate;
  FDateFormat = AFormat;
}

// The bounds (excluded) of the dates, times and durations a cell can write: the years 1 to 9999.
constexpr double DateHeureMin = -693594.0;
constexpr double DateHeureMax = 2958466.0;
bool EstDateHeureRepresentable(double AValeur);

// A number as a number cell writes it: APrecision decimals (none below 0), the settings' decimal
// separator, no thousands separator.
QString TexteNombreCellule(double AValue, int32_t APrecision, const TFormatSettings &ASettings);
