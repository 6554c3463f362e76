#include "platform/base/DateTime.h"

#include <cmath>

#include "platform/base/DateTimeLigne.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(DateTime_RS_DateIncorrecte, u"Argument de codage de date incorrect");
RESOURCESTRING(DateTime_RS_HeureIncorrecte, u"Argument de codage d'heure incorrect");
RESOURCESTRING(DateTime_RS_ValeurIncorrecte_S, u"Valeur de date et heure incorrecte : %s");

namespace {
const QDate kOrigine(1899, 12, 30);
// The days of the proleptic Gregorian calendar counted by 400-year eras from 0000-03-01, so
// that a leap day ends its year: from that origin to 1899-12-30.
constexpr int64_t JoursDe0000_03_01A1899_12_30 = 693899;
}  // namespace

int64_t DateTimeToMSecs(TDateTime dt) {
  // Outside 0001-01-01 .. 9999-12-31 (or NaN) the conversion to whole milliseconds has no
  // meaning and would overflow.
  if (!(dt > -693594.0 && dt < 2958466.0))
    throw EConvertError(Format(DateTime_RS_ValeurIncorrecte_S, FloatToStr(dt)));
  const double jours = std::trunc(dt);
  const int64_t heure = std::llround(std::fabs(dt - jours) * static_cast<double>(MSecsPerDay));
  const int64_t j = static_cast<int64_t>(jours);
  // The fraction always counts forward from midnight of the day, even for negative days.
  return j * MSecsPerDay + heure;
}

TDateTime MSecsToDateTime(int64_t ms) {
  int64_t jours = ms / MSecsPerDay;
  int64_t heure = ms % MSecsPerDay;
  if (heure < 0) {
    heure += MSecsPerDay;
    jours -= 1;
  }
  const double frac = static_cast<double>(heure) / static_cast<double>(MSecsPerDay);
  return jours >= 0 ? static_cast<double>(jours) + frac : static_cast<double>(jours) - frac;
}

TDateTime QDateTimeToDateTime(const QDateTime &qdt) {
  const int64_t jours = kOrigine.daysTo(qdt.date());
  const int64_t heure = qdt.time().msecsSinceStartOfDay();
  return MSecsToDateTime(jours * MSecsPerDay + heure);
}

namespace {
// The calendar day and the time of day as they stand, without the local QDateTime whose making
// reads the time zone (mktime) at each call: a column of dates decodes every one.
void DecodeJourHeure(TDateTime dt, QDate &ADate, QTime &AHeure) {
  const int64_t ms = DateTimeToMSecs(dt);
  int64_t jours = ms / MSecsPerDay;
  int64_t heure = ms % MSecsPerDay;
  if (heure < 0) {
    heure += MSecsPerDay;
    jours -= 1;
  }
  ADate = kOrigine.addDays(jours);
  AHeure = QTime::fromMSecsSinceStartOfDay(static_cast<int>(heure));
}
}  // namespace

QDateTime DateTimeToQDateTime(TDateTime dt) {
  QDate jour;
  QTime heure;
  DecodeJourHeure(dt, jour, heure);
  return QDateTime(jour, heure);
}

TDateTime EncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
    throw EConvertError(LoadResString(DateTime_RS_DateIncorrecte));
  return static_cast<double>(kOrigine.daysTo(QDate(year, month, day)));
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    throw EConvertError(LoadResString(DateTime_RS_HeureIncorrecte));
  return static_cast<double>(((hour * 60 + min) * 60 + sec) * 1000 + msec) /
         static_cast<double>(MSecsPerDay);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  const TDateTime d = EncodeDate(year, month, day);
  const TDateTime t = EncodeTime(hour, min, sec, msec);
  return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime dt, int &year, int &month, int &day) {
  int hour = 0, min = 0, sec = 0, msec = 0;
  DecodeDateTime(dt, year, month, day, hour, min, sec, msec);
}

void DecodeTime(TDateTime dt, int &hour, int &min, int &sec, int &msec) {
  int year = 0, month = 0, day = 0;
  DecodeDateTime(dt, year, month, day, hour, min, sec, msec);
}

void DecodeDateTime(TDateTime dt, int &year, int &month, int &day, int &hour, int &min, int &sec,
                    int &msec) {
  const int64_t ms = DateTimeToMSecs(dt);  // raises first for a value out of range
  int64_t jours = ms / MSecsPerDay;
  int64_t heure = ms % MSecsPerDay;
  if (heure < 0) {
    heure += MSecsPerDay;
    jours -= 1;
  }
  DecodeJour(jours, year, month, day);
  const int h = static_cast<int>(heure);
  hour = h / 3600000;
  min = h / 60000 % 60;
  sec = h / 1000 % 60;
  msec = h % 1000;
}

void DecodeJour(int64_t ajours, int &year, int &month, int &day) {
  // In whole numbers rather than through QDate, whose calendar dispatch cost more than the rest
  // of a date's text: a copy of a list decodes a date per row. The days as QDate counts them
  // over the years 1 to 9999 the values cover.
  const int64_t z = ajours + JoursDe0000_03_01A1899_12_30;  // above 0 from the year 1 on
  const int64_t ere = z / 146097;
  const int64_t jourEre = z - ere * 146097;  // 0 to 146096
  const int64_t anEre = (jourEre - jourEre / 1460 + jourEre / 36524 - jourEre / 146096) / 365;
  const int64_t jourAn = jourEre - (365 * anEre + anEre / 4 - anEre / 100);  // from March 1st
  const int64_t moisMars = (5 * jourAn + 2) / 153;                           // 0 is March
  day = static_cast<int>(jourAn - (153 * moisMars + 2) / 5 + 1);
  month = static_cast<int>(moisMars < 10 ? moisMars + 3 : moisMars - 9);
  year = static_cast<int>(ere * 400 + anEre + (month <= 2 ? 1 : 0));
}

bool EncoderJour(int year, int month, int day, int64_t &ajours) {
  static constexpr int Jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const bool bissextile = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (day > Jours[month - 1] + (month == 2 && bissextile ? 1 : 0)) return false;
  // DecodeJour's arithmetic the other way: January and February end the year before.
  const int64_t an = year - (month <= 2 ? 1 : 0);
  const int64_t ere = an / 400;
  const int64_t anEre = an - ere * 400;
  const int64_t jourAn = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  ajours =
      ere * 146097 + anEre * 365 + anEre / 4 - anEre / 100 + jourAn - JoursDe0000_03_01A1899_12_30;
  return true;
}

TDateTime Now() {
  return QDateTimeToDateTime(QDateTime::currentDateTime());
}

TDateTime NowUTC() {
  return QDateTimeToDateTime(QDateTime::currentDateTimeUtc());
}

int64_t DateTimeToMs1601(TDateTime dt) {
  return DateTimeToMSecs(dt) + JoursDe1601A1899 * MSecsPerDay;
}

TDateTime Ms1601ToDateTime(int64_t ms) {
  return MSecsToDateTime(ms - JoursDe1601A1899 * MSecsPerDay);
}
