// Where a parameter file lives: the name given, a folder holding "<program>.xcfg", the program's
// own folder, or "config.xcfg" in an application data folder with the application's version.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/systeme/ImplDossiersApplication.h"
#include "core/systeme/ImplInformationApplication.h"
#include "core/texte/LigneDeCommande.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

// The trailing slash marks the second name as a folder, to which the program's base name is added;
// the first is kept as it stands. An empty name falls back on the program's own folder.
TEST(PersistanceParametres, NomDuFichier) {
  const QFileInfo programme(CheminProgramme());
  const QString dossier = testenv::NouveauDossier();
  const struct {
    QString donne, attendu;
  } cas[] = {
      {dossier + QStringLiteral("/a.xcfg"), dossier + QStringLiteral("/a.xcfg")},
      {dossier + u'/', dossier + u'/' + programme.completeBaseName() + QStringLiteral(".xcfg")},
      {QString(), programme.path() + u'/' + programme.completeBaseName() + QStringLiteral(".xcfg")},
  };
  for (const auto &c : cas) {
    TPersistanceParametresApplicatif *p =
        Creer<TPersistanceParametresApplicatif>(c.donne, QStringLiteral("1"), nullptr);
    // Takes the reference that keeps the object alive for the checks; p remains a plain pointer,
    // used to reach GetNomFichier on the class.
    const ComPtr<IPersistanceParametresApplicatif> ref(p);
    EXPECT_EQ(p->GetNomFichier(), c.attendu);
    EXPECT_FALSE(QFile::exists(c.attendu)) << "nothing is written until a save";
  }
}

TEST(PersistanceParametres, DansLeDossierDeLApplicationAvecSaVersion) {
  const QString donnees = testenv::NouveauDossier(QStringLiteral("donnees"));
  // Both overrides are locals that last until the end of the test, and they are in place before
  // the folder object is created. The save below therefore lands under donnees.
  const testenv::TVariableEnvironnement communes("VELMO_COMMON_APPDATA_DIR",
                                                 QFile::encodeName(donnees));
  const testenv::TVariableEnvironnement ruchesMachine(
      "VELMO_REGISTRY_MACHINE_DIR",
      QFile::encodeName(testenv::NouveauDossier(QStringLiteral("hklm"))));
  TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("prog")});
  const ComPtr<IInformationApplication> info(Creer<TInformationApplication>(
      QStringLiteral("DOZOREVIZAQO"), MODE_ENVIRONNEMENT_FIXE, FRANCE, PlateformeCompilation(),
      TypeVersion{1, 0, 0, 9}, GAI_Client, PQV_DOZOREVIZAQO));
  TDictionnaireExtensions &registre = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // The dictionary is shared by the whole process, so this entry outlives the test's own variables
  // unless it is removed, as the last statement does.
  registre.Ajouter<IInformationApplication>(info);
  const ComPtr<IDossierSpecial> dossiers(Creer<TDossierSpecial>(info, nullptr, nullptr));
  {
    const auto p = TPersistanceParametresApplicatif::CreateDansDossierSpecial(
        dossiers, nullptr, QString(), NDS_AppliVersionnee);
    // The folder keeps only the first two numbers of the version {1, 0, 0, 9}, giving "VERSION
    // 1-0", so builds differing in the last two share one file.
    const QString attendu =
        donnees + QStringLiteral("/Velmo/DOZOREVIZAQO/CLIENT/VERSION 1-0/FR/config.xcfg");
    EXPECT_EQ(static_cast<TPersistanceParametresApplicatif *>(p.get())->GetNomFichier(), attendu);
    EXPECT_EQ(p->GetNiveau(), NDS_AppliVersionnee);
    ASSERT_TRUE(p->Sauver());
    QFile f(attendu);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // No parameter was set, so the root element is empty, yet it carries the full version,
    // including the numbers that the folder name drops.
    EXPECT_TRUE(f.readAll().contains("<ROOT VERSION=\"1.0.0.9\"/>"));
  }
  registre.SupprimerExtension(IInformationApplication::IID);
}
