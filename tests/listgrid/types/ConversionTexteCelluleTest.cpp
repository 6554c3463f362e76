// Typed cells from typed texts under a comma-decimal region, the regional settings never written
// (also while another thread reads them), fractions and the search key.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "listgrid/types/cellules/ConversionTexteCellule.h"
#include "platform/base/DateTime.h"
#include "tests/listgrid/types/ReglagesFrancais.h"

namespace conversion_texte_cellule_test {
using namespace Qt::StringLiterals;

using ConversionTest = ReglagesFrancais;

// An empty brace stands for an empty QString, so a row also states which of the text, prefix and
// suffix must stay blank.
struct Attendu {
  QString texte;
  TypeDrawCell genre;
  double valeur;
  int32_t precision;
  QString texteCellule;
  QString prefixe;
  QString suffixe;
};

// Every check is an EXPECT, so one bad row reports all its wrong fields, with the source text in
// the trace. The value gets a tolerance because times are fractions of a day: 8:30 is 8.5 / 24 =
// 0.354166..., which has no exact binary form.
void Verifier(const Attendu &a, const TypeInfosCell &c) {
  SCOPED_TRACE(a.texte.toStdString());
  EXPECT_EQ(c.FDrawCell, a.genre);
  EXPECT_NEAR(c.FValue, a.valeur, 1e-12);
  EXPECT_EQ(c.FPrecision, a.precision);
  EXPECT_EQ(c.FTexte, a.texteCellule);
  EXPECT_EQ(c.FPrefix, a.prefixe);
  EXPECT_EQ(c.FSuffix, a.suffixe);
}

TEST_F(ConversionTest, ChaqueTexteDonneLaCelluleDeLaPremiereRegleQuiLeLit) {
  // The rows come in near pairs that fix where a rule stops. 25/12/2020 is a date but 31/02/2020
  // names no day and stays text; 12% is a value with a suffix but 1,5% stays text; 3,0 gets
  // precision 0 while 2,50 keeps 2. A refused text is kept whole in FTexte with value 0, as for
  // 1e999, which is too large for a double.
  const Attendu cas[] = {
      {u"1,5"_s, dwNombre, 1.5, 1, {}, {}, {}},
      {u"-1,5"_s, dwNombre, -1.5, 1, {}, {}, {}},
      {u"12"_s, dwNombre, 12, 0, {}, {}, {}},
      {u"2,50"_s, dwNombre, 2.5, 2, {}, {}, {}},
      {u"3,0"_s, dwNombre, 3, 0, {}, {}, {}},
      {u"1e5"_s, dwNombre, 100000, 0, {}, {}, {}},
      {u"1,5e-1"_s, dwNombre, 0.15, 1, {}, {}, {}},
      {u"2e-1"_s, dwNombre, 0.2, 2, {}, {}, {}},
      {u"3/4"_s, dwValTexte, 0.75, 2, u"3/4"_s, {}, {}},
      {u"-3/4"_s, dwValTexte, -0.75, 2, u"-3/4"_s, {}, {}},
      {u"3/0"_s, dwTexte, 0, 0, u"3/0"_s, {}, {}},
      {u"3/4kg"_s, dwTexte, 0, 0, u"3/4kg"_s, {}, {}},
      {u"25/12/2020"_s, dwDate, EncodeDate(2020, 12, 25), 0, {}, {}, {}},
      {u"31/02/2020"_s, dwTexte, 0, 0, u"31/02/2020"_s, {}, {}},
      {u"8:30"_s, dwTime, 8.5 / 24, 0, {}, {}, {}},
      {u"25:30"_s, dwTexte, 0, 0, u"25:30"_s, {}, {}},
      {u"8h30"_s, dwDuree, 8.5 / 24, 0, {}, u"8"_s, u"30"_s},
      {u"99999999h00"_s, dwTexte, 0, 0, u"99999999h00"_s, {}, {}},
      {u"12%"_s, dwValTexte, 12, 0, u"12%"_s, {}, u"%"_s},
      {u"1.5"_s, dwNombre, 1.5, 1, {}, {}, {}},
      {u"-1.25"_s, dwNombre, -1.25, 2, {}, {}, {}},
      {u"1.5 kg"_s, dwValTexte, 1.5, 2, u"1.5 kg"_s, {}, u"kg"_s},
      {u"1\u00A0234,5"_s, dwNombre, 1234.5, 1, {}, {}, {}},
      {u"1,5%"_s, dwTexte, 0, 0, u"1,5%"_s, {}, {}},
      {u"3-4"_s, dwTexte, 0, 0, u"3-4"_s, {}, {}},
      {u""_s, dwDefault, 0, 0, {}, {}, {}},
      {u"abc"_s, dwTexte, 0, 0, u"abc"_s, {}, {}},
      {u"-"_s, dwTexte, 0, 0, u"-"_s, {}, {}},
      {u"1e999"_s, dwTexte, 0, 0, u"1e999"_s, {}, {}},
  };
  for (const Attendu &a : cas) {
    // The cell starts as the number 9 with 9 decimals, so a conversion that left an old field in
    // place would fail: abc must bring both FValue and FPrecision back to 0.
    TypeInfosCell c = TypeInfosCell::CreateNombre(9, 9);
    InfosCellDepuisTexte(a.texte, c);
    Verifier(a, c);
  }
  TypeInfosCell date;
  InfosCellDepuisTexte(u"25/12/2020"_s, date);
  // The four-digit year is recorded in the cell, which is why writing it again gives back the very
  // text that was read.
  EXPECT_EQ(date.FDateFormat, TypeDateTimeFormat{dfAnnee4Digits});
  EXPECT_EQ(date.ToString(iceDefault), u"25/12/2020"_s);
}

TEST_F(ConversionTest, UnTexteLuEstUneCelluleCompleteAlignee) {
  TypeInfosCell c;
  InfosCellDepuisTexte(u"abc"_s, c);
  EXPECT_EQ(c.FTxtHAlign, taLeftJustify);
  // The same cell is read into twice, so the second text must replace the left alignment set by
  // the first.
  InfosCellDepuisTexte(u"1,5"_s, c);
  EXPECT_EQ(c.FTxtHAlign, taRightJustify);
  EXPECT_EQ(c.ToString(iceDefault), u"1,5"_s);
}

TEST_F(ConversionTest, LesReglagesDuProcessusNeChangentJamais) {
  const TFormatSettings avant = FormatSettings();
  // Both variables are atomic because two threads touch them: the reader polls fin and counts in
  // changementsVus while the main thread converts.
  std::atomic<bool> fin{false};
  std::atomic<int> changementsVus{0};
  // Reads only: a conversion that wrote the settings, even for a moment, would be seen here.
  std::thread lecteur([&] {
    while (!fin.load()) {
      if (FormatSettings().DecimalSeparator != u',' ||
          FormatSettings().ThousandSeparator != QChar(0x00A0))
        changementsVus.fetch_add(1);
    }
  });
  // These texts hold a point while the region's decimal separator is a comma: a plain number, one
  // with a suffix and one with no digit after the point. Many rounds give the reader time to catch
  // a short-lived change.
  for (int i = 0; i < 2000; ++i) {
    TypeInfosCell c;
    InfosCellDepuisTexte(u"1.5"_s, c);
    InfosCellDepuisTexte(u"1.5x"_s, c);
    InfosCellDepuisTexte(u"1.x"_s, c);
  }
  // The flag must be raised before the join, or the reader would loop forever. The join must come
  // before the end of the test, because the thread uses these locals by reference.
  fin = true;
  lecteur.join();
  EXPECT_EQ(changementsVus.load(), 0);
  EXPECT_EQ(FormatSettings().DecimalSeparator, avant.DecimalSeparator);
  EXPECT_EQ(FormatSettings().ThousandSeparator, avant.ThousandSeparator);
  EXPECT_EQ(FormatSettings().DateSeparator, avant.DateSeparator);
  EXPECT_EQ(FormatSettings().TimeSeparator, avant.TimeSeparator);
  EXPECT_EQ(FormatSettings().ShortDateFormat, avant.ShortDateFormat);
}

TEST(Conversion, LesReglagesDonnesDecidentDesSeparateurs) {
  TypeInfosCell c;
  // The settings come as an argument, so this test needs no regional fixture. Here the comma
  // groups thousands and the point marks decimals, giving 1234.5.
  InfosCellDepuisTexte(u"1,234.5"_s, c, TFormatSettings::Invariant());
  EXPECT_EQ(c.FDrawCell, dwNombre);
  EXPECT_DOUBLE_EQ(c.FValue, 1234.5);
  // Month first: 12/25/2020 is 25 December. Read day first, it would ask for a 25th month and be
  // no date.
  InfosCellDepuisTexte(u"12/25/2020"_s, c, TFormatSettings::Invariant());
  EXPECT_EQ(c.FDrawCell, dwDate);
  EXPECT_DOUBLE_EQ(c.FValue, EncodeDate(2020, 12, 25));
}

TEST(Conversion, UneFractionEstEntiereEtSansRienApres) {
  struct Cas {
    QString texte;
    bool fraction;
    double valeur;
  };
  // A sign is accepted on the numerator only, so -6/4 is -1.5 but 3/-4 is refused. Spaces, a
  // second slash, a decimal part and a zero divisor are refused too, as is a numerator of twenty
  // digits, beyond a 64-bit integer.
  const Cas cas[] = {
      {u"3/4"_s, true, 0.75}, {u"-6/4"_s, true, -1.5}, {u"3/0"_s, false, 0},
      {u"3/4kg"_s, false, 0}, {u"/4"_s, false, 0},     {u"3/"_s, false, 0},
      {u"3/-4"_s, false, 0},  {u"a/4"_s, false, 0},    {u"3 /4"_s, false, 0},
      {u"1/2/3"_s, false, 0}, {u"1,5/2"_s, false, 0},  {u"99999999999999999999/2"_s, false, 0},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.texte.toStdString());
    // The outputs start at values no row expects, so a success that forgot to write one of them
    // would show. After a refusal their content is not checked.
    double v = -7;
    QString suffixe = u"x"_s;
    EXPECT_EQ(ChaineEnFraction(c.texte, v, suffixe), c.fraction);
    if (c.fraction) {
      EXPECT_DOUBLE_EQ(v, c.valeur);
      EXPECT_EQ(suffixe, QString());
    }
  }
}

TEST(Conversion, LaCleDeRechercheEstSansCasseNiAccent) {
  TypeInfosCell c = TypeInfosCell::CreateStd(u"Éléphant Œil"_s, taLeftJustify, {});
  NormaliserTexteRecherche(c);
  // Case and accents go, but the ligature œ stays one character and is not split into oe. The key
  // replaces FTexte in the cell itself.
  EXPECT_EQ(c.FTexte, u"elephant œil"_s);
}

}  // namespace conversion_texte_cellule_test
