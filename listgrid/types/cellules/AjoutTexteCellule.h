// A cell's text written at the end of a line being built (a copy of the list), with no string
// per cell: a copy of a long list writes a number, a date or a text per cell.
#pragma once
#include <cstdint>

#include <QString>

#include "drawing/DateFormatLigne.h"
#include "listgrid/types/cellules/InfosCellule.h"
#include "platform/base/TamponTexte.h"

struct TFormatSettings;

// The number TexteNombreCellule gives, appended to ALigne.
void AjouterNombreCellule(QString &ALigne, double AValue, int32_t APrecision,
                          const TFormatSettings &ASettings);
// The same gathered in ASortie.
void AjouterNombreCellule(TTamponTexte &ASortie, double AValue, int32_t APrecision,
                          const TFormatSettings &ASettings);
// The text ACell.ToString(AType, ASettings) gives, appended to ALigne; plain texts, numbers and
// dates are written straight and, unlike ToString, not kept in the record.
void AjouterTexteCellule(TypeInfosCell &ACell, TypeInfoCellExport AType, QString &ALigne,
                         const TFormatSettings &ASettings);

// Cells' texts written one after another with the same settings (a copy of a list): what the
// cells of a column share, such as the format of their dates, is read once rather than at each
// cell. The settings must outlive it unchanged.
class TAjoutTextesCellules {
 public:
  explicit TAjoutTextesCellules(const TFormatSettings &ASettings) : settings_(ASettings) {}
  // What AjouterTexteCellule(ACell, AType, ALigne, the settings) appends, gathered in ASortie.
  void Ajouter(TypeInfosCell &ACell, TypeInfoCellExport AType, TTamponTexte &ASortie);

 private:
  const TFormatSettings &settings_;
  TAjoutDatesHeures dates_;
};
