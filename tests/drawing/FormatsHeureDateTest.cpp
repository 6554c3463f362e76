/*
 * Compares the texts and values of the time, duration and short date routines with tables of
 * expected results. These routines depend on the global regional settings, which a test
 * environment makes French before the first test runs. A test that needs other settings changes
 * them through a scope object, which puts the former ones back when the test ends. The decimal
 * separator is the exception: it is copied once at start, so a later change of the settings does
 * not reach it.
 */
#include <gtest/gtest.h>

#include "drawing/DateFormat.h"
#include "drawing/Times.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"

using namespace Qt::StringLiterals;

namespace {
// French regional settings for every test of the program, set before the time unit copies its
// decimal separator, as the program entry does with the user's settings.
class TEnvironnementFrancais : public testing::Environment {
 public:
  // The order matters: InitialiserTimes copies the decimal separator, so the French settings must
  // already be in place, or the expected commas would depend on the machine.
  void SetUp() override {
    FormatSettings() = TFormatSettings::French();
    InitialiserTimes();
  }
};
// The variable exists only to run the registration before main starts the tests. Google Test takes
// ownership of the environment and deletes it.
[[maybe_unused]] testing::Environment *const environnement =
    testing::AddGlobalTestEnvironment(new TEnvironnementFrancais);

// The regional settings changed for one test's scope.
class TReglagesTemporaires {
 public:
  TReglagesTemporaires() : sauvegarde_(FormatSettings()) {}
  // Being a destructor, it also runs when a failed ASSERT leaves the test early, so the changed
  // settings do not leak into the next test.
  ~TReglagesTemporaires() { FormatSettings() = sauvegarde_; }
  // Gives the live global settings, not the saved copy: a write through it takes effect at once.
  TFormatSettings &operator*() { return FormatSettings(); }

 private:
  TFormatSettings sauvegarde_;
};

TEST(Times, TextesDesHeuresEtDesDurees) {
  // HeureEnChaine takes hundredths of an hour: 875 is 8 hours and 0.75 * 60 = 45 minutes, and 199
  // gives 59.4 minutes, shown as 59. MinuteToString takes minutes: 125000 = 2083 * 60 + 20. The
  // sign must survive when the hours are zero (-0h05), and INT32_MIN must work although its
  // opposite does not fit in 32 bits. The minimised form drops trailing zeros but keeps the inner
  // one of 1,05.
  struct {
    const char *appel;
    QString obtenu;
    const char16_t *attendu;
  } cas[] = {
      {"HeureEnChaine(-150, minutes)", TCustomTime::HeureEnChaine(-150, false, true), u"-1h30"},
      {"HeureEnChaine(1005, centièmes)", TCustomTime::HeureEnChaine(1005, true, true), u"10,05"},
      {"HeureEnChaine(1050, sans format)", TCustomTime::HeureEnChaine(1050, false, false), u"1030"},
      {"HeureEnChaine(875, ':')", TCustomTime::HeureEnChaine(875, false, true, u":"_s), u"8:45"},
      {"HeureEnChaine(199, minutes)", TCustomTime::HeureEnChaine(199, false, true), u"1h59"},
      {"MinuteToString(90)", TCustomTime::MinuteToString(90, false), u"1h30"},
      {"MinuteToString(-5)", TCustomTime::MinuteToString(-5, false), u"-0h05"},
      {"MinuteToString(125000, milliers)", TCustomTime::MinuteToString(125000, true), u"2 083h20"},
      {"MinuteToString(125000)", TCustomTime::MinuteToString(125000, false), u"2083h20"},
      {"MinuteToString(min)", TCustomTime::MinuteToString(INT32_MIN, true), u"-35 791 394h08"},
      {"CentihourToString(150, minimisé)", TCustomTime::CentihourToString(150, true), u"1,5"},
      {"CentihourToString(100, minimisé)", TCustomTime::CentihourToString(100, true), u"1"},
      {"CentihourToString(105, minimisé)", TCustomTime::CentihourToString(105, true), u"1,05"},
      {"CentihourToString(0, minimisé)", TCustomTime::CentihourToString(0, true), u"0"},
      {"CentihourToString(0)", TCustomTime::CentihourToString(0, false), u"0,00"},
      {"CentihourToString(-150)", TCustomTime::CentihourToString(-150, false), u"-1,50"},
      {"FormatHeure(9h30)", TCustomTime::FormatHeure(EncodeTime(9, 30, 0, 0)), u"09h30"},
      {"GrouperMilliers(1234567)", GrouperMilliers(1234567), u"1 234 567"},
      {"GrouperMilliers(999)", GrouperMilliers(999), u"999"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.appel);
    EXPECT_EQ(c.obtenu, QString::fromUtf16(c.attendu));
  }
}

TEST(Times, MinutesEnCentiemesDHeure) {
  // Minutes * 100 / 60, rounded to the nearest: 1 gives 1.67, hence 2, and 89 gives 148.33, hence
  // 148. Negative values mirror the positive ones.
  struct {
    int32_t minutes, centiemes;
  } cas[] = {{89, 148}, {-30, -50}, {0, 0}, {60, 100}, {1, 2}, {-89, -148}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.minutes);
    EXPECT_EQ(TCustomTime::MinuteToCentihour(c.minutes), c.centiemes);
  }
}

TEST(Times, LeSeparateurDecimalEstCopieUneFoisAuDemarrage) {
  TReglagesTemporaires reglages;
  (*reglages).DecimalSeparator = u'.';
  // The point set above is ignored, since the comma was copied by InitialiserTimes before the
  // tests.
  EXPECT_EQ(TCustomTime::CentihourToString(150, false), u"1,50"_s);
}

TEST(DateFormat, MasquesSelonLOrdreRegional) {
  // Only the order of day, month and year is taken from the regional format; the widths are made
  // two, two and four digits, so M/d/yy gives mm/dd/yyyy. The display format keeps its slashes
  // whatever the separator is, whereas the mask and the empty text carry the real one.
  struct {
    const char *format;
    QChar separateur;
    const char16_t *affichage, *masque, *vide;
  } cas[] = {
      {"dd/MM/yyyy", u'/', u"dd/mm/yyyy", u"!90\\/90\\/0000;1;0", u"00/00/0000"},
      {"yyyy-MM-dd", u'-', u"yyyy/mm/dd", u"!0000\\-90\\-90;1;0", u"0000-00-00"},
      {"M/d/yy", u'/', u"mm/dd/yyyy", u"!90\\/90\\/0000;1;0", u"00/00/0000"},
      {"d.M.yyyy", u'.', u"dd/mm/yyyy", u"!90\\.90\\.0000;1;0", u"00.00.0000"},
  };
  TReglagesTemporaires reglages;
  for (const auto &c : cas) {
    SCOPED_TRACE(c.format);
    (*reglages).ShortDateFormat = QString::fromLatin1(c.format);
    (*reglages).DateSeparator = c.separateur;
    QString affichage, masque, vide;
    MasquesDateCourte(affichage, masque, vide);
    EXPECT_EQ(affichage, QString::fromUtf16(c.affichage));
    EXPECT_EQ(masque, QString::fromUtf16(c.masque));
    EXPECT_EQ(vide, QString::fromUtf16(c.vide));
  }
}

TEST(DateFormat, LectureDUneDateCourte) {
  // Values too large are brought down to the limit: day 40 becomes 31. Reading stops at a field
  // that is not a number, so 3/x/2024 loses its year too. A missing day counts as 1, but a missing
  // month or year stays 0: a successful reading is not always a complete date. A day of 0 or one
  // that cannot be read makes it fail.
  struct {
    const char *format;
    const char16_t *texte;
    bool lue;
    uint16_t annee, mois, jour;
  } cas[] = {
      // Day-month-year: 14 is no month, it is kept at 12.
      {"dd/MM/yyyy", u"3/14", true, 0, 12, 3},
      {"dd/MM/yyyy", u"25/12/2024", true, 2024, 12, 25},
      {"dd/MM/yyyy", u"40/0/2024", true, 2024, 0, 31},
      {"dd/MM/yyyy", u"3/x/2024", true, 0, 0, 3},
      {"yyyy/MM/dd", u"2024/3/14", true, 2024, 3, 14},
      {"yyyy/MM/dd", u"2024", true, 2024, 0, 1},
      {"MM/dd/yyyy", u"3/14/2024", true, 2024, 3, 14},
      {"dd/MM/yyyy", u"x/3/2024", false, 7, 7, 7},
      {"dd/MM/yyyy", u"0/3/2024", false, 7, 7, 7},
      {"dd/MM/yyyy", u"", false, 7, 7, 7},
  };
  TReglagesTemporaires reglages;
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.texte).toStdString() + " " + c.format);
    (*reglages).ShortDateFormat = QString::fromLatin1(c.format);
    // The 7s show that a failed reading leaves the three outputs as they were.
    uint16_t annee = 7, mois = 7, jour = 7;
    EXPECT_EQ(LireDateCourte(QString::fromUtf16(c.texte), annee, mois, jour), c.lue);
    EXPECT_EQ(annee, c.annee);
    EXPECT_EQ(mois, c.mois);
    EXPECT_EQ(jour, c.jour);
  }
}

TEST(DateFormat, DureesEtHeures) {
  // The duration counts whole days as 24 hours, so 1 day and 2h05 gives 26h05, where the time of
  // day keeps 02h05. Seconds are cut, not rounded: 5 minutes 59 stays 00h05.
  struct {
    TDateTime valeur;
    const char16_t *duree, *heure;
  } cas[] = {
      {1 + 2.0 / 24 + 5.0 / 1440, u"26h05", u"02h05"},
      {0.5, u"12h00", u"12h00"},
      {5.0 / 1440 + 59.0 / 86400, u"00h05", u"00h05"},
      {3, u"72h00", u"00h00"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.valeur);
    EXPECT_EQ(DureeEnHeuresMinutes(c.valeur), QString::fromUtf16(c.duree));
    EXPECT_EQ(HeureEnChaineHHNN(c.valeur), QString::fromUtf16(c.heure));
  }
  // Every whole minute of two days, however the fraction falls, keeps its minute.
  for (int minutes = 0; minutes < 2 * 24 * 60; ++minutes) {
    // Most minutes have no exact binary fraction of a day, and a plain truncation could fall one
    // minute short. The 2880 values of the loop guard against that.
    const QString attendu = QStringLiteral("%1h%2")
                                .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    if (DureeEnHeuresMinutes(minutes / 1440.0) != attendu) {
      ADD_FAILURE() << attendu.toStdString();
      break;
    }
  }
  // NaN has no hours to show: it must raise the conversion error rather than give a text.
  EXPECT_THROW(DureeEnHeuresMinutes(std::nan("")), EConvertError);
}

TEST(DateFormat, DateEtHeureAvecEtSansAnnee) {
  // Thursday 14 March 2024 at 09:05
  const TDateTime date = EncodeDateTime(2024, 3, 14, 9, 5, 0, 0);
  // Without a year option the year is removed from the regional short format along with its
  // separator. The other options add to that base: the day name in front, the time after it.
  struct {
    const char *options;
    TypeDateTimeFormat valeur;
    const char16_t *attendu;
  } cas[] = {
      {"[]", {}, u"14/03"},
      {"[dfAnnee4Digits]", {dfAnnee4Digits}, u"14/03/2024"},
      {"[dfAnnee2Digits]", {dfAnnee2Digits}, u"14/03/24"},
      {"[dfPrefixeNomJour]", {dfPrefixeNomJour}, u"jeu. 14/03"},
      {"[dfPrefixeNomJourLong, dfAnnee4Digits]",
       {dfPrefixeNomJourLong, dfAnnee4Digits},
       u"jeudi 14/03/2024"},
      {"[dfAvecHeures]", {dfAvecHeures}, u"14/03 à 09h05"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(FormaterDateHeure(c.valeur, date), QString::fromUtf16(c.attendu));
  }
  // The year in front leaves with the separator after it.
  TReglagesTemporaires reglages;
  (*reglages).ShortDateFormat = u"yyyy-MM-dd"_s;
  (*reglages).DateSeparator = u'-';
  EXPECT_EQ(FormaterDateHeure({}, date), u"03-14"_s);
  EXPECT_EQ(FormaterDateHeure({dfAnnee4Digits}, date), u"2024-03-14"_s);
}

TEST(DateFormat, ChaineVersMot) {
  // The range is that of 16 unsigned bits, 65535 being the last value accepted. The whole text
  // must be a number, so 12a fails instead of giving 12.
  struct {
    const char16_t *texte;
    bool lu;
    uint16_t valeur;
  } cas[] = {{u"0", true, 0},   {u"65535", true, 65535}, {u"65536", false, 0},
             {u"-1", false, 0}, {u"12a", false, 0},      {u"", false, 0}};
  for (const auto &c : cas) {
    SCOPED_TRACE(QString::fromUtf16(c.texte).toStdString());
    // A failure sets the output to 0 rather than leaving this 9, unlike LireDateCourte, which does
    // not touch its outputs.
    uint16_t v = 9;
    EXPECT_EQ(ChaineVersMot(QString::fromUtf16(c.texte), v), c.lu);
    EXPECT_EQ(v, c.valeur);
  }
}
}  // namespace
