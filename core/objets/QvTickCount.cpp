/*
 * Converts moments between tick counts, FILETIME values, TDateTime, TSystemTime and a fixed UTC
 * text. The common form is a count of milliseconds since 1601-01-01 UTC, and the other conversions
 * go to it or start from it. Tick conversions read the tick count and the system time at the
 * moment of the call, so the same tick can give another time once the system clock has been
 * adjusted. Values outside the accepted ranges raise an exception.
 */
#include "core/objets/QvTickCount.h"

#include "platform/base/DateTime.h"

#include <cmath>

#include <QDateTime>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(QvTickCount_RS_DateHeureIncorrecte_S,
               u"'%s' ne correspond pas à une date et une heure correctes");
RESOURCESTRING(QvTickCount_RS_EntierIncorrect_S, u"'%s' n'est pas une valeur entière correcte");

namespace {

constexpr Int64 MsParJour = 86400000;
// Days from 0000-03-01 (the origin of the calendar arithmetic below) to 1601-01-01.
constexpr Int64 JoursOrigineA1601 = 584694;
// The largest FILETIME (2^63 - 1 hundreds of nanoseconds) in milliseconds.
constexpr Int64 MsMaxSystemTime = 922337203685477;

// Proleptic Gregorian calendar arithmetic on days counted from 0000-03-01.
Int64 JoursDepuisCivil(Int64 y, unsigned m, unsigned d) {
  // Years start in March here, so the leap day falls last and January and February belong to the
  // year before. 1601-01-01 becomes year 1600, era 4, day 306 of its year: 4 * 146097 + 306 =
  // 584694, which is JoursOrigineA1601.
  y -= m <= 2;
  const Int64 ere = (y >= 0 ? y : y - 399) / 400;
  const unsigned annee = static_cast<unsigned>(y - ere * 400);
  const unsigned jourAnnee = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned jourEre = annee * 365 + annee / 4 - annee / 100 + jourAnnee;
  return ere * 146097 + static_cast<Int64>(jourEre);
}

void CivilDepuisJours(Int64 z, Int64 &y, unsigned &m, unsigned &d) {
  const Int64 ere = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned jourEre = static_cast<unsigned>(z - ere * 146097);
  // The leap days are taken out before dividing by 365, or the last days of a cycle would spill
  // into the next year. Day 146096, the last of an era, gives 146096 - 100 + 4 - 1 = 145999, hence
  // year 399 and not 400.
  const unsigned annee = (jourEre - jourEre / 1460 + jourEre / 36524 - jourEre / 146096) / 365;
  y = static_cast<Int64>(annee) + ere * 400;
  const unsigned jourAnnee = jourEre - (365 * annee + annee / 4 - annee / 100);
  // Inverse of the month formula above: day 306 gives mp 10, then day 1 of month 1, and the year
  // moves on by one since January closes the March-based year.
  const unsigned mp = (5 * jourAnnee + 2) / 153;
  d = jourAnnee - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

bool EstBissextile(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int JoursDuMois(int y, int m) {
  static const int jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table directly, so it must already be known to lie in 1 to 12.
  return m == 2 && EstBissextile(y) ? 29 : jours[m - 1];
}

// Reports a bad value as an ERROR_INVALID_PARAMETER failure of the system call named in appel,
// although that call is not made.
[[noreturn]] void ErreurConversion(const char *appel) {
  throw ExceptionErreurSystemeRes(Chaine_RS_ErreurInterne, ERROR_INVALID_PARAMETER,
                                  QString::fromLatin1(appel));
}

// Offset of local time from UTC, in days, at the given UTC moment.
double DecalageLocalJours(Int64 msUnixUtc) {
  const QDateTime utc = QDateTime::fromMSecsSinceEpoch(msUnixUtc, Qt::UTC);
  return utc.toLocalTime().offsetFromUtc() / 86400.0;
}

}  // namespace

UInt64 TickCountActuel() {
  return Horloge().TickCount();
}

Int64 HeureSystemeMs() {
  return Horloge().HeureSystemeMs();
}

Int64 TickCountVersHeureSystemeMs(UInt64 ATickCount) {
  // The moment keeps its distance from now: a tick 3000 below the current one gives the system
  // time minus 3000 ms.
  return static_cast<Int64>(ATickCount) + HeureSystemeMs() - static_cast<Int64>(TickCountActuel());
}

UInt64 HeureSystemeMsVersTickCount(Int64 AMs) {
  return static_cast<UInt64>(AMs + static_cast<Int64>(TickCountActuel()) - HeureSystemeMs());
}

TDateTime HeureSystemeMsVersDateTime(bool AEnUtc, Int64 AMs) {
  TDateTime dt = static_cast<double>(AMs) / MsParJour - static_cast<double>(JoursDe1601A1899);
  // The offset is the one in force at the converted moment, not today's, so summer and winter
  // dates each get their own.
  if (!AEnUtc) dt += DecalageLocalJours(AMs - Ms1601A1970);
  return dt;
}

Int64 DateTimeVersHeureSystemeMs(bool AEnUtc, TDateTime ADateTime) {
  if (!AEnUtc) {
    // The local fields are converted by the zone's rules at that local moment.
    const QDateTime local = DateTimeToQDateTime(ADateTime);
    ADateTime -= local.offsetFromUtc() / 86400.0;
  }
  // nearbyint rounds halves to even under the default rounding mode.
  return static_cast<Int64>(
      std::nearbyint((ADateTime + static_cast<double>(JoursDe1601A1899)) * MsParJour));
}

Int64 FileTimeVersMs(UInt64 AFileTime) {
  // The division drops what is below a millisecond: 19999 gives 1.
  return static_cast<Int64>(AFileTime / 10000);
}

TSystemTime HeureSystemeMsVersSystemTime(Int64 AMs) {
  // A negative count would give negative remainders below, which the unsigned fields cannot hold.
  if (AMs < 0 || AMs > MsMaxSystemTime) ErreurConversion("FileTimeToSystemTime");
  const Int64 jours = AMs / MsParJour;
  Int64 reste = AMs % MsParJour;
  Int64 y;
  unsigned m, d;
  CivilDepuisJours(jours + JoursOrigineA1601, y, m, d);
  TSystemTime st;
  st.wYear = static_cast<Word>(y);
  st.wMonth = static_cast<Word>(m);
  st.wDay = static_cast<Word>(d);
  // 0 stands for Sunday: day 0 gives 1, and day 6, 1601-01-07, gives 0.
  st.wDayOfWeek = static_cast<Word>((jours + 1) % 7);  // 1601-01-01 was a Monday
  st.wHour = static_cast<Word>(reste / 3600000);
  reste %= 3600000;
  st.wMinute = static_cast<Word>(reste / 60000);
  reste %= 60000;
  st.wSecond = static_cast<Word>(reste / 1000);
  st.wMilliseconds = static_cast<Word>(reste % 1000);
  return st;
}

// The tests run from left to right, so the month is known to be valid before JoursDuMois uses it
// as an index. Starting at 1601 keeps the result from being negative.
Int64 SystemTimeVersHeureSystemeMs(const TSystemTime &s) {
  // The day of week is not checked, as the system's own conversion ignores it.
  if (s.wYear < 1601 || s.wYear > 30827 || s.wMonth < 1 || s.wMonth > 12 || s.wDay < 1 ||
      s.wDay > JoursDuMois(s.wYear, s.wMonth) || s.wHour > 23 || s.wMinute > 59 || s.wSecond > 59 ||
      s.wMilliseconds > 999)
    ErreurConversion("SystemTimeToFileTime");
  const Int64 jours = JoursDepuisCivil(s.wYear, s.wMonth, s.wDay) - JoursOrigineA1601;
  return jours * MsParJour + s.wHour * Int64{3600000} + s.wMinute * Int64{60000} +
         s.wSecond * Int64{1000} + s.wMilliseconds;
}

QString HeureSystemeMsVersTexteUtc(Int64 AMs) {
  const TSystemTime s = HeureSystemeMsVersSystemTime(AMs);
  // The fixed form has four year digits: a later year would give a text that no reader accepts.
  if (s.wYear > 9999) ErreurConversion("FileTimeToSystemTime");
  // Zero padding makes the text exactly 24 characters long, with the separators where
  // TexteUtcVersHeureSystemeMs looks for them.
  return Format(QStringLiteral("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ"), s.wYear, s.wMonth, s.wDay,
                s.wHour, s.wMinute, s.wSecond, s.wMilliseconds);
}

Int64 TexteUtcVersHeureSystemeMs(const QString &ATexte) {
  const QString &t = ATexte;
  // The length is tested first, which keeps the indexing that follows within the text. A wrong
  // shape raises Exception, a non-digit in a field EConvertError, and an impossible date such as
  // February 30 the system error of the final conversion.
  if (t.size() != 24 || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' ||
      t[16] != u':' || t[19] != u'.' || t[23] != u'Z')
    throw Exception(Format(QvTickCount_RS_DateHeureIncorrecte_S, ATexte));
  auto champ = [&](int debut, int longueur) {
    // Digits only: a sign would let "+5" or "-00" pass for a field of the fixed form.
    const QString texte = t.mid(debut, longueur);
    for (QChar c : texte)
      if (c < u'0' || c > u'9')
        throw EConvertError(Format(QvTickCount_RS_EntierIncorrect_S, texte));
    // At most four digits are read, so the value stays within 9999 and fits a Word.
    return static_cast<Word>(texte.toInt());
  };
  TSystemTime s;
  s.wYear = champ(0, 4);
  s.wMonth = champ(5, 2);
  s.wDay = champ(8, 2);
  s.wHour = champ(11, 2);
  s.wMinute = champ(14, 2);
  s.wSecond = champ(17, 2);
  s.wMilliseconds = champ(20, 3);
  s.wDayOfWeek = 0;
  return SystemTimeVersHeureSystemeMs(s);
}

UInt64 DateTimeVersTickCount(bool AEnUtc, TDateTime ADateTime) {
  return HeureSystemeMsVersTickCount(DateTimeVersHeureSystemeMs(AEnUtc, ADateTime));
}

QString TickCountVersTexteUtc(UInt64 ATickCount) {
  return HeureSystemeMsVersTexteUtc(TickCountVersHeureSystemeMs(ATickCount));
}

UInt64 TexteUtcVersTickCount(const QString &ATexte) {
  return HeureSystemeMsVersTickCount(TexteUtcVersHeureSystemeMs(ATexte));
}

// Zero or less means no limit. A delay that reaches INFINITE is cut to one less, since a plain
// cast could turn a long finite wait into an endless or a very short one.
DWORD DelaiVersTimeOut(Int64 ADelai) {
  if (ADelai <= 0) return INFINITE;
  if (ADelai >= static_cast<Int64>(INFINITE)) return INFINITE - 1;
  return static_cast<DWORD>(ADelai);
}
