// Cell coordinates, group rows and the display order of column descriptions.
#include <gtest/gtest.h>

#include "listgrid/types/colonnes/DescriptifColonne.h"
#include "listgrid/types/liste/InfoCumul.h"
#include "listgrid/types/liste/TypesListeVelmo.h"

namespace liste_colonnes_test {
using namespace Qt::StringLiterals;

// Equality needs both fields to match: (3, 2) holds the same two numbers swapped, and (2, 4)
// differs in Y alone, so a comparison that ignored the order or one field would fail here.
TEST(CoordonneesListe, DeuxCoordonneesSontEgalesQuandLesDeuxChampsLeSont) {
  const TListCoord a = TListCoord::Create(2, 3);
  EXPECT_EQ(a.X, 2);
  EXPECT_EQ(a.Y, 3);
  EXPECT_TRUE(a == TListCoord::Create(2, 3));
  EXPECT_FALSE(a != TListCoord::Create(2, 3));
  EXPECT_TRUE(a != TListCoord::Create(3, 2));
  EXPECT_TRUE(a != TListCoord::Create(2, 4));
}

// A level of 0 is raised to 1 only when the maximum is above 0, and the maximum is then at least
// 2: 0/1 becomes 1/2, while 0/3 becomes 1/3. With a maximum of 0 or -1 both values stay as given,
// as does a level that is already set, such as 2/3.
TEST(InfoCumul, UnNiveauZeroEstLuCommeLePremierDUnGroupementProfond) {
  struct Cas {
    int32_t niveau, niveauMax;
    int32_t attenduNiveau, attenduMax;
  };
  const Cas cas[] = {{0, 3, 1, 3}, {0, 1, 1, 2}, {0, 0, 0, 0}, {2, 3, 2, 3}, {0, -1, 0, -1}};
  for (const Cas &c : cas) {
    SCOPED_TRACE(testing::Message() << c.niveau << "/" << c.niveauMax);
    const TypeInfoCumul i = TypeInfoCumul::CreateLevel(true, c.niveau, c.niveauMax, dcLigne);
    EXPECT_EQ(i.FLevel, c.attenduNiveau);
    EXPECT_EQ(i.FLevelMax, c.attenduMax);
    EXPECT_TRUE(i.FEstDeploye);
    EXPECT_EQ(i.CustomColIndex, -1);
    EXPECT_TRUE(i.AvecCouleurs);
    EXPECT_TRUE(i.OptionsCumul.Contains(ocDeployable));
    EXPECT_TRUE(i.BoutonsCumul.empty());
  }
  // A single row counts as level 1 of 2, so it sits above the last level; the next test relies on
  // this to find it expandable.
  const TypeInfoCumul seule = TypeInfoCumul::CreateLigneSeule(false, dcCellule);
  EXPECT_EQ(seule.FLevel, 1);
  EXPECT_EQ(seule.FLevelMax, 2);
  EXPECT_EQ(seule.DessinCumul, dcCellule);
}

// Each refusal changes one thing from the expandable row of the first check: the drawing kind, the
// level (3 of 3 is the last), then the options.
TEST(InfoCumul, SeuleUneLigneOuvrableAuDessusDuDernierNiveauSeDeploie) {
  EXPECT_TRUE(TypeInfoCumul::CreateLigneSeule(false, dcLigne).EstDeployable());
  EXPECT_FALSE(TypeInfoCumul::CreateLigneSeule(false, dcTitre).EstDeployable());
  EXPECT_FALSE(TypeInfoCumul::CreateLevel(false, 3, 3, dcLigne).EstDeployable());
  TypeInfoCumul sansOption = TypeInfoCumul::CreateLigneSeule(false, dcLigne);
  // The assignment replaces the whole set, so ocDeployable is gone although the drawing kind and
  // the level still qualify.
  sansOption.OptionsCumul = TypeOptionsCumul{ocSelectionnable};
  EXPECT_FALSE(sansOption.EstDeployable());
  TypeInfoCumul repetition = TypeInfoCumul::CreateLigneSeule(false, dcLigne);
  repetition.DeclarerTypeCellule(ccRepetition);
  EXPECT_EQ(repetition.FCelluleCumul, ccRepetition);
}

TEST(DescriptifColonne, LaCreationVideToutSaufCeQuiEstDonne) {
  const TypeDescriptifColonne d = TypeDescriptifColonne::Create(u"nom"_s, u"court"_s, u"long"_s,
                                                                u"aide"_s, true, true, false, 4, 2);
  EXPECT_EQ(d.Nom, u"nom"_s);
  EXPECT_EQ(d.LibelleCourt, u"court"_s);
  EXPECT_EQ(d.LibelleLong, u"long"_s);
  EXPECT_EQ(d.Hint, u"aide"_s);
  EXPECT_TRUE(d.Visible);
  EXPECT_TRUE(d.ToujoursVisible);
  EXPECT_FALSE(d.Fixe);
  EXPECT_EQ(d.Rang, 4);
  EXPECT_EQ(d.IndexSurcolonne, 2);
  EXPECT_EQ(d.Couleur, 0x1FFFFFFF);
  EXPECT_FALSE(d.InfoGlyvon.Initialized());
  // The flags are joined, so a single one left true fails the check without telling which.
  EXPECT_FALSE(d.EstAutogen || d.Cachee || d.Cumulable || d.Cumulee || d.AvecImgPaletteCouleur ||
               d.FixedRight);
  EXPECT_EQ(d.Image, nullptr);
  EXPECT_TRUE(d.Souscolonnes.empty());
}

TEST(DescriptifColonne, LeTriMetLesFixesADroiteEnDernierPuisParRangPuisLesVisibles) {
  const auto colonne = [](const char16_t *ANom, int32_t ARang, bool AVisible, bool ADroite) {
    TypeDescriptifColonne d = TypeDescriptifColonne::Create(QString::fromUtf16(ANom), {}, {}, {},
                                                            AVisible, false, false, ARang, 0);
    d.FixedRight = ADroite;
    return d;
  };
  // The input order works against each key: droite1 comes first but must end last, and cachee5
  // precedes the visible columns of its rank. droite0 has the lowest rank yet follows every column
  // not fixed right, and it precedes droite1 although hidden, because rank counts before
  // visibility.
  std::vector<TypeDescriptifColonne> d = {
      colonne(u"droite1", 1, true, true),  colonne(u"cachee5", 5, false, false),
      colonne(u"a5", 5, true, false),      colonne(u"b5", 5, true, false),
      colonne(u"c5", 5, true, false),      colonne(u"un", 1, false, false),
      colonne(u"droite0", 0, false, true),
  };
  TUtilitaireDescriptifColonne::Trier(d);
  QStringList noms;
  for (const auto &c : d) noms << c.Nom;
  // Equal on every key, a5, b5 and c5 keep the order they came in.
  EXPECT_EQ(noms, (QStringList{u"un"_s, u"a5"_s, u"b5"_s, u"c5"_s, u"cachee5"_s, u"droite0"_s,
                               u"droite1"_s}));
  // A list of one column has nothing to compare and must come back intact.
  std::vector<TypeDescriptifColonne> seule = {colonne(u"x", 1, true, false)};
  TUtilitaireDescriptifColonne::Trier(seule);
  EXPECT_EQ(seule.front().Nom, u"x"_s);
}

}  // namespace liste_colonnes_test
