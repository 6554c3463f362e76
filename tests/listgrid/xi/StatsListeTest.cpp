// The statistics of a list column: the grouping chosen for each kind of value (number ranges
// with their legend, exact values, years, days, first letters, empty texts), the chart colours,
// the summaries of durations and dates, and columns whose extreme or non-numeric values must
// neither divide by zero nor overflow a range. Under the French settings.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "listgrid/xi/stats/GenStatsObject.h"
#include "platform/base/DateTime.h"
#include "platform/base/Format.h"
#include "tests/support/StatsSansListe.h"

namespace {

class StatsListe : public testing::Test {
 protected:
  void SetUp() override {
    sauves_ = FormatSettings();
    FormatSettings() = TFormatSettings::French();
  }
  void TearDown() override { FormatSettings() = sauves_; }

  static TypeInfosCell EnColonne(TypeInfosCell ACellule) {
    ACellule.FCellPos = TPoint(1, 0);
    return ACellule;
  }
  static std::vector<TypeInfosCell> Nombres(const std::vector<double> &AValeurs) {
    std::vector<TypeInfosCell> r;
    for (double v : AValeurs) r.push_back(EnColonne(TypeInfosCell::CreateNombre(v, 2)));
    return r;
  }
  static std::vector<double> Repartis(int ANombre, double AMin, double AMax) {
    std::vector<double> r;
    for (int i = 0; i < ANombre; ++i) {
      const double t = double(i) / (ANombre - 1);
      r.push_back(AMin * (1 - t) + AMax * t);  // no difference of the bounds: it may overflow
    }
    return r;
  }
  static std::vector<TypeInfosCell> Textes(const QStringList &ATextes) {
    std::vector<TypeInfosCell> r;
    for (const QString &t : ATextes)
      r.push_back(EnColonne(TypeInfosCell::CreateStd(t, taLeftJustify, QString())));
    return r;
  }
  static std::vector<TypeInfosCell> Dates(const std::vector<TDateTime> &ADates) {
    std::vector<TypeInfosCell> r;
    for (TDateTime d : ADates)
      r.push_back(EnColonne(TypeInfosCell::CreateDate(d, {dfAnnee4Digits})));
    return r;
  }
  static QStringList Legendes(const TGenStatsObject &AStats) {
    QStringList r;
    for (const TGroupedValues &g : const_cast<TGenStatsObject &>(AStats).GetValeursGroupees())
      r.append(g.FCaption);
    r.sort();
    return r;
  }

 private:
  TFormatSettings sauves_;
};

struct TCasGroupement {
  const char *nom;
  std::vector<TypeInfosCell> cellules;
  QString legende;
  QStringList groupesAttendus;  // some of the captions, sorted
  int nombreGroupes;
};

QStringList PremieresLettres(int ANombre) {
  QStringList r;
  for (int i = 0; i < ANombre; ++i) r.append(QString(QChar(u'a' + i % 7)) + QString::number(i));
  return r;
}

TEST_F(StatsListe, ChoisitLeGroupementSelonLesValeurs) {
  std::vector<double> vingt;
  for (int i = 1; i <= 20; ++i) vingt.push_back(i * 1.5);
  const TCasGroupement cas[] = {
      {"40 nombres de 0 à 100 : tranches de 10",
       Nombres(Repartis(40, 0, 100)),
       " (groupés par 10)",
       {"0,0 < X < 10,0", "100,0 < X < 110,0", "90,0 < X < 100,0"},
       11},
      {"20 nombres : par valeur", Nombres(vingt), "", {"1,50", "30,00"}, 20},
      {"5 ans : par année",
       Dates({EncodeDate(2019, 3, 1), EncodeDate(2020, 6, 1), EncodeDate(2024, 3, 1)}),
       "(2019 - 2024)",
       {"2019", "2020", "2024"},
       3},
      {"deux mois : par jour",
       Dates({EncodeDate(2024, 3, 5), EncodeDate(2024, 4, 20), EncodeDate(2024, 4, 5)}),
       "(mars 2024)",
       {"20", "5"},
       2},
      {"un an : par mois",
       Dates({EncodeDate(2024, 1, 5), EncodeDate(2024, 9, 20)}),
       "(janv. 2024 - sept. 2024)",
       {"janv.", "sept."},
       2},
      {"35 mots : par première lettre", Textes(PremieresLettres(35)), "", {"a", "g"}, 7},
      {"textes vides", Textes({"", "x", ""}), "", {"<vide>", "x"}, 2},
  };
  for (const TCasGroupement &c : cas) {
    SCOPED_TRACE(c.nom);
    TStatsSansListe stats;
    stats.DefinirCellules(-1, &c.cellules);
    EXPECT_EQ(stats.GetLegende(), c.legende);
    const QStringList legendes = Legendes(stats);
    for (const QString &g : c.groupesAttendus) EXPECT_TRUE(legendes.contains(g)) << g.toStdString();
    EXPECT_EQ(legendes.size(), c.nombreGroupes) << legendes.join(u'|').toStdString();
    // Every cell is in exactly one group.
    size_t total = 0;
    for (const auto &[legende, indexes] : stats.GetGroupes()) total += indexes.size();
    EXPECT_EQ(total, c.cellules.size());
  }
}

TEST_F(StatsListe, ChaqueNombreTombeDansSaTranche) {
  TStatsSansListe stats;
  const std::vector<TypeInfosCell> cellules = Nombres(Repartis(40, 0, 100));
  stats.DefinirCellules(-1, &cellules);
  for (const auto &[legende, indexes] : stats.GetGroupes()) {
    const double bas = legende.section(u' ', 0, 0).replace(u',', u'.').toDouble();
    for (int32_t i : indexes) {
      const double v = cellules[static_cast<size_t>(i)].FValue;
      EXPECT_LE(bas, v) << legende.toStdString();
      EXPECT_LT(v, bas + 10) << legende.toStdString();
    }
  }
}

// Numbers on both sides of zero, out of order, and a text that reads as one of the ranges: each
// group adds up exactly the cells listed for its caption, listed once each and in order.
TEST_F(StatsListe, ChaqueGroupeTotaliseLesCellulesDeSaLegende) {
  std::vector<double> valeurs = Repartis(41, -50, 50);
  std::reverse(valeurs.begin() + 10, valeurs.end());
  std::vector<TypeInfosCell> cellules = Nombres(valeurs);
  cellules.insert(cellules.begin() + 20,
                  EnColonne(TypeInfosCell::CreateStd("0,0 < X < 10,0", taLeftJustify, QString())));
  TStatsSansListe stats;
  stats.DefinirCellules(-1, &cellules);
  ASSERT_EQ(stats.GetLegende(), " (groupés par 10)");
  const TGroupesStats &groupes = stats.GetGroupes();
  size_t total = 0;
  for (const TGroupedValues &g : stats.GetValeursGroupees()) {
    SCOPED_TRACE(g.FCaption.toStdString());
    const auto cellulesDuGroupe = groupes.find(g.FCaption);
    ASSERT_NE(cellulesDuGroupe, groupes.end());
    const std::vector<int32_t> &indexes = cellulesDuGroupe->second;
    EXPECT_TRUE(std::adjacent_find(indexes.begin(), indexes.end(), std::greater_equal<>()) ==
                indexes.end());
    double somme = 0;
    for (int32_t i : indexes) {
      const TypeInfosCell &c = cellules[static_cast<size_t>(i)];
      somme += c.FDrawCell == dwNombre ? c.FValue : 1;
    }
    EXPECT_NEAR(g.FValue, somme, 1e-9);
    total += indexes.size();
  }
  EXPECT_EQ(total, cellules.size());
  // The range number is truncated towards zero: -7,5 to 7,5 share the caption, with the text.
  EXPECT_EQ(groupes.at("0,0 < X < 10,0").size(), 8u);
}

// Group i holds i + 1 cells, so the groups come in that order and the eleventh starts the palette
// again.
TEST_F(StatsListe, LesGroupesSontRangesParValeurEtColoresParLaPalette) {
  QStringList textes;
  for (int g = 0; g < 11; ++g)
    for (int n = 0; n <= g; ++n) textes.append(QStringLiteral("g%1").arg(g));
  const std::vector<TypeInfosCell> cellules = Textes(textes);
  TStatsSansListe stats;
  stats.DefinirCellules(-1, &cellules);
  const std::vector<TGroupedValues> &groupes = stats.GetValeursGroupees();
  ASSERT_EQ(groupes.size(), 11u);
  for (size_t i = 0; i < groupes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(groupes[i].FCaption, QStringLiteral("g%1").arg(i));
    EXPECT_EQ(groupes[i].FValue, double(i + 1));
    EXPECT_EQ(groupes[i].FType, dwTexte);
  }
  EXPECT_EQ(groupes[0].FColor, TColor(0xC0DCC0));
  EXPECT_EQ(groupes[1].FColor, TColor(0xFF6666));
  EXPECT_EQ(groupes[9].FColor, TColor(0xFFFF66));
  EXPECT_EQ(groupes[10].FColor, TColor(0xC0DCC0));
  EXPECT_EQ(stats.GetTextes().size(), textes.size());
}

TEST_F(StatsListe, LeResumeDonneLesBornesLaSommeLaMoyenneEtLeNombre) {
  struct {
    const char *nom;
    TypeDrawCell genre;
    std::vector<TypeInfosCell> cellules;
    double mini, maxi, somme, moyenne;
  } const cas[] = {
      {"nombres négatifs", dwNombre, Nombres({-5, -1, -3}), -5, -1, -9, -3},
      // Seconds are not counted: 1 day 2h05 and 3h40m30s make 1 day 5h45.
      {"durées",
       dwDuree,
       {EnColonne(TypeInfosCell::CreateDuree(1 + 2.0 / 24 + 5.0 / 1440, nullptr)),
        EnColonne(TypeInfosCell::CreateDuree(3.0 / 24 + 40.0 / 1440 + 30.0 / 86400, nullptr))},
       3.0 / 24 + 40.0 / 1440 + 30.0 / 86400,
       1 + 2.0 / 24 + 5.0 / 1440,
       1 + 5.0 / 24 + 45.0 / 1440,
       (1 + 5.0 / 24 + 45.0 / 1440) / 2},
      {"dates", dwDate,
       Dates({EncodeDate(2024, 1, 10), EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 4)}),
       EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 10), 0, EncodeDate(2024, 1, 5)},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    TStatsSansListe stats;
    stats.DefinirCellules(-1, &c.cellules);
    TSyntheseStats s;
    ASSERT_TRUE(stats.GetStatsData()->Resumer(c.genre, 1, s, -1));
    EXPECT_DOUBLE_EQ(s[0].FValue, c.mini);
    EXPECT_DOUBLE_EQ(s[1].FValue, c.maxi);
    EXPECT_NEAR(s[2].FValue, c.somme, 1e-9);
    EXPECT_NEAR(s[3].FValue, c.moyenne, 1e-9);
    EXPECT_EQ(s[4].FValue, double(c.cellules.size()));
    EXPECT_EQ(s[3].FDrawCell, c.genre);
    EXPECT_EQ(stats.GetStatsData()->FNbParGenre[c.genre], int32_t(c.cellules.size()));
    EXPECT_FALSE(stats.GetStatsData()->Resumer(c.genre, 2, s, -1))
        << "aucune ligne de la colonne 2";
  }
  TStatsSansListe stats;
  const std::vector<TypeInfosCell> textes = Textes({"a"});
  stats.DefinirCellules(-1, &textes);
  TSyntheseStats s;
  EXPECT_FALSE(stats.GetStatsData()->Resumer(dwTexte, 0, s, -1));
}

// Values that are no numbers, infinite ones and bounds whose difference overflows never leave
// a range caption without meaning: such a value (or one whose range would end beyond the
// doubles) is captioned by its text, and the others keep their ranges.
TEST_F(StatsListe, DesValeursExtremesNeCassentPasLesTranches) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    const char *nom;
    std::vector<double> valeurs;
    QString legende;
  } const cas[] = {
      {"une valeur non numérique en tête",
       [&] {
         std::vector<double> v = {nan};
         for (double x : Repartis(40, 0, 100)) v.push_back(x);
         return v;
       }(),
       " (groupés par 10)"},
      {"une valeur infinie",
       [&] {
         std::vector<double> v = Repartis(40, 0, 100);
         v.push_back(inf);
         v.push_back(-inf);
         return v;
       }(),
       " (groupés par 10)"},
      {"des bornes dont l'écart dépasse les doubles", Repartis(40, -1.5e308, 1.5e308),
       " (groupés par 3E307)"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<TypeInfosCell> cellules = Nombres(c.valeurs);
    TStatsSansListe stats;
    stats.DefinirCellules(-1, &cellules);
    EXPECT_EQ(stats.GetLegende(), c.legende);
    for (const auto &[legende, indexes] : stats.GetGroupes()) {
      for (int32_t i : indexes) {
        TypeInfosCell cellule = cellules[static_cast<size_t>(i)];
        if (std::isfinite(cellule.FValue)) {
          EXPECT_TRUE(legende.contains(QStringLiteral(" < X < ")) ||
                      legende == cellule.ToString(iceStat))
              << legende.toStdString();
          EXPECT_FALSE(legende.contains(QStringLiteral("nan"), Qt::CaseInsensitive) ||
                       legende.contains(QStringLiteral("inf"), Qt::CaseInsensitive))
              << legende.toStdString();
        } else {
          EXPECT_EQ(legende, cellule.ToString(iceStat));
        }
      }
    }
  }
}

// The legend says how the cells just given are grouped: cells that need none after cells that
// had one leave no legend behind.
TEST_F(StatsListe, LaLegendeEstCelleDesDernieresCellules) {
  struct Cas {
    const char *nom;
    std::vector<TypeInfosCell> cellules;
    const char *legende;
  };
  const std::vector<Cas> cas{
      {"dates over years", Dates({EncodeDate(2019, 1, 1), EncodeDate(2024, 6, 1)}),
       "(2019 - 2024)"},
      {"texts", Textes({QStringLiteral("a"), QStringLiteral("b")}), ""},
      {"numbers in ranges", Nombres(Repartis(40, 0, 100)), " (groupés par 10)"},
      {"few numbers", Nombres({1, 2, 3}), ""},
  };
  TStatsSansListe stats;
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    stats.DefinirCellules(-1, &c.cellules);
    EXPECT_EQ(stats.GetLegende(), QString::fromUtf8(c.legende));
  }
}

}  // namespace
