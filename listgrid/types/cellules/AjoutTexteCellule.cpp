// A cell's text appended to a line being built: a copy of a long list writes its plain texts,
// numbers and dates straight into the line, with no string per cell; every other cell gives the
// text ToString gives.
#include "listgrid/types/cellules/AjoutTexteCellule.h"

#include "drawing/DateFormatLigne.h"
#include "platform/base/Format.h"

void AjouterTexteCellule(TypeInfosCell &ACell, TypeInfoCellExport AType, QString &ALigne,
                         const TFormatSettings &ASettings) {
  // A text already kept, pictures around the text or an own export text: ToString knows them.
  const bool simple = ACell.FToString.isEmpty() && ACell.FLeftElementInfos->empty() &&
                      ACell.FCenterElementInfos->empty() && ACell.FRightElementInfos->empty() &&
                      !(AType == iceCsv && !ACell.CustomExportCSV->isEmpty());
  if (simple) {
    switch (ACell.FDrawCell) {
      case dwTexte:
      case dwMail:
      case dwLink:
        ALigne += ACell.FTexte;
        return;
      case dwNombre:
        AjouterNombreCellule(ALigne, ACell.FValue, ACell.FPrecision, ASettings);
        return;
      case dwDate:
        // As ToString: no text for a date beyond the years 1 to 9999, nor for 0 and below.
        if (ACell.FValue > 0 && EstDateHeureRepresentable(ACell.FValue))
          AjouterDateHeure(ALigne, ACell.FDateFormat, ACell.FValue);
        return;
      default:
        break;
    }
  }
  ALigne += ACell.ToString(AType, ASettings);
}
