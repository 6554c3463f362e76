/*
 * Checks the conversions between system time in milliseconds since 1 January 1601 UTC, its
 * 24-character text, calendar fields, floating-point date-times and the process's tick count.
 * Expected moments come from Qt's calendar, through MsUtc or directly, so the arithmetic is not
 * compared with itself. Two tests replace what the conversions depend on, the time zone and the
 * process clock, by means of local objects.
 */
#include "core/objets/QvTickCount.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <cstdlib>
#include <ctime>

#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "tests/support/TestEnv.h"

namespace {

// 134,774 days of 86,400,000 ms separate 1 January 1601 from 1 January 1970, the origin of Qt's
// millisecond count.
constexpr Int64 Ms1601A1970 = 11644473600000;

Int64 MsUtc(int y, int mo, int d, int h, int mi, int s, int ms) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch() + Ms1601A1970;
}

TEST(QvTickCount, TexteUtcAllerRetour) {
  const QString texte = QStringLiteral("2024-01-24T13:05:09.007Z");
  const Int64 ms = TexteUtcVersHeureSystemeMs(texte);
  EXPECT_EQ(ms, MsUtc(2024, 1, 24, 13, 5, 9, 7));
  EXPECT_EQ(HeureSystemeMsVersTexteUtc(ms), texte);
  EXPECT_EQ(HeureSystemeMsVersTexteUtc(0), QStringLiteral("1601-01-01T00:00:00.000Z"));
}

TEST(QvTickCount, TexteUtcSeulementJusquALAn9999) {
  const Int64 dernier = MsUtc(9999, 12, 31, 23, 59, 59, 999);
  EXPECT_EQ(HeureSystemeMsVersTexteUtc(dernier), QStringLiteral("9999-12-31T23:59:59.999Z"));
  EXPECT_EQ(TexteUtcVersHeureSystemeMs(HeureSystemeMsVersTexteUtc(dernier)), dernier);
  // Five year digits would make a text that no reader accepts.
  try {
    HeureSystemeMsVersTexteUtc(dernier + 1);
    ADD_FAILURE() << "refus attendu";
  } catch (const Exception &e) {
    EXPECT_TRUE(
        e.Message().startsWith(QStringLiteral("Erreur interne (FileTimeToSystemTime, 0x00000057)")))
        << e.Message().toStdString();
  }
}

TEST(QvTickCount, TexteUtcRefuse) {
  // The three stages of refusal: DateHeure for a wrong length or separator, Entier for a field
  // that is not made of digits, Interne for numbers that are well formed but name no moment the
  // system can represent.
  enum Erreur { DateHeure, Entier, Interne };
  struct Cas {
    const char *texte;
    Erreur erreur;
  };
  const Cas cas[] = {
      {"2024-01-24T13:05:09.07Z", DateHeure},    // two millisecond digits
      {"2024-01-24 13:05:09.007Z", DateHeure},   // blank for "T"
      {"2024-01-24T13:05:09.007ZZ", DateHeure},  // 25 characters
      {"2024/01/24T13:05:09.007Z", DateHeure},
      {"2024-01-24T13:05:09,007Z", DateHeure},
      {"2024-0a-24T13:05:09.007Z", Entier},
      {"2024-01-24T1 :05:09.007Z", Entier},
      // Signs are not digits: each of these read as a valid moment before.
      {"2024-01-24T13:+5:09.007Z", Entier},
      {"2024-01-24T13:05:09.-00Z", Entier},
      {"+024-01-24T13:05:09.007Z", Entier},
      {"2024--1-24T13:05:09.007Z", Entier},
      {"2023-02-29T00:00:00.000Z", Interne},  // no such day
      {"2024-13-01T00:00:00.000Z", Interne},
      {"1600-12-31T23:59:59.999Z", Interne},  // before the system's origin
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.texte);
    const QString texte = QString::fromUtf8(c.texte);
    try {
      TexteUtcVersHeureSystemeMs(texte);
      ADD_FAILURE() << "refus attendu";
    } catch (const EConvertError &e) {
      EXPECT_EQ(c.erreur, Entier) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().endsWith(QStringLiteral("n'est pas une valeur entière correcte")));
    } catch (const Exception &e) {
      // This message quotes the whole text and is compared in full; the internal error is compared
      // by its beginning only.
      if (c.erreur == DateHeure) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("'") + texte +
                      QStringLiteral("' ne correspond pas à une date et une heure correctes"));
      } else {
        EXPECT_EQ(c.erreur, Interne) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("Erreur interne (SystemTimeToFileTime, 0x00000057)")))
            << e.Message().toStdString();
      }
    }
  }
}

// The calendar arithmetic against Qt's, over the whole range the text form can show.
TEST(QvTickCount, SystemTimeCommeLeCalendrierDeQt) {
  // A fixed seed gives the same moments at each run, so a failure can be reproduced.
  QRandomGenerator alea(20240124);
  const Int64 fin = MsUtc(9999, 12, 31, 23, 59, 59, 999);
  for (int i = 0; i < 2000; ++i) {
    // The first two rounds pin both ends of the range. The upper bound of bounded() is exclusive,
    // so fin itself would not be drawn.
    const Int64 ms = i == 0   ? 0
                     : i == 1 ? fin
                              : static_cast<Int64>(alea.bounded(static_cast<quint64>(fin)));
    const QDateTime q = QDateTime::fromMSecsSinceEpoch(ms - Ms1601A1970, Qt::UTC);
    const TSystemTime s = HeureSystemeMsVersSystemTime(ms);
    ASSERT_EQ(s.wYear, q.date().year()) << ms;
    ASSERT_EQ(s.wMonth, q.date().month()) << ms;
    ASSERT_EQ(s.wDay, q.date().day()) << ms;
    // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0 and leaves the
    // other days alone, such as 3 for Wednesday 24 January 2024.
    ASSERT_EQ(s.wDayOfWeek, q.date().dayOfWeek() % 7) << ms;
    // The four time fields are folded into milliseconds since midnight: 13:05:09.007 gives
    // 46800000 + 300000 + 9000 + 7 = 47109007.
    ASSERT_EQ(s.wHour * 3600000 + s.wMinute * 60000 + s.wSecond * 1000 + s.wMilliseconds,
              q.time().msecsSinceStartOfDay())
        << ms;
    ASSERT_EQ(SystemTimeVersHeureSystemeMs(s), ms);
  }
  EXPECT_THROW(HeureSystemeMsVersSystemTime(-1), Exception);
}

TEST(QvTickCount, OrigineEtDateTime) {
  // Day 0 of a date-time is 30 December 1899, 25,569 days before 1970, and the system's origin is
  // 134,774 days before 1970: 25569 - 134774 = -109205. A whole number of days is exact in a
  // double, hence the strict comparison.
  EXPECT_EQ(HeureSystemeMsVersDateTime(true, 0), -109205.0);
  EXPECT_EQ(DateTimeVersHeureSystemeMs(true, -109205.0), 0);
  const Int64 ms = MsUtc(2024, 1, 24, 13, 5, 9, 7);
  EXPECT_EQ(DateTimeVersHeureSystemeMs(true, HeureSystemeMsVersDateTime(true, ms)), ms);
  // A file time counts units of 100 ns, 10,000 to the millisecond: 12345.6789 loses its fraction.
  EXPECT_EQ(FileTimeVersMs(123456789), 12345);
}

TEST(QvTickCount, HeureLocaleParLeFuseau) {
  if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Paris")))
    GTEST_SKIP() << "tzdata absent";
  const testenv::TFuseau fuseau("Europe/Paris");
  struct Cas {
    Int64 ms;
    double heuresDecalage;
  };
  // One winter and one summer moment: the offset must follow the date converted, not the date on
  // which the test runs.
  for (const Cas &c :
       {Cas{MsUtc(2024, 1, 24, 13, 0, 0, 0), 1}, Cas{MsUtc(2024, 7, 24, 13, 0, 0, 0), 2}}) {
    const TDateTime local = HeureSystemeMsVersDateTime(false, c.ms);
    // Date-times count in days, so one hour is 1/24. The tolerance of 1e-9 day is about 0.09 ms,
    // less than the millisecond being converted.
    EXPECT_NEAR(local - HeureSystemeMsVersDateTime(true, c.ms), c.heuresDecalage / 24, 1e-9);
    EXPECT_EQ(DateTimeVersHeureSystemeMs(false, local), c.ms);
  }
}

TEST(QvTickCount, EchellesSelonLHorlogeDuProcessus) {
  // Ties tick 5000 to 2024-01-01T00:00:00Z. The conversions then add or remove the distance from
  // that pair: tick 6000 is 1000 ms later, and the text at 1.5 s gives 5000 + 1500 = 6500.
  THorlogeManuelle h(5000, 13348540800000);
  TRemplacementHorloge remplacement(h);
  EXPECT_EQ(TickCountActuel(), 5000u);
  EXPECT_EQ(TickCountVersHeureSystemeMs(6000), 13348540801000);
  EXPECT_EQ(HeureSystemeMsVersTickCount(13348540801000), 6000u);
  EXPECT_EQ(TickCountVersTexteUtc(5000), QStringLiteral("2024-01-01T00:00:00.000Z"));
  EXPECT_EQ(TexteUtcVersTickCount(QStringLiteral("2024-01-01T00:00:01.500Z")), 6500u);
  // Advancing moves both scales together: the tick count and the system time each gain 250 ms.
  h.Avancer(250);
  EXPECT_EQ(TickCountActuel(), 5250u);
  EXPECT_EQ(HeureSystemeMsVersTexteUtc(HeureSystemeMs()),
            QStringLiteral("2024-01-01T00:00:00.250Z"));
}

// A delay of zero or less means no limit. A positive one is capped at 0xFFFFFFFE, because INFINITE
// is 0xFFFFFFFF and a larger value cut to 32 bits would become a short wait: 0x100000005 would
// leave 5 ms.
TEST(QvTickCount, DelaiVersTimeOut) {
  struct Cas {
    Int64 delai;
    DWORD attendu;
  };
  const Cas cas[] = {
      {0, INFINITE},
      {-1, INFINITE},
      {1, 1},
      {0xFFFFFFFELL, 0xFFFFFFFEu},
      {0xFFFFFFFFLL, 0xFFFFFFFEu},   // would otherwise be INFINITE
      {0x100000000LL, 0xFFFFFFFEu},  // would otherwise be 0: a wait that never waits
      {0x100000005LL, 0xFFFFFFFEu},
      {INT64_MAX, 0xFFFFFFFEu},
  };
  for (const Cas &c : cas) EXPECT_EQ(DelaiVersTimeOut(c.delai), c.attendu) << c.delai;
}

}  // namespace
