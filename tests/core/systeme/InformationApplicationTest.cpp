/*
 * Checks what an application information object derives from its product, kind and version, and
 * how it finds its deployment environment. The names are computed from constructor arguments or
 * from values given to free functions, so those tests need no preparation. The environment comes
 * from the registry, from a variable or from neither, according to the mode, so its fixture
 * supplies an empty user hive and an unset variable. Storage is checked by writing through one
 * object and reading through another.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/systeme/ImplInformationApplication.h"
#include "platform/base/Exceptions.h"
#include "platform/registry/Registry.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace {

// Builds a new object at each call, so a value seen by a second call cannot come from the memory
// of the first. The defaults describe a client at version 1.0.3.
ComPtr<IInformationApplication> Information(Byte AMode,
                                            TypeGenreApplicationVelmo AGenre = GAI_Client,
                                            TypeVersion AVersion = {1, 0, 3}) {
  return ComPtr<IInformationApplication>(
      Creer<TInformationApplication>(QStringLiteral("DOZOREVIZAQO"), AMode, FRANCE,
                                     PlateformeCompilation(), AVersion, AGenre, PQV_DOZOREVIZAQO));
}

TEST(InformationApplication, NomsDeCeProgramme) {
  auto info = Information(MODE_ENVIRONNEMENT_FIXE);
  EXPECT_EQ(info->GetNomProduit(), QStringLiteral("DOZOREVIZAQO"));
  EXPECT_EQ(info->GetNomApplication(), QStringLiteral("Client DOZOREVIZAQO"));
  EXPECT_EQ(info->GetNomDossierApplication(), QStringLiteral("CLIENT"));
  // The year is the version's first number here: 1 for 1.0.3.
  EXPECT_EQ(info->GetAnneeVersion(), QStringLiteral("1"));
  EXPECT_EQ(info->GetNomProduitEtAnnee(), QStringLiteral("DOZOREVIZAQO 1"));
  // The platform text says what this build is.
  EXPECT_EQ(NomPlateforme(info->GetPlateforme()), QStringLiteral("64bit"));
  EXPECT_FALSE(info->EnvironnementConfigurable());

  // nb is how many version numbers to show: 2 turns 1.0.3 into "1.0", and 0 drops the " - " along
  // with the version. Leaving out the name keeps that separator, hence the leading blank in " -
  // 1.0 (64bit)".
  struct Cas {
    int nb;
    Byte options;
    TypeGenreApplicationVelmo genre;
    const char *attendu;
  } cas[] = {
      {2, 0, GAI_Client, "DOZOREVIZAQO - 1.0"},
      {4, 0, GAI_Client, "DOZOREVIZAQO - 1.0.3.0"},  // padded with zeros
      {0, OPTION_NOM_VERSIONNE_AVEC_GENRE, GAI_Client, "Client DOZOREVIZAQO"},
      {1, OPTION_NOM_VERSIONNE_AVEC_GENRE, GAI_AdminServeurHttp,
       "Administration DOZOREVIZAQO.net - 1"},
      {2, OPTION_NOM_VERSIONNE_SANS_NOM | OPTION_NOM_VERSIONNE_PLATEFORME, GAI_Client,
       " - 1.0 (64bit)"},
  };
  // The kind is the row's, not the object's: info is a client, yet the row for
  // GAI_AdminServeurHttp gives "Administration DOZOREVIZAQO.net - 1".
  for (const auto &c : cas)
    EXPECT_EQ(
        info->NomVersionneProduit(info->GetVersion(), c.nb, c.genre, PQV_DOZOREVIZAQO, c.options),
        QString::fromUtf8(c.attendu));

  // An undefined kind shows its code and has no folder of its own.
  auto indefini = Information(MODE_ENVIRONNEMENT_FIXE, GAI_Indefini, {});
  EXPECT_EQ(indefini->GetNomApplication(), QStringLiteral("DOZOREVIZAQO"));
  EXPECT_EQ(indefini->GetNomDossierApplication(), QString());
  // An empty version adds no year, not even a zero, after the product name.
  EXPECT_EQ(indefini->GetNomProduitEtAnnee(), QStringLiteral("DOZOREVIZAQO"));
}

// A kind may put its word before the name, after it, or as a suffix such as ".net"; a number
// without a word of its own, like 17, leaves the name bare.
TEST(InformationApplication, MotsDeGenreEtDrapeaux) {
  struct Cas {
    TypeGenreApplicationVelmo genre;
    const char *nom;
  } cas[] = {
      {GAI_Monoposte, "X Monoposte"},
      {GAI_ServeurHttp, "X.net"},
      {GAI_Controleur, "Contrôleur X"},
      {GAI_AdminServiceWeb, "Administration Service web X"},
      {GAI_AdminClientEchangeData, "Administration X.data"},
      {GAI_ClientEchangeData, "X.data"},
      {static_cast<TypeGenreApplicationVelmo>(17), "X"},
  };
  for (const auto &c : cas)
    EXPECT_EQ(NomAvecGenre(QStringLiteral("X"), c.genre), QString::fromUtf8(c.nom));
  EXPECT_EQ(NomDrapeauPaysDistribution(FRANCE), QStringLiteral("flagFR"));
  EXPECT_EQ(NomDrapeauPaysDistribution(USA), QStringLiteral("flagUS"));
  // Having a flag name is not enough: FRANCE gets "flagFR" above and still answers false here.
  EXPECT_FALSE(PaysAvecDrapeau(FRANCE));
  EXPECT_TRUE(PaysAvecDrapeau(SUISSE));
  EXPECT_EQ(NomTypeProduit(PQV_NONASSIGNE), QString());
  EXPECT_EQ(NomTypeProduit(static_cast<TypeProduitVelmo>(17)), QString());
}

class Environnement : public ::testing::Test {
 protected:
  // A fresh user hive and no variable; again at each case of a table.
  void SetUp() override {
    // The guards of the previous case go first, in the reverse of the order they were set, because
    // this method also runs between the rows of a table.
    variable_.reset();
    ruche_.reset();
    // The new folder keeps writes out of the real user hive and hides what an earlier case stored.
    ruche_.emplace("VELMO_REGISTRY_USER_DIR",
                   QFile::encodeName(testenv::NouveauDossier(QStringLiteral("hkcu"))));
    // The guard exists even while the variable is unset, so a row can call Changer on it directly.
    variable_.emplace("QV_ENVIRONNEMENT", std::nullopt);
  }
  void TearDown() override {
    variable_.reset();
    ruche_.reset();
  }
  // The value is named by the program's path under a shared key, so each program has its own
  // environment. The key is created if absent, as it is in a fresh hive.
  static void EcrireRegistre(const QString &AValeur) {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(QStringLiteral("\\Software\\Velmo\\EnvironnementDeploiement"), true));
    r.WriteString(CheminProgramme(), AValeur);
  }
  // Optional, so that SetUp can build them late and replace them as often as needed.
  std::optional<testenv::TVariableEnvironnement> ruche_, variable_;
};

TEST_F(Environnement, ChoisiParLaVariablePuisParLeRegistre) {
  // The mode picks one source and never falls back on the other: in registry mode with no value, a
  // variable set to "development" still gives production. Case is ignored, and an unknown word
  // such as "preprod" or "recette" means production.
  struct Cas {
    Byte mode;
    const char *registre;  // null: no value
    const char *variable;  // null: unset
    Byte attendu;
  } cas[] = {
      {MODE_ENVIRONNEMENT_REGISTRE, "Staging", nullptr, ENVIRONNEMENT_STAGING},
      {MODE_ENVIRONNEMENT_REGISTRE, "preprod", nullptr, ENVIRONNEMENT_PRODUCTION},
      {MODE_ENVIRONNEMENT_REGISTRE, nullptr, "development", ENVIRONNEMENT_PRODUCTION},
      {MODE_ENVIRONNEMENT_VARIABLE, "staging", "DEVELOPMENT", ENVIRONNEMENT_DEVELOPPEMENT},
      {MODE_ENVIRONNEMENT_VARIABLE, "staging", nullptr, ENVIRONNEMENT_PRODUCTION},
      {MODE_ENVIRONNEMENT_VARIABLE, nullptr, "recette", ENVIRONNEMENT_PRODUCTION},
      {MODE_ENVIRONNEMENT_FIXE, "staging", "staging", ENVIRONNEMENT_PRODUCTION},
  };
  for (const auto &c : cas) {
    // Clears what the previous row left. Otherwise the row with an unset variable would still see
    // the "DEVELOPMENT" of the row before it and would not give production.
    SetUp();
    if (c.registre) EcrireRegistre(QString::fromUtf8(c.registre));
    if (c.variable) variable_->Changer(QByteArray(c.variable));
    // The mode is printed as an int because a Byte may print as a character, and "-" stands for
    // null, which must not be streamed as text.
    EXPECT_EQ(Information(c.mode)->GetEnvironnementDeploiement(), c.attendu)
        << int(c.mode) << " " << (c.registre ? c.registre : "-") << " "
        << (c.variable ? c.variable : "-");
  }
}

TEST_F(Environnement, UneValeurDUnAutreTypeSeLitCommeProduction) {
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(QStringLiteral("\\Software\\Velmo\\EnvironnementDeploiement"), true));
  // An integer sits where the reading expects a string; it must neither raise nor be converted
  // into an environment number.
  r.WriteInteger(CheminProgramme(), 1);
  EXPECT_EQ(Information(MODE_ENVIRONNEMENT_REGISTRE)->GetEnvironnementDeploiement(),
            ENVIRONNEMENT_PRODUCTION);
}

TEST_F(Environnement, LeChangementEstGardePourLExecutionSuivanteEnModeRegistre) {
  // This object is gone at the end of the statement, so the next one can only find the value in
  // the registry.
  Information(MODE_ENVIRONNEMENT_REGISTRE)
      ->SetEnvironnementDeploiement(ENVIRONNEMENT_DEVELOPPEMENT);
  EXPECT_EQ(Information(MODE_ENVIRONNEMENT_REGISTRE)->GetEnvironnementDeploiement(),
            ENVIRONNEMENT_DEVELOPPEMENT);

  auto variable = Information(MODE_ENVIRONNEMENT_VARIABLE);
  variable->SetEnvironnementDeploiement(ENVIRONNEMENT_STAGING);
  EXPECT_EQ(variable->GetEnvironnementDeploiement(), ENVIRONNEMENT_STAGING);
  // The change made in variable mode was visible on its own object, but the registry still holds
  // the value stored earlier.
  EXPECT_EQ(Information(MODE_ENVIRONNEMENT_REGISTRE)->GetEnvironnementDeploiement(),
            ENVIRONNEMENT_DEVELOPPEMENT);

  // A number that names no environment would store a name no reading recognises.
  auto info = Information(MODE_ENVIRONNEMENT_REGISTRE);
  EXPECT_THROW(info->SetEnvironnementDeploiement(3), EArgumentOutOfRangeException);
  // The refused number leaves the previous environment in effect.
  EXPECT_EQ(info->GetEnvironnementDeploiement(), ENVIRONNEMENT_DEVELOPPEMENT);
}

}  // namespace
