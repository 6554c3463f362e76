// A column's search key given without describing the cell: the key of a text or a date is the
// key the search would read from the cell TypeInfosCell::CreateStd or CreateDate makes, for every
// text and every date (empty, out of the writable range, with its format), and the keys added
// one by one read back as the cells' keys.
#include <cmath>
#include <limits>
#include <tuple>

#include <gtest/gtest.h>

#include "listgrid/recherche/ClesRecherche.h"

namespace {

auto Champs(const TypeCleRecherche &C) {
  return std::make_tuple(int(C.Genre), C.Valeur, C.Texte, C.Compte);
}

TEST(CleRecherche, UnTexteDonneLaCleDeSaCellule) {
  for (const QString &t : {QString(), QStringLiteral(" "), QStringLiteral("Dupont"),
                           QStringLiteral("Élan\tà\nlignes"), QString(5000, QChar(u'x'))}) {
    SCOPED_TRACE(t.left(20).toStdString());
    TypeInfosCell cellule = TypeInfosCell::CreateStd(t, taLeftJustify, QString());
    EXPECT_EQ(Champs(TypeCleRecherche::Std(t)), Champs(TypeCleRecherche::DeCellule(cellule)));
  }
}

TEST(CleRecherche, UneDateDonneLaCleDeSaCellule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const TypeDateTimeFormat format :
       {TypeDateTimeFormat{}, TypeDateTimeFormat{dfAnnee4Digits},
        TypeDateTimeFormat{dfPrefixeNomJour, dfAnnee2Digits, dfAvecHeures}}) {
    for (const double d : {0.0, -1.0, 0.5, 1.0, 45000.75, 2958465.9, 2958466.0, 1e300, nan, inf}) {
      SCOPED_TRACE(d);
      TypeInfosCell cellule = TypeInfosCell::CreateDate(d, format);
      const TypeCleRecherche attendue = TypeCleRecherche::DeCellule(cellule);
      const TypeCleRecherche cle = TypeCleRecherche::Date(d, format);
      EXPECT_EQ(cle.Genre, attendue.Genre);
      EXPECT_EQ(cle.Texte, attendue.Texte);
      EXPECT_EQ(cle.Compte, attendue.Compte);
      EXPECT_TRUE(cle.Valeur == attendue.Valeur ||
                  (std::isnan(cle.Valeur) && std::isnan(attendue.Valeur)));
    }
  }
}

// An empty text counts for no kind, as an empty text cell; a date always counts.
TEST(CleRecherche, LesClesAjouteesSeRelisentCommeCellesDesCellules) {
  std::vector<TypeInfosCell> cellules = {
      TypeInfosCell::CreateStd(QStringLiteral("b"), taLeftJustify, QString()),
      TypeInfosCell::CreateStd(QString(), taLeftJustify, QString()),
      TypeInfosCell::CreateDate(45000, TypeDateTimeFormat{dfAnnee4Digits}), TypeInfosCell()};
  const TClesRecherche depuisCellules(cellules);
  TClesRecherche ajoutees;
  ajoutees.Ajouter(TypeCleRecherche::Std(QStringLiteral("b")));
  ajoutees.Ajouter(TypeCleRecherche::Std(QString()));
  ajoutees.Ajouter(TypeCleRecherche::Date(45000, TypeDateTimeFormat{dfAnnee4Digits}));
  TypeInfosCell vide;
  ajoutees.Ajouter(TypeCleRecherche::DeCellule(vide));
  ASSERT_EQ(ajoutees.Taille(), depuisCellules.Taille());
  for (int32_t i = 0; i < int32_t(ajoutees.Taille()); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ajoutees.Genre(i), depuisCellules.Genre(i));
    EXPECT_EQ(ajoutees.Valeur(i), depuisCellules.Valeur(i));
    EXPECT_EQ(ajoutees.Texte(i), depuisCellules.Texte(i));
  }
  EXPECT_FALSE(TypeCleRecherche::Std(QString()).Compte);
  TypeInfosCell texteVide = TypeInfosCell::CreateStd(QString(), taLeftJustify, QString());
  EXPECT_FALSE(TypeCleRecherche::DeCellule(texteVide).Compte);
  EXPECT_FALSE(TypeCleRecherche::DeCellule(vide).Compte);
}

}  // namespace
