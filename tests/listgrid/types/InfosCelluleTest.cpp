// The text of a cell for each use, its cache, its hint, and what its setters and the statistics
// conversion change, under French regional settings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "core/objets/ObjetInterfacable.h"
#include "drawing/QvDrawControls.h"
#include "html/QvDrawHTML.h"
#include "listgrid/types/cellules/AjoutTexteCellule.h"
#include "listgrid/types/cellules/InfosCellule.h"
#include "platform/base/DateTime.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "tests/listgrid/types/ReglagesFrancais.h"

namespace infos_cellule_test {
using namespace Qt::StringLiterals;

// A duration formatter that says which of its texts was asked.
class TOutilDureeEssai : public TInterfacedObject, public IOutilDureeCP {
  INTERFACES_OBJET(TOutilDureeEssai, TInterfacedObject, IOutilDureeCP);

 public:
  // QString::number writes a point whatever the region, so 0.5 gives defaut:0.5 even under French
  // settings.
  QString DureeEnChaine(TypeDuree ADuree) override {
    return QStringLiteral("defaut:") + QString::number(ADuree);
  }
  // The format's integer value goes into the text, which lets a row prove that the cell passed its
  // own format on: fdcSequences shows up as format2.
  QString DureeEnChaineFormat(TypeDuree ADuree, TypeFormatDureeEnChaine AFormat) override {
    return QStringLiteral("format%1:").arg(int(AFormat)) + QString::number(ADuree);
  }
};

// The code and the comment are kept distinct because the uses write different ones: statistics
// write the character G, the CSV writes its comment.
TypeInfoChar Caractere(char16_t ACode, const QString &ACommentaire) {
  TypeInfoChar c;
  c.FCodeChar = ACode;
  c.HintCommentaire = ACommentaire;
  return c;
}

// The text and the hint differ in the rows so that the output shows which of them was written: the
// CSV takes both, statistics only the hint.
TShapeInfos Forme(const QString &ATexte, const QString &AHint) {
  TShapeInfos f;
  f.FShape = static_cast<TypeCharShape>(1);
  f.FText = ATexte;
  f.FHint = AHint;
  return f;
}

using CellulesTest = ReglagesFrancais;

TEST_F(CellulesTest, LeTexteDUneCelluleSuitSonGenreEtSonUsage) {
  const ComPtr<IOutilDureeCP> outil = CreerInterface<IOutilDureeCP, TOutilDureeEssai>();
  // The row holds a function and not a cell, because a cell keeps the first text it computes. Each
  // check can then start from a cell that has never been asked.
  struct Cas {
    const char *nom;
    std::function<TypeInfosCell()> cellule;
    TypeInfoCellExport usage;
    QString attendu;
  };
  // This cell has a text, a CSV text of its own and a character on its left. The CSV gives the
  // character's comment after a blank, then the custom text: " noteperso". The grid gives only
  // "x".
  const auto csvPerso = [] {
    TypeInfosCell c = TypeInfosCell::CreateStd(u"x"_s, taLeftJustify, {});
    c.CustomExportCSV = u"perso"_s;
    c.AddElementsToCell({TElementInfo::CreateGlyvon(Caractere(u'G', u"note"_s), taAlignTop)},
                        taLeftJustify);
    return c;
  };
  // Dates and times are counted in days, so 1 + 2/24 + 5/1440 is 26 hours and 5 minutes, written
  // 26h05 without wrapping at 24. Values at or below zero for a date, undefined ones, or those
  // past the year 9999, such as 3e6 days, give an empty text and not an error.
  const Cas cas[] = {
      {"texte", [] { return TypeInfosCell::CreateStd(u"abc"_s, taLeftJustify, {}); }, iceStat,
       u"abc"_s},
      {"nombre arrondi au separateur regional",
       [] { return TypeInfosCell::CreateNombre(3.14159, 2); }, iceDefault, u"3,14"_s},
      {"nombre sans decimale arrondi loin de zero",
       [] { return TypeInfosCell::CreateNombre(2.5, 0); }, iceDefault, u"3"_s},
      {"nombre negatif sans separateur de milliers",
       [] { return TypeInfosCell::CreateNombre(-1234.5, 1); }, iceCsv, u"-1234,5"_s},
      {"date nulle", [] { return TypeInfosCell::CreateDate(0, {dfAnnee4Digits}); }, iceDefault,
       QString()},
      {"date negative", [] { return TypeInfosCell::CreateDate(-3, {dfAnnee4Digits}); }, iceDefault,
       QString()},
      {"date", [] { return TypeInfosCell::CreateDate(EncodeDate(2023, 3, 15), {dfAnnee4Digits}); },
       iceDefault, u"15/03/2023"_s},
      {"heure", [] { return TypeInfosCell::CreateTime(EncodeTime(9, 5, 0, 0)); }, iceDefault,
       u"09h05"_s},
      {"duree sans outil",
       [] { return TypeInfosCell::CreateDuree(1 + 2.0 / 24 + 5.0 / 1440, nullptr); }, iceDefault,
       u"26h05"_s},
      {"date au-dela de l'an 9999", [] { return TypeInfosCell::CreateDate(3e6, {dfAnnee4Digits}); },
       iceDefault, QString()},
      {"heure indefinie", [] { return TypeInfosCell::CreateTime(std::nan("")); }, iceStat,
       QString()},
      {"duree au-dela de l'an 9999", [] { return TypeInfosCell::CreateDuree(-1e9, nullptr); },
       iceCsv, QString()},
      {"duree avec outil", [&] { return TypeInfosCell::CreateDuree(0.5, outil); }, iceDefault,
       u"defaut:0.5"_s},
      {"duree avec outil et format",
       [&] { return TypeInfosCell::CreateDureeAvecFormat(0.5, outil, fdcSequences); }, iceDefault,
       u"format2:0.5"_s},
      {"html pour le csv", [] { return TypeInfosCell::CreateHtmlStd(u"<b>x</b>"_s); }, iceCsv,
       u"<b>x</b>"_s},
      {"html ailleurs", [] { return TypeInfosCell::CreateHtmlStd(u"<b>x</b>"_s); }, iceStat,
       QString()},
      {"coche verte", [] { return TypeInfosCell::CreateCoche(csCocheVerteAvecCadre, false); },
       iceStat, u"[X]"_s},
      {"coche verte inactive",
       [] { return TypeInfosCell::CreateCoche(csCocheVerteInactiveAvecCadre, false); }, iceStat,
       u"[X]"_s},
      {"coche grise inactive",
       [] { return TypeInfosCell::CreateCoche(csCocheGriseInactiveAvecCadre, true); }, iceStat,
       u"[/]"_s},
      {"coche vide", [] { return TypeInfosCell::CreateCoche(csCocheVideAvecCadre, false); },
       iceStat, u" "_s},
      {"coche hors statistiques",
       [] { return TypeInfosCell::CreateCoche(csCocheVerteAvecCadre, false); }, iceCsv, QString()},
      {"valeur et texte d'origine",
       [] { return TypeInfosCell::CreateValTexte(12, u"%"_s, u"12%"_s, 0); }, iceDefault, u"12%"_s},
      {"valeur et unite sans texte d'origine",
       [] { return TypeInfosCell::CreateValTexte(12.5, u"kg"_s, {}, 1); }, iceDefault,
       u"12,5 kg"_s},
      {"valeur sans unite", [] { return TypeInfosCell::CreateValTexte(12.5, {}, {}, 2); },
       iceDefault, u"12,50"_s},
      {"telephone", [] { return TypeInfosCell::CreateTel(u"33"_s, u"123456"_s, ft2par2); },
       iceDefault, u"(33) 123456"_s},
      {"mail", [] { return TypeInfosCell::CreateMail(u"a@b.fr"_s); }, iceParseur, u"a@b.fr"_s},
      {"lien", [] { return TypeInfosCell::CreateLink(u"https://x"_s, nullptr); }, iceCsv,
       u"https://x"_s},
      {"total", [] { return TypeInfosCell::CreateTotal(5, tsLightTotal); }, iceStat, QString()},
      {"non decrite", [] { return TypeInfosCell(); }, iceStat, QString()},
      {"caractere et texte a gauche pour les statistiques",
       [] {
         // Statistics write the character itself. The text is aligned left, so it comes first,
         // then a blank and the character: "t G".
         return TypeInfosCell::CreateGlyvonInfos(Caractere(u'G', u"note"_s), taLeftJustify,
                                                 taVerticalCenter, u"t"_s, taLeftJustify);
       },
       iceStat, u"t G"_s},
      {"caractere et texte a droite pour le csv",
       [] {
         // With the text aligned right the order turns round, and the CSV writes the comment in
         // place of the character: a blank, "note", then "t" with nothing between them.
         return TypeInfosCell::CreateGlyvonInfos(Caractere(u'G', u"note"_s), taLeftJustify,
                                                 taVerticalCenter, u"t"_s, taRightJustify);
       },
       iceCsv, u" notet"_s},
      {"caractere pour la grille",
       [] {
         // In the grid only the text is returned; neither the character nor its comment belongs to
         // it.
         return TypeInfosCell::CreateGlyvonInfos(Caractere(u'G', u"note"_s), taLeftJustify,
                                                 taVerticalCenter, u"t"_s, taLeftJustify);
       },
       iceDefault, u"t"_s},
      {"image pour les statistiques",
       [] {
         // Statistics name the image by its resource, after a blank, and the right-aligned text
         // follows directly: " ico_okt".
         return TypeInfosCell::CreateImage(u"ico_ok"_s, taCenter, u"valide"_s, taVerticalCenter,
                                           u"t"_s, taRightJustify);
       },
       iceStat, u" ico_okt"_s},
      {"image pour le csv, sans blanc",
       [] {
         // The CSV takes the image's hint and not its resource name, and unlike a character's
         // comment it gets no leading blank: "validet".
         return TypeInfosCell::CreateImage(u"ico_ok"_s, taCenter, u"valide"_s, taVerticalCenter,
                                           u"t"_s, taRightJustify);
       },
       iceCsv, u"validet"_s},
      {"forme pour le csv",
       [] {
         // The CSV puts the shape's text in square brackets, then its hint, with a blank before
         // each.
         return TypeInfosCell::CreateShapeText(Forme(u"AB"_s, u"aide"_s), taCenter,
                                               taVerticalCenter, {}, taLeftJustify);
       },
       iceCsv, u" [AB] aide"_s},
      {"forme pour les statistiques",
       [] {
         // For statistics the bracketed text is left out and the hint alone remains, still after
         // its blank.
         return TypeInfosCell::CreateShapeText(Forme(u"AB"_s, u"aide"_s), taCenter,
                                               taVerticalCenter, {}, taLeftJustify);
       },
       iceStat, u" aide"_s},
      {"csv personnalise apres un element a gauche", csvPerso, iceCsv, u" noteperso"_s},
      {"element a gauche ignore par la grille", csvPerso, iceDefault, u"x"_s},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    TypeInfosCell cellule = c.cellule();
    // Asked first on a new cell, so the text is computed for this use and does not come from an
    // earlier one.
    EXPECT_EQ(cellule.ToString(c.usage), c.attendu);
    // Appended to a line being built (a copy), the same text after what the line held.
    TypeInfosCell ajoutee = c.cellule();
    // The line already holds a field and a tab, so a writer that replaced the line, or trimmed it,
    // would fail here.
    QString ligne = u"avant\t"_s;
    AjouterTexteCellule(ajoutee, c.usage, ligne, FormatSettings());
    EXPECT_EQ(ligne, u"avant\t"_s + c.attendu);
  }
}

// The texts a copy writes straight into its line, at the edges of numbers and dates.
TEST_F(CellulesTest, UneCelluleAjouteeAUneLigneDonneSonTexte) {
  const auto date = [](TDateTime AValeur, TypeDateTimeFormat AFormat) {
    return TypeInfosCell::CreateDate(AValeur, AFormat);
  };
  const auto nombre = [](double AValeur, int APrecision) {
    return TypeInfosCell::CreateNombre(AValeur, APrecision);
  };
  // The value would be written 1,00, but a text is already stored in FToString. The stored text
  // must win, in the writer as well as in ToString.
  TypeInfosCell gardee = nombre(1, 2);
  gardee.FToString = u"gardé"_s;
  struct Cas {
    const char *nom;
    TypeInfosCell cellule;
    QString attendu;
  };
  // The rows sit where rounding changes the result's shape. At 15 digits 1234567890123456 becomes
  // 1234567890123460: the final 6 rounds the 5 before it up and a zero fills its place. For dates,
  // 0.99999999999 of a day is under a microsecond from midnight, so the date moves to the next day
  // and year, while 23:59:59.999 stays on 31/12/1999.
  const Cas cas[] = {
      {"negative, exact", nombre(-1234.25, 2), u"-1234,25"_s},
      {"negative, rounded away from zero at .5", nombre(-0.005, 2), u"-0,01"_s},
      {"negative, rounded to zero: no sign", nombre(-0.004, 2), u"0,00"_s},
      {"negative zero", nombre(-0.0, 2), u"0,00"_s},
      {"zero decimals, half away from zero", nombre(2.5, 0), u"3"_s},
      {"zero decimals, whole", nombre(-7, 0), u"-7"_s},
      {"no thousands separator", nombre(1234567.89, 2), u"1234567,89"_s},
      {"more decimals than the value has", nombre(0.5, 4), u"0,5000"_s},
      {"fifteen digits", nombre(999999999999.999, 3), u"999999999999,999"_s},
      {"sixteen digits: the fifteenth rounded", nombre(1234567890123456.0, 0),
       u"1234567890123460"_s},
      {"not a number", nombre(std::nan(""), 2),
       TypeInfosCell::CreateNombre(std::nan(""), 2).ToString(iceCsv)},
      {"a text kept first", gardee, u"gardé"_s},
      {"date at midnight", date(EncodeDate(2024, 1, 1), {dfAnnee4Digits}), u"01/01/2024"_s},
      {"last millisecond of a year",
       date(EncodeDateTime(1999, 12, 31, 23, 59, 59, 999), {dfAnnee4Digits}), u"31/12/1999"_s},
      {"a fraction rounding onto the next midnight",
       date(EncodeDate(1999, 12, 31) + 0.99999999999, {dfAnnee4Digits}), u"01/01/2000"_s},
      {"without year", date(EncodeDate(2023, 3, 15), {}), u"15/03"_s},
      {"two-digit year", date(EncodeDate(2000, 2, 29), {dfAnnee2Digits}), u"29/02/00"_s},
      {"day name", date(EncodeDate(2024, 3, 17), {dfPrefixeNomJourLong, dfAnnee4Digits}),
       u"dimanche 17/03/2024"_s},
      {"with the time",
       date(EncodeDateTime(2024, 3, 14, 9, 30, 0, 0), {dfAnnee4Digits, dfAvecHeures}),
       u"14/03/2024 à 09h30"_s},
      {"a text with a tab and a line break",
       TypeInfosCell::CreateStd(u"a\tb\r\nc"_s, taLeftJustify, {}), u"a\tb\r\nc"_s},
      {"an empty text", TypeInfosCell::CreateStd({}, taLeftJustify, {}), QString()},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // The table is const and writing may store a text in the cell, so the writer and ToString each
    // get their own copy. Sharing one would let the second answer come from the first one's stored
    // text.
    TypeInfosCell cellule = c.cellule;
    QString ligne = u"x"_s;
    AjouterTexteCellule(cellule, iceCsv, ligne, FormatSettings());
    EXPECT_EQ(ligne, u"x"_s + c.attendu);
    TypeInfosCell decrite = c.cellule;
    EXPECT_EQ(decrite.ToString(iceCsv), c.attendu) << "the cell's own text";
  }
  // One writer for them all, row after row, as a copy writes a list: the date formats it keeps
  // across cells of other options, and the characters it gathers over many rows, give the same
  // texts.
  TAjoutTextesCellules ecriture(FormatSettings());
  QString lignes;
  QString attendu;
  TTamponTexte sortie(lignes);
  // 21 cells written 40 times make 840 fields in one buffer, and after the first round each date
  // option comes back to a writer that has already met it.
  for (int rang = 0; rang < 40; ++rang)
    for (const Cas &c : cas) {
      TypeInfosCell cellule = c.cellule;
      ecriture.Ajouter(cellule, iceCsv, sortie);
      // The tab goes through the same buffer as the cells. Added to lignes directly, it could land
      // ahead of text still waiting in the buffer.
      sortie.Ajouter(u'\t');
      attendu += c.attendu + u'\t';
    }
  // The buffer may still hold the last characters, so it has to be emptied before lignes is
  // compared.
  sortie.Vider();
  EXPECT_EQ(lignes, attendu);
}

TEST_F(CellulesTest, LePremierTexteCalculeResteQuelQueSoitLUsage) {
  TypeInfosCell nombre = TypeInfosCell::CreateNombre(3.14159, 2);
  // The custom CSV text is set before the first call, yet the later CSV request still gives 3,14,
  // because the grid's text was stored first. Code that needs the text of a particular use must
  // ask a cell that has not answered yet.
  nombre.CustomExportCSV = u"perso"_s;
  EXPECT_EQ(nombre.ToString(iceDefault), u"3,14"_s);
  EXPECT_EQ(nombre.ToString(iceCsv), u"3,14"_s);
  // A copy keeps the cache; a constructor clears it.
  TypeInfosCell copie = nombre;
  EXPECT_EQ(copie.ToString(iceCsv), u"3,14"_s);
  // Assigning a newly built cell replaces the stored text along with the rest, so the old 3,14
  // does not survive.
  copie = TypeInfosCell::CreateNombre(1, 0);
  EXPECT_EQ(copie.ToString(iceDefault), u"1"_s);
  // An empty first text is no answer: the statistics still see the check mark.
  TypeInfosCell coche = TypeInfosCell::CreateCoche(csCocheVerteAvecCadre, false);
  // The check mark has no text for the grid. Were this empty answer stored as final, the next call
  // would return it and not [X].
  EXPECT_EQ(coche.ToString(iceDefault), QString());
  EXPECT_EQ(coche.ToString(iceStat), u"[X]"_s);
}

TEST_F(CellulesTest, UnNombreSuitLeSeparateurDesReglagesDonnes) {
  TypeInfosCell nombre = TypeInfosCell::CreateNombre(1234.5, 1);
  // The settings given to the call win over the regional ones: the point is written although the
  // fixture's region uses a comma.
  EXPECT_EQ(nombre.ToString(iceDefault, TFormatSettings::Invariant()), u"1234.5"_s);
  // A negative precision counts as 0, so 1.5 is rounded to a whole number, away from zero: 2.
  EXPECT_EQ(TexteNombreCellule(1.5, -3, TFormatSettings::French()), u"2"_s);
}

// A number cell writes its text without reading a format, and must write what "%.*f" writes.
TEST(Cellules, UnNombreSEcritCommeLeFormatEnVirguleFixe) {
  const TFormatSettings fr = TFormatSettings::French();
  // The list mixes signed zeros, halves, values that gain a digit when rounded (9.995, 99.95,
  // 999999.5), values with more than 15 digits, and both ends of the double range. Each is tried
  // with few decimals and with more than the value can hold.
  const double remarquables[] = {0,
                                 -0.0,
                                 0.5,
                                 -0.5,
                                 -0.4,
                                 2.5,
                                 1.005,
                                 9.995,
                                 0.125,
                                 999999.5,
                                 99.95,
                                 0.05,
                                 1e15 + 0.5,
                                 123456789012345678.0,
                                 1e20,
                                 -1e20,
                                 1e308,
                                 -1.7976931348623157e308,
                                 5e-324,
                                 1e-5,
                                 0.000049,
                                 0.00005,
                                 9.9999999999999995,
                                 0.1 + 0.2,
                                 1234.5678};
  for (double v : remarquables)
    for (int p : {-2, 0, 1, 2, 3, 5, 15, 18, 25}) {
      SCOPED_TRACE(testing::Message() << v << " " << p);
      // The cell function accepts a negative precision but the format is given the clamped one, so
      // -2 is compared with the text for 0 decimals.
      EXPECT_EQ(TexteNombreCellule(v, p, fr), Format(fr, u"%.*f"_s, std::max(p, 0), v));
    }
  // The fixed seed makes a run repeat the same draws, so a failure can be reproduced.
  std::mt19937_64 alea(7);
  std::uniform_int_distribution<int> decimales(0, 18), puissance(-30, 30);
  std::uniform_real_distribution<double> mantisse(-10, 10);
  for (int i = 0; i < 20000; ++i) {
    // A mantissa below 10 times a power between -30 and 30 covers values that round to nothing as
    // well as values far longer than 15 digits.
    const double v = mantisse(alea) * std::pow(10.0, puissance(alea));
    const int p = decimales(alea);
    // ASSERT stops at the first difference, where EXPECT could print thousands; the value and its
    // precision are added to the message.
    ASSERT_EQ(TexteNombreCellule(v, p, fr), Format(fr, u"%.*f"_s, p, v)) << v << " " << p;
  }
  // Decimals of at most 15 digits, the values cells mostly hold, and their neighbours a hair
  // either side.
  std::uniform_int_distribution<int64_t> entier(-999999999999999, 999999999999999);
  std::uniform_int_distribution<int> chiffres(1, 15), decimalesCourtes(0, 15);
  for (int i = 0; i < 20000; ++i) {
    // The modulus sets the number of digits: with chiffres at 3, borne is 1000 and n falls between
    // -999 and 999, keeping its sign. Without it nearly all draws would be long numbers.
    const int64_t borne = static_cast<int64_t>(std::pow(10.0, chiffres(alea)));
    const int64_t n = entier(alea) % borne;
    const int d = decimalesCourtes(alea);
    // Dividing puts the decimal point in place: n = 314 and d = 2 give 3.14, or the double nearest
    // to it.
    const double v = static_cast<double>(n) / std::pow(10.0, d);
    // The nearest doubles on either side must give what the format gives too. They are tried at
    // the value's own decimals, at one fewer, where the last digit has to be rounded off, and at
    // one more, where a zero is added.
    for (double w : {v, std::nextafter(v, HUGE_VAL), std::nextafter(v, -HUGE_VAL)})
      for (int p : {d, std::max(0, d - 1), d + 1}) {
        ASSERT_EQ(TexteNombreCellule(w, p, fr), Format(fr, u"%.*f"_s, p, w)) << w << " " << p;
        // The appending form is checked on the same values, and the x in front proves that it
        // keeps what the line held.
        QString ligne = u"x"_s;
        AjouterNombreCellule(ligne, w, p, fr);
        ASSERT_EQ(ligne, u"x"_s + Format(fr, u"%.*f"_s, p, w)) << w << " " << p;
      }
  }
  // These values sit at both ends of the 15-digit range: around 1e15, where whole numbers outgrow
  // it, and at 1e-15 and 5e-16, where the fifteenth decimal is the last digit or its half.
  for (double v : {1e15 - 1, 1e15, 1e15 + 2, 99999999999999.95, 0.999999999999999, 1e-15, 5e-16})
    for (int p : {0, 1, 2, 15, 16}) {
      SCOPED_TRACE(testing::Message() << v << " " << p);
      EXPECT_EQ(TexteNombreCellule(v, p, fr), Format(fr, u"%.*f"_s, p, v));
      EXPECT_EQ(TexteNombreCellule(-v, p, fr), Format(fr, u"%.*f"_s, p, -v));
    }
  // No text is spelled out for an undefined or infinite value; the requirement is only to agree
  // with the format.
  EXPECT_EQ(TexteNombreCellule(std::nan(""), 2, fr), Format(fr, u"%.*f"_s, 2, std::nan("")));
  EXPECT_EQ(TexteNombreCellule(-HUGE_VAL, 2, fr), Format(fr, u"%.*f"_s, 2, -HUGE_VAL));
}

// Numbers whose decimals are not the value's own (a computed amount, a mean) are written from the
// value scaled by its decimals, rounded half up, unless the value lies within a hair of the half:
// there the value's 15 significant digits decide, as "%.*f" does, and not its binary value.
TEST(Cellules, UnNombreArrondiALaMoitieSuitSesQuinzeChiffres) {
  const TFormatSettings fr = TFormatSettings::French();
  // One row serves both regions, so only the separator may differ: the rounding must not depend on
  // the settings.
  struct TCas {
    double valeur;
    int decimales;
    const char16_t *francais;
    const char16_t *invariant;
  };
  // Take 2.675: the nearest double lies slightly below it, so its binary value alone would give
  // 2.67. Its 15 digits read 2.67500000000000, a true half, which rounds to 2.68. By contrast
  // 7.4999 is far enough from the half to go down to 7. In 999999.95 the carry runs through every
  // digit and adds one: 1000000,0.
  const TCas cas[] = {
      {1.005, 2, u"1,01", u"1.01"},  // 1.00499999999999989...: its binary value rounds down
      {1.45, 1, u"1,5", u"1.5"},
      {2.675, 2, u"2,68", u"2.68"},
      {-2.675, 2, u"-2,68", u"-2.68"},
      {0.125, 2, u"0,13", u"0.13"},  // a true half, away from zero
      {-7.5, 0, u"-8", u"-8"},
      {7.4999, 0, u"7", u"7"},
      {-0.004, 2, u"0,00", u"0.00"},  // rounded to zero: no sign
      {-0.005, 2, u"-0,01", u"-0.01"},
      {-0.0, 3, u"0,000", u"0.000"},
      {999999.95, 1, u"1000000,0", u"1000000.0"},
      {-999999.96, 1, u"-1000000,0", u"-1000000.0"},
      {123456.7891, 3, u"123456,789", u"123456.789"},
      {0.3333333333, 4, u"0,3333", u"0.3333"},
      {5e-324, 4, u"0,0000", u"0.0000"},
      {123456789.12345, 4, u"123456789,1235", u"123456789.1235"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(testing::Message() << c.valeur << " " << c.decimales);
    EXPECT_EQ(TexteNombreCellule(c.valeur, c.decimales, fr), QString::fromUtf16(c.francais));
    EXPECT_EQ(TexteNombreCellule(c.valeur, c.decimales, TFormatSettings::Invariant()),
              QString::fromUtf16(c.invariant));
    // The appending form gets the same rows, after a character that must still be there.
    QString ligne = u"x"_s;
    AjouterNombreCellule(ligne, c.valeur, c.decimales, fr);
    EXPECT_EQ(ligne, u"x"_s + QString::fromUtf16(c.francais));
  }
  // Halves of every size and decimals, and values a few to a thousand units in the last place
  // either side: those the 15 digits bring back onto the half round up, the others as they lie.
  std::mt19937_64 alea(11);
  // At most 11 digits, plus the 5 added for the half, make 12, so a half drawn here always fits
  // within 15 significant digits.
  std::uniform_int_distribution<int64_t> entier(0, 99999999999);
  std::uniform_int_distribution<int> chiffres(1, 11), decimales(0, 6);
  for (int i = 0; i < 4000; ++i) {
    const int64_t n = entier(alea) % static_cast<int64_t>(std::pow(10.0, chiffres(alea)));
    const int d = decimales(alea);
    // With n = 267 and d = 2 this is 267.5 / 100 = 2.675, halfway between 2.67 and 2.68.
    const double moitie = (static_cast<double>(n) + 0.5) / std::pow(10.0, d);
    for (double signe : {1.0, -1.0})
      for (int ecart : {0, 1, 3, 10, 25, 40, 45, 50, 60, 100, 300, 1000})
        for (double vers : {HUGE_VAL, -HUGE_VAL}) {
          // Starting from the half, the value moves ecart doubles up or down; a step of 0 tests
          // the half itself. Just above 1 neighbouring doubles are about 2.2e-16 apart and half a
          // unit of the fifteenth digit is 5e-15, so 10 steps still read as the half and 25 no
          // longer do. That limit moves with the value, hence the many distances.
          double v = signe * moitie;
          for (int k = 0; k < ecart; ++k) v = std::nextafter(v, vers);
          ASSERT_EQ(TexteNombreCellule(v, d, fr), Format(fr, u"%.*f"_s, d, v)) << v << " " << d;
          // The second region runs on the same value, so that its rounding is compared with the
          // format as well and not just its separator.
          ASSERT_EQ(TexteNombreCellule(v, d, TFormatSettings::Invariant()),
                    Format(TFormatSettings::Invariant(), u"%.*f"_s, d, v))
              << v << " " << d;
        }
  }
}

TEST_F(CellulesTest, UnControleDessineDonneSonEtatAuxStatistiques) {
  auto caseACocher =
      ComPtr<TDrawCheckbox>(Creer<TDrawCheckbox>(nullptr, 25, false, nullptr, nullptr));
  auto radio =
      ComPtr<TDrawRadioButton>(Creer<TDrawRadioButton>(nullptr, 25, false, nullptr, nullptr));
  auto interrupteur =
      ComPtr<TDrawToggleSwitch>(Creer<TDrawToggleSwitch>(nullptr, 25, false, nullptr, nullptr));
  // The first label is for the off state and the second for the on state, as the two readings
  // further down show.
  interrupteur->SetLibelles(u"Non"_s, u"Oui"_s);
  auto combo = ComPtr<TDrawCombobox>(Creer<TDrawCombobox>(nullptr, 25, false, nullptr, nullptr));
  combo->GetItems()->Add(u"Rouge"_s);
  combo->GetItems()->Add(u"Vert"_s);
  auto groupe =
      ComPtr<TDrawGroupButtons>(Creer<TDrawGroupButtons>(nullptr, 25, false, nullptr, nullptr));
  // In this mode several buttons can be checked together, which the last group reading relies on.
  groupe->SetModeSelection(2);
  groupe->AjouterBouton(u"L"_s, clrBlue);
  groupe->AjouterBouton(u"M"_s, clrBlue);
  groupe->AjouterBouton(u"J"_s, clrBlue);

  // A new cell is built for each reading. A cell kept between readings would go on giving its
  // first text after the control had changed. The cell gets a plain pointer, and the ComPtr
  // variables above keep the controls alive while it is read.
  const auto texte = [](TDrawControl *AControle, TypeInfoCellExport AUsage) {
    TypeInfosCell c = TypeInfosCell::CreateDrawControl(AControle, taCenter, taVerticalCenter);
    return c.ToString(AUsage);
  };
  EXPECT_EQ(texte(caseACocher.get(), iceStat), u"■"_s);
  caseACocher->SetChecked(true);
  EXPECT_EQ(texte(caseACocher.get(), iceStat), u"□"_s);
  // The state is text for statistics only; the CSV gets nothing from the same control.
  EXPECT_EQ(texte(caseACocher.get(), iceCsv), QString());
  EXPECT_EQ(texte(radio.get(), iceStat), u"○"_s);
  radio->SetChecked(true);
  EXPECT_EQ(texte(radio.get(), iceStat), u"●"_s);
  EXPECT_EQ(texte(interrupteur.get(), iceStat), u"Non"_s);
  interrupteur->SetChecked(true);
  EXPECT_EQ(texte(interrupteur.get(), iceStat), u"Oui"_s);
  // Until an item is chosen the text is empty. Indexes start at 0, so index 1 gives the second
  // item, Vert.
  EXPECT_EQ(texte(combo.get(), iceStat), QString());
  combo->SetItemIndex(1);
  EXPECT_EQ(texte(combo.get(), iceStat), u"Vert"_s);
  // With nothing checked the brackets still appear, so an empty group differs from a missing
  // control, whose text is empty.
  EXPECT_EQ(texte(groupe.get(), iceStat), u"[]"_s);
  groupe->SetChecked(0, true);
  groupe->SetChecked(2, true);
  // Only the captions of checked buttons are joined, in button order and with no separator:
  // buttons 0 and 2 give L and J.
  EXPECT_EQ(texte(groupe.get(), iceStat), u"[LJ]"_s);
  EXPECT_EQ(texte(nullptr, iceStat), QString());
}

TEST_F(CellulesTest, LIndiceDUneCelluleHtmlPorteLeMarqueur) {
  TypeInfosCell html = TypeInfosCell::CreateHtmlStd(u"<b>x</b>"_s);
  // The marker goes in front of the HTML, whose tags are kept as they are.
  EXPECT_EQ(html.ToHint(), u"<velmohtml!><b>x</b>"_s);
  // The cell is given the address of this local document, so the document is declared first and
  // outlives it.
  THtmlDocument document;
  document.SetHTMLString(u"<i>y</i>"_s);
  TypeInfosCell cache = TypeInfosCell::CreateHtmlCache(&document);
  EXPECT_EQ(cache.ToHint(), u"<velmohtml!><i>y</i>"_s);
  TypeInfosCell vide = TypeInfosCell::CreateHtmlStd({});
  // Without HTML there is no marker either, so an empty cell gives an empty hint and not a lone
  // marker.
  EXPECT_EQ(vide.ToHint(), QString());
  TypeInfosCell nombre = TypeInfosCell::CreateNombre(2, 1);
  // A number has no HTML to show, so its hint is simply its text, with no marker.
  EXPECT_EQ(nombre.ToHint(), u"2,0"_s);
}

TEST(Cellules, LesConstructeursPartentDUnEnregistrementVide) {
  // The telephone cell leaves a prefix, a format, a colour and, after ToString, a stored text. The
  // number with a unit assigned next uses none of them, so any leftover would be seen in the
  // checks below.
  TypeInfosCell c = TypeInfosCell::CreateTel(u"33"_s, u"1"_s, ft2par2);
  c.FFontColor = 0x123456;
  c.ToString(iceDefault);
  c = TypeInfosCell::CreateValTexte(1.5, u"kg"_s, u"1,5kg"_s, 1);
  EXPECT_EQ(c.FDrawCell, dwValTexte);
  EXPECT_EQ(c.FTxtHAlign, taRightJustify);
  EXPECT_EQ(c.FVAlign, taVerticalCenter);
  EXPECT_EQ(c.FFontColor, clBlack);
  EXPECT_EQ(c.FPrefix, QString());
  EXPECT_EQ(c.FFormatTel, ftNone);
  EXPECT_EQ(c.FToString, QString());
  const TypeInfosCell image =
      TypeInfosCell::CreateImage(u"ico"_s, taRightJustify, u"h"_s, taAlignBottom, u"t"_s, taCenter);
  // The resource name is held twice, in FNomRes and as the element's text, and both must be set
  // from the same argument.
  EXPECT_EQ(*image.FNomRes, u"ico"_s);
  EXPECT_EQ(image.FSingleElementInfo->FKind, pkPng);
  EXPECT_EQ(image.FSingleElementInfo->FText, u"ico"_s);
  EXPECT_EQ(image.FSingleElementInfo->FHint, u"h"_s);
  EXPECT_EQ(image.FSinglePicHAlign, taRightJustify);
  EXPECT_EQ(image.FVAlign, taAlignBottom);
  // The text's alignment is separate from the picture's: centred here, while the picture is on the
  // right.
  EXPECT_EQ(image.FTxtHAlign, taCenter);
  // Building a cell through a constructor makes it count as initialized; a bare record does not.
  EXPECT_TRUE(image.Initialized());
  EXPECT_FALSE(TypeInfosCell().Initialized());
}

TEST(Cellules, LesElementsAjoutesVontDuCoteDemande) {
  TypeInfosCell c;
  const TElementInfo png = TElementInfo::CreatePng(u"a"_s, {}, taVerticalCenter);
  // Adding to a cell that has no kind yet turns it into a custom cell. The two elements passed
  // together both go to the left list.
  c.AddElementsToCell({png, png}, taLeftJustify);
  EXPECT_EQ(c.FDrawCell, dwCustom);
  c.AddElementsToCell({png}, taRightJustify);
  c.AddElementsToCell({png}, taCenter);
  EXPECT_EQ(c.FLeftElementInfos->size(), 2u);
  EXPECT_EQ(c.FRightElementInfos->size(), 1u);
  EXPECT_EQ(c.FCenterElementInfos->size(), 1u);
  TypeInfosCell texte = TypeInfosCell::CreateStd(u"t"_s, taLeftJustify, {});
  // A cell that already has a kind keeps it: the text cell stays dwTexte and merely gains an
  // element beside its text.
  texte.AddElementsToCell({png}, taLeftJustify);
  EXPECT_EQ(texte.FDrawCell, dwTexte);
}

TEST(Cellules, LesSettersEpargnentLesGenresQuiGardentLeurAspect) {
  struct Cas {
    TypeInfosCell cellule;
    bool prendStyle;
    bool prendElement;
  };
  // The rows form three groups. Telephone, mail and link refuse both the style and the element;
  // plain text and shapes take the style but keep their own element; images, characters and drawn
  // controls take both.
  Cas cas[] = {
      {TypeInfosCell::CreateStd(u"t"_s, taLeftJustify, {}), true, false},
      {TypeInfosCell::CreateTel(u"33"_s, u"1"_s, ftNone), false, false},
      {TypeInfosCell::CreateMail(u"a@b"_s), false, false},
      {TypeInfosCell::CreateLink(u"l"_s, nullptr), false, false},
      {TypeInfosCell::CreateImage(u"i"_s, taLeftJustify, {}, taAlignTop, {}, taLeftJustify), true,
       true},
      {TypeInfosCell::CreateGlyvonInfos({}, taLeftJustify, taAlignTop, {}, taLeftJustify), true,
       true},
      {TypeInfosCell::CreateDrawControl(nullptr, taLeftJustify, taAlignTop), true, true},
      {TypeInfosCell::CreateShapeText({}, taLeftJustify, taAlignTop, {}, taLeftJustify), true,
       false},
  };
  const TElementInfo png = TElementInfo::CreatePng(u"autre"_s, {}, taAlignTop);
  for (Cas &c : cas) {
    SCOPED_TRACE(int(c.cellule.FDrawCell));
    c.cellule.SetFontStyle(TFontStyles{fsBold});
    EXPECT_EQ(c.cellule.FFontStyle.Contains(fsBold), c.prendStyle);
    c.cellule.SetSingleElementInfo(png);
    // Refusal is silent, so it is recognised by the element's text: had the setter acted, it would
    // read autre.
    EXPECT_EQ(c.cellule.FSingleElementInfo->FText == u"autre"_s, c.prendElement);
  }
  TElementInfo glyvon = TElementInfo::CreateGlyvon(Caractere(u'a', {}), taAlignTop);
  TElementInfo image = TElementInfo::CreatePng(u"p"_s, {}, taAlignTop);
  TElementInfo forme = TElementInfo::CreateShapeGlyvon(Forme({}, {}), Caractere(u'a', {}));
  // The loop goes through pointers so that the three elements themselves are changed, not copies.
  // An image has no character, so its code must stay 0 after the call.
  for (TElementInfo *e : {&glyvon, &image, &forme}) e->SetInfoChar(Caractere(u'z', {}));
  EXPECT_EQ(glyvon.FInfoChar.FCodeChar, u'z');
  EXPECT_EQ(forme.FInfoChar.FCodeChar, u'z');
  EXPECT_EQ(image.FInfoChar.FCodeChar, 0);
}

TEST(Cellules, LaConversionAuxStatistiquesAligneEtColoreSelonLeGenre) {
  struct Cas {
    TypeInfosCell cellule;
    TAlignment alignement;
    TColor couleur;
    bool souligne;
  };
  // Each field gets a value that differs from the one the conversion must leave, so a field it
  // forgot is noticed: the span goes from 3 to 0, the total style from tsAverage to tsDarkTotal.
  // The cell comes in by value, and the changed copy is returned.
  const auto avec = [](TypeInfosCell c) {
    c.FTxtHAlign = taCenter;
    c.FFontColor = 0x00FF00;
    c.Alterne = true;
    c.NonEditable = true;
    c.ColSpan = 3;
    c.FTotalStyle = tsAverage;
    c.FVAlign = taAlignTop;
    return c;
  };
  // Numbers go right, dates, times and durations left, all in black. Mail and link also go left
  // but get a link colour and an underline. The plain text in the last row keeps the centring and
  // colour it was given.
  const Cas cas[] = {
      {avec(TypeInfosCell::CreateNombre(1, 0)), taRightJustify, clBlack, false},
      {avec(TypeInfosCell::CreateValTexte(1, {}, {}, 0)), taRightJustify, clBlack, false},
      {avec(TypeInfosCell::CreateDate(1, {})), taLeftJustify, clBlack, false},
      {avec(TypeInfosCell::CreateTime(0.5)), taLeftJustify, clBlack, false},
      {avec(TypeInfosCell::CreateDuree(0.5, nullptr)), taLeftJustify, clBlack, false},
      {avec(TypeInfosCell::CreateMail(u"a"_s)), taLeftJustify, 0x00D25214, true},
      {avec(TypeInfosCell::CreateLink(u"a"_s, nullptr)), taLeftJustify, 0x00D25214, true},
      {avec(TypeInfosCell::CreateStd(u"a"_s, taLeftJustify, {})), taCenter, 0x00FF00, false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(int(c.cellule.FDrawCell));
    // The conversion changes the cell in place and the table is const, so it works on a copy.
    TypeInfosCell cellule = c.cellule;
    cellule.ConvertToStat();
    EXPECT_EQ(cellule.FTxtHAlign, c.alignement);
    EXPECT_EQ(cellule.FFontColor, c.couleur);
    EXPECT_EQ(cellule.FFontStyle.Contains(fsUnderline), c.souligne);
    EXPECT_EQ(cellule.FTotalStyle, tsDarkTotal);
    EXPECT_EQ(cellule.FVAlign, taVerticalCenter);
    EXPECT_FALSE(cellule.Alterne);
    EXPECT_FALSE(cellule.NonEditable);
    EXPECT_EQ(cellule.ColSpan, 0);
  }
}

TEST(Cellules, LaCelluleParDefautEstPlaceeEtVidee) {
  TypeInfosCell c = TypeInfosCell::CreateStd(u"t"_s, taRightJustify, {});
  // This call places the cell and also empties it: the kind returns to dwDefault and the text is
  // lost, so it has to run before the cell is described.
  c.DefaultInfoCell(TRect(1, 2, 3, 4), TPoint(5, 6));
  EXPECT_EQ(c.FDrawCell, dwDefault);
  EXPECT_EQ(c.FTexte, QString());
  EXPECT_EQ(c.FCellRect, TRect(1, 2, 3, 4));
  EXPECT_EQ(c.FCellPos, TPoint(5, 6));
  EXPECT_EQ(c.FVAlign, taVerticalCenter);
  c = TypeInfosCell::CreateStd(u"t"_s, taRightJustify, {});
  // This one places the cell but leaves its text alone, so it can be used on a cell already
  // described.
  c.DefaultsProps(TRect(1, 2, 3, 4), TPoint(5, 6));
  EXPECT_EQ(c.FTexte, u"t"_s);
  EXPECT_EQ(c.FCellPos, TPoint(5, 6));
}

// A column describing its cell in place, into the fresh record the grid hands it, gives the
// record its constructor gives; a record the painter has placed keeps its place.
TEST(Cellules, UneCelluleDecriteEnPlaceEstCelleDeSonConstructeur) {
  const TFormatSettings fr = TFormatSettings::French();
  // Each row pairs the two ways of describing one cell with the same arguments: filling an
  // existing record by reference, and building a new one.
  struct Cas {
    std::function<void(TypeInfosCell &)> enPlace;
    std::function<TypeInfosCell()> construite;
  };
  const Cas cas[] = {
      {[](TypeInfosCell &X) { X.RemplirStd(u"texte"_s, taRightJustify, u"bulle"_s); },
       [] { return TypeInfosCell::CreateStd(u"texte"_s, taRightJustify, u"bulle"_s); }},
      {[](TypeInfosCell &X) { X.RemplirNombre(-1234.5, 2); },
       [] { return TypeInfosCell::CreateNombre(-1234.5, 2); }},
      {[](TypeInfosCell &X) { X.RemplirDate(45000.75, {dfAnnee4Digits}); },
       [] { return TypeInfosCell::CreateDate(45000.75, {dfAnnee4Digits}); }},
      {[](TypeInfosCell &X) {
         X.RemplirImage(u"res"_s, taRightJustify, u"h"_s, taAlignBottom, u"t"_s, taCenter);
       },
       [] {
         return TypeInfosCell::CreateImage(u"res"_s, taRightJustify, u"h"_s, taAlignBottom, u"t"_s,
                                           taCenter);
       }},
  };
  const TRect place(10, 20, 110, 40);
  const TPoint position(3, 7);
  for (size_t i = 0; i < std::size(cas); ++i) {
    // Each pair runs twice, on a record just created and on one already given a rectangle and a
    // position.
    for (const bool placee : {false, true}) {
      SCOPED_TRACE(testing::Message() << i << (placee ? " placee" : " neuve"));
      TypeInfosCell attendue = cas[i].construite();
      TypeInfosCell cellule;
      if (placee) {
        // The two sides are placed at different moments. The record in place gets its position
        // before it is filled, as it would from the painter; the built one can only get it
        // afterwards, since its constructor starts from an empty record. The comparison of
        // FCellRect and FCellPos below thus proves that filling leaves the position alone.
        cellule.DefaultInfoCell(place, position);
        attendue.DefaultsProps(place, position);
      }
      cas[i].enPlace(cellule);
      EXPECT_EQ(cellule.FDrawCell, attendue.FDrawCell);
      EXPECT_EQ(cellule.FTexte, attendue.FTexte);
      EXPECT_EQ(cellule.FHint, attendue.FHint);
      // The names themselves are compared, not the holders, which are separate objects in the two
      // cells.
      EXPECT_EQ(*cellule.FNomRes, *attendue.FNomRes);
      EXPECT_EQ(cellule.FValue, attendue.FValue);
      EXPECT_EQ(cellule.FPrecision, attendue.FPrecision);
      EXPECT_EQ(cellule.FDateFormat, attendue.FDateFormat);
      EXPECT_EQ(cellule.FTxtHAlign, attendue.FTxtHAlign);
      EXPECT_EQ(cellule.FVAlign, attendue.FVAlign);
      EXPECT_EQ(cellule.FFontColor, attendue.FFontColor);
      EXPECT_EQ(cellule.FFontStyle, attendue.FFontStyle);
      EXPECT_EQ(cellule.FSinglePicHAlign, attendue.FSinglePicHAlign);
      EXPECT_EQ(cellule.FSingleElementInfo->FKind, attendue.FSingleElementInfo->FKind);
      EXPECT_EQ(cellule.FSingleElementInfo->FText, attendue.FSingleElementInfo->FText);
      EXPECT_EQ(cellule.FSingleElementInfo->FHint, attendue.FSingleElementInfo->FHint);
      EXPECT_EQ(cellule.FSingleElementInfo->FVAlign, attendue.FSingleElementInfo->FVAlign);
      EXPECT_EQ(cellule.FCellRect, attendue.FCellRect);
      EXPECT_EQ(cellule.FCellPos, attendue.FCellPos);
      // The texts come after the fields, because asking for one may store it in the cell. The
      // hints are compared last, on cells that have both already given their CSV text.
      EXPECT_EQ(cellule.ToString(iceCsv, fr), attendue.ToString(iceCsv, fr));
      EXPECT_EQ(cellule.ToHint(), attendue.ToHint());
    }
  }
}

}  // namespace infos_cellule_test
