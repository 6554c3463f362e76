#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include "admin/rapports/GestionRapportErreur.h"
#include "application/ApplicationVelmo.h"
#include "apps/ApplicationSelonLigneDeCommande.h"
#include "apps/DemarrageLanceur.h"
#include "apps/GestionRapportErreurLanceur.h"
#include "controls/html/BulleHtml.h"
#include "controls/html/I_HTMLDebug.h"
#include "controls/orthographe/I_SpellVelmo.h"
#include "controls/outils/CurseursProgramme.h"
#include "core/application/OptionsWrapper.h"
#include "core/systeme/ImplInformationApplication.h"
#include "core/texte/LigneDeCommande.h"
#include "launcher/application/ApplicationLanceurDozorevIzaergementQo.h"
#include "launcher/application/FabriquesServicesLanceur.h"
#include "launcher/application/ProgressionLanceur.h"
#include "launcher/autresapplications/ApplicationConfigAdminWindows.h"
#include "launcher/autresapplications/ApplicationFermetureApplicationSoeurs.h"
#include "launcher/soap/I_SWInstallationHebergement.h"
#include "launcher/soap/I_SWUrlDozorevIzaergement.h"
#include "network/soap/RegistreSoap.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/controles/FenetreBulle.h"

using namespace Qt::StringLiterals;

TEST(DemarrageLanceur, LesInscriptionsDeDemarrageOntLieuDansLOrdreDesDependances) {
  TApplication application;
  std::vector<std::string> noms;
  for (const TEtapeDemarrage &e : EtapesDemarrageLanceur()) noms.emplace_back(e.Nom);
  // The store and list units first, the web-service interfaces, then the option set, then the
  // hooks of the windows, the wait forms (they use the windows' resources), the launcher's
  // factories in its registration order (HTTP sessions, Internet-parameter storage, error
  // reports, update client), the main form's commands, and the administration kind's form last.
  EXPECT_EQ(noms, (std::vector<std::string>{
                      "UnitesListes", "SWInstallationHebergement", "SWUrlDozorevIzaergement",
                      "OptionsDozorevIzaergement", "BulleHtml", "SourceHtml", "CurseursProgramme",
                      "StyleListBox", "CorrecteurOrthographe", "ProgressionPatience",
                      "SessionsClientsHttp", "StockageParametresInternet", "GestionRapportErreur",
                      "ClientSvcMaj", "CommandesLanceur", "FicheConfigAdminWindows"}));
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
  ComPtr<IVelmoSpellChecker> correcteur;
  EXPECT_TRUE(TSpellVelmo::TryGet(correcteur));
  EXPECT_TRUE(FabriquesServicesLanceur().ClientSvcMaj);
  // The graphical sessions serve the launcher and the administration kind alike.
  EXPECT_TRUE(FabriquesServicesLanceur().SessionsClientsHttp);
  EXPECT_TRUE(FabriqueFicheConfigAdminWindows());
  EXPECT_TRUE(FabriquesServicesLanceur().StockageParametresInternet);
  EXPECT_TRUE(FabriquesServicesLanceur().GestionRapportErreur);
  for (int curseur : {int(CurseurClic), int(CurseurSuppression)}) {
    SCOPED_TRACE(curseur);
    EXPECT_NE(Screen().GetCursors(curseur), nullptr);
  }
  const ComPtr<IProgression> progression = CreerProgressionLanceur({}, u"Essai"_s);
  ASSERT_TRUE(progression);
  EXPECT_EQ(dynamic_cast<TProgressionSansFenetre *>(progression.get()), nullptr);
  DefinirCreateurProgressionLanceur(nullptr);
}

// The program's steps and the toolkit's initialisation both load the program's cursors before
// the first frame: the second call puts back the handles the first one read, it does not decode
// the resources again.
TEST(DemarrageLanceur, LesCurseursDuProgrammeSontLusUneFoisEtRemisAChaqueAppel) {
  TApplication application;
  ChargerCurseursProgramme();
  const HCURSOR clic = Screen().GetCursors(CurseurClic);
  ASSERT_NE(clic, nullptr);
  Screen().SetCursors(CurseurClic, nullptr);
  ChargerCurseursProgramme();
  EXPECT_EQ(Screen().GetCursors(CurseurClic), clic);
  EXPECT_EQ(CurseurQt(CurseurClic).shape(), Qt::BitmapCursor);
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

// A sister-closing run whose chosen phase fails.
class TFermetureSoeursEnPanne final : public TApplicationFermetureApplicationSoeurs {
 public:
  explicit TFermetureSoeursEnPanne(int APhase) : FPhase(APhase) {}

 protected:
  void Initialiser() override {
    TApplicationFermetureApplicationSoeurs::Initialiser();
    if (FPhase == 0) throw Exception(u"panne"_s);
  }
  void Executer() override {
    if (FPhase == 1) throw Exception(u"panne"_s);
  }
  void Finaliser() override {
    TApplicationFermetureApplicationSoeurs::Finaliser();
    if (FPhase == 2) throw Exception(u"panne"_s);
  }

 private:
  int FPhase;
};

TEST(DemarrageLanceur, LaFermetureDesSoeursDitLaPhaseEnPanneParLeCodeDeSortie) {
  TLigneDeCommande::DefinirArguments(QStringList{u"LanceurDozorevIzaergementQo"_s});
  struct Cas {
    int phase, code;
    int octet;  // what the program's parent sees
  };
  for (const Cas &c : {Cas{0, -500, 12}, Cas{1, -501, 11}, Cas{2, -502, 10}}) {
    SCOPED_TRACE(c.phase);
    CodeSortieProcessus() = 0;
    TFermetureSoeursEnPanne application(c.phase);
    application.Execute();
    EXPECT_EQ(application.GetCodeSortie(), c.code);
    EXPECT_EQ(CodeSortieProcessus(), c.code);
    EXPECT_EQ(CodeSortieProcessus() & 0xff, c.octet);
  }
  CodeSortieProcessus() = 0;
}

namespace {
int CodeDuProgramme(const QStringList &AArguments, QByteArray *AErreurs = nullptr) {
  QProcess programme;
  programme.setProgram(QStringLiteral(VELMO_PROGRAMME_LANCEUR));
  programme.setArguments(AArguments);
  programme.start();
  if (!programme.waitForFinished(60000)) return -1;
  if (programme.exitStatus() != QProcess::NormalExit) return -2;
  if (AErreurs) *AErreurs = programme.readAllStandardError();
  return programme.exitCode();
}
}  // namespace

// The whole program: the sister-closing kind tells by its exit code whether another instance
// of the same file runs; the administration kind ends by itself, exit code 0, when its parameter
// has nothing to show and nothing to do (its form is the administration tools' own tests; the
// stop request another instance sends it follows).
TEST(DemarrageLanceur, LeProgrammeFinitAvecLeCodeDeSortieDeSonApplication) {
  const QStringList cherche{u"FERMETUREAPPSOEURS"_s, u"-RechercherUniquement"_s};
  struct Cas {
    QStringList arguments;
    int code;
  };
  for (const Cas &c : {Cas{{u"FERMETUREAPPSOEURS"_s}, 1}, Cas{cherche, 1}}) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    EXPECT_EQ(CodeDuProgramme(c.arguments), c.code);
  }
  // A sister: the launcher itself, waiting in its loop until it is killed.
  QProcess soeur;
  soeur.setProgram(QStringLiteral(VELMO_PROGRAMME_LANCEUR));
  soeur.start();
  ASSERT_TRUE(soeur.waitForStarted(60000));
  EXPECT_EQ(CodeDuProgramme(cherche), 2);
  EXPECT_EQ(soeur.state(), QProcess::Running);
  soeur.kill();
  soeur.waitForFinished(60000);

  // A parameter with nothing to show and nothing to do: no main form, the application ends.
  EXPECT_EQ(CodeDuProgramme(
                {u"CONFIG_ADMIN_WINDOWS"_s, u"CAW3;0;0;00;Rien;0;;0;;;;GASW_Aucune;;;;;;;;;"_s}),
            0);
}

// The administration kind's main form ends its program when another instance of the file asks
// every instance to stop: the sister-closing kind's request is heard, and the tool ends by itself
// (exit code 0) instead of being killed once the closer's wait is over. Without elevation the
// tool shows a message box over its form; the stop ends that box's loop too.
TEST(DemarrageLanceur, LOutilDAdministrationSArreteALaDemandeDUneSoeur) {
  QProcess outil;
  outil.setProgram(QStringLiteral(VELMO_PROGRAMME_LANCEUR));
  outil.setArguments({u"CONFIG_ADMIN_WINDOWS"_s});
  QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
  // The start-up hook says when the main form has been painted (its form listens by then), and
  // lets the program go on.
  environnement.insert(u"VELMO_MESURE_DEMARRAGE"_s, u"continuer"_s);
  // The services tab asks a manager nobody answers for, never the machine's.
  environnement.insert(u"VELMO_SCM_BUS"_s, u"unix:path="_s + QDir::tempPath() + u"/sans-bus"_s);
  outil.setProcessEnvironment(environnement);
  outil.start();
  ASSERT_TRUE(outil.waitForStarted(60000));
  QByteArray sortie;
  while (!sortie.contains('\n') && outil.waitForReadyRead(60000))
    sortie += outil.readAllStandardOutput();
  ASSERT_EQ(QString::fromUtf8(sortie), u"identification affichée\n"_s);
  EXPECT_EQ(CodeDuProgramme({u"FERMETUREAPPSOEURS"_s}), 1);
  ASSERT_TRUE(outil.waitForFinished(60000));
  EXPECT_EQ(outil.exitStatus(), QProcess::NormalExit) << "ended by itself, not killed";
  EXPECT_EQ(outil.exitCode(), 0);
}

namespace {
// The program run up to its first painted frame; its exit code, standard output and errors.
struct TDemarrage {
  int code = -1;
  QString sortie, erreurs;
};
TDemarrage DemarrerJusquALaPremiereImage() {
  QProcess programme;
  programme.setProgram(QStringLiteral(VELMO_PROGRAMME_LANCEUR));
  QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
  environnement.insert(u"VELMO_MESURE_DEMARRAGE"_s, u"1"_s);
  programme.setProcessEnvironment(environnement);
  programme.start();
  TDemarrage d;
  if (!programme.waitForFinished(60000) || programme.exitStatus() != QProcess::NormalExit) return d;
  d.code = programme.exitCode();
  d.sortie = QString::fromUtf8(programme.readAllStandardOutput());
  d.erreurs = QString::fromUtf8(programme.readAllStandardError());
  return d;
}

// The shared parameter file holding the update client's element, under the machine root.
QString FichierParametresClientSvcMaj() {
  QDirIterator it(qEnvironmentVariable("VELMO_MACHINE_ROOT"), {u"config.xcfg"_s}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    QFile fichier(f);
    if (fichier.open(QIODevice::ReadOnly) && fichier.readAll().contains("TypeParamClientSvcMajV1"))
      return f;
  }
  return {};
}
}  // namespace

// The start-up benchmark's point of measure: under the hook the launcher says when its main
// form, holding the identification step, has been painted, and ends by itself.
TEST(DemarrageLanceur, LeCrochetDeMesureSignaleLaPremierePeintureEtTermine) {
  const TDemarrage d = DemarrerJusquALaPremiereImage();
  ASSERT_NE(d.code, -1) << "not ended by itself, or not normally";
  EXPECT_EQ(d.code, 0);
  EXPECT_EQ(d.sortie, u"identification affichée\n"_s);
}

// One hand-edited or damaged update setting never stops the program: the value is read as its
// default, a line names the file, the attribute and the value, and the file stays as it was.
TEST(DemarrageLanceur, UnParametreDeMiseAJourIllisibleNEmpechePasLeDemarrage) {
  const TDemarrage premier = DemarrerJusquALaPremiereImage();
  ASSERT_EQ(premier.code, 0) << premier.erreurs.toStdString();
  const QString fichier = FichierParametresClientSvcMaj();
  ASSERT_FALSE(fichier.isEmpty()) << "the first start writes the defaults";
  QFile f(fichier);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray sain = f.readAll();
  f.close();
  const struct {
    QByteArray attribut, valeur;
  } cas[] = {{"MajDemarrage", "oui"}, {"HeureMaj", "1440"}, {"HeureMaj", "-5"}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.attribut.toStdString() + "=" + c.valeur.toStdString());
    QByteArray abime = sain;
    const QRegularExpression attribut(QString::fromLatin1(c.attribut + "=\"[^\"]*\""));
    abime = QString::fromUtf8(abime)
                .replace(attribut, QString::fromLatin1(c.attribut + "=\"" + c.valeur + "\""))
                .toUtf8();
    ASSERT_NE(abime, sain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(abime);
    f.close();
    const TDemarrage d = DemarrerJusquALaPremiereImage();
    EXPECT_EQ(d.code, 0) << d.erreurs.toStdString();
    EXPECT_EQ(d.sortie, u"identification affichée\n"_s);
    const QStringList lignes = d.erreurs.split(u'\n').filter(QString::fromLatin1(c.attribut));
    ASSERT_EQ(lignes.size(), 1) << d.erreurs.toStdString();
    EXPECT_TRUE(lignes[0].contains(fichier)) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[0].contains(u'"' + QString::fromLatin1(c.valeur) + u'"'))
        << lignes[0].toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), abime) << "the file is kept as it is";
    f.close();
  }
}

TEST(DemarrageLanceur, LaFabriqueDesRapportsDErreurDonneLeGestionnaireDeLApplication) {
  TApplication application;
  TContexteServicesLanceur contexte;
  contexte.Information = CreerInterface<IInformationApplication, TInformationApplication>(
      u"ABC"_s, MODE_ENVIRONNEMENT_FIXE, FRANCE, PlateformeCompilation(), TypeVersion{1, 0, 0, 0},
      GAI_Monoposte, PQV_NONASSIGNE);
  TServiceLanceur service = CreerGestionRapportErreurLanceur(contexte);
  EXPECT_EQ(service.Identifiants, std::vector<TGUID>{IGestionRapportErreur::IID});
  ComPtr<IGestionRapportErreur> gestion = Supports<IGestionRapportErreur>(service.Objet);
  ASSERT_TRUE(gestion);
  const auto *graphique = dynamic_cast<TGestionRapportErreurAppGraphique *>(gestion.get());
  ASSERT_NE(graphique, nullptr);
  // No class is dropped or reduced to a box: every exception gets the dialog.
  EXPECT_EQ(graphique->ClasserException(EAbort()), ClasseExceptionRapport);
  EXPECT_TRUE(static_cast<bool>(application.OnException));
  gestion = nullptr;
  service.Objet = nullptr;
  EXPECT_FALSE(static_cast<bool>(application.OnException));
}
