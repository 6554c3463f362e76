#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QProcess>

#include "application/ApplicationVelmo.h"
#include "apps/ApplicationSelonLigneDeCommande.h"
#include "apps/DemarrageLanceur.h"
#include "controls/BulleHtml.h"
#include "controls/CurseursProgramme.h"
#include "controls/I_HTMLDebug.h"
#include "core/application/OptionsWrapper.h"
#include "core/texte/LigneDeCommande.h"
#include "launcher/ApplicationLanceurDozorevIzaergementQo.h"
#include "launcher/I_SWInstallationHebergement.h"
#include "launcher/I_SWUrlDozorevIzaergement.h"
#include "launcher/ProgressionLanceur.h"
#include "network/soap/RegistreSoap.h"
#include "platform/vcl/Ecran.h"
#include "platform/vcl/FenetreBulle.h"
#include "platform/vcl/Forms.h"

using namespace Qt::StringLiterals;

TEST(DemarrageLanceur, LesInscriptionsDeDemarrageOntLieuDansLOrdreDesDependances) {
  TApplication application;
  std::vector<std::string> noms;
  for (const TEtapeDemarrage &e : EtapesDemarrageLanceur()) noms.emplace_back(e.Nom);
  // The web-service interfaces, then the option set, then the hooks of the windows, the wait
  // forms last (they use the windows' resources).
  EXPECT_EQ(noms, (std::vector<std::string>{"SWInstallationHebergement", "SWUrlDozorevIzaergement",
                                            "OptionsDozorevIzaergement", "BulleHtml", "SourceHtml",
                                            "CurseursProgramme", "ProgressionPatience"}));
  ExecuterDemarrageLanceur();
  const int declarees = TOptionsWrapper::NombreClassesDeclarees();
  // Each step is harmless when repeated: nothing is declared twice.
  ExecuterDemarrageLanceur();
  EXPECT_EQ(TOptionsWrapper::NombreClassesDeclarees(), declarees);
  EXPECT_GE(declarees, 1);

  EXPECT_NE(InterfaceSoap(ISWInstallationHebergement::IID), nullptr);
  EXPECT_NE(InterfaceSoap(ISWUrlDozorevIzaergement::IID), nullptr);
  ASSERT_TRUE(application.HintWindowClass);
  const std::unique_ptr<THintWindow> bulle(application.HintWindowClass());
  EXPECT_NE(dynamic_cast<THintWindowHtml *>(bulle.get()), nullptr);
  EXPECT_TRUE(FabriqueSourceHtml());
  for (int curseur : {int(CurseurClic), int(CurseurSuppression)}) {
    SCOPED_TRACE(curseur);
    EXPECT_NE(Screen().GetCursors(curseur), nullptr);
  }
  const ComPtr<IProgression> progression = CreerProgressionLanceur({}, u"Essai"_s);
  ASSERT_TRUE(progression);
  EXPECT_EQ(dynamic_cast<TProgressionSansFenetre *>(progression.get()), nullptr);
  DefinirCreateurProgressionLanceur(nullptr);
}

TEST(DemarrageLanceur, LeGenreDApplicationSeChoisitParLePremierArgumentExact) {
  struct Cas {
    QStringList arguments;
    TypeGenreApplicationLanceur genre;
    bool installation;
    QString parametre;
  };
  const Cas cas[] = {
      {{}, galLanceur, false, {}},
      {{u"INSTALLATION_DOZOREVIZAERGEMENT"_s}, galInstallation, false, {}},
      {{u"INSTALLATION_DOZOREVIZAERGEMENT"_s, u"-INSTALLATION"_s}, galInstallation, true, {}},
      {{u"INSTALLATION_DOZOREVIZAERGEMENT"_s, u"/INSTALLATION"_s}, galInstallation, true, {}},
      {{u"INSTALLATION_DOZOREVIZAERGEMENT"_s, u"-installation"_s}, galInstallation, false, {}},
      {{u"installation_dozorevizaergement"_s}, galLanceur, false, {}},
      {{u"-INSTALLATION"_s}, galLanceur, false, {}},
      {{u"CONFIG_ADMIN_WINDOWS"_s}, galConfigAdminWindows, false, {}},
      {{u"CONFIG_ADMIN_WINDOWS"_s, u"CAW3xyz"_s}, galConfigAdminWindows, false, u"CAW3xyz"_s},
      {{u"FERMETUREAPPSOEURS"_s}, galFermetureApplicationsSoeurs, false, {}},
      {{u"FERMETUREAPPSOEURS "_s}, galLanceur, false, {}},
      {{u"--"_s, u"FERMETUREAPPSOEURS"_s}, galLanceur, false, {}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    TLigneDeCommande::DefinirArguments(QStringList{u"LanceurDozorevIzaergementQo"_s} + c.arguments);
    const TChoixApplicationLanceur choix = ChoisirApplicationLanceur();
    EXPECT_EQ(choix.Genre, c.genre);
    EXPECT_EQ(choix.Installation, c.installation);
    EXPECT_EQ(choix.ParametreConfigAdmin, c.parametre);
  }
  TLigneDeCommande::DefinirArguments(QStringList{u"LanceurDozorevIzaergementQo"_s});
}

TEST(DemarrageLanceur, SansArgumentLeLanceurDuProduitTourneAvecSonInformation) {
  TLigneDeCommande::DefinirArguments(QStringList{u"LanceurDozorevIzaergementQo"_s});
  std::unique_ptr<TApplicationVelmo> application = CreerApplicationSelonLigneDeCommande();
  ASSERT_NE(dynamic_cast<TApplicationLanceurDozorevIzaergementQo *>(application.get()), nullptr);
  const ComPtr<IInformationApplication> information = application->ObtenirInformationApplication();
  EXPECT_EQ(information->GetTypeProduit(), PQV_DOZOREVIZAQO);
  EXPECT_EQ(information->GetNomApplication(), u"Console hébergement Orlance"_s);
}

// The whole program: a kind it does not hold yet ends with exit code 1 and says why.
TEST(DemarrageLanceur, LeProgrammeFinitAvecLeCodeDeSortieDeSonApplication) {
  QProcess programme;
  programme.setProgram(QStringLiteral(VELMO_PROGRAMME_LANCEUR));
  programme.setArguments({u"FERMETUREAPPSOEURS"_s});
  programme.start();
  ASSERT_TRUE(programme.waitForFinished(60000));
  EXPECT_EQ(programme.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(programme.exitCode(), 1);
  EXPECT_TRUE(programme.readAllStandardError().contains("not available in this build"));
}
