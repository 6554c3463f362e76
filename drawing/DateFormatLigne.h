// A list's date text written at the end of a line being built (a copy of the list), in place.
#pragma once
#include <QString>

#include "drawing/DateFormat.h"

// The text FormaterDateHeure gives, appended to ALigne, with no string of its own.
void AjouterDateHeure(QString &ALigne, TypeDateTimeFormat AOptions, TDateTime ADate);
