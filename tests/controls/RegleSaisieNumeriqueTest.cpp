// The numeric edit's rules without a widget: the text cleaned after a change (text, caret,
// selection, errors, value), the value written and read back, the step, and the error texts, in
// French regional settings ("," decimals, ":" times).
#include <gtest/gtest.h>

#include <cmath>

#include "controls/saisies/RegleSaisieNumerique.h"

namespace regle_saisie_numerique_test {
using namespace Qt::StringLiterals;

// Builds the rules the tests share: French separators, then the type and bounds. A max left at 0
// means no upper limit, which is why a min of 5 alone lets 1500 through in the cases below.
TReglesSaisieNumerique Regles(TypeValueType type, double min = 0, double max = 0, int decimal = 2) {
  TReglesSaisieNumerique r;
  r.Reglages = TFormatSettings::French();
  r.ValueType = type;
  r.MinValue = min;
  r.MaxValue = max;
  r.Decimal = decimal;
  // Durations and times are typed with ":" and keep their digits, so 8 is written "8:00", while a
  // plain real such as 5 stays "5".
  if (type == vtHours || type == vtTime) {
    r.CustomSeparator = r.Reglages.TimeSeparator;
    r.ShowDigits = true;
  }
  // Worked out from the rules, so it comes after the type, bounds and decimals are set. With 0 to
  // 100 the fourth digit of 1234 is cut; with no bounds nine whole digits are kept.
  r.ChiffresEntiers = CalculerChiffresEntiers(r);
  return r;
}

// Turns an error set into words in a fixed order, so two sets compare equal whatever order they
// were filled in and a failure prints readable names. No error gives an empty string.
std::string Erreurs(TInputErrors e) {
  std::string s;
  if (e.Contains(ieBadChar)) s += "caractère ";
  if (e.Contains(ieBadRange)) s += "plage ";
  if (e.Contains(ieDoublePrecision)) s += "précision ";
  return s;
}

TEST(RegleSaisieNumerique, LeTexteEstNettoyeApresChaqueChangement) {
  // Marks the cases where no number can be read from the cleaned text.
  const double nan = std::nan("");
  struct Cas {
    const char *quoi;
    TReglesSaisieNumerique regles;
    QString texte;
    int curseur;
    QString attendu;
    int curseurAttendu;
    // Characters selected from the caret on. A lone "," becomes "0,0" with the caret at 2 and the
    // last 0 selected, so the next digit typed replaces it.
    int selection;
    TInputErrors erreurs;
    // Times are held as hours plus minutes over a hundred: 25:30 is 25.30 and 7:12 is 7.12, not a
    // fraction of an hour.
    double valeur;
  };
  // Cleaning either keeps the text and reports it (25:30 stays, with a range error) or cuts it
  // (1,234 becomes 1,23). The last separator wins, so 1,2.3 gives 12,3. A digit too many moves
  // behind a separator where the type has one: 123 typed as a time reads 12:3, and the tenth digit
  // of a real becomes its decimal, but an integer drops it with a range error. A third minute
  // digit is dropped without any error.
  const Cas cas[] = {
      {"heure au-delà de 23",
       Regles(vtTime, 0, 23.59),
       u"25:30"_s,
       5,
       u"25:30"_s,
       5,
       0,
       {ieBadRange},
       25.30},
      {"séparateur seul", Regles(vtFloat), u","_s, 1, u"0,0"_s, 2, 1, {}, 0},
      {"trois décimales",
       Regles(vtFloat),
       u"1,234"_s,
       5,
       u"1,23"_s,
       4,
       0,
       {ieDoublePrecision},
       1.23},
      {"point collé pour une virgule",
       Regles(vtFloat),
       u"1.234"_s,
       5,
       u"1,23"_s,
       4,
       0,
       {ieDoublePrecision},
       1.23},
      {"signe seul sans négatifs",
       Regles(vtInteger, 0, 100),
       u"-"_s,
       1,
       u""_s,
       0,
       0,
       {ieBadRange},
       nan},
      {"quatrième chiffre",
       Regles(vtInteger, 0, 100),
       u"1234"_s,
       4,
       u"123"_s,
       3,
       0,
       {ieBadRange},
       123},
      {"zéros de tête", Regles(vtInteger), u"0012"_s, 4, u"12"_s, 2, 0, {}, 12},
      {"zéros seuls", Regles(vtInteger), u"000"_s, 3, u"0"_s, 1, 0, {}, 0},
      {"plusieurs séparateurs", Regles(vtFloat), u"1,2.3"_s, 5, u"12,3"_s, 4, 0, {}, 12.3},
      {"signe au milieu", Regles(vtInteger), u"12-3"_s, 4, u"123"_s, 3, 0, {ieBadRange}, 123},
      {"signe en tête", Regles(vtInteger), u"-12"_s, 3, u"-12"_s, 3, 0, {}, -12},
      {"borne basse seule, au-dessus",
       Regles(vtInteger, 5),
       u"1500"_s,
       4,
       u"1500"_s,
       4,
       0,
       {},
       1500},
      {"borne basse seule, au-dessous",
       Regles(vtInteger, 5),
       u"3"_s,
       1,
       u"3"_s,
       1,
       0,
       {ieBadRange},
       3},
      {"lettre", Regles(vtFloat), u"1a2"_s, 2, u"12"_s, 1, 0, {ieBadChar}, 12},
      {"minutes au-delà de 59",
       Regles(vtHours),
       u"7:75"_s,
       4,
       u"7:75"_s,
       4,
       0,
       {ieDoublePrecision},
       7.75},
      {"trois chiffres de minutes", Regles(vtHours), u"7:123"_s, 5, u"7:12"_s, 4, 0, {}, 7.12},
      {"dixième chiffre entier",
       Regles(vtInteger),
       u"1234567890"_s,
       10,
       u"123456789"_s,
       9,
       0,
       {ieBadRange},
       123456789},
      {"dixième chiffre devient décimale",
       Regles(vtFloat),
       u"1234567890"_s,
       10,
       u"123456789,0"_s,
       11,
       0,
       {},
       123456789.0},
      {"troisième chiffre d'heure",
       Regles(vtTime, 0, 23.59),
       u"123"_s,
       3,
       u"12:3"_s,
       4,
       0,
       {},
       12.3},
      {"rien de lisible", Regles(vtFloat), u"abc"_s, 3, u""_s, 0, 0, {ieBadChar}, nan},
      {"durée vide", Regles(vtHours), u""_s, 0, u"0:00"_s, 0, 0, {}, nan},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.quoi);
    const TSaisieNettoyee r = NettoyerSaisie(c.texte, c.curseur, c.regles);
    EXPECT_EQ(r.Texte, c.attendu);
    EXPECT_EQ(r.Curseur, c.curseurAttendu);
    EXPECT_EQ(r.LongueurSelection, c.selection);
    EXPECT_EQ(Erreurs(r.Erreurs), Erreurs(c.erreurs));
    // NaN never equals itself, so an expected NaN needs its own check.
    if (std::isnan(c.valeur)) {
      EXPECT_TRUE(std::isnan(r.Valeur));
    } else {
      EXPECT_DOUBLE_EQ(r.Valeur, c.valeur);
    }
  }
}

TEST(RegleSaisieNumerique, UneValeurEcriteSeBorneEtSeFormate) {
  struct Cas {
    const char *quoi;
    TReglesSaisieNumerique regles;
    double valeur;
    // The value kept can be finer than its text: 2.001 stays 2.001 although it is written "2".
    double gardee;
    QString texte;
    TInputErrors erreurs;
  };
  TReglesSaisieNumerique sansZeros = Regles(vtFloat);
  // With no decimals, 10.4 must be written "10": dropping trailing zeros may not eat the zero of
  // ten.
  TReglesSaisieNumerique sansDecimale = Regles(vtFloat, 0, 0, 0);
  // Clamping is silent, while minutes above 59 are reported. For a time the hours are clamped
  // apart from the minutes, so 25.30 under 23.59 becomes 23.30 and not 23.59. The sign must
  // survive zero hours: -0.5 is minus fifty minutes, written "-00:50".
  const Cas cas[] = {
      {"sans bornes, 1e12", Regles(vtInteger), 1e12, 999999999, u"999999999"_s, {}},
      {"heure plafonnée, minutes gardées", Regles(vtTime, 0, 23.59), 25.30, 23.30, u"23:30"_s, {}},
      {"minutes ramenées à 59", Regles(vtHours), 7.99, 7.59, u"7:59"_s, {ieDoublePrecision}},
      {"négatif sans borne basse", Regles(vtInteger, 0, 100), -5, 0, u"0"_s, {}},
      {"borne basse seule", Regles(vtInteger, 5), 1500, 1500, u"1500"_s, {}},
      {"sous la borne basse", Regles(vtFloat, 5), 2, 5, u"5"_s, {}},
      {"zéros de queue", sansZeros, 1.5, 1.5, u"1,5"_s, {}},
      {"décimales arrondies à zéro", sansZeros, 2.001, 2.001, u"2"_s, {}},
      {"sans décimale, dix et des poussières", sansDecimale, 10.4, 10.4, u"10"_s, {}},
      {"durée entière", Regles(vtHours), 8, 8, u"8:00"_s, {}},
      {"heure négative sous une borne négative",
       Regles(vtTime, -1, 23.59),
       -0.5,
       -0.5,
       u"-00:50"_s,
       {}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.quoi);
    const TValeurAppliquee r = AppliquerValeur(c.valeur, c.regles, true);
    EXPECT_NEAR(r.Valeur, c.gardee, 1e-9);
    // Formats the value that was kept, not the one passed in, so clamping and writing are checked
    // as a chain.
    EXPECT_EQ(FormaterValeur(r.Valeur, c.regles), c.texte);
    EXPECT_EQ(Erreurs(r.Erreurs), Erreurs(c.erreurs));
  }
}

TEST(RegleSaisieNumerique, SeuleUneValeurBienEcriteSeLit) {
  // Named rather than built inside the table, because each case holds only a reference to its
  // rules.
  const TReglesSaisieNumerique flottant = Regles(vtFloat), heures = Regles(vtHours);
  struct Cas {
    QString texte;
    const TReglesSaisieNumerique &regles;
    bool lu;
    double valeur;
  };
  // Outer spaces, a missing whole part and an exponent are accepted. Overflow (1e999), an
  // unfinished exponent, a second separator, hexadecimal and digits other than 0 to 9 are refused
  // as a whole, with no partial value expected.
  const Cas cas[] = {
      {u"1,5"_s, flottant, true, 1.5},  {u" -2,5 "_s, flottant, true, -2.5},
      {u",5"_s, flottant, true, 0.5},   {u"1e3"_s, flottant, true, 1000},
      {u"7:45"_s, heures, true, 7.45},  {u"1e999"_s, flottant, false, 0},
      {u""_s, flottant, false, 0},      {u"-"_s, flottant, false, 0},
      {u"1,5,3"_s, flottant, false, 0}, {u"1e"_s, flottant, false, 0},
      {u"١٢"_s, flottant, false, 0},    {u"0x10"_s, flottant, false, 0},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.texte.toStdString());
    double v = 0;
    EXPECT_EQ(LireTexte(c.texte, c.regles, v), c.lu);
    if (c.lu) {
      EXPECT_DOUBLE_EQ(v, c.valeur);
    }
  }
}

TEST(RegleSaisieNumerique, LePasSuitLeCurseurEtPasseLHeure) {
  const TReglesSaisieNumerique heures = Regles(vtHours);
  // The caret picks the unit: at 1, before the ":", the step is one hour; at 3, among the minutes,
  // it is 0.01, one minute.
  EXPECT_DOUBLE_EQ(Pas(u"7:59"_s, 1, 1, heures), 1);
  EXPECT_DOUBLE_EQ(Pas(u"7:59"_s, 3, 1, heures), 0.01);
  // One minute after 7.59 would be 7.60, which carries to 8.
  EXPECT_DOUBLE_EQ(CiblePas(7.59, 7.59, 0.01, true, heures), 8);
  EXPECT_DOUBLE_EQ(CiblePas(7.58, 7.58, 0.01, true, heures), 7.59);
  // Stepping down does not borrow an hour here: the target is 7.99, and it is AppliquerValeur that
  // brings such minutes back to 59, as in the 7.99 case above.
  EXPECT_DOUBLE_EQ(CiblePas(8, 8, 0.01, false, heures), 7.99);
  // At the upper bound the target stays put; the next line shows that a max of 0 does not stop the
  // step.
  EXPECT_DOUBLE_EQ(CiblePas(100, 100, 1, true, Regles(vtInteger, 0, 100)), 100);
  EXPECT_DOUBLE_EQ(CiblePas(1500, 1500, 1, true, Regles(vtInteger, 5)), 1501);
}

TEST(RegleSaisieNumerique, ChaqueErreurASonTexte) {
  struct Cas {
    const char *quoi;
    TReglesSaisieNumerique regles;
    TInputErrors erreurs;
    QString texte;
  };
  // Every message ends with a line break, and the bad character comes before the range whatever
  // the order in the set. The minus sign is offered only when the bounds allow negatives. A
  // missing upper bound is shown as 999999999, and a range error with no bounds at all leaves just
  // the line break.
  const Cas cas[] = {
      {"entier négatif",
       Regles(vtInteger),
       {ieBadChar},
       u"Seuls les chiffres et le signe - sont autorisés\r\n"_s},
      {"entier positif",
       Regles(vtInteger, 0, 10),
       {ieBadChar},
       u"Seuls les chiffres sont autorisés\r\n"_s},
      {"réel",
       Regles(vtFloat),
       {ieBadChar},
       u"Seuls les chiffres et les caractères \", ; . -\" sont autorisés\r\n"_s},
      {"durée",
       Regles(vtHours),
       {ieBadChar},
       u"Seuls les chiffres et les caractères \", ; . - :\" sont autorisés\r\n"_s},
      {"heure",
       Regles(vtTime, 0, 23.59),
       {ieBadRange},
       u"Les valeurs saisies ne doivent pas dépasser 23:59\r\n"_s},
      {"bornes",
       Regles(vtInteger, 0, 100),
       {ieBadRange},
       u"Les valeurs saisies doivent être comprises entre 0 et 100\r\n"_s},
      {"borne basse seule",
       Regles(vtInteger, 5),
       {ieBadRange},
       u"Les valeurs saisies doivent être comprises entre 5 et 999999999\r\n"_s},
      {"sans bornes", Regles(vtInteger), {ieBadRange}, u"\r\n"_s},
      {"décimales",
       Regles(vtFloat),
       {ieDoublePrecision},
       u"La partie fractionnaire est limitée à 2 chiffres\r\n"_s},
      {"minutes",
       Regles(vtHours),
       {ieDoublePrecision},
       u"Le nombre de minutes est limité à 59\r\n"_s},
      {"deux erreurs dans l'ordre",
       Regles(vtInteger, 0, 100),
       {ieBadRange, ieBadChar},
       u"Seuls les chiffres sont autorisés\r\nLes valeurs saisies doivent être comprises entre 0 "
       u"et 100\r\n"_s},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.quoi);
    EXPECT_EQ(TexteErreurs(c.erreurs, c.regles), c.texte);
  }
}

TEST(RegleSaisieNumerique, UnSeparateurQuiSeLiraitAutrementEstRefuse) {
  const TFormatSettings fr = TFormatSettings::French();
  // Each of these already has a meaning in a number or cannot stand in a line: decimal separators,
  // a digit, the sign, a line break. A letter such as "h" is free.
  for (QChar c : {QChar(u'.'), QChar(u','), QChar(u';'), QChar(u'5'), QChar(u'-'), QChar(u'\n')})
    EXPECT_FALSE(SeparateurPersonnaliseAccepte(c, fr)) << QString(c).toStdString();
  EXPECT_TRUE(SeparateurPersonnaliseAccepte(u'h', fr));
}

}  // namespace regle_saisie_numerique_test
