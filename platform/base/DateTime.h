// TDateTime: a double counting days since 1899-12-30, the fraction being the time of day. For a
// negative value the fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00).
#pragma once
#include <cstdint>

#include <QDateTime>
#include <QString>

struct TFormatSettings;

using TDateTime = double;

constexpr int64_t MSecsPerDay = 86400000;
// Days from 1601-01-01 (the start of FILETIME) to 1899-12-30.
constexpr int64_t JoursDe1601A1899 = 109205;
// Days from 1899-12-30 to 1970-01-01.
constexpr int64_t UnixDateDelta = 25569;
// Milliseconds from 1601-01-01 (FILETIME) to 1970-01-01 (Unix time).
constexpr int64_t Ms1601A1970 = (JoursDe1601A1899 + UnixDateDelta) * MSecsPerDay;
static_assert(Ms1601A1970 == 11644473600000);

// Milliseconds since 1899-12-30 00:00 (negative before), rounded to the millisecond.
int64_t DateTimeToMSecs(TDateTime dt);
TDateTime MSecsToDateTime(int64_t ms);

// Calendar conversions; the QDateTime's own date and time fields are used as they stand (no
// time-zone conversion), and the result is a local-time QDateTime.
TDateTime QDateTimeToDateTime(const QDateTime &qdt);
QDateTime DateTimeToQDateTime(TDateTime dt);

TDateTime EncodeDate(int year, int month, int day);  // raises EConvertError when invalid
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
void DecodeDate(TDateTime dt, int &year, int &month, int &day);
void DecodeTime(TDateTime dt, int &hour, int &min, int &sec, int &msec);

TDateTime Now();     // local time
TDateTime NowUTC();  // UTC

// FILETIME-style: milliseconds since 1601-01-01 of a TDateTime taken as it stands (UTC when the
// TDateTime is UTC).
int64_t DateTimeToMs1601(TDateTime dt);
TDateTime Ms1601ToDateTime(int64_t ms);

// The class library's date formatting: d dd ddd dddd (day, names), m mm mmm mmmm (month, names;
// minutes right after an h specifier), yy yyyy, h hh, n nn, s ss, z zzz, "/" and ":" for the
// settings' separators, text between single or double quotes as it stands, letters in either
// case; any other character is copied. The time decodes to the millisecond (rounded), so a
// minute never loses its last millisecond to the binary fraction.
QString FormatDateTime(const QString &AFormat, TDateTime ADate);
QString FormatDateTime(const QString &AFormat, TDateTime ADate, const TFormatSettings &ASettings);

// The regional order of the parts of a short date, from the positions of D, M and Y in the
// upper-cased short date format: year before month before day, day before month before year,
// anything else.
enum TOrdreDate : uint8_t { odAnneeMoisJour, odJourMoisAnnee, odMoisJourAnnee };
TOrdreDate OrdreDate(const QString &AShortDateFormat);
