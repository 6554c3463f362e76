// The two 64-bit millisecond scales of the framework and their conversions: the tick count
// (monotonic, since the system started: deadlines and time-outs) and the system time (since
// 1601-01-01 00:00 UTC: stored and exchanged time stamps, with a fixed ISO text form). Both come
// from the process clock (Horloge.h), so tests can replace them.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/base/DateTime.h"
#include "platform/base/Types.h"

class TResourceString;
extern const TResourceString QvTickCount_RS_DateHeureIncorrecte_S;
extern const TResourceString QvTickCount_RS_EntierIncorrect_S;

// The fields of a calendar moment, as the system's time-conversion calls give them.
struct TSystemTime {
  Word wYear = 0;
  Word wMonth = 0;
  Word wDayOfWeek = 0;  // 0 = Sunday
  Word wDay = 0;
  Word wHour = 0;
  Word wMinute = 0;
  Word wSecond = 0;
  Word wMilliseconds = 0;
  friend bool operator==(const TSystemTime &, const TSystemTime &) = default;
};

UInt64 TickCountActuel();
Int64 HeureSystemeMs();

// Offsets taken at the moment of the call.
Int64 TickCountVersHeureSystemeMs(UInt64 ATickCount);
UInt64 HeureSystemeMsVersTickCount(Int64 AMs);

// The 1601 origin is the date-time -109205.0; local time by the local time zone unless AEnUtc.
TDateTime HeureSystemeMsVersDateTime(bool AEnUtc, Int64 AMs);
// Rounded to the nearest millisecond, halves to even.
Int64 DateTimeVersHeureSystemeMs(bool AEnUtc, TDateTime ADateTime);
// A FILETIME (100 ns units since 1601) in milliseconds.
Int64 FileTimeVersMs(UInt64 AFileTime);

// Raise the internal error (code 87, "FileTimeToSystemTime" / "SystemTimeToFileTime") for a
// moment outside the system's range (before 1601, after 30827) or invalid fields.
TSystemTime HeureSystemeMsVersSystemTime(Int64 AMs);
Int64 SystemTimeVersHeureSystemeMs(const TSystemTime &ASystemTime);

// "2024-01-24T13:05:09.007Z"; the internal error (87, "FileTimeToSystemTime") for a moment the
// form cannot write (after 9999-12-31T23:59:59.999Z).
QString HeureSystemeMsVersTexteUtc(Int64 AMs);
// Only the exact 24-character form above; otherwise an Exception "'%s' ne correspond pas à une
// date et une heure correctes" (a field that is not a number: the integer-conversion error).
Int64 TexteUtcVersHeureSystemeMs(const QString &ATexte);

UInt64 DateTimeVersTickCount(bool AEnUtc, TDateTime ADateTime);
QString TickCountVersTexteUtc(UInt64 ATickCount);
UInt64 TexteUtcVersTickCount(const QString &ATexte);

// A delay as a 32-bit wait time-out: INFINITE when 0 or less. A delay too long for 32 bits is
// clamped to the longest finite time-out instead of keeping its low bits (2^32 ms would
// otherwise become 0, a wait that never waits).
DWORD DelaiVersTimeOut(Int64 ADelai);
