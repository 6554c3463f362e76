// The glyph name list: every glyph once, in its fixed order, found by code and by name, and the
// screen-image debugger's own list, there from the start.
#include <gtest/gtest.h>

#include <QSet>

#include "drawing/CodesGlyvon.h"
#include "drawing/TracePngEcran.h"

// Checks the glyph table against fixed values, so that an inserted, moved or dropped entry shows
// up. One test looks at count, order and uniqueness, one goes from code to index to name and back,
// and the last reads the list through the screen-image debugger. The two lookups return an index,
// or -1 when nothing matches, so an index is checked before it is used where a miss is possible.
TEST(CodesGlyvon, ListeDansSonOrdreAvecNomsEtCodesUniques) {
  const auto liste = ListeCodesGlyvon();
  ASSERT_EQ(liste->Count(), 559);
  EXPECT_EQ((*liste)[0].Nom, QStringLiteral("C_icon_observation_attention_parents"));
  EXPECT_EQ((*liste)[0].Code, 0xE900);
  EXPECT_EQ((*liste)[332].Nom, QStringLiteral("C_icon_qr_code_tournant"));
  // This is the last entry of the continuous range: 0xE900 + 332 is 0xEA4C. From index 333 on,
  // codes no longer follow from the index.
  EXPECT_EQ((*liste)[332].Code, 0xEA4C);
  EXPECT_EQ((*liste)[333].Code, C_icon_glass);
  EXPECT_EQ((*liste)[558].Nom, QStringLiteral("C_icon_uniF2D4"));

  // A duplicate name or code collapses in its set and leaves it smaller than 559.
  QSet<QString> noms;
  QSet<TypeCodeChar> codes;
  for (int i = 0; i < liste->Count(); ++i) {
    noms.insert((*liste)[i].Nom);
    codes.insert((*liste)[i].Code);
    // The own range runs without a gap from U+E900.
    if (i < 333) {
      EXPECT_EQ((*liste)[i].Code, 0xE900 + i) << (*liste)[i].Nom.toStdString();
    }
  }
  EXPECT_EQ(noms.size(), 559);
  EXPECT_EQ(codes.size(), 559);
}

TEST(CodesGlyvon, RechercheParCodeEtParNom) {
  const auto liste = ListeCodesGlyvon();
  struct Cas {
    TypeCodeChar code;
    const char *nom;
  };
  const Cas cas[] = {
      {C_icon_bug, "C_icon_bug"},
      {C_icon_fermeture_widget, "C_icon_fermeture_widget"},
      {C_icon_sens_interdit, "C_icon_sens_interdit"},
      {C_icon_fiche_T, "C_icon_fiche_T"},
      {C_icon_photo, "C_icon_photo"},
  };
  for (const Cas &c : cas) {
    const int i = liste->IndexOfCode(c.code);
    // Stops here on -1, which would otherwise be used as an index just below.
    ASSERT_GE(i, 0) << c.nom;
    EXPECT_EQ((*liste)[i].Nom, QString::fromLatin1(c.nom));
    EXPECT_EQ(liste->IndexOfName(QString::fromLatin1(c.nom)), i);
  }
  EXPECT_EQ(liste->IndexOfCode(0xF012), -1) << "a Font Awesome code the font does not carry";
  EXPECT_EQ(liste->IndexOfName(QStringLiteral("c_icon_bug")), -1) << "names compare exactly";
}

TEST(CodesGlyvon, LeDebogueurDImagesTientLaListeDepuisLeDemarrage) {
  const TListeCodesGlyvon &liste = TDebuggerListeImage::CodesGlyvon();
  // Equal addresses show that both calls return the same list and not a copy built per call.
  EXPECT_EQ(&liste, &TDebuggerListeImage::CodesGlyvon());
  ASSERT_EQ(liste.Count(), 559);
  const int i = liste.IndexOfCode(0xE900);
  ASSERT_GE(i, 0);
  EXPECT_EQ(liste[i].Nom, QStringLiteral("C_icon_observation_attention_parents"));
  EXPECT_EQ(liste[liste.IndexOfName(QStringLiteral("C_icon_qr_code_tournant"))].Code, 0xEA4C);
}
