// A typed cell from what the user typed or pasted: numbers in the regional format or with a
// foreign decimal separator, fractions, dates, times, durations such as 8h30 and numbers with a
// unit; and the search key of a cell. Nothing here raises on bad text: a conversion that fails
// falls to the next rule, and a text that matches none stays plain text.
#pragma once
#include <QString>

#include "listgrid/types/cellules/InfosCellule.h"

struct TFormatSettings;

// The cell of a text, read with the process's regional settings. The settings are only read:
// reading a foreign decimal separator works on a copy, so no other thread ever sees them change.
void InfosCellDepuisTexte(const QString &AText, TypeInfosCell &AInfos);
// The same with the given regional settings.
void InfosCellDepuisTexte(const QString &AText, TypeInfosCell &AInfos,
                          const TFormatSettings &ASettings);

// A whole fraction N/D (N may be negative, D not 0, nothing after D's digits): its value; the
// suffix is always empty.
bool ChaineEnFraction(const QString &AText, double &AValue, QString &ASuffix);

// The cell's text in lower case without accents, for searching regardless of both.
void NormaliserTexteRecherche(TypeInfosCell &AInfos);
