// Dates written at the end of a line being built (a copy of a long list formats a date per
// row): the date and the time of day decoded at once, and a format's text appended in place.
#pragma once
#include <QString>

#include "platform/base/DateTime.h"

struct TFormatSettings;

// DecodeDate and DecodeTime at once, the value decoded once.
void DecodeDateTime(TDateTime dt, int &year, int &month, int &day, int &hour, int &min, int &sec,
                    int &msec);
// The text FormatDateTime gives, appended to ACible, with no string of its own. A value out of
// range raises before anything is appended.
void AjouterFormatDateTime(QString &ACible, const QString &AFormat, TDateTime ADate,
                           const TFormatSettings &ASettings);
