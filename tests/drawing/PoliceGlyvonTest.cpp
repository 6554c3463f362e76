// The icon font as the program carries it: registered under its face name with every glyph of
// the name list, the Font Awesome range point for point as in the file it comes from, and the
// own range made of real, distinct glyphs that stay in their box.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>

#include <cmath>

#include "drawing/CodesGlyvon.h"
#include "drawing/PoliceGlyvon.h"
#include "platform/base/Ressources.h"
#include "platform/vcl/graphique/Polices.h"

namespace {
constexpr int UnitesParEm = 1792;  // the Font Awesome em, kept by the whole font

// The bytes are read straight from the resource, which lets the outline tests work without the
// font being registered.
QByteArray OctetsGlyvon() {
  return LireRessource(QStringLiteral("Glyvon"), RT_RCDATA);
}

// At one pixel per font unit, outlines come out in the font's own units.
QRawFont PoliceEnUnites(const QByteArray &AOctets) {
  // Hinting is declined because it could move points onto the pixel grid and spoil the comparison
  // of outlines.
  return QRawFont(AOctets, UnitesParEm, QFont::PreferNoHinting);
}

// Falls back on 0, the index fonts reserve for a missing glyph. One code is one QChar, so the
// first index is the only one of interest.
quint32 Glyphe(const QRawFont &APolice, TypeCodeChar ACode) {
  const QString texte(QChar{ACode});
  const QList<quint32> indices = APolice.glyphIndexesForString(texte);
  return indices.isEmpty() ? 0 : indices.first();
}

// An unknown code gives the outline of glyph 0, which need not be empty; that each code really
// exists is checked apart, with supportsCharacter.
QPainterPath Contour(const QRawFont &APolice, TypeCodeChar ACode) {
  return APolice.pathForGlyph(Glyphe(APolice, ACode));
}

// The outline's points, rounded to the font unit, as a key that tells outlines apart.
QString Empreinte(const QPainterPath &AContour) {
  // A contour opening at (100, -200) starts the key with "0:100,-200;". The element types and
  // their order are part of the key, so the same drawing begun at another point gets a different
  // one.
  QString e;
  for (int i = 0; i < AContour.elementCount(); ++i) {
    const QPainterPath::Element el = AContour.elementAt(i);
    e +=
        QStringLiteral("%1:%2,%3;").arg(int(el.type)).arg(std::lround(el.x)).arg(std::lround(el.y));
  }
  return e;
}

// Upper case and without a prefix, the form used after "fa:#" in the table of sources.
QString Hex(TypeCodeChar ACode) {
  return QString::number(ACode, 16).toUpper();
}
}  // namespace

TEST(PoliceGlyvon, EnregistreeSousSonNomAvecTousLesCodes) {
  // Fatal, since without the registration every later check would look at some other font.
  ASSERT_TRUE(ChargerPoliceGlyvon());
  EXPECT_TRUE(ChargerPoliceGlyvon()) << "a second call answers as the first";
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Glyvon")));

  QFont police(QStringLiteral("Glyvon"));
  // Qt silently replaces an unknown family with another one, so the family name that was really
  // resolved is compared, not the one asked for.
  const QRawFont brute = QRawFont::fromFont(police);
  ASSERT_TRUE(brute.isValid());
  EXPECT_EQ(brute.familyName(), QStringLiteral("Glyvon"));
  const auto liste = ListeCodesGlyvon();
  // The fixed count catches an entry lost from the list, which the loop alone would not notice.
  ASSERT_EQ(liste->Count(), 559);
  for (int i = 0; i < liste->Count(); ++i)
    EXPECT_TRUE(brute.supportsCharacter(QChar((*liste)[i].Code))) << (*liste)[i].Nom.toStdString();

  // A canvas font named "Glyvon" now draws with it.
  TFont canevas;
  canevas.SetName(QString::fromUtf16(NomPoliceGlyvon));
  canevas.SetHeight(-24);
  // The toolkit's font is followed down to the raw font it resolves to, which proves that its name
  // and height lead to the registered family.
  const QRawFont resolue = QRawFont::fromFont(canevas.PoliceQt());
  EXPECT_EQ(resolue.familyName(), QStringLiteral("Glyvon"));
  EXPECT_TRUE(resolue.supportsCharacter(QChar(C_icon_fiche_T)));
}

// Both fonts are opened at the same size in font units, so the points of each shared glyph can be
// compared directly.
TEST(PoliceGlyvon, PlageFontAwesomeIdentiqueAuFichierDOrigine) {
  const QRawFont glyvon = PoliceEnUnites(OctetsGlyvon());
  const QRawFont fa(QStringLiteral(VELMO_POLICE_FONT_AWESOME), UnitesParEm, QFont::PreferNoHinting);
  ASSERT_TRUE(glyvon.isValid());
  ASSERT_TRUE(fa.isValid());
  const auto liste = ListeCodesGlyvon();
  int compares = 0;
  for (int i = 0; i < liste->Count(); ++i) {
    const TypeCodeChar code = (*liste)[i].Code;
    // The codes below 0xF000 are the program's own range and have no counterpart in the reference
    // file.
    if (code < 0xF000) continue;
    ++compares;
    const QPainterPath attendu = Contour(fa, code);
    const QPainterPath obtenu = Contour(glyvon, code);
    // Two empty outlines would match each other, so the reference has to contain something.
    ASSERT_FALSE(attendu.isEmpty()) << Hex(code).toStdString();
    // Equal counts are required first, because the loop indexes both outlines with the same k.
    ASSERT_EQ(obtenu.elementCount(), attendu.elementCount()) << Hex(code).toStdString();
    for (int k = 0; k < attendu.elementCount(); ++k) {
      const auto a = attendu.elementAt(k), o = obtenu.elementAt(k);
      ASSERT_EQ(o.type, a.type) << Hex(code).toStdString();
      ASSERT_NEAR(o.x, a.x, 0.01) << Hex(code).toStdString();
      ASSERT_NEAR(o.y, a.y, 0.01) << Hex(code).toStdString();
    }
    const QList<quint32> gg{Glyphe(glyvon, code)}, gf{Glyphe(fa, code)};
    // The advance is not part of the outline: a glyph could match point for point and still space
    // the text differently.
    EXPECT_EQ(glyvon.advancesForGlyphIndexes(gg).first(), fa.advancesForGlyphIndexes(gf).first())
        << Hex(code).toStdString();
  }
  // Proves that the loop really compared glyphes instead of skipping them all.
  EXPECT_EQ(compares, 226);
}

TEST(PoliceGlyvon, GlyphesPropresNonVidesDansLeurBoiteEtTousDifferents) {
  const QRawFont glyvon = PoliceEnUnites(OctetsGlyvon());
  ASSERT_TRUE(glyvon.isValid());
  // 1536 above the baseline and 256 below it add up to the em of 1792.
  EXPECT_NEAR(glyvon.ascent(), 1536, 0.5);
  EXPECT_NEAR(glyvon.descent(), 256, 0.5);
  // Outlines have y growing downwards from the baseline, so the top of the box is minus the
  // ascent.
  const QRectF boite(0, -glyvon.ascent(), UnitesParEm, glyvon.ascent() + glyvon.descent());
  const auto liste = ListeCodesGlyvon();
  // Maps an outline to the name of the glyph that first had it, so that a failure can name both
  // twins.
  QHash<QString, QString> vus;
  for (int i = 0; i < liste->Count(); ++i) {
    const auto &el = (*liste)[i];
    const QPainterPath contour = Contour(glyvon, el.Code);
    const QString nom = el.Nom + QStringLiteral(" U+") + Hex(el.Code);
    ASSERT_FALSE(contour.isEmpty()) << nom.toStdString();
    const QString empreinte = Empreinte(contour);
    EXPECT_FALSE(vus.contains(empreinte))
        << nom.toStdString() << " has the outline of " << vus.value(empreinte).toStdString();
    vus.insert(empreinte, nom);
    // Being non-empty and distinct is asked of every glyph; the size and box rules below concern
    // the own range only.
    if (el.Code >= 0xF000) continue;
    const QRectF r = contour.boundingRect();
    // At least one hundredth of the em square, 1792 x 1792 / 100 = 32112 square units, which rules
    // out a stray dot or sliver.
    EXPECT_GT(r.width() * r.height(), UnitesParEm * UnitesParEm / 100) << nom.toStdString();
    // One unit of slack on each side absorbs rounding at the edges of the box.
    EXPECT_TRUE(boite.adjusted(-1, -1, 1, 1).contains(r))
        << nom.toStdString() << " spills out of its box";
  }
}

TEST(PoliceGlyvon, TableDesSourcesComplete) {
  QFile table(QStringLiteral(VELMO_TABLE_GLYVON));
  ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
  // Keyed by the glyph's name, the second field; the value holds the code and the source.
  QHash<QString, QPair<TypeCodeChar, QString>> lignes;
  while (!table.atEnd()) {
    const QString ligne = QString::fromUtf8(table.readLine()).trimmed();
    if (ligne.isEmpty() || ligne.startsWith(u'#')) continue;
    const QStringList champs = ligne.split(u'\t');
    // Trimming also removes a tab at the end of the line, so a row whose source is empty has two
    // fields and stops here.
    ASSERT_EQ(champs.size(), 3) << ligne.toStdString();
    ASSERT_FALSE(lignes.contains(champs[1])) << "given twice: " << ligne.toStdString();
    // The code is read as hexadecimal. Text that is not a number becomes 0 and shows up when the
    // codes are compared below.
    lignes.insert(champs[1], {TypeCodeChar(champs[0].toUInt(nullptr, 16)), champs[2]});
  }
  const auto liste = ListeCodesGlyvon();
  // The loop below starts from the list, so this count is what reveals a row whose glyph is no
  // longer listed.
  EXPECT_EQ(lignes.size(), liste->Count());
  for (int i = 0; i < liste->Count(); ++i) {
    const auto &el = (*liste)[i];
    // Fatal because value() would return a default pair for an absent name and the next checks
    // would blame the wrong thing.
    ASSERT_TRUE(lignes.contains(el.Nom)) << el.Nom.toStdString() << " has no source";
    const auto &[code, source] = lignes.value(el.Nom);
    EXPECT_EQ(code, el.Code) << el.Nom.toStdString();
    // In the shared range the source follows from the code: 0xF015 must be given as "fa:#F015".
    if (el.Code >= 0xF000) {
      EXPECT_EQ(source, QStringLiteral("fa:#") + Hex(el.Code)) << el.Nom.toStdString();
      continue;
    }
    // Each part names its font and glyph, or a drawing that exists beside the table.
    for (const QString &partie : source.split(QStringLiteral(" + "))) {
      // Whatever follows the "@" is dropped, then the first colon separates font and glyph:
      // "txt:a:b@x" gives "txt" and "a:b".
      const QString p = partie.section(u'@', 0, 0);
      const QString fonte = p.section(u':', 0, 0), glyphe = p.section(u':', 1);
      EXPECT_TRUE(QSet<QString>({"mdi", "fa", "fk", "svg", "txt"}).contains(fonte))
          << el.Nom.toStdString();
      EXPECT_FALSE(glyphe.isEmpty()) << el.Nom.toStdString();
      // Only a drawing has a file of its own to look for; for the other fonts the check stops at a
      // glyph being named.
      if (fonte == u"svg") {
        EXPECT_TRUE(QFile::exists(QStringLiteral(VELMO_DESSINS_GLYVON "/") + glyphe + ".svg"))
            << el.Nom.toStdString();
      }
    }
  }
}

// A bad input has to come back as false, without an exception or a crash. The last two rows show
// that the same functions accept the real font and find a resource whatever the case of its name.
TEST(PoliceGlyvon, RessourceManquanteOuOctetsQuiNeSontPasUnePolice) {
  struct Cas {
    const char *quoi;
    bool attendu;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    bool (*essai)();
  };
  const Cas cas[] = {
      {"missing resource", false, [] { return ChargerPoliceRessource(QStringLiteral("Absente")); }},
      {"text resource", false,
       [] { return ChargerPoliceRessource(QStringLiteral("PasUnePolice")); }},
      {"empty bytes", false, [] { return EnregistrerPoliceMemoire(QByteArray()); }},
      {"TrueType header only", false,
       [] { return EnregistrerPoliceMemoire(QByteArray::fromHex("0001000000")); }},
      {"PNG signature", false,
       [] { return EnregistrerPoliceMemoire(QByteArray::fromHex("89504E470D0A1A0A0000000D")); }},
      {"the font's bytes", true, [] { return EnregistrerPoliceMemoire(OctetsGlyvon()); }},
      {"name in another case", true,
       [] { return ChargerPoliceRessource(QStringLiteral("gLYVON")); }},
  };
  for (const Cas &c : cas) EXPECT_EQ(c.essai(), c.attendu) << c.quoi;
}
