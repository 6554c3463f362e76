#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include <QDate>
#include <QLocale>

#include "platform/base/DateTime.h"
#include "platform/base/DateTimeLigne.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"

using namespace Qt::StringLiterals;

namespace {
TEST(FormatDateTime, SpecificateursEnReglagesFrancais) {
  const TFormatSettings fr = TFormatSettings::French();
  // Thursday 14 March 2024, 09:05:07.008
  const TDateTime date = EncodeDateTime(2024, 3, 14, 9, 5, 7, 8);
  struct {
    const char16_t *format;
    const char16_t *attendu;
  } cas[] = {
      {u"d/m/yy", u"14/3/24"},
      {u"dd/mm/yyyy", u"14/03/2024"},
      {u"DD/MM/YYYY", u"14/03/2024"},
      {u"ddd dd mmm", u"jeu. 14 mars"},
      {u"dddd d mmmm yyyy", u"jeudi 14 mars 2024"},
      {u"mmm", u"mars"},
      {u"h:n:s.z", u"9:5:7.8"},
      {u"hh:nn:ss.zzz", u"09:05:07.008"},
      // m right after an h specifier is the minute, elsewhere the month.
      {u"hh:mm", u"09:05"},
      {u"hh'h'mm", u"09h05"},
      {u"mm", u"03"},
      {u"'le' dd \"à\" hh", u"le 14 à 09"},
      {u"ddddd", u"14/03/2024"},
      {u"y", u"24"},
      {u"(x) é", u"(x) é"},
      // Texts longer than what a date gathers before writing it: nothing lost nor reordered.
      {u"dddd dd/mm/yyyy hh:nn:ss.zzz dddd dd/mm/yyyy hh:nn:ss.zzz dddd dd/mm/yyyy",
       u"jeudi 14/03/2024 09:05:07.008 jeudi 14/03/2024 09:05:07.008 jeudi 14/03/2024"},
      {u"dd '0123456789012345678901234567890123456789012345678901234567890123456789' mm",
       u"14 0123456789012345678901234567890123456789012345678901234567890123456789 03"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.format).toStdString());
    EXPECT_EQ(FormatDateTime(QString::fromUtf16(c.format), date, fr),
              QString::fromUtf16(c.attendu));
  }
  TFormatSettings points = fr;
  points.DateSeparator = u'.';
  points.TimeSeparator = u'h';
  EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy hh:nn"_s, date, points), u"14.03.2024 09h05"_s);
  // Names from Sunday to Saturday and January to December.
  EXPECT_EQ(FormatDateTime(u"dddd"_s, EncodeDate(2024, 3, 17), fr), u"dimanche"_s);
  EXPECT_EQ(FormatDateTime(u"dddd mmmm"_s, EncodeDate(2024, 12, 21), fr), u"samedi décembre"_s);
}

TEST(FormatDateTime, LHeureSeDecodeALaMillisecondeSansPerdreLaMinute) {
  const TFormatSettings fr = TFormatSettings::French();
  // 2 h 05 as a binary fraction lies a hair below 2:05:00.000; decoding must not give 2:04.
  const TDateTime duree = 1 + 2.0 / 24 + 5.0 / 1440;
  EXPECT_EQ(FormatDateTime(u"hh:nn:ss.zzz"_s, duree, fr), u"02:05:00.000"_s);
  for (int minutes = 0; minutes < 24 * 60; ++minutes) {
    const TDateTime t = minutes / 1440.0;
    const QString attendu = QStringLiteral("%1:%2")
                                .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    if (FormatDateTime(u"hh:nn"_s, t, fr) != attendu) {
      ADD_FAILURE() << attendu.toStdString();
      break;
    }
  }
}

// Appended to a line being built: the same text after what the line held; a value out of range
// raises before anything is appended. The date and the time decoded at once are those decoded
// apart, at the edges of days and years.
TEST(FormatDateTime, LeTexteAjouteALaSuiteEstCeluiDuFormat) {
  const TFormatSettings fr = TFormatSettings::French();
  const TDateTime valeurs[] = {EncodeDate(2024, 1, 1),
                               EncodeDateTime(1999, 12, 31, 23, 59, 59, 999),
                               EncodeDate(1999, 12, 31) + 0.99999999999,
                               EncodeDate(2000, 2, 29),
                               0,
                               -1.25,
                               -693593.5,
                               2958465.999,
                               45000.5};
  for (const TDateTime v : valeurs) {
    SCOPED_TRACE(v);
    for (const QString &format : {u"dd/mm/yyyy"_s, u"ddd d mmm yy hh:nn:ss.zzz"_s, u"dddd"_s}) {
      QString ligne = u"a\t"_s;
      AjouterFormatDateTime(ligne, format, v, fr);
      EXPECT_EQ(ligne, u"a\t"_s + FormatDateTime(format, v, fr));
    }
    int an = 0, mois = 0, jour = 0, h = 0, n = 0, sec = 0, ms = 0;
    DecodeDateTime(v, an, mois, jour, h, n, sec, ms);
    int an2 = 0, mois2 = 0, jour2 = 0, h2 = 0, n2 = 0, sec2 = 0, ms2 = 0;
    DecodeDate(v, an2, mois2, jour2);
    DecodeTime(v, h2, n2, sec2, ms2);
    EXPECT_EQ((std::array{an, mois, jour, h, n, sec, ms}),
              (std::array{an2, mois2, jour2, h2, n2, sec2, ms2}));
  }
  EXPECT_EQ(
      FormatDateTime(u"dd/mm/yyyy hh:nn:ss.zzz"_s, EncodeDate(1999, 12, 31) + 0.99999999999, fr),
      u"01/01/2000 00:00:00.000"_s);
  QString ligne = u"a"_s;
  EXPECT_THROW(AjouterFormatDateTime(ligne, u"dd/mm/yyyy"_s, 3e6, fr), EConvertError);
  EXPECT_THROW(AjouterFormatDateTime(ligne, u"dd/mm/yyyy"_s, std::nan(""), fr), EConvertError);
  EXPECT_EQ(ligne, u"a"_s);
}

// A format read once writes, date after date, what the format writes each time: literals quoted
// or not (one longer than a gathered row), names, the short date within a format, a minute after
// an hour, separators; whole days with and without a time of day written, fractions, negative
// values; a value out of range raises before anything is appended, whole days among them.
TEST(FormatDateTime, UnFormatLuUneFoisEcritCeQueLeFormatEcrit) {
  const TFormatSettings fr = TFormatSettings::French();
  const QString longLitteral = u"'"_s + QString(300, u'x') + u"' dd"_s;
  const QString formats[] = {u"dd/mm"_s,
                             u"d/m/yy"_s,
                             u"dd/mm/yyyy"_s,
                             u"yyy-mm-dd"_s,
                             u"ddd d mmm yy hh:nn:ss.zzz"_s,
                             u"dddd dd mmmm yyyy"_s,
                             u"ddddd 'le' \"h\" h:m"_s,
                             u"h:mm:s.z"_s,
                             longLitteral,
                             u"'non fermé"_s,
                             QString()};
  const TDateTime valeurs[] = {EncodeDate(2024, 1, 1),
                               EncodeDateTime(1999, 12, 31, 23, 59, 59, 999),
                               EncodeDate(1999, 12, 31) + 0.99999999999,
                               EncodeDate(2000, 2, 29),
                               1,
                               0,
                               -2,
                               -1.25,
                               -693593,
                               -693593.5,
                               2958465,
                               2958465.999,
                               45000.5};
  for (const QString &format : formats) {
    SCOPED_TRACE(format.toStdString());
    const TFormatDateTimeLu lu(format, fr);
    for (const TDateTime v : valeurs) {
      SCOPED_TRACE(v);
      QString ligne = u"a\t"_s;
      lu.Ajouter(ligne, v);
      EXPECT_EQ(ligne, u"a\t"_s + FormatDateTime(format, v, fr));
    }
    for (const TDateTime horsLimites : {3e6, -693594.0, 2958466.0, std::nan("")}) {
      QString ligne = u"a"_s;
      EXPECT_THROW(lu.Ajouter(ligne, horsLimites), EConvertError) << horsLimites;
      EXPECT_EQ(ligne, u"a"_s);
    }
  }
}

// Formats of day, month and year numbers are written in one room: every day of the years 1 to 9999
// (one in 401, and each day of a leap year) as the format writes it, under the settings'
// separators and short date.
TEST(FormatDateTime, UnFormatDeNombresEcritChaqueJourCommeLeFormat) {
  TFormatSettings points = TFormatSettings::French();
  points.DateSeparator = u'.';
  points.ShortDateFormat = u"yyyy-MM-dd"_s;
  const TFormatSettings reglages[] = {TFormatSettings::French(), points};
  const QString formats[] = {u"dd/mm/yyyy"_s, u"d/m/yy"_s, u"yyyy/mm/dd"_s, u"ddddd"_s,
                             u"m/d"_s,        u"dd/mm"_s,  u"'le' d-m-y"_s};
  std::vector<int64_t> jours;
  for (int64_t j = -693593; j <= 2958465; j += 401) jours.push_back(j);
  for (int64_t j = 45292; j < 45292 + 366; ++j) jours.push_back(j);  // the year 2024
  jours.push_back(2958465);
  for (const TFormatSettings &fs : reglages)
    for (const QString &format : formats) {
      SCOPED_TRACE(format.toStdString());
      const TFormatDateTimeLu lu(format, fs);
      for (const int64_t j : jours) {
        const auto v = static_cast<TDateTime>(j);
        QString ligne = u"a\t"_s;
        lu.Ajouter(ligne, v);
        ASSERT_EQ(ligne, u"a\t"_s + FormatDateTime(format, v, fs)) << j;
      }
    }
}

// Every day of the years 1 to 9999 decodes to the calendar date QDate gives for it (leap days,
// century years, the first and the last day), and the time of a day's fraction to QTime's.
TEST(FormatDateTime, LaDateDecodeeEstCelleDeQDateChaqueJour) {
  const QDate origine(1899, 12, 30);
  int ecarts = 0;
  for (int64_t j = -693593; j <= 2958465; ++j) {
    int an = 0, mois = 0, jour = 0, h = 0, n = 0, sec = 0, ms = 0;
    DecodeDateTime(static_cast<double>(j), an, mois, jour, h, n, sec, ms);
    int an2 = 0, mois2 = 0, jour2 = 0;
    origine.addDays(j).getDate(&an2, &mois2, &jour2);
    if ((std::array{an, mois, jour, h, n, sec, ms}) !=
            (std::array{an2, mois2, jour2, 0, 0, 0, 0}) &&
        ++ecarts <= 5)
      ADD_FAILURE() << j << ": " << an << '-' << mois << '-' << jour << " instead of " << an2 << '-'
                    << mois2 << '-' << jour2;
  }
  EXPECT_EQ(ecarts, 0);
  const struct {
    TDateTime valeur;
    std::array<int, 7> parties;
  } cas[] = {
      {-693593.5, {1, 1, 1, 12, 0, 0, 0}},
      {2958465.999, {9999, 12, 31, 23, 58, 33, 600}},
      {-1.25, {1899, 12, 29, 6, 0, 0, 0}},
      {EncodeDateTime(2000, 2, 29, 23, 59, 59, 999), {2000, 2, 29, 23, 59, 59, 999}},
      {EncodeDateTime(1900, 3, 1, 0, 0, 0, 1), {1900, 3, 1, 0, 0, 0, 1}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.valeur);
    std::array<int, 7> p{};
    DecodeDateTime(c.valeur, p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
    EXPECT_EQ(p, c.parties);
  }
}

// Every calendar date of the years 1 to 9999 gives back the day it decodes from, and what is not a
// date gives none.
TEST(FormatDateTime, ChaqueDateRedonneSonJour) {
  int ecarts = 0;
  for (int64_t j = -693593; j <= 2958465; ++j) {
    int an = 0, mois = 0, jour = 0;
    DecodeJour(j, an, mois, jour);
    int64_t encode = 0;
    if ((!EncoderJour(an, mois, jour, encode) || encode != j) && ++ecarts <= 5)
      ADD_FAILURE() << an << '-' << mois << '-' << jour << ": " << encode << " instead of " << j;
  }
  EXPECT_EQ(ecarts, 0);
  const std::array<int, 3> refusees[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31},
                                         {2024, 13, 1}, {2024, 0, 1},  {2024, 1, 0},
                                         {0, 12, 31},   {10000, 1, 1}, {-1, 1, 1}};
  for (const auto &d : refusees) {
    int64_t j = 0;
    EXPECT_FALSE(EncoderJour(d[0], d[1], d[2], j)) << d[0] << '-' << d[1] << '-' << d[2];
  }
}

TEST(FormatDateTime, OrdreDesPartiesDUneDateCourte) {
  struct {
    const char *format;
    TOrdreDate ordre;
  } cas[] = {
      {"dd/MM/yyyy", odJourMoisAnnee}, {"d.M.yy", odJourMoisAnnee}, {"yyyy-MM-dd", odAnneeMoisJour},
      {"MM/dd/yyyy", odMoisJourAnnee}, {"M/d/yy", odMoisJourAnnee}, {"yyyy/dd/MM", odMoisJourAnnee},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(OrdreDate(QString::fromLatin1(c.format)), c.ordre);
  }
}

TEST(FormatDateTime, LesReglagesDUneLocaleSuiventSesHabitudes) {
  const TFormatSettings fr = TFormatSettings::FromLocale(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(OrdreDate(fr.ShortDateFormat), odJourMoisAnnee);
  EXPECT_EQ(fr.DateSeparator, u'/');
  EXPECT_EQ(fr.TimeSeparator, u':');
  EXPECT_EQ(fr.LongDayNames[0], u"dimanche"_s);
  EXPECT_EQ(fr.LongDayNames[1], u"lundi"_s);
  EXPECT_EQ(fr.LongMonthNames[0], u"janvier"_s);
  const TFormatSettings us =
      TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(OrdreDate(us.ShortDateFormat), odMoisJourAnnee);
  EXPECT_EQ(us.ShortDayNames[6], u"Sat"_s);
  const TFormatSettings de =
      TFormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(de.DateSeparator, u'.');
}
}  // namespace
