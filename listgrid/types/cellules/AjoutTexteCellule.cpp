// A cell's text appended to a line being built: a copy of a long list writes its plain texts,
// numbers and dates straight into the line, with no string per cell; every other cell gives the
// text ToString gives.
#include "listgrid/types/cellules/AjoutTexteCellule.h"

#include "platform/base/Format.h"

namespace {
// Whether ACell's text is written here rather than by ToString: a text already kept, pictures
// around the text or an own export text, ToString knows them.
bool Simple(const TypeInfosCell &ACell, TypeInfoCellExport AType) {
  // Parts never written are read as absent, without reaching their shared empty value.
  auto vide = [](const THorsLigne<TElementInfos> &AElements) {
    return !AElements.Presente() || AElements->empty();
  };
  return ACell.FToString.isEmpty() && vide(ACell.FLeftElementInfos) &&
         vide(ACell.FCenterElementInfos) && vide(ACell.FRightElementInfos) &&
         !(AType == iceCsv && ACell.CustomExportCSV.Presente() &&
           !ACell.CustomExportCSV->isEmpty());
}

// As ToString: no text for a date beyond the years 1 to 9999, nor for 0 and below.
bool DateEcrite(const TypeInfosCell &ACell) {
  return ACell.FValue > 0 && EstDateHeureRepresentable(ACell.FValue);
}
}  // namespace

void AjouterTexteCellule(TypeInfosCell &ACell, TypeInfoCellExport AType, QString &ALigne,
                         const TFormatSettings &ASettings) {
  TAjoutTextesCellules ecriture(ASettings);
  TTamponTexte sortie(ALigne);
  ecriture.Ajouter(ACell, AType, sortie);
  sortie.Vider();
}

void TAjoutTextesCellules::Ajouter(TypeInfosCell &ACell, TypeInfoCellExport AType,
                                   TTamponTexte &ASortie) {
  if (Simple(ACell, AType)) {
    switch (ACell.FDrawCell) {
      case dwTexte:
      case dwMail:
      case dwLink:
        ASortie.Ajouter(ACell.FTexte);
        return;
      case dwNombre:
        AjouterNombreCellule(ASortie, ACell.FValue, ACell.FPrecision, settings_);
        return;
      case dwDate:
        if (DateEcrite(ACell)) dates_.Ajouter(ASortie, ACell.FDateFormat, ACell.FValue);
        return;
      default:
        break;
    }
  }
  ASortie.Ajouter(ACell.ToString(AType, settings_));
}
