// The choice of the start-up language, the language configuration, the module check and the
// user's languages.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QIODevice>

#include "core/donnees/Version.h"
#include "core/texte/Traceur.h"
#include "core/traduction/ChangementDeLangue.h"
#include "platform/base/Exceptions.h"
#include "tests/core/traduction/TraductionTestCommun.h"
#include "tests/support/TestEnv.h"

namespace {

using LanguesTest = TraductionTest;

// ASSERT_TRUE needs a void function and leaves only this helper: when the file cannot be opened,
// the failure is recorded but the calling test goes on. Truncate drops the old contents, so a
// shorter text leaves no tail behind. The QFile closes as it goes out of scope, so the bytes are
// on disk before the caller reads them.
void EcrireFichier(const QString &ANom, const QByteArray &AOctets) {
  QFile f(ANom);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(AOctets);
}

// Builds a small module that differs from call to call only in its version. AVersion goes in as
// given, so a test can write any version, including one the program refuses.
QByteArray ModuleDeVersion(const QString &AVersion) {
  return "VELMO-MODULE-LANGUES\nVersion=" + AVersion.toUtf8() +
         "\n[CHAINES 1033]\n<chaine cle=\"A\">a</chaine>\n[CHAINES 1036]\n<chaine "
         "cle=\"A\">a</chaine>\n";
}

// Each row sets the environment, has the user's languages worked out again and compares the whole
// list, order included, because the first language held by a dictionary decides the text.
TEST_F(LanguesTest, LanguesDeLUtilisateur) {
  struct Cas {
    const char *lang, *language, *lcAll;
    // A regional identifier is followed by its primary language, the low ten bits: 1036 = 1024 +
    // 12 gives 12, and 3084 = 3 * 1024 + 12 gives 12 too. A bare "en" gives just 9. The entries of
    // LANGUAGE come before the locale, so "fr_CA:en" with de_DE gives 3084, 12, 9, then 1031, 7.
    TypeIdsLangues attendu;
  } cas[] = {
      {"fr_FR.UTF-8", nullptr, nullptr, {1036, 12}},
      {"de_DE.UTF-8", "fr_CA:en", nullptr, {3084, 12, 9, 1031, 7}},
      {"fr_FR.UTF-8", "en_GB", "de_DE@euro", {2057, 9, 1031, 7}},  // LC_ALL wins over LANG
      {"C", "fr_CA:en", nullptr, {}},                              // LANGUAGE is ignored for "C"
      {"C.UTF-8", nullptr, nullptr, {}},
      {"xx_YY", nullptr, nullptr, {}},
  };
  for (const Cas &c : cas) {
    DefinirLocale(c.lang, c.language);
    // Set after DefinirLocale and before the re-evaluation that must see it. The row after the
    // German one expects an empty list, so LC_ALL must not survive into the next turn.
    if (c.lcAll) ::setenv("LC_ALL", c.lcAll, 1);
    ReevaluerLanguesUtilisateur();
    EXPECT_EQ(LanguesPrefereesThread(), c.attendu)
        << c.lang << " " << (c.language ? c.language : "");
  }
  // The chosen languages come first, each followed by its primary language.
  DefinirLocale("en_US.UTF-8");
  // 3084 brings 12 with it; 1036 has the same primary language, and 12 is not repeated. The
  // languages of the en_US locale, 1033 and 9, close the list.
  DefinirLanguesPreferees({3084, 1036});
  EXPECT_EQ(LanguesPrefereesThread(), (TypeIdsLangues{3084, 12, 1036, 1033, 9}));
}

TEST_F(LanguesTest, DefinitionsEtNomsDesLangues) {
  // The blank after the first comma is accepted. The second argument names the active language:
  // 1033 here, so one definition of the three has Actif set.
  const TypeDefinitionsLangues d = DefinirLangues(QStringLiteral("1036, 1033,3084"), 1033);
  ASSERT_EQ(d.size(), 3u);
  struct Attendu {
    uint16_t id, neutre;
    // 1036 and 3084 share the neutral language 12, so neither is alone and both descriptions carry
    // the country. 1033 is the sole one under 9 and is plainly "English".
    bool seule, actif;
    const char *description;
  } attendu[] = {
      {1036, 12, false, false, "Français (France)"},
      {1033, 9, true, true, "English"},
      {3084, 12, false, false, "Français (Canada)"},
  };
  for (size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(d[i].IdLangue, attendu[i].id);
    EXPECT_EQ(d[i].IdLangueNeutre, attendu[i].neutre);
    EXPECT_EQ(d[i].SeuleLangueDeCetteLangueNeutre, attendu[i].seule) << attendu[i].id;
    EXPECT_EQ(d[i].Actif, attendu[i].actif) << attendu[i].id;
    EXPECT_EQ(d[i].Description, QString::fromUtf8(attendu[i].description));
  }
  // An empty list is valid and gives no definitions, whereas an element that is not a number
  // throws instead of being skipped.
  EXPECT_TRUE(DefinirLangues(QString(), 0).empty());
  EXPECT_THROW(DefinirLangues(QStringLiteral("1036,fr"), 0), EConvertError);
  // EXPECT_THROW would not give access to the message, hence the try block. Just the start of the
  // message is compared, up to the error code; what follows it is left open.
  try {
    NomNatifLangue(0);
    FAIL() << "no language 0";
  } catch (const Exception &e) {
    EXPECT_TRUE(
        e.Message().startsWith(QStringLiteral("Erreur interne (GetLocaleInfo, 0x00000057)")))
        << e.Message().toStdString();
  }
}

// The first argument chooses the store: false for the user, true for the machine. The program name
// is part of the key, and a name in a new folder has nothing recorded yet.
TEST_F(LanguesTest, Registre) {
  const QString nom = testenv::NouveauDossier() + QStringLiteral("/programme");
  uint16_t langue = 0;
  EXPECT_FALSE(LireLangueDuRegistre(false, nom, langue));
  EcrireLangueDansRegistre(false, nom, 1033);
  EcrireLangueDansRegistre(true, nom, 3084);
  ASSERT_TRUE(LireLangueDuRegistre(false, nom, langue));
  EXPECT_EQ(langue, 1033);
  // The user's 1033 was read back after 3084 had been written for the machine, so the two stores
  // do not overwrite each other.
  ASSERT_TRUE(LireLangueDuRegistre(true, nom, langue));
  EXPECT_EQ(langue, 3084);
  // One more letter makes another program: the name has to match as a whole, not by its beginning.
  EXPECT_FALSE(LireLangueDuRegistre(false, nom + u'x', langue));
}

// A program in a folder of its own with its configuration and modules.
struct Installation {
  // Links are resolved because the tests compare paths as text with the ones the code under test
  // returns. Dossier must stay declared before Programme, whose initializer uses it.
  QString Dossier = QDir(testenv::NouveauDossier()).canonicalPath();
  QString Programme = Dossier + QStringLiteral("/velmo");
  // The configuration lies beside the program and has its base name: velmo gives velmo.lng.
  void Lng(const QByteArray &ATexte) {
    EcrireFichier(Dossier + QStringLiteral("/velmo.lng"), ATexte);
  }
  void Module(const QString &ANom, const QString &AVersion = QStringLiteral("1.0.0.0")) {
    EcrireFichier(Dossier + u'/' + ANom, ModuleDeVersion(AVersion));
  }
};

// The rows go down the order of precedence: switch, user, machine, default of the configuration,
// nothing. In each of the first ones the lower sources hold a different language where that tells
// them apart, and an unreadable switch counts as no switch.
TEST_F(LanguesTest, LangueDeDemarrage) {
  struct Cas {
    const char *nom;
    QStringList arguments;
    // 0 means nothing recorded: the loop then leaves that store unwritten.
    uint16_t utilisateur, machine;
    const char *parDefaut;
    uint16_t attendu;
  } cas[] = {
      {"le commutateur d'abord", {"p", "-Locale", "1033"}, 3084, 3084, "1036", 1033},
      {"puis l'utilisateur", {"p"}, 3084, 1033, "1036", 3084},
      {"puis la machine", {"p"}, 0, 1033, "1036", 1033},
      {"puis la langue par défaut", {"p"}, 0, 0, "1036", 1036},
      {"aucune", {"p"}, 0, 0, "", 0},
      {"commutateur illisible", {"p", "/Locale", "anglais"}, 0, 0, "1036", 1036},
  };
  for (const Cas &c : cas) {
    // A new folder for each row also gives a new program name, so the languages recorded by
    // earlier rows are not found again.
    Installation inst;
    inst.Module(QStringLiteral("m.langues"));
    inst.Lng("[Module_1]\nFichier=m.langues\nLangues=1036,1033,3084\nLangueParDefaut=" +
             QByteArray(c.parDefaut) + "\n");
    if (c.utilisateur) EcrireLangueDansRegistre(false, inst.Programme, c.utilisateur);
    if (c.machine) EcrireLangueDansRegistre(true, inst.Programme, c.machine);
    TLigneDeCommande::DefinirArguments(c.arguments);
    // Emptied first, so that a language at the head of the list after the construction was put
    // there by the constructor and not left by the row before.
    DefinirLanguesPreferees({});
    const TChangementDeLangue changement(inst.Programme);
    EXPECT_EQ(changement.LangueDemarrage(), c.attendu) << c.nom;
    const TypeIdsLangues preferees = LanguesPrefereesThread();
    // front() on an empty vector is undefined, hence the test. With no start-up language the list
    // itself must be empty.
    EXPECT_EQ(preferees.empty() ? 0 : preferees.front(), c.attendu) << c.nom;
    // The active definition must agree with the start-up language: exactly one when there is a
    // language, none when it is 0.
    int actifs = 0;
    for (const TypeDefinitionLangue &d : changement.DefinitionsLangues())
      if (d.Actif) {
        ++actifs;
        EXPECT_EQ(d.IdLangue, c.attendu) << c.nom;
      }
    EXPECT_EQ(actifs, c.attendu ? 1 : 0) << c.nom;
  }
}

// Without an update address the first section whose file exists is taken. With one, the first
// section is taken even though its file is missing, since the update can fetch it. Refusing
// updates on the command line brings back the first rule and empties the address.
TEST_F(LanguesTest, ChoixDuModule) {
  // The order is deliberately not alphabetical: sorted names would put Module_Autre, whose file
  // exists too, before Module_Present.
  const QByteArray sections =
      "[Module_Absent]\nFichier=absent.langues\nLangues=1033\n"
      "[module_minuscules]\nFichier=present.langues\nLangues=3084\n"
      "[Module_Present]\nFichier=present.langues\nLangues=1036\n"
      "[Module_Autre]\nFichier=autre.langues\nLangues=2057\n";
  struct Cas {
    const char *nom;
    QByteArray configuration;
    QStringList arguments;
    const char *module, *chemin;
  } cas[] = {
      {"le premier présent, dans l'ordre du fichier", sections, {"p"}, "present.langues", ""},
      {"le premier quand une mise à jour est configurée",
       "[Configuration]\nCheminMiseAJour=https://127.0.0.1:1/langues/\n" + sections,
       {"p"},
       "absent.langues",
       "https://127.0.0.1:1/langues/"},
      {"mise à jour refusée",
       "[Configuration]\nCheminMiseAJour=https://127.0.0.1:1/langues/\n" + sections,
       {"p", "-MettreAJourDll", "faux"},
       "present.langues",
       ""},
  };
  for (const Cas &c : cas) {
    Installation inst;
    inst.Module(QStringLiteral("present.langues"));
    inst.Module(QStringLiteral("autre.langues"));
    inst.Lng(c.configuration);
    // The command line is shared by the whole process and must be set before the constructor,
    // which takes the module and the update address from it.
    TLigneDeCommande::DefinirArguments(c.arguments);
    const TChangementDeLangue changement(inst.Programme);
    EXPECT_EQ(changement.NomFichierDll(), inst.Dossier + u'/' + QString::fromUtf8(c.module))
        << c.nom;
    EXPECT_EQ(changement.CheminMiseAJour(), QString::fromUtf8(c.chemin)) << c.nom;
  }
  // Three configurations that offer no module: an empty one, one whose section prefix is in lower
  // case, although its file exists, and one whose file is absent with no update address.
  for (const QByteArray &configuration :
       {QByteArray(), QByteArray("[module_1]\nFichier=present.langues\n"),
        QByteArray("[Module_1]\nFichier=absent.langues\n")}) {
    Installation inst;
    inst.Module(QStringLiteral("present.langues"));
    inst.Lng(configuration);
    try {
      TChangementDeLangue changement(inst.Programme);
      FAIL() << configuration.toStdString();
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Module de ressource introuvable"));
    }
  }
}

TEST_F(LanguesTest, VersionDuModule) {
  const QString programme = VersionProgramme().EnChaine();
  struct Cas {
    const char *nom;
    QString version;
    QStringList arguments;
    bool charge;
  } cas[] = {
      {"1.0.0.0 toujours accepté", QStringLiteral("1.0.0.0"), {"p"}, true},
      {"version du programme", programme, {"p"}, true},
      {"autre version", QStringLiteral("9.8.7.6"), {"p"}, false},
      {"autre version sans contrôle",
       QStringLiteral("9.8.7.6"),
       {"p", "-MettreAJourDll", "faux"},
       true},
  };
  for (const Cas &c : cas) {
    Installation inst;
    inst.Module(QStringLiteral("m.langues"), c.version);
    inst.Lng("[Module_1]\nFichier=m.langues\nLangues=1036,1033\n");
    TLigneDeCommande::DefinirArguments(c.arguments);
    // The attached module is shared by the process. Without this reset, a refused load could find
    // the module of the row before and the null check below would fail.
    AttacherInstanceRessources(nullptr);
    QStringList traces;
    TCustomTraceur traceur;
    traceur.OnTraceChange = [&](TCustomTraceur *, const QString &ligne) {
      traces << ligne.trimmed();
    };
    TChangementDeLangue changement(inst.Programme);
    EXPECT_EQ(changement.ChargerModuleDeRessources(&traceur), c.charge) << c.nom;
    const TypeHandleModule attache = InstanceRessourcesDuModule(NomFichierProgramme());
    if (c.charge) {
      ASSERT_NE(attache, nullptr) << c.nom;
      EXPECT_EQ(attache->NomFichier, changement.NomFichierDll());
      // The whole list is compared: an accepted load writes this one line, and a refused one just
      // the line about the version.
      EXPECT_EQ(traces, QStringList{QStringLiteral("Chargement de ") + changement.NomFichierDll()});
    } else {
      EXPECT_EQ(attache, nullptr) << c.nom;
      EXPECT_EQ(
          traces,
          QStringList{
              QStringLiteral(
                  "La dll de ressources n'est pas dans la bonne version (9.8.7.6 au lieu de ") +
              programme + QStringLiteral(").")});
    }
  }
  AttacherInstanceRessources(nullptr);
  // A file that is not a module: the version cannot be read and the call fails.
  Installation inst;
  EcrireFichier(inst.Dossier + QStringLiteral("/m.langues"), "MZ\x90");
  inst.Lng("[Module_1]\nFichier=m.langues\n");
  // The constructor is content that the file exists; its contents are read when the module is
  // loaded, so the exception comes from the next call.
  TChangementDeLangue changement(inst.Programme);
  EXPECT_THROW(changement.ChargerModuleDeRessources(nullptr), Exception);
}

// The start-up object names its languages only when they are first asked for: the names are those
// of DefinirLangues, whichever thread asks first, and a wrong identifier still stops the start.
TEST_F(LanguesTest, LesNomsDesLanguesViennentALaPremiereDemande) {
  Installation inst;
  inst.Module(QStringLiteral("m.langues"));
  inst.Lng("[Module_1]\nFichier=m.langues\nLangues=1036,1033,3084\nLangueParDefaut=1033\n");
  TLigneDeCommande::DefinirArguments({QStringLiteral("p")});
  const TChangementDeLangue changement(inst.Programme);
  const TypeDefinitionsLangues attendu = DefinirLangues(QStringLiteral("1036,1033,3084"), 1033);
  // Sized before the threads start: each writes its own element through a reference, and a vector
  // that grew would leave those references dangling.
  std::vector<TypeDefinitionsLangues> vues(4);
  {
    std::vector<std::thread> fils;
    for (TypeDefinitionsLangues &v : vues)
      fils.emplace_back([&changement, &v] { v = changement.DefinitionsLangues(); });
    // Joined before vues is read, and before the vector of threads is destroyed, which would end
    // the process with a thread still joinable.
    for (std::thread &f : fils) f.join();
  }
  for (const TypeDefinitionsLangues &v : vues) {
    ASSERT_EQ(v.size(), attendu.size());
    for (size_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(v[i].IdLangue, attendu[i].IdLangue);
      EXPECT_EQ(v[i].Actif, attendu[i].Actif);
      EXPECT_FALSE(v[i].Description.isEmpty());
      EXPECT_EQ(v[i].Description, attendu[i].Description);
    }
  }
  Installation fausse;
  fausse.Module(QStringLiteral("m.langues"));
  fausse.Lng("[Module_1]\nFichier=m.langues\nLangues=1036,fr\n");
  EXPECT_THROW(TChangementDeLangue{fausse.Programme}, EConvertError);
}

TEST_F(LanguesTest, MiseAJourAvantLeControle) {
  // The transfer itself belongs to the HTTP layer; here it writes the file it is asked for.
  QStringList appels;
  // The function stays installed for the whole process and holds references to this test's locals,
  // so it has to be removed before they go out of scope.
  SetMiseAJourModuleDeRessources(
      [&](const QString &fichier, const QString &base, TCustomTraceur *) {
        appels << fichier << base;
        EcrireFichier(fichier, ModuleDeVersion(QStringLiteral("7.7.7.7")));
        return true;
      });
  Installation inst;
  // The module file does not exist yet. The update address lets the constructor accept that, and
  // the installed function creates the file during the load.
  inst.Lng(
      "[Configuration]\nCheminMiseAJour=http://127.0.0.1:1/l/\n[Module_1]\nFichier=m.langues\n");
  TChangementDeLangue changement(inst.Programme);
  // With an update address the version is not compared with the program's.
  EXPECT_TRUE(changement.ChargerModuleDeRessources(nullptr));
  SetMiseAJourModuleDeRessources(nullptr);
  EXPECT_EQ(appels, (QStringList{inst.Dossier + QStringLiteral("/m.langues"),
                                 QStringLiteral("http://127.0.0.1:1/l/")}));
  ASSERT_NE(InstanceRessourcesDuModule(NomFichierProgramme()), nullptr);
  EXPECT_EQ(InstanceRessourcesDuModule(NomFichierProgramme())->Version, (TypeVersion{7, 7, 7, 7}));
  AttacherInstanceRessources(nullptr);
}

}  // namespace
