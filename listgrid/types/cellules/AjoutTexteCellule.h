// A cell's text written at the end of a line being built (a copy of the list), with no string
// per cell: a copy of a long list writes a number, a date or a text per cell.
#pragma once
#include <cstdint>

#include <QString>

#include "listgrid/types/cellules/InfosCellule.h"

struct TFormatSettings;

// The number TexteNombreCellule gives, appended to ALigne.
void AjouterNombreCellule(QString &ALigne, double AValue, int32_t APrecision,
                          const TFormatSettings &ASettings);
// The text ACell.ToString(AType, ASettings) gives, appended to ALigne; plain texts, numbers and
// dates are written straight and, unlike ToString, not kept in the record.
void AjouterTexteCellule(TypeInfosCell &ACell, TypeInfoCellExport AType, QString &ALigne,
                         const TFormatSettings &ASettings);
