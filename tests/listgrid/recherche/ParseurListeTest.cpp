// The search of a typed text within one column, over its cells and over its keys: numbers,
// value-texts, durations, dates completed from the column or from the clock, texts by their start
// and by their order, the cut of the typed text, the fallback and the refusal of a range outside
// the list. The columns are read from texts as the user would type them, under the French
// settings.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <QStringList>

#include "listgrid/recherche/ParseurListe.h"
#include "listgrid/types/cellules/ConversionTexteCellule.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"

namespace {

// 2024-01-01 00:00 UTC on the system clock's scale, and a day.
constexpr int64_t Ms20240101 = 13348540800000;
constexpr int64_t MsJour = 86400000;

class ParseurListe : public testing::Test {
 protected:
  void SetUp() override {
    sauves_ = FormatSettings();
    FormatSettings() = TFormatSettings::French();
  }
  void TearDown() override { FormatSettings() = sauves_; }

  // The cells as the grid hands them: read from the texts, then made search keys.
  static std::vector<TypeInfosCell> Colonne(const QStringList &ALignes) {
    std::vector<TypeInfosCell> cellules;
    for (const QString &ligne : ALignes) {
      TypeInfosCell c;
      InfosCellDepuisTexte(ligne, c);
      NormaliserTexteRecherche(c);
      cellules.push_back(c);
    }
    return cellules;
  }

 private:
  TFormatSettings sauves_;
};

struct TCasRecherche {
  const char *nom;
  TypeDrawCell genre;
  QStringList lignes;
  QString texte;
  int32_t index;
  TypeMethodeParseur methode;
  double distance;  // NaN: not checked
};

TEST_F(ParseurListe, TrouveLaMeilleureLigneSelonLeGenreDeLaColonne) {
  const double sans = std::numeric_limits<double>::quiet_NaN();
  const QStringList nombres = {"10", "12", "15"};
  const QStringList dates = {"05/04/2024", "20/04/2024", "02/05/2024"};
  const QStringList mots = {"Abricot", "École", "Étage", "Été"};
  // Longer than the distance at which the scan reads ahead, to the end of the list.
  QStringList cent, centMots;
  for (int i = 0; i < 100; ++i) {
    cent.append(QString::number(i));
    centMots.append(QStringLiteral("Mot%1").arg(i, 3, 10, QChar(u'0')));
  }
  const TCasRecherche cas[] = {
      {"valeur égale", dwNombre, nombres, "12", 1, apValeur, 0},
      {"première valeur au-dessus", dwNombre, nombres, "13", 2, apValeurPresque, 2},
      {"sous la première", dwNombre, nombres, "9", 0, apValeurPresque, 1},
      {"début du texte d'un nombre", dwNombre, nombres, "1", 0, apStartsWith, 0},
      {"rien : la dernière en dessous", dwNombre, nombres, "20", 2, apPire, 3},
      {"valeur-texte égale au texte près",
       dwValTexte,
       {"5%", "12€", "12%"},
       "12%",
       2,
       apStartsWith,
       0},
      {"valeur-texte égale sans texte", dwValTexte, {"5%", "12€", "12%"}, "12", 1, apValeur, 0},
      {"valeur-texte au-dessus", dwValTexte, {"5%", "12€", "12%"}, "7", 1, apValeurTextePresque, 5},
      {"durée égale", dwDuree, {"1h00", "8h30", "10h00"}, "8h30", 1, apValeur, 0},
      {"durée au-dessus", dwDuree, {"1h00", "8h30", "10h00"}, "9h00", 2, apValeurPresque, 1.0 / 24},
      {"début de texte sans casse ni accents", dwTexte, mots, "ÉTA", 2, apStartsWith, 0},
      {"le premier qui commence ainsi", dwTexte, mots, "et", 2, apStartsWith, 0},
      {"l'ordre au caractère le plus profond", dwTexte, {"abc", "abd", "b"}, "abz", 1, apOrd, 22},
      {"texte coupé à 20 caractères",
       dwTexte,
       {"abcdefghijklmnopqrstuvw"},
       "abcdefghijklmnopqrstXYZ",
       0,
       apStartsWith,
       0},
      {"jour complété par la première date", dwDate, dates, "20", 1, apValeur, 0},
      {"jour et mois complétés par l'année", dwDate, dates, "2/5", 2, apValeur, 0},
      {"jour sans date égale", dwDate, dates, "10", 1, apValeurPresque, sans},
      {"31 d'un mois de 30 jours : aucune date", dwDate, {"", "05/04/2024"}, "31", 0, apValeur, 0},
      {"liste vide", dwNombre, {}, "12", -1, apPire, sans},
      {"longue colonne : valeur égale", dwNombre, cent, "97", 97, apValeur, 0},
      {"longue colonne : rien, la dernière en dessous", dwNombre, cent, "500", 99, apPire, 100},
      {"longue colonne de mots", dwTexte, centMots, "mot098", 98, apStartsWith, 0},
      {"date après la dernière : la dernière date", dwDate, dates, "25/12/2030", 2, apPire, 3},
  };
  // Each case over the cells, then over the keys made from fresh cells: both must answer alike.
  for (const bool parCles : {false, true}) {
    SCOPED_TRACE(parCles ? "clés de la colonne" : "cellules");
    for (const TCasRecherche &c : cas) {
      SCOPED_TRACE(c.nom);
      std::vector<TypeInfosCell> cellules = Colonne(c.lignes);
      const auto fin = static_cast<int32_t>(cellules.size()) - 1;
      TMatchParse r;
      if (parCles)
        Chercher(c.texte, TClesRecherche(cellules), 0, fin, c.genre, r);
      else
        Chercher(c.texte, cellules, 0, fin, c.genre, r);
      EXPECT_EQ(r.Index, c.index);
      if (c.index < 0) continue;
      EXPECT_EQ(r.Methode, c.methode);
      if (!std::isnan(c.distance)) {
        EXPECT_NEAR(r.Distance, c.distance, 1e-9);
      }
      EXPECT_EQ(r.TypeCell, cellules[static_cast<size_t>(r.Index)].FDrawCell);
    }
  }
}

// A column of empty dates has no date to complete a day from: today's month and year are taken,
// so 31 is no date in April (and finds the empty date, whose value is none) but is one in January.
TEST_F(ParseurListe, UnJourSansDateDeReferenceSeCompleteParAujourdhui) {
  struct {
    const char *nom;
    int64_t heure;
    int32_t index;
  } const cas[] = {
      {"avril : 31 n'est pas une date", Ms20240101 + 105 * MsJour + MsJour / 2, 0},
      {"janvier : 31 est une date", Ms20240101 + 14 * MsJour + MsJour / 2, -1},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    THorlogeManuelle horloge(86400000, c.heure);
    TRemplacementHorloge remplacement(horloge);
    std::vector<TypeInfosCell> cellules = {TypeInfosCell::CreateDate(0, {dfAnnee4Digits})};
    TMatchParse r;
    Chercher("31", cellules, 0, 0, dwDate, r);
    EXPECT_EQ(r.Index, c.index);
  }
}

TEST_F(ParseurListe, CherchePartoutDansLaPlageEtNullePartAilleurs) {
  std::vector<TypeInfosCell> cellules = Colonne({"pomme", "poire", "prune", "pomelo"});
  TMatchParse r;
  Chercher("pom", cellules, 1, 3, dwTexte, r);
  EXPECT_EQ(r.Index, 3) << "la première ligne est hors de la plage";
  Chercher("pom", cellules, 2, 1, dwTexte, r);
  EXPECT_EQ(r.Index, -1) << "une plage qui finit avant de commencer est vide";
  const TClesRecherche cles(cellules);
  Chercher("pom", cles, 1, 3, dwTexte, r);
  EXPECT_EQ(r.Index, 3) << "clés : la première ligne est hors de la plage";
  Chercher("pom", cles, 2, 1, dwTexte, r);
  EXPECT_EQ(r.Index, -1) << "clés : une plage qui finit avant de commencer est vide";
}

// While the user types on, the grid starts the longer text's search at the row the shorter one
// was found at: the answer must be the one a search from the start of the range gives, also when
// nothing from there starts with the longer text (its nearest text may lie before) and in a
// column of values, where the start of a text means nothing.
TEST_F(ParseurListe, LaSuiteDUnTexteTrouveCommeDepuisLeDebut) {
  struct {
    const char *nom;
    TypeDrawCell genre;
    QStringList lignes;
    QString texte;
    int32_t depuis;
  } const cas[] = {
      {"plus loin dans la colonne", dwTexte, {"abc", "mao", "mat", "mua", "mur", "zoo"}, "mur", 1},
      {"sur la ligne même", dwTexte, {"abc", "mur", "mus"}, "mu", 1},
      {"rien ensuite : la plus proche est avant", dwTexte, {"abc", "mzz", "mza"}, "mb", 1},
      {"colonne non triée", dwTexte, {"zèbre", "mé", "ane", "mer", "mes"}, "MES", 1},
      {"colonne de nombres", dwNombre, {"5", "12", "120"}, "12", 2},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<TypeInfosCell> cellules = Colonne(c.lignes);
    const TClesRecherche cles(cellules);
    const auto fin = static_cast<int32_t>(cellules.size()) - 1;
    TMatchParse attendu, r;
    Chercher(c.texte, cles, 0, fin, c.genre, attendu);
    Chercher(c.texte, cles, 0, fin, c.genre, r, c.depuis);
    EXPECT_EQ(r.Index, attendu.Index);
    EXPECT_EQ(r.Methode, attendu.Methode);
    EXPECT_EQ(r.Ponderation, attendu.Ponderation);
    EXPECT_EQ(r.Distance, attendu.Distance);
    EXPECT_EQ(r.Profondeur, attendu.Profondeur);
    EXPECT_EQ(r.Avant, attendu.Avant);
    EXPECT_EQ(r.TypeCell, attendu.TypeCell);
  }
}

TEST_F(ParseurListe, UnePlageHorsDeLaListeEstRefusee) {
  std::vector<TypeInfosCell> cellules = Colonne({"a", "b"});
  TMatchParse r;
  r.Index = 7;
  EXPECT_THROW(Chercher("a", cellules, 0, 2, dwTexte, r), ERangeError);
  EXPECT_THROW(Chercher("a", cellules, -1, 1, dwTexte, r), ERangeError);
  EXPECT_EQ(r.Index, -1) << "la réponse ne garde rien d'une recherche précédente";
  const TClesRecherche cles(cellules);
  r.Index = 7;
  EXPECT_THROW(Chercher("a", cles, 0, 2, dwTexte, r), ERangeError);
  EXPECT_THROW(Chercher("a", cles, -1, 1, dwTexte, r), ERangeError);
  EXPECT_EQ(r.Index, -1) << "clés : la réponse ne garde rien d'une recherche précédente";
}

}  // namespace
