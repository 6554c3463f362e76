/*
 * Checks the table of descriptors through which the library options are read and written by path
 * instead of by member name. A descriptor found by its path gives the field's kind, description
 * and value names, and reaches the field inside whichever record it is handed. The first test
 * reads defaults and writes through one descriptor; the second walks the table for consistency.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/systeme/OptionsDynamiques.h"

namespace {

TEST(OptionsLibrairies, ValeursParDefautLuesParLaTableDesDescripteurs) {
  TypeOptionsLibrairies o;  // a fresh record: the process-wide one may be changed by other tests
  const auto *icu = DescripteurOption(QStringLiteral("ComparaisonsParIcu"));
  const auto *delai = DescripteurOption(QStringLiteral("interlocuteur.delaiattentemax"));
  const auto *sombre = DescripteurOption(QStringLiteral("GestionThemesVCL.ModeSombre"));
  const auto *decalage = DescripteurOption(QStringLiteral("xi.decalagenumeros"));
  // Stops the test here if a path is not found, because the pointers are dereferenced below.
  ASSERT_TRUE(icu && delai && sombre && decalage);
  EXPECT_TRUE(icu->Valeur<bool>(o));
  EXPECT_EQ(delai->Valeur<int32_t>(o), 30000);
  EXPECT_FALSE(sombre->Valeur<bool>(o));
  EXPECT_EQ(decalage->Genre, TypeGenreOption::goEnumeration);
  EXPECT_EQ(decalage->NomsValeurs.value(decalage->Valeur<TypeOptionDecalage>(o)),
            QStringLiteral("cDecalageAucun"));
  EXPECT_EQ(icu->Attribut.GetDescription(),
            QStringLiteral(
                "Passe par la dll ICU pour les comparaisons de chaînes (valeur prise en compte au "
                "démarrage uniquement)"));
  // A field may have no description; its descriptor still exists and returns an empty text.
  EXPECT_EQ(
      DescripteurOption(QStringLiteral("database.coutVerificateurs"))->Attribut.GetDescription(),
      QString());
  EXPECT_EQ(DescripteurOption(QStringLiteral("inconnue")), nullptr);

  // A change made through a descriptor is the record's own field.
  delai->Valeur<int32_t>(o) = 0;
  EXPECT_EQ(o.Interlocuteur.DelaiAttenteMax, 0);
  EXPECT_TRUE(OptionsLibrairies().ComparaisonsParIcu);
}

// The option editor walks the table: every field once, each path naming its own field.
TEST(OptionsLibrairies, ChaqueDescripteurNommeSonPropreChamp) {
  TypeOptionsLibrairies o;
  // insert().second is false for a value already present, which is how a repeated field or path
  // shows.
  std::set<const void *> champs;
  std::set<QString> chemins;
  const char *debut = reinterpret_cast<const char *>(&o);
  for (const auto &d : DescripteursOptionsLibrairies()) {
    const char *champ = static_cast<const char *>(d.Champ(o));
    // The address must fall within the bytes of o itself, not in another record.
    EXPECT_TRUE(champ >= debut && champ < debut + sizeof o) << d.Chemin;
    EXPECT_TRUE(champs.insert(champ).second) << d.Chemin << " shares its field";
    // Upper-cased first, so two paths differing only in case count as duplicates.
    EXPECT_TRUE(chemins.insert(QString::fromLatin1(d.Chemin).toUpper()).second) << d.Chemin;
    EXPECT_EQ(d.Genre == TypeGenreOption::goEnumeration, !d.NomsValeurs.isEmpty()) << d.Chemin;
  }
  EXPECT_EQ(DescripteursOptionsLibrairies().front().Chemin, std::string("debug"));
  EXPECT_EQ(DescripteursOptionsLibrairies().back().Chemin,
            std::string("ForcerParseurListeAutomatique"));
}

}  // namespace
