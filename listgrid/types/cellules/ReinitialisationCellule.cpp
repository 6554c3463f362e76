// Field by field rather than by assigning a fresh record: a fresh record of this size is cleared
// with a string instruction whose start-up costs more than the stores themselves, and a record
// whose cell had no texts nor pictures (most cells) then releases nothing, found in one test.
#include "listgrid/types/cellules/ReinitialisationCellule.h"

#include "listgrid/types/cellules/InfosCellule.h"

// A field added to the record must be reset below too (and the reset's test given it).
static_assert(sizeof(TypeInfosCell) == 280, "every field of the record is reset here");

namespace {
// Whether any member that owns something holds it: the cells of most columns (numbers, dates)
// hold nothing to release, and one test then stands for thirteen. Bitwise, so that the compiler
// reads them all without a branch each.
bool PossedeDesParties(const TypeInfosCell &ACell) {
  return !ACell.FToString.isNull() | !ACell.FTexte.isNull() | !ACell.FSuffix.isNull() |
         !ACell.FPrefix.isNull() | !ACell.FHint.isNull() | ACell.FNomRes.Presente() |
         static_cast<bool>(ACell.FIOutilDuree) | ACell.FLeftElementInfos.Presente() |
         ACell.FRightElementInfos.Presente() | ACell.FCenterElementInfos.Presente() |
         ACell.FLinkProc.Presente() | ACell.FSingleElementInfo.Presente() |
         ACell.CustomExportCSV.Presente();
}

void LibererParties(TypeInfosCell &ACell) {
  ACell.FToString.clear();
  ACell.FTexte.clear();
  ACell.FSuffix.clear();
  ACell.FPrefix.clear();
  ACell.FHint.clear();
  ACell.FNomRes = THorsLigne<QString>();
  ACell.FIOutilDuree = nullptr;
  ACell.FLeftElementInfos = THorsLigne<TElementInfos>();
  ACell.FRightElementInfos = THorsLigne<TElementInfos>();
  ACell.FCenterElementInfos = THorsLigne<TElementInfos>();
  ACell.FLinkProc = THorsLigne<TLinkProc>();
  ACell.FSingleElementInfo = THorsLigne<TElementInfo>();
  ACell.CustomExportCSV = THorsLigne<QString>();
}
}  // namespace

void ReinitialiserCellule(TypeInfosCell &ACell) {
  if (PossedeDesParties(ACell)) LibererParties(ACell);
  ACell.FDrawCell = dwDefault;
  ACell.FTotalStyle = tsDarkTotal;
  ACell.FHtmlDoc = nullptr;
  ACell.FValue = 0;
  ACell.FDateFormat = TypeDateTimeFormat();
  ACell.FPrecision = 0;
  ACell.FTxtHAlign = taLeftJustify;
  ACell.FVAlign = taAlignTop;
  ACell.FAvecFormatDuree = false;
  ACell.FFormatDuree = fdcHeuresMinutes;
  ACell.FCocheFille = false;
  ACell.FTypeCoche = csPasDeCoche;
  ACell.FCellRect = TRect();
  ACell.FCellPos = TPoint();
  ACell.FFontStyle = TFontStyles();
  ACell.FFontColor = clBlack;
  ACell.FCustomBkgColor = 0;
  ACell.FFormatTel = ftNone;
  ACell.FSinglePicHAlign = taLeftJustify;
  ACell.Alterne = false;
  ACell.NonEditable = false;
  ACell.FontName = fontDefault;
  ACell.Level = 0;
  ACell.ColSpan = 0;
}
