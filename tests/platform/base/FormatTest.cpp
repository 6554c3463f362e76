/*
 * Checks the text Format produces from a format string and its arguments, and the EConvertError it
 * raises when the two do not fit. Successful conversions sit in a table of finished strings,
 * compared one by one with the expected text under French or invariant settings. Refused ones are
 * kept as callables, so that each exception is caught on its own. The last test looks inside the
 * error message for the format that caused it.
 */
#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"

namespace {

struct CasFormat {
  const char *Nom;
  // Computed while the table is being built, so an exception from one Format call ends the test
  // before anything is compared.
  QString Resultat;
  QString Attendu;
};

TEST(Format, TableDeCas) {
  // These settings bring the decimal comma, the no-break space (0xA0) between thousands and the
  // euro sign expected below.
  const TFormatSettings fr = TFormatSettings::French();
  const TFormatSettings inv = TFormatSettings::Invariant();
  // An explicit index also moves the position for what follows: in "%1:s %s %0:s %s" with a, x, y,
  // the arguments read are 1, 2, 0, 1, hence "x y a x". Rounding follows the decimal digits,
  // halves away from zero: 1.005 gives 1.01 although its binary value lies just below, and -2.25
  // gives -2,3. A result rounded to zero loses its sign. For e, the precision counts all
  // significant digits, so .3 gives 1.23. Hexadecimal follows the argument's width: -1 gives 8
  // digits as int, 16 as int64_t.
  const CasFormat cas[] = {
      {"index d'arguments",
       Format(inv, QStringLiteral("Erreur interne (%2:s, 0x%0:.8x) : %1:s"), 5,
              QStringLiteral("Accès refusé."), QStringLiteral("CreateFile")),
       QStringLiteral("Erreur interne (CreateFile, 0x00000005) : Accès refusé.")},
      {"précision d = zéros", Format(inv, QStringLiteral("%.4d"), 7), QStringLiteral("0007")},
      {"précision d négatif", Format(inv, QStringLiteral("%.4d"), -7), QStringLiteral("-0007")},
      {"largeur à droite", Format(inv, QStringLiteral("[%5d]"), 42), QStringLiteral("[   42]")},
      {"largeur à gauche", Format(inv, QStringLiteral("[%-5d]"), 42), QStringLiteral("[42   ]")},
      {"index puis gauche",
       Format(inv, QStringLiteral("[%1:-4s|%0:s]"), QStringLiteral("a"), QStringLiteral("b")),
       QStringLiteral("[b   |a]")},
      {"suite après index",
       Format(inv, QStringLiteral("%1:s %s %0:s %s"), QStringLiteral("a"), QStringLiteral("x"),
              QStringLiteral("y")),
       QStringLiteral("x y a x")},
      {"pourcent", Format(inv, QStringLiteral("100%%")), QStringLiteral("100%")},
      {"x négatif 32 bits", Format(inv, QStringLiteral("%x"), -1), QStringLiteral("FFFFFFFF")},
      {"x 64 bits", Format(inv, QStringLiteral("%x"), int64_t{-1}),
       QStringLiteral("FFFFFFFFFFFFFFFF")},
      {"u d'un négatif", Format(inv, QStringLiteral("%u"), -1), QStringLiteral("4294967295")},
      {"s précision coupe", Format(inv, QStringLiteral("%.3s"), QStringLiteral("abcdef")),
       QStringLiteral("abc")},
      {"étoile largeur", Format(inv, QStringLiteral("[%*d]"), 4, 7), QStringLiteral("[   7]")},
      {"f par défaut", Format(inv, QStringLiteral("%f"), 1.5), QStringLiteral("1.50")},
      {"f arrondi décimal", Format(inv, QStringLiteral("%.2f"), 1.005), QStringLiteral("1.01")},
      {"f français", Format(fr, QStringLiteral("%.1f"), -2.25), QStringLiteral("-2,3")},
      {"f zéro négatif", Format(inv, QStringLiteral("%.1f"), -0.01), QStringLiteral("0.0")},
      {"e", Format(inv, QStringLiteral("%e"), 1234.5), QStringLiteral("1.23450000000000E+003")},
      {"e précision", Format(inv, QStringLiteral("%.3e"), -0.00012345),
       QStringLiteral("-1.23E-004")},
      {"g fixe", Format(inv, QStringLiteral("%g"), 1234.5), QStringLiteral("1234.5")},
      {"g petit", Format(inv, QStringLiteral("%g"), 0.0001), QStringLiteral("0.0001")},
      {"g scientifique", Format(inv, QStringLiteral("%g"), 1e20), QStringLiteral("1E20")},
      {"n milliers", Format(inv, QStringLiteral("%n"), 1234567.891),
       QStringLiteral("1,234,567.89")},
      {"n milliers fr", Format(fr, QStringLiteral("%.0n"), -1234.0),
       QStringLiteral("-1") + QChar(0xA0) + QStringLiteral("234")},
      {"m monnaie fr", Format(fr, QStringLiteral("%m"), 1234.5),
       QStringLiteral("1") + QChar(0xA0) + QStringLiteral("234,50 €")},
      {"type majuscule", Format(inv, QStringLiteral("%S-%D"), QStringLiteral("a"), 3),
       QStringLiteral("a-3")},
      {"caractère", Format(inv, QStringLiteral("<%s>"), u'é'), QStringLiteral("<é>")},
      {"énumération", Format(inv, QStringLiteral("%d"), std::byte{9}), QStringLiteral("9")},
  };
  for (const auto &c : cas) {
    EXPECT_EQ(c.Resultat, c.Attendu) << c.Nom;
  }
}

TEST(Format, PointeurSurSeizeChiffres) {
  // The address is only printed, never read. Its six digits are padded with ten zeros to reach
  // sixteen.
  const void *p = reinterpret_cast<const void *>(uintptr_t{0xABCDEF});
  EXPECT_EQ(Format(QStringLiteral("%p"), p), QStringLiteral("0000000000ABCDEF"));
}

TEST(Format, IncompatibiliteLeveEConvertError) {
  struct Cas {
    const char *Nom;
    // Holding the call back until the loop runs it lets each case throw inside its own try block.
    std::function<QString()> Appel;
  } cas[] = {
      {"chaîne pour d", [] { return Format(QStringLiteral("%d"), QStringLiteral("x")); }},
      {"entier pour s", [] { return Format(QStringLiteral("%s"), 3); }},
      {"entier pour f", [] { return Format(QStringLiteral("%f"), 3); }},
      {"argument manquant", [] { return Format(QStringLiteral("%s %s"), QStringLiteral("x")); }},
      {"type inconnu", [] { return Format(QStringLiteral("%y"), 3); }},
      {"pourcent final", [] { return Format(QStringLiteral("50%")); }},
      {"index hors limites", [] { return Format(QStringLiteral("%3:s"), QStringLiteral("x")); }},
      {"largeur écrite démesurée", [] { return Format(QStringLiteral("%1000001d"), 1); }},
      {"largeur en argument démesurée", [] { return Format(QStringLiteral("%*d"), 1000001, 1); }},
      {"précision en argument démesurée",
       [] { return Format(QStringLiteral("%.*d"), 1000001, 1); }},
  };
  // No implicit conversion is accepted, not even the integer 3 for %f. The width 1000001 is
  // refused whether written in the format or taken through an asterisk, where it is the first
  // argument and 1 the value.
  for (auto &c : cas) {
    try {
      c.Appel();
      // Does not stop the loop, so the remaining cases still run. An exception of another type is
      // not caught here and fails the test at once.
      ADD_FAILURE() << c.Nom << ": no exception";
    } catch (const EConvertError &e) {
      EXPECT_FALSE(e.Message().isEmpty()) << c.Nom;
    }
  }
}

TEST(Format, MessageDErreurCiteLeFormat) {
  try {
    // The result is dropped: only the exception matters, raised because %d receives a string.
    Format(QStringLiteral("valeur %d"), QStringLiteral("x"));
    FAIL();
  } catch (const EConvertError &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("valeur %d"))) << e.Message().toStdString();
  }
}

}  // namespace
