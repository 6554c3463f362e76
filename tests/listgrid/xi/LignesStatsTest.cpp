// The statistics rows made when first asked for, and the summaries read from the cells before
// any row exists: both must answer as rows copied from the cells at the computation did, over
// kinds, columns and levels, cells whose search text is normalised, a cell whose own export text
// must survive the computation's text, undescribed, empty and HTML cells, and after the cells
// were emptied. Under the French settings.
#include <cmath>

#include <gtest/gtest.h>

#include "listgrid/types/cellules/ConversionTexteCellule.h"
#include "listgrid/xi/stats/CumulStats.h"
#include "listgrid/xi/stats/GenStatsObject.h"
#include "platform/base/DateTime.h"
#include "tests/listgrid/types/ReglagesFrancais.h"
#include "tests/support/StatsSansListe.h"

namespace lignes_stats_test {

class LignesStats : public ReglagesFrancais {};

TypeInfosCell Placee(TypeInfosCell ACellule, int32_t AColonne, int32_t ALigne, int32_t ANiveau) {
  ACellule.FCellPos = TPoint(AColonne, ALigne);
  ACellule.Level = ANiveau;
  return ACellule;
}

// Two columns over three levels: numbers in ranges on levels 1 and 2 with their own bounds,
// value-texts whose origin text has capitals and accents, dates, times, durations, a number that
// carries its own export text and is its kind's least, a NaN, texts, empty, undescribed and
// HTML cells.
std::vector<TypeInfosCell> Colonnes() {
  std::vector<TypeInfosCell> r;
  int32_t ligne = 0;
  auto ajouter = [&](TypeInfosCell ACellule, int32_t AColonne, int32_t ANiveau) {
    r.push_back(Placee(std::move(ACellule), AColonne, ligne++, ANiveau));
  };
  for (int i = 0; i < 40; ++i) {
    ajouter(TypeInfosCell::CreateNombre(i * 100.0 / 39, 2), 1, 1);
    ajouter(TypeInfosCell::CreateNombre(500 + i * 1000.0 / 39, 2), 2, 2);
  }
  TypeInfosCell brut = TypeInfosCell::CreateNombre(-7.25, 2);
  brut.CustomExportCSV = QStringLiteral("brut");
  ajouter(brut, 2, 0);
  ajouter(TypeInfosCell::CreateNombre(std::nan(""), 2), 1, 1);
  ajouter(TypeInfosCell::CreateValTexte(12.5, QStringLiteral("kg"), QStringLiteral("Été"), 1), 1,
          1);
  ajouter(TypeInfosCell::CreateValTexte(3, QStringLiteral("kg"), QStringLiteral("ÉLAN"), 1), 2, 2);
  for (int a = 2019; a <= 2024; ++a)
    ajouter(TypeInfosCell::CreateDate(EncodeDate(a, 3, 1), {dfAnnee4Digits}), 1, 1);
  ajouter(TypeInfosCell::CreateDate(EncodeDate(2024, 4, 5), {dfAnnee4Digits}), 2, 2);
  ajouter(TypeInfosCell::CreateDate(EncodeDate(2024, 4, 20), {dfAnnee4Digits}), 2, 2);
  ajouter(TypeInfosCell::CreateTime(EncodeTime(8, 30, 0, 0)), 1, 1);
  ajouter(TypeInfosCell::CreateTime(EncodeTime(17, 5, 0, 0)), 2, 2);
  ajouter(TypeInfosCell::CreateDuree(1.25, nullptr), 1, 0);
  ajouter(TypeInfosCell::CreateStd(QStringLiteral("Ça"), taLeftJustify, QString()), 1, 1);
  ajouter(TypeInfosCell::CreateStd(QString(), taLeftJustify, QString()), 2, 2);
  ajouter(TypeInfosCell(), 1, 1);
  ajouter(TypeInfosCell::CreateHtmlStd(QStringLiteral("<b>x</b>")), 2, 2);
  return r;
}

// The rows as the computation used to copy them: each number-like cell as given, its search
// text normalised.
void RemplirLignesDeReference(const std::vector<TypeInfosCell> &ACellules, TXiStatsData &ALignes) {
  for (const TypeInfosCell &c : ACellules) {
    if (!TCumulStats::GenreResumable(c.FDrawCell)) continue;
    TLigneData l;
    l.FColonne = c.FCellPos.X;
    l.FLevel = c.Level;
    l.FType = c.FDrawCell;
    l.FValue = c;
    if (!l.FValue.FTexte.isEmpty()) NormaliserTexteRecherche(l.FValue);
    ALignes.AjouterLigne(l);
  }
}

// A copy is asked, so the cell compared keeps no text cached by the comparison itself.
QString TexteCsv(TypeInfosCell ACellule) {
  return ACellule.ToString(iceCsv);
}

void ComparerCellules(const TypeInfosCell &A, const TypeInfosCell &B) {
  EXPECT_EQ(A.FDrawCell, B.FDrawCell);
  EXPECT_TRUE(A.FValue == B.FValue || (std::isnan(A.FValue) && std::isnan(B.FValue)))
      << A.FValue << " / " << B.FValue;
  EXPECT_EQ(A.FTexte, B.FTexte);
  EXPECT_EQ(A.FCellPos, B.FCellPos);
  EXPECT_EQ(TexteCsv(A), TexteCsv(B));
}

void ComparerSyntheses(const TSyntheseStats &A, const TSyntheseStats &B) {
  for (size_t i = 0; i < A.size(); ++i) {
    SCOPED_TRACE(i);
    ComparerCellules(A[i], B[i]);
  }
}

constexpr TypeDrawCell GenresResumes[] = {dwNombre, dwDate, dwTime, dwDuree, dwValTexte, dwTexte};

// Every kind, column (0: any) and level (-1: any) of the summaries.
template <class FResumer>
void ComparerTousLesResumes(TXiStatsData &AReference, FResumer AResumer) {
  for (TypeDrawCell genre : GenresResumes) {
    for (int32_t colonne = 0; colonne <= 2; ++colonne) {
      for (int32_t niveau = -1; niveau <= 2; ++niveau) {
        SCOPED_TRACE(testing::Message()
                     << "genre " << int(genre) << ", colonne " << colonne << ", niveau " << niveau);
        TSyntheseStats attendu, obtenu;
        const bool fait = AReference.Resumer(genre, colonne, attendu, niveau);
        ASSERT_EQ(AResumer(genre, colonne, niveau, obtenu), fait);
        if (fait) ComparerSyntheses(obtenu, attendu);
      }
    }
  }
}

TEST_F(LignesStats, LesLignesFaitesALaDemandeSontCellesDuCalcul) {
  const std::vector<TypeInfosCell> cellules = Colonnes();
  TXiStatsData reference;
  RemplirLignesDeReference(cellules, reference);
  for (int32_t niveau : {-1, 0, 1, 2}) {
    SCOPED_TRACE(niveau);
    TStatsSansListe stats;
    stats.DefinirCellules(niveau, &cellules);
    // The summary of the form first, before any row is made, then from the rows.
    for (TypeDrawCell genre : GenresResumes) {
      SCOPED_TRACE(int(genre));
      TSyntheseStats attendu, obtenu;
      const bool fait = reference.Resumer(genre, 0, attendu, -1);
      ASSERT_EQ(stats.ResumerGenre(genre, obtenu), fait);
      if (fait) ComparerSyntheses(obtenu, attendu);
    }
    TXiStatsData &lignes = *stats.GetStatsData();
    EXPECT_EQ(lignes.FNbParGenre, reference.FNbParGenre);
    auto e = lignes.GetEnumerator();
    for (auto r = reference.GetEnumerator(); r.MoveNext();) {
      ASSERT_TRUE(e.MoveNext());
      EXPECT_EQ(e.Current().FColonne, r.Current().FColonne);
      EXPECT_EQ(e.Current().FLevel, r.Current().FLevel);
      EXPECT_EQ(e.Current().FType, r.Current().FType);
      ComparerCellules(e.Current().FValue, r.Current().FValue);
    }
    EXPECT_FALSE(e.MoveNext());
    ComparerTousLesResumes(reference, [&](TypeDrawCell AGenre, int32_t AColonne, int32_t ANiveau,
                                          TSyntheseStats &ASynthese) {
      return lignes.Resumer(AGenre, AColonne, ASynthese, ANiveau);
    });
  }
}

// The cells emptied before the rows were asked for: the rows and the form's summary are still
// those of the last computation, as the groups are.
TEST_F(LignesStats, ViderAvantLesLignesGardeCellesDuDernierCalcul) {
  const std::vector<TypeInfosCell> cellules = Colonnes();
  TXiStatsData reference;
  RemplirLignesDeReference(cellules, reference);
  struct Cas {
    const char *nom;
    bool valeursEnsuite;  // values handed over (and not computed) before the cells are emptied
  };
  for (const Cas &k : {Cas{"vidé", false}, Cas{"valeurs données puis vidé", true}}) {
    SCOPED_TRACE(k.nom);
    TStatsSansListe stats;
    stats.DefinirCellules(-1, &cellules);
    if (k.valeursEnsuite)
      stats.DefinirValeurs(-1, [](TTableValeursStats &AValeurs) {
        AValeurs.push_back({dwNombre, 1, 0, 0, 99});
      });
    stats.Vider();
    EXPECT_TRUE(stats.GetCellules().empty());
    TSyntheseStats attendu, obtenu;
    ASSERT_TRUE(reference.Resumer(dwNombre, 0, attendu, -1));
    ASSERT_TRUE(stats.ResumerGenre(dwNombre, obtenu));
    ComparerSyntheses(obtenu, attendu);
    EXPECT_EQ(stats.GetStatsData()->FNbParGenre, reference.FNbParGenre);
    ComparerTousLesResumes(reference, [&](TypeDrawCell AGenre, int32_t AColonne, int32_t ANiveau,
                                          TSyntheseStats &ASynthese) {
      return stats.GetStatsData()->Resumer(AGenre, AColonne, ASynthese, ANiveau);
    });
  }
}

// The grouping reads the bounds of the level asked for: each level's numbers in ranges of their
// own width, each level's dates by year or by day, and every cell of that level in one group.
// Level 0 bounds only the level-0 cells but groups every cell (the filter of the groups starts
// at level 1): its one number gives no ranges and, without dates, dates go by day.
TEST_F(LignesStats, LeGroupementSuitLesBornesDuNiveau) {
  const std::vector<TypeInfosCell> cellules = Colonnes();
  struct Cas {
    int32_t niveau;
    const char *legende;
    std::vector<const char *> groupes;  // some of the captions
  };
  const Cas cas[] = {
      // Every level: the two value-texts (3 and 12.5) come last and set the width.
      {-1, " (groupés par 0,95)", {"2019", "Ça", "<vide>"}},
      {0, "", {"-7,25", "0,00", "100,00", "1", "20"}},
      {1, "(2019 - 2024)", {"0,0 < X < 10,0", "90,0 < X < 100,0", "2019", "Ça", "<vide>"}},
      {2, "(avr. 2024)", {"500,0 < X < 600,0", "1500,0 < X < 1600,0", "5", "20", "<vide>"}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.niveau);
    TStatsSansListe stats;
    stats.DefinirCellules(c.niveau, &cellules);
    EXPECT_EQ(stats.GetLegende(), QString::fromUtf8(c.legende));
    const TGroupesStats &groupes = stats.GetGroupes();
    for (const char *g : c.groupes) EXPECT_TRUE(groupes.count(QString::fromUtf8(g))) << g;
    size_t total = 0, attendu = 0;
    for (const auto &[legende, indexes] : groupes) total += indexes.size();
    for (const TypeInfosCell &x : cellules)
      if (x.FDrawCell != dwHtml && (c.niveau < 1 || x.Level == c.niveau)) ++attendu;
    EXPECT_EQ(total, attendu);
  }
}

}  // namespace lignes_stats_test
