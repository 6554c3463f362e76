// Field by field rather than by assigning a fresh record: a fresh record of this size is cleared
// with a string instruction whose start-up costs more than the stores themselves, and a record
// whose cell had no texts nor pictures (most cells) then releases nothing.
#include "listgrid/types/cellules/ReinitialisationCellule.h"

#include "listgrid/types/cellules/InfosCellule.h"

// A field added to the record must be reset below too (and the reset's test given it).
static_assert(sizeof(TypeInfosCell) == 280, "every field of the record is reset here");

void ReinitialiserCellule(TypeInfosCell &ACell) {
  ACell.FDrawCell = dwDefault;
  ACell.FTotalStyle = tsDarkTotal;
  ACell.FHtmlDoc = nullptr;
  ACell.FToString.clear();
  ACell.FTexte.clear();
  ACell.FSuffix.clear();
  ACell.FPrefix.clear();
  ACell.FHint.clear();
  ACell.FNomRes = THorsLigne<QString>();
  ACell.FValue = 0;
  ACell.FDateFormat = TypeDateTimeFormat();
  ACell.FPrecision = 0;
  ACell.FTxtHAlign = taLeftJustify;
  ACell.FVAlign = taAlignTop;
  ACell.FAvecFormatDuree = false;
  ACell.FFormatDuree = fdcHeuresMinutes;
  ACell.FIOutilDuree = nullptr;
  ACell.FLeftElementInfos = THorsLigne<TElementInfos>();
  ACell.FRightElementInfos = THorsLigne<TElementInfos>();
  ACell.FCenterElementInfos = THorsLigne<TElementInfos>();
  ACell.FCocheFille = false;
  ACell.FTypeCoche = csPasDeCoche;
  ACell.FCellRect = TRect();
  ACell.FCellPos = TPoint();
  ACell.FFontStyle = TFontStyles();
  ACell.FFontColor = clBlack;
  ACell.FCustomBkgColor = 0;
  ACell.FLinkProc = THorsLigne<TLinkProc>();
  ACell.FSingleElementInfo = THorsLigne<TElementInfo>();
  ACell.FFormatTel = ftNone;
  ACell.FSinglePicHAlign = taLeftJustify;
  ACell.Alterne = false;
  ACell.NonEditable = false;
  ACell.FontName = fontDefault;
  ACell.Level = 0;
  ACell.ColSpan = 0;
  ACell.CustomExportCSV = THorsLigne<QString>();
}
