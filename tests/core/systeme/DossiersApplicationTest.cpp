#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/systeme/ImplDossiersApplication.h"
#include "core/systeme/ImplInformationApplication.h"
#include "core/texte/LigneDeCommande.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/registry/Registry.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

using namespace Qt::StringLiterals;

namespace {

// The override table the application object collects.
class TSurcharges : public TObjetInterfacable, public ISurchargeRepertoiresWindows {
  INTERFACES_OBJET(TSurcharges, TObjetInterfacable, ISurchargeRepertoiresWindows);

 public:
  TSurcharges() : TObjetInterfacable(true) {}
  bool AjouterSurcharge(const QString &ANom, const QString &AChemin) override {
    return table_.emplace(ANom, AChemin).second;
  }
  QStringList GetNomsSurcharges() override {
    QStringList n;
    for (const auto &[k, v] : table_) n.append(k);
    return n;
  }
  QString GetSurcharge(const QString &ANom) override { return table_.at(ANom); }

 private:
  std::map<QString, QString> table_;
};

// An information whose version year is not its first number (a product of the maker whose
// versions are years).
class TInformationAnnee : public TInformationApplication {
 public:
  using TInformationApplication::TInformationApplication;
  QString GetAnneeVersion() override { return QStringLiteral("2019"); }
};

class DossierSpecial : public ::testing::Test {
 protected:
  void SetUp() override { TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("prog")}); }
  void TearDown() override {
    TLigneDeCommande::DefinirArguments(QStringList{QStringLiteral("prog")});
  }
  static ComPtr<IInformationApplication> Information() {
    return ComPtr<IInformationApplication>(Creer<TInformationApplication>(
        QStringLiteral("DOZOREVIZAQO"), MODE_ENVIRONNEMENT_FIXE, FRANCE, PlateformeCompilation(),
        TypeVersion{1, 0}, GAI_Client, PQV_DOZOREVIZAQO));
  }
  static ComPtr<IDossierSpecial> Dossiers(
      const ComPtr<IInformationApplication> &AInfo = Information(),
      const ComPtr<ISurchargeRepertoiresWindows> &ASurcharges = nullptr) {
    return ComPtr<IDossierSpecial>(Creer<TDossierSpecial>(AInfo, ASurcharges, nullptr));
  }
  static QString Chemin(IDossierSpecial &d, int racine, TypeNiveauDossierSpecial niveau,
                        Byte options = 0, const QString &sous = QString()) {
    QString c;
    d.CheminDossierApplication(racine, niveau, c, sous, options);
    return c;
  }
  QString donnees_ = testenv::NouveauDossier(QStringLiteral("donnees"));
  QString documents_ = testenv::NouveauDossier(QStringLiteral("documents"));
  // The machine's and the documents' folders of the test; the user's data folder, which a test
  // may move, as it was.
  testenv::TVariableEnvironnement donneesMachine_{"VELMO_COMMON_APPDATA_DIR",
                                                  QFile::encodeName(donnees_)};
  testenv::TVariableEnvironnement documentsUtilisateur_{"XDG_DOCUMENTS_DIR",
                                                        QFile::encodeName(documents_)};
  testenv::TVariableEnvironnement ruchesMachine_{
      "VELMO_REGISTRY_MACHINE_DIR",
      QFile::encodeName(testenv::NouveauDossier(QStringLiteral("hklm")))};
  testenv::TVariableEnvironnement donneesUtilisateur_{"XDG_DATA_HOME", qgetenv("XDG_DATA_HOME")};
};

TEST_F(DossierSpecial, UnNiveauParFabricantProduitApplicationEtVersion) {
  auto d = Dossiers();
  const QString temp = qEnvironmentVariable("TMPDIR");
  struct Cas {
    int racine;
    TypeNiveauDossierSpecial niveau;
    Byte options;
    const char *sous;
    QString attendu;
  } cas[] = {
      {0, NDS_Societe, 0, "", donnees_ + "/Velmo/"},
      {0, NDS_Produit, 0, "", donnees_ + "/Velmo/DOZOREVIZAQO/"},
      {0, NDS_Application, 0, "", donnees_ + "/Velmo/DOZOREVIZAQO/CLIENT/"},
      {0, NDS_ApplicationCommun, 0, "", donnees_ + "/Velmo/DOZOREVIZAQO/CLIENT/TOUTES VERSIONS/"},
      {0, NDS_AppliVersionnee, 0, "", donnees_ + "/Velmo/DOZOREVIZAQO/CLIENT/VERSION 1-0/"},
      {0, NDS_AppliVersionnee, OPTION_DOSSIER_PAYS, "Journaux",
       donnees_ + "/Velmo/DOZOREVIZAQO/CLIENT/VERSION 1-0/FR/Journaux/"},
      {1, NDS_Produit, OPTION_DOSSIER_PAYS, "", documents_ + "/Velmo/DOZOREVIZAQO/FR/"},
      {2, NDS_Application, 0, "", temp + "/Velmo/DOZOREVIZAQO/CLIENT/"},
  };
  for (const auto &c : cas)
    EXPECT_EQ(Chemin(*d, c.racine, c.niveau, c.options, QString::fromUtf8(c.sous)), c.attendu);
  EXPECT_FALSE(QFileInfo::exists(donnees_ + "/Velmo")) << "only option 1 creates folders";

  // A version whose year is not its first number shows the year.
  auto annee = Dossiers(ComPtr<IInformationApplication>(Creer<TInformationAnnee>(
      QStringLiteral("PRODUIT2"), MODE_ENVIRONNEMENT_FIXE, ITALIE, PlateformeCompilation(),
      TypeVersion{19, 1, 4}, GAI_ServeurDonnees, PQV_PRODUIT2)));
  EXPECT_EQ(Chemin(*annee, 0, NDS_AppliVersionnee, OPTION_DOSSIER_PAYS),
            donnees_ + "/Velmo/PRODUIT2/SERVEUR/VERSION 19-1 (2019)/IT/");

  // Without a temporary folder in the environment, the system's own.
  const testenv::TVariableEnvironnement sansTemporaire("TMPDIR", std::nullopt);
  EXPECT_EQ(Chemin(*d, 2, NDS_Societe), QStringLiteral("/tmp/Velmo/"));
}

TEST_F(DossierSpecial, LeCommutateurDInstanceTermineChaqueDossier) {
  TLigneDeCommande::DefinirArguments(
      QStringList{QStringLiteral("prog"), QStringLiteral("-instance"), QStringLiteral("test")});
  auto d = Dossiers();
  EXPECT_EQ(Chemin(*d, 0, NDS_Societe), donnees_ + "/Velmo/test/");
  EXPECT_EQ(Chemin(*d, 1, NDS_AppliVersionnee, OPTION_DOSSIER_PAYS, QStringLiteral("Sous")),
            documents_ + "/Velmo/DOZOREVIZAQO/CLIENT/VERSION 1-0/FR/Sous/test/");
  EXPECT_EQ(d->GetDossierTravail(), donnees_ + "/Velmo/DOZOREVIZAQO/CLIENT/VERSION 1-0/FR/test/");
  EXPECT_TRUE(QFileInfo(d->GetDossierTravail()).isDir());
}

TEST_F(DossierSpecial, LesSubstitutionsDuRegistreMachineChoisissentLesRacines) {
  const QString installation = testenv::NouveauDossier(QStringLiteral("installation"));
  const QString commun = testenv::NouveauDossier(QStringLiteral("commun"));
  const QString mesDocuments = testenv::NouveauDossier(QStringLiteral("mesdocs"));
  // Given by the application object: copied into the machine registry, then read back.
  ComPtr<TSurcharges> surcharges(Creer<TSurcharges>());
  surcharges->AjouterSurcharge(QStringLiteral("CSIDL_COMMON_APPDATA"), commun);
  surcharges->AjouterSurcharge(QStringLiteral("CSIDL_MYDOCUMENTS"), mesDocuments);
  auto d = Dossiers(Information(), ComPtr<ISurchargeRepertoiresWindows>(surcharges));
  EXPECT_EQ(Chemin(*d, 0, NDS_Societe), commun + "/Velmo/");
  EXPECT_EQ(Chemin(*d, 1, NDS_Societe), mesDocuments + "/Velmo/");

  // The override of this installation's folder wins over the common one.
  {
    TRegistry r(KEY_ALL_ACCESS | KEY_WOW64_64KEY);
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey(CleSurchargeRepertoiresWindows, false));
    r.WriteString(QFileInfo(CheminProgramme()).absolutePath(), installation);
  }
  auto d2 = Dossiers();
  EXPECT_EQ(Chemin(*d2, 0, NDS_Societe), installation + "/Velmo/");
  EXPECT_EQ(CheminDossierInterneApplication(QStringLiteral("/opt/Prog/App.bin")),
            installation + "/Velmo/_Interne/Applications/#opt#Prog#App/");

  // A damaged table is no table.
  {
    TRegistry r(KEY_ALL_ACCESS);
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey(CleSurchargeRepertoiresWindows, false));
    r.WriteInteger(QStringLiteral("CSIDL_MYDOCUMENTS"), 5);
  }
  auto d3 = Dossiers();
  EXPECT_EQ(Chemin(*d3, 1, NDS_Societe), documents_ + "/Velmo/");
  EXPECT_EQ(Chemin(*d3, 0, NDS_Societe), donnees_ + "/Velmo/");
}

// A folder where a file stands at the maker's level: nobody can make it, root included.
QString DossierBloque(const QString &ANom) {
  const QString bloque = testenv::NouveauDossier(ANom);
  QFile f(bloque + "/Velmo");
  f.open(QIODevice::WriteOnly);
  return bloque;
}

QStringList GTracesDossiers;
void EnregistrerTrace(QtMsgType, const QMessageLogContext &AContexte, const QString &AMessage) {
  if (qstrcmp(AContexte.category, "velmo.dossiers") == 0) GTracesDossiers << AMessage;
}

// The switch names one folder below each of the program's folders: a value that is a path (or
// would hide its characters) is refused with its own message, and nothing is made outside.
TEST_F(DossierSpecial, UneInstanceQuiNEstPasUnNomDeDossierEstRefusee) {
  const struct {
    const char *Nom;
    QString Valeur;
    bool Refusee;
  } cas[] = {
      {"up the tree", QStringLiteral("../../../../x"), true},
      {"parent alone", QStringLiteral(".."), true},
      {"current alone", QStringLiteral("."), true},
      {"sub-folder", QStringLiteral("a/b"), true},
      {"absolute", QStringLiteral("/tmp/x"), true},
      {"Windows separator", QStringLiteral("a\\b"), true},
      {"tab", QStringLiteral("a\tb"), true},
      {"line feed", QStringLiteral("a\nb"), true},
      {"escape", QStringLiteral("a\x1b[2Jb"), true},
      {"dots inside a name", QStringLiteral("a..b"), false},
      {"blank and accent", QStringLiteral("école 2"), false},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    TLigneDeCommande::DefinirArguments(
        QStringList{QStringLiteral("prog"), QStringLiteral("-instance"), c.Valeur});
    auto d = Dossiers();
    if (!c.Refusee) {
      EXPECT_EQ(Chemin(*d, 0, NDS_Societe, OPTION_DOSSIER_CREER),
                donnees_ + "/Velmo/" + c.Valeur + u'/');
      continue;
    }
    try {
      d->GetDossierTravail();
      ADD_FAILURE() << "accepted";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), u"La valeur « "_s + c.Valeur +
                                 u" » du paramètre -instance n'est pas un nom de dossier : elle "
                                 u"ne doit contenir ni séparateur de chemin (/ ou \\), ni "
                                 u"caractère de contrôle, et ne peut être « . » ni « .. »."_s);
    }
    EXPECT_TRUE(QDir(donnees_).isEmpty()) << "nothing made";
  }
}

TEST_F(DossierSpecial, LeDossierDeTravailEstCreeEtUnEchecEstLeveAChaqueFois) {
  auto d = Dossiers();
  const QString travail = d->GetDossierTravail();
  EXPECT_EQ(travail, donnees_ + "/Velmo/DOZOREVIZAQO/CLIENT/VERSION 1-0/FR/");
  EXPECT_TRUE(QFileInfo(travail).isDir());

  // Neither the machine's folder nor the user's can be made: creation fails, for root too.
  const QByteArray utilisateur = qgetenv("XDG_DATA_HOME");
  donneesMachine_.Changer(QFile::encodeName(DossierBloque(QStringLiteral("bloque"))));
  donneesUtilisateur_.Changer(QFile::encodeName(DossierBloque(QStringLiteral("utilisateur"))));
  auto d2 = Dossiers();
  for (int essai = 0; essai < 2; ++essai) {
    try {
      d2->GetDossierTravail();
      ADD_FAILURE() << "the folder cannot exist";
    } catch (const Exception &e) {
      // The folder, then the system's reason: a file lies where a level should be.
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Impossible de créer le répertoire ") +
                                         qEnvironmentVariable("XDG_DATA_HOME")))
          << e.what();
      EXPECT_TRUE(
          e.Message().endsWith(QStringLiteral(" : ") + SysErrorMessage(ErreurDepuisErrno(ENOTDIR))))
          << e.what();
    }
  }
  donneesUtilisateur_.Changer(utilisateur);
  d2->SetDossierTravail(donnees_ + "/ailleurs/");
  EXPECT_EQ(d2->GetDossierTravail(), donnees_ + "/ailleurs/");
  EXPECT_TRUE(QFileInfo(donnees_ + "/ailleurs").isDir());
}

// Where this user cannot write the machine's data folder, the program keeps its data in the
// user's own folder and says so in one trace line, instead of refusing to start. The folder open
// to nobody stops only an ordinary user: that case runs when the test runs unprivileged (the
// suite runs once so).
TEST_F(DossierSpecial, SansDroitSurLeDossierDeLaMachineLesDonneesVontChezLUtilisateur) {
  const QString utilisateur = testenv::NouveauDossier(QStringLiteral("utilisateur"));
  donneesUtilisateur_.Changer(QFile::encodeName(utilisateur));
  const QString fermee = testenv::NouveauDossier(QStringLiteral("fermee"));
  ASSERT_TRUE(QFile::setPermissions(fermee, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther |
                                                QFile::ExeOther));
  struct TCas {
    const char *nom;
    QString machine;
    bool privilegie;  // the case stops root too
  };
  const TCas cas[] = {
      {"niveau du fabricant impossible", DossierBloque(QStringLiteral("bloque")), true},
      {"dossier fermé aux utilisateurs", fermee, false},
  };
  const bool root = ::geteuid() == 0;
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    if (root && !c.privilegie) continue;
    donneesMachine_.Changer(QFile::encodeName(c.machine));
    GTracesDossiers.clear();
    const QtMessageHandler precedent = qInstallMessageHandler(EnregistrerTrace);
    auto d = Dossiers();
    const QString travail = d->GetDossierTravail();
    qInstallMessageHandler(precedent);
    EXPECT_EQ(travail, utilisateur + "/Velmo/DOZOREVIZAQO/CLIENT/VERSION 1-0/FR/");
    EXPECT_TRUE(QFileInfo(travail).isDir());
    ASSERT_EQ(GTracesDossiers.size(), 1) << GTracesDossiers.join(u'|').toStdString();
    EXPECT_TRUE(GTracesDossiers[0].contains(c.machine + "/Velmo"))
        << GTracesDossiers[0].toStdString();
    EXPECT_TRUE(GTracesDossiers[0].contains(utilisateur + "/Velmo"))
        << GTracesDossiers[0].toStdString();
    EXPECT_EQ(Chemin(*d, 0, NDS_Societe), utilisateur + "/Velmo/");
  }
}

// A level under the machine's folder made by someone else, which this user cannot write into:
// the data go to the user's own folder from that creation on. Unprivileged only.
TEST_F(DossierSpecial, UnNiveauDUnAutreUtilisateurEnvoieLesDonneesChezLUtilisateur) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into every folder";
  const QString utilisateur = testenv::NouveauDossier(QStringLiteral("utilisateur"));
  donneesUtilisateur_.Changer(QFile::encodeName(utilisateur));
  const QString produit = donnees_ + "/Velmo/DOZOREVIZAQO";
  ASSERT_TRUE(QDir().mkpath(produit));
  ASSERT_TRUE(QFile::setPermissions(produit, QFile::ReadOwner | QFile::ExeOwner));
  auto d = Dossiers();
  EXPECT_EQ(Chemin(*d, 0, NDS_Societe), donnees_ + "/Velmo/") << "the maker's level is writable";
  GTracesDossiers.clear();
  const QtMessageHandler precedent = qInstallMessageHandler(EnregistrerTrace);
  const QString travail = d->GetDossierTravail();
  qInstallMessageHandler(precedent);
  QFile::setPermissions(produit, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(travail, utilisateur + "/Velmo/DOZOREVIZAQO/CLIENT/VERSION 1-0/FR/");
  EXPECT_EQ(GTracesDossiers.size(), 1);
}

}  // namespace
