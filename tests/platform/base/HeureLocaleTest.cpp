// The local wall-clock time of instants in a fixed zone: both sides of the changes of time, the
// milliseconds kept, and another zone taken at the very next call.
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/base/HeureLocale.h"
#include "tests/support/VariableEnvironnement.h"

using namespace Qt::StringLiterals;

namespace heure_locale_test {

// A date and time written "yyyy-MM-ddTHH:mm:ss.zzz" as milliseconds since 1970 of that clock.
int64_t Ms(const QString &ATexte) {
  // Read as UTC, so that no zone moves a time its changes skip.
  const QDateTime d = QDateTime::fromString(ATexte + u'Z', Qt::ISODateWithMs);
  EXPECT_TRUE(d.isValid()) << ATexte.toStdString();
  return d.toMSecsSinceEpoch();
}

QString Texte(int64_t AMs) {
  return QDateTime::fromMSecsSinceEpoch(AMs, Qt::UTC).toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

TEST(HeureLocale, DeChaqueCoteDesChangementsDHeure) {
  testenv::TVariableEnvironnement tz("TZ", "Europe/Paris");
  // In the order given, in one zone after the other: instants a millisecond apart on both sides
  // of a change must not share an offset, nor instants far apart in the same second. Lord Howe
  // changes by half an hour at half past the UTC hour.
  const struct {
    const char *tz;
    const char16_t *utc, *local;
  } cas[] = {
      {"Europe/Paris", u"2026-03-29T00:59:59.000", u"2026-03-29T01:59:59.000"},
      {"Europe/Paris", u"2026-03-29T00:59:59.999", u"2026-03-29T01:59:59.999"},
      {"Europe/Paris", u"2026-03-29T01:00:00.000", u"2026-03-29T03:00:00.000"},
      {"Europe/Paris", u"2026-03-29T01:00:00.001", u"2026-03-29T03:00:00.001"},
      {"Europe/Paris", u"2026-07-14T12:00:00.000", u"2026-07-14T14:00:00.000"},
      {"Europe/Paris", u"2026-10-25T00:59:59.999", u"2026-10-25T02:59:59.999"},
      {"Europe/Paris", u"2026-10-25T01:00:00.000", u"2026-10-25T02:00:00.000"},
      {"Europe/Paris", u"2026-10-25T00:30:00.000", u"2026-10-25T02:30:00.000"},
      {"Europe/Paris", u"2026-10-25T01:30:00.000", u"2026-10-25T02:30:00.000"},
      {"Europe/Paris", u"2026-12-01T08:00:00.250", u"2026-12-01T09:00:00.250"},
      // Before 1970, where the count of seconds is negative.
      {"Europe/Paris", u"1969-12-31T23:59:59.500", u"1970-01-01T00:59:59.500"},
      {"Europe/Paris", u"1969-12-31T22:59:59.999", u"1969-12-31T23:59:59.999"},
      {"Australia/Lord_Howe", u"2026-10-03T15:29:59.999", u"2026-10-04T01:59:59.999"},
      {"Australia/Lord_Howe", u"2026-10-03T15:30:00.000", u"2026-10-04T02:30:00.000"},
      {"Australia/Lord_Howe", u"2026-04-04T14:59:59.999", u"2026-04-05T01:59:59.999"},
      {"Australia/Lord_Howe", u"2026-04-04T15:00:00.000", u"2026-04-05T01:30:00.000"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.tz + (u' ' + QString::fromUtf16(c.utc)).toStdString());
    tz.Changer(QByteArray(c.tz));
    int64_t local = 0;
    ASSERT_TRUE(MsLocalesDepuisUtc(Ms(QString::fromUtf16(c.utc)), local));
    EXPECT_EQ(Texte(local), QString::fromUtf16(c.local));
  }
}

TEST(HeureLocale, UnAutreFuseauVautDesLAppelSuivant) {
  testenv::TVariableEnvironnement tz("TZ", "Europe/Paris");
  const int64_t instant = Ms(u"2026-07-14T12:00:00.000"_s);
  const struct {
    const char *tz;
    const char16_t *local;
  } cas[] = {
      {"Europe/Paris", u"2026-07-14T14:00:00.000"},
      {"America/New_York", u"2026-07-14T08:00:00.000"},
      {"UTC", u"2026-07-14T12:00:00.000"},
      {"Asia/Kolkata", u"2026-07-14T17:30:00.000"},
      {"Europe/Paris", u"2026-07-14T14:00:00.000"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.tz);
    tz.Changer(QByteArray(c.tz));
    int64_t local = 0;
    ASSERT_TRUE(MsLocalesDepuisUtc(instant, local));
    EXPECT_EQ(Texte(local), QString::fromUtf16(c.local));
  }
  // TZ removed: the system's zone, as the toolkit reads it.
  tz.Changer(std::nullopt);
  int64_t local = 0;
  ASSERT_TRUE(MsLocalesDepuisUtc(instant, local));
  EXPECT_EQ(local - instant,
            int64_t(QDateTime::fromMSecsSinceEpoch(instant).offsetFromUtc()) * 1000);
}

}  // namespace heure_locale_test
