// The reading of typed times and durations against the edit's limits, and the keys that end an
// in-place edit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/donnees/QvDouble.h"
#include "listgrid/saisie/SaisieHoraire.h"
#include "listgrid/saisie/Saisies.h"
#include "platform/base/Format.h"

using namespace Qt::StringLiterals;

namespace saisie_horaire_test {

using E = TSaisieHoraire::TypeErreurSaisieHoraire;
// Durations are fractions of a day: 8h30 is 8/24 + 30/1440, about 0.3542, and a maximum of 1 means
// 24 hours.
constexpr double Heure = 1.0 / 24;
constexpr double Minute = 1.0 / 1440;

// One table drives the three ways of reading a text: hours and minutes without options, decimal
// hours with SD_EnCentieme, and a count of sequences with SD_EnSequence. The same text can change
// meaning with the limits alone: "830" is 8h30 under a maximum of one day (24 hours), but 830
// hours under a maximum of 1000 days (24000 hours).
TEST(SaisieHoraire, ValiderSaisieLitLesHeuresLesDureesEtLesDecimales) {
  const TypeOptionsSaisieDuree aucune;
  const TypeOptionsSaisieDuree centieme{SD_EnCentieme};
  const TypeOptionsSaisieDuree sequence{SD_EnSequence};
  // The limits min and max are in days, like valeur. A valeur of 0 beside an error means that the
  // number left behind is not checked, while a nonzero one beside esDureeHorsLimite is: "45" is
  // refused but must still give 45 hours.
  struct Cas {
    const char16_t *texte;
    TypeOptionsSaisieDuree options;
    double min, max;
    E erreur;
    double valeur;
  } cas[] = {
      {u"8h30", aucune, 0, 1, TSaisieHoraire::esAucune, 8 * Heure + 30 * Minute},
      {u"8:30", aucune, 0, 1, TSaisieHoraire::esAucune, 8 * Heure + 30 * Minute},
      {u" 8 h 30 mn ", aucune, 0, 1, TSaisieHoraire::esAucune, 8 * Heure + 30 * Minute},
      {u"0830", aucune, 0, 1, TSaisieHoraire::esAucune, 8 * Heure + 30 * Minute},
      {u"08 30", aucune, 0, 1, TSaisieHoraire::esAucune, 8 * Heure + 30 * Minute},
      // A bare number reaching 100 and the maximum in hours is HHMM; below, whole hours.
      {u"830", aucune, 0, 1, TSaisieHoraire::esAucune, 8 * Heure + 30 * Minute},
      {u"8", aucune, 0, 1, TSaisieHoraire::esAucune, 8 * Heure},
      {u"45", aucune, 0, 1, TSaisieHoraire::esDureeHorsLimite, 45 * Heure},
      {u"830", aucune, 0, 1000, TSaisieHoraire::esAucune, 830 * Heure},
      // The maximum is excluded, the minimum included.
      {u"25:00", aucune, 0, 1, TSaisieHoraire::esDureeHorsLimite, 25 * Heure},
      {u"24", aucune, 0, 1, TSaisieHoraire::esDureeHorsLimite, 1},
      {u"2400", aucune, 0, 1, TSaisieHoraire::esDureeHorsLimite, 1},
      {u"2359", aucune, 0, 1, TSaisieHoraire::esAucune, 23 * Heure + 59 * Minute},
      {u"0", aucune, 0, 1, TSaisieHoraire::esAucune, 0},
      {u"-1:15", aucune, -1, 1, TSaisieHoraire::esAucune, -75 * Minute},
      {u"-1:15", aucune, 0, 1, TSaisieHoraire::esDureeHorsLimite, -75 * Minute},
      {u"+h30", aucune, 0, 1, TSaisieHoraire::esAucune, 30 * Minute},
      {u"- h30", aucune, -1, 1, TSaisieHoraire::esAucune, -30 * Minute},
      {u"h30", aucune, 0, 1, TSaisieHoraire::esFormatInvalide, 0},
      {u"1:60", aucune, 0, 1, TSaisieHoraire::esFormatInvalide, 0},
      {u"8h75", aucune, 0, 1, TSaisieHoraire::esFormatInvalide, 0},
      {u"8h30h15", aucune, 0, 1, TSaisieHoraire::esFormatInvalide, 0},
      {u"1 2 3", aucune, 0, 1, TSaisieHoraire::esFormatInvalide, 0},
      {u"+", aucune, 0, 1, TSaisieHoraire::esFormatInvalide, 0},
      {u"", aucune, 0, 1, TSaisieHoraire::esFormatInvalide, 0},
      {u" \t\r\n ", aucune, 0, 1, TSaisieHoraire::esFormatInvalide, 0},
      // Beyond 35204649 in either group: out of limits, not a format error.
      {u"99999999", aucune, 0, 1e9, TSaisieHoraire::esDureeHorsLimite, 0},
      {u"1h99999999", aucune, 0, 1e9, TSaisieHoraire::esDureeHorsLimite, 0},
      {u"35204649h", aucune, 0, 1e9, TSaisieHoraire::esAucune, 35204649 * Heure},
      // Hours with decimals: either separator, then nothing else.
      {u"12,5", centieme, 0, 1, TSaisieHoraire::esAucune, 12.5 * Heure},
      {u"1,5", centieme, 0, 1, TSaisieHoraire::esAucune, 90 * Minute},
      {u"1.5", centieme, 0, 1, TSaisieHoraire::esAucune, 90 * Minute},
      {u"-1.5", centieme, -1, 1, TSaisieHoraire::esAucune, -90 * Minute},
      {u"1,5x", centieme, 0, 1, TSaisieHoraire::esFormatInvalide, 0},
      {u"1,5,0", centieme, 0, 1, TSaisieHoraire::esFormatInvalide, 0},
      {u"1e999", centieme, 0, 1, TSaisieHoraire::esDureeHorsLimite, 0},
      // Sequences of 55 minutes.
      {u"2", sequence, 0, 1, TSaisieHoraire::esAucune, 110 * Minute},
  };
  for (const auto &c : cas) {
    const QString texte = QString::fromUtf16(c.texte);
    // Starts at a number that no row expects, so a call that accepts a text without writing its
    // result fails, even for "0", whose expected value is 0.
    double valeur = -42;
    // The sequence length of 55 minutes goes to every row, but must count only with SD_EnSequence:
    // "2" then gives 2 x 55 = 110 minutes, while "8" without options stays 8 hours.
    const E e = TSaisieHoraire::ValiderSaisie(texte, c.options, c.min, c.max, 55 * Minute, valeur);
    EXPECT_EQ(e, c.erreur) << texte.toStdString();
    if (e == TSaisieHoraire::esAucune || c.valeur != 0) {
      // The tolerance of 1e-9 day is under a tenth of a millisecond, far below the minute that
      // separates two typed times.
      EXPECT_NEAR(valeur, c.valeur, 1e-9) << texte.toStdString();
    }
  }
}

TEST(SaisieHoraire, UneValeurQuiNEstPasUnNombreFiniEstHorsLimites) {
  // An endless count of sequences of zero length would otherwise pass every limit as a NaN.
  double valeur = 0;
  // The count 1e999 is beyond the range of a double, and infinity times a length of 0 is not a
  // number. Each comparison of a NaN with a limit is false, so a check that only looks for a value
  // below the minimum or above the maximum would let it through.
  EXPECT_EQ(TSaisieHoraire::ValiderSaisie(u"1e999"_s, {SD_EnSequence}, 0, 1, 0, valeur),
            TSaisieHoraire::esDureeHorsLimite);
  // With a length of 1 the product stays infinite instead of becoming a NaN; even limits as wide
  // as 1e300 must refuse it.
  EXPECT_EQ(TSaisieHoraire::ValiderSaisie(u"1e999"_s, {SD_EnSequence}, -1e300, 1e300, 1, valeur),
            TSaisieHoraire::esDureeHorsLimite);
}

TEST(SaisieHoraire, LeSeparateurDecimalDesReglagesEstAccepte) {
  // A reference to the shared settings, not a copy: the change below is seen by ValiderSaisie, and
  // by whatever runs later unless it is undone.
  TFormatSettings &r = FormatSettings();
  const QChar ancien = r.DecimalSeparator;
  // The semicolon is neither of the two separators accepted in the table above, so only the
  // setting can make "1;25" readable. 1.25 hours is 75 minutes.
  r.DecimalSeparator = u';';
  double valeur = 0;
  EXPECT_EQ(TSaisieHoraire::ValiderSaisie(u"1;25"_s, {SD_EnCentieme}, 0, 1, 0, valeur),
            TSaisieHoraire::esAucune);
  EXPECT_NEAR(valeur, 75 * Minute, 1e-9);
  // The checks above are EXPECT, which do not leave the test on failure, so the old separator is
  // put back even when one of them fails.
  r.DecimalSeparator = ancien;
}

// The numeric form of the option set must stay stable in both directions: each option keeps its
// own bit, and bits that match no option are dropped on reading.
TEST(SaisieHoraire, LesOptionsSeStockentSurLesBitsUnASeize) {
  const TypeOptionsSaisieDuree toutes{SD_EnCentieme, SD_TraitementHeure, SD_AutoriserValeurVide,
                                      SD_AutoriserValeurIndefinie, SD_EnSequence};
  // Five options on the bits 1, 2, 4, 8 and 16 add up to 31.
  EXPECT_EQ(BitsOptionsSaisieDuree(toutes), 31);
  EXPECT_EQ(BitsOptionsSaisieDuree({SD_AutoriserValeurIndefinie}), 8);
  // 0xFF also carries 32, 64 and 128, which belong to no option; the set read back must equal the
  // five known ones and nothing more.
  EXPECT_TRUE(OptionsSaisieDureeDeBits(0xFF) == toutes);
  EXPECT_TRUE(OptionsSaisieDureeDeBits(16) == TypeOptionsSaisieDuree{SD_EnSequence});
  EXPECT_TRUE(EstDureeIndefinie(DureeIndefinie()));
  // Zero is a real duration and must not be taken for the undefined one.
  EXPECT_FALSE(EstDureeIndefinie(0));
}

// The three functions differ in the keys they take and in the code they give. Tab is refused for a
// text, keeps its direction for a duration, and counts as tvRetour for a creation, where the right
// arrow also validates once fin is set or Ctrl is held.
TEST(ToucheValidation, LesFonctionsClassentLesTouchesSelonLeurListe) {
  const TShiftState rien, shift{ssShift}, ctrl{ssCtrl};
  struct Cas {
    TypeFonctionToucheValidation fonction;
    Word touche;
    TShiftState etat;
    bool debut, fin;
    bool valide;
    TypeToucheDeValidation code;
  } cas[] = {
      {ToucheValidationTexte, VK_RETURN, rien, false, false, true, tvRetour},
      {ToucheValidationTexte, VK_RETURN, shift, false, false, false, tvAucune},
      {ToucheValidationTexte, VK_TAB, rien, false, false, false, tvAucune},
      {ToucheValidationDuree, VK_TAB, rien, false, false, true, tvTabulationAvant},
      {ToucheValidationDuree, VK_TAB, shift, false, false, true, tvTabulationArriere},
      {ToucheValidationDuree, VK_RIGHT, rien, false, true, false, tvAucune},
      {ToucheValidationCreation, VK_TAB, rien, false, false, true, tvRetour},
      {ToucheValidationCreation, VK_RIGHT, rien, false, true, true, tvRetour},
      {ToucheValidationCreation, VK_RIGHT, rien, false, false, false, tvAucune},
      {ToucheValidationCreation, VK_RIGHT, ctrl, false, false, true, tvRetour},
  };
  for (const auto &c : cas) {
    TypeToucheDeValidation code = tvAucune;
    // These functions take debut before the code and fin after it, whereas ClasserToucheValidation
    // takes fin first and then debut. Both are plain booleans, so the compiler would not notice a
    // swap.
    EXPECT_EQ(c.fonction(c.touche, c.etat, c.debut, code, c.fin), c.valide) << c.touche;
    EXPECT_EQ(code, c.code) << c.touche;
  }
}

TEST(ToucheValidation, ClasserSuitLesConditionsDeChaqueTouche) {
  // Escape is left out of this list on purpose for the last case: a key that is not listed is
  // refused even with debut and fin both set.
  const Word toutes[] = {VK_TAB,  VK_RETURN, VK_PRIOR, VK_NEXT, VK_END,
                         VK_HOME, VK_LEFT,   VK_RIGHT, VK_UP,   VK_DOWN};
  const TShiftState rien, shift{ssShift}, ctrl{ssCtrl};
  // The rows pin each key's own condition: End and Home need Ctrl, Left needs debut or Ctrl, Right
  // is taken with fin. Shift does not stop Page Down but does stop the down arrow.
  struct Cas {
    Word touche;
    TShiftState etat;
    bool debut, fin;
    bool valide;
    TypeToucheDeValidation code;
  } cas[] = {
      {VK_PRIOR, rien, false, false, true, tvPageHaut},
      {VK_NEXT, shift, false, false, true, tvPageBas},
      {VK_END, rien, false, false, false, tvAucune},
      {VK_END, ctrl, false, false, true, tvFin},
      {VK_HOME, ctrl, false, false, true, tvDebut},
      {VK_LEFT, rien, false, false, false, tvAucune},
      {VK_LEFT, rien, true, false, true, tvFlecheGauche},
      {VK_LEFT, ctrl, false, false, true, tvFlecheGauche},
      {VK_RIGHT, rien, false, true, true, tvFlecheDroite},
      {VK_UP, rien, false, false, true, tvFlecheHaut},
      {VK_DOWN, shift, false, false, false, tvAucune},
      {VK_ESCAPE, rien, true, true, false, tvAucune},
  };
  for (const auto &c : cas) {
    TypeToucheDeValidation code = tvAucune;
    // The second argument is the index of the last key, not the number of keys: ten keys give 9.
    EXPECT_EQ(ClasserToucheValidation(toutes, int(std::size(toutes)) - 1, c.touche, code, c.fin,
                                      c.debut, c.etat),
              c.valide)
        << c.touche;
    EXPECT_EQ(code, c.code) << c.touche;
  }
  // Only the first ADernier + 1 keys of the list count.
  TypeToucheDeValidation code = tvAucune;
  // With a last index of 0 only VK_TAB is looked at, so VK_RETURN, at index 1, is refused although
  // the array holds it.
  EXPECT_FALSE(ClasserToucheValidation(toutes, 0, VK_RETURN, code, true, true, rien));
}

}  // namespace saisie_horaire_test
