// The whole road of a translated text in a real program: the program next to its "<program>.lng"
// and language module, the start-up language from the switch, the registry or the configuration,
// the dictionary created by the first load on the main thread, and the start check.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>

#include "core/traduction/ChangementDeLangue.h"
#include "tests/core/traduction/TraductionTestCommun.h"
#include "tests/support/TestEnv.h"

namespace {

// Checks translation from outside, by running a copy of a demo program as a child process and
// reading the "name:text" lines it prints. Programme prepares a directory holding the executable,
// its settings and a module file, and Executer starts the copy with a given command line and LANG
// and returns the output as a map. One test compares the ways of choosing the language and which
// of them wins; the other breaks the installation and looks at both the text and the start check.
// A new process per run means that no dictionary survives from one run to the next.
const QByteArray Module =
    "VELMO-MODULE-LANGUES\n"
    "Version=1.0.0.0\n"
    "[CHAINES 1036]\n"
    "<chaine numero=\"1\" cle=\"ProgrammeTraduit_RS_Bonjour\">Bonjour</chaine>\n"
    "<chaine numero=\"2\" cle=\"ProgrammeTraduit_RS_FichierIntrouvable_S\">Le fichier %s est "
    "introuvable.</chaine>\n"
    "[CHAINES 1033]\n"
    "<chaine numero=\"1\" cle=\"ProgrammeTraduit_RS_Bonjour\">Hello</chaine>\n"
    "<chaine numero=\"2\" cle=\"ProgrammeTraduit_RS_FichierIntrouvable_S\">The file %s cannot be "
    "found.</chaine>\n";

// Executable is built from Dossier by its initializer, so the two must stay declared in this
// order. The canonical path has its symbolic links resolved, and the same path later names the
// program in the registry.
struct Programme {
  QString Dossier = QDir(testenv::NouveauDossier()).canonicalPath();
  QString Executable = Dossier + QStringLiteral("/velmo-demo");

  Programme(const QByteArray &AModule, const QByteArray &ALng) {
    // QFile::copy carries the permissions over, so the copy can be executed. It does not overwrite
    // an existing file, hence a new directory per Programme.
    EXPECT_TRUE(QFile::copy(QStringLiteral(VELMO_PROGRAMME_TRADUIT), Executable));
    Ecrire(QStringLiteral("velmo-demo.lng"), ALng);
    // An empty module means no module file at all. The .lng is written even when empty, so a case
    // without settings has to delete it afterwards.
    if (!AModule.isEmpty()) Ecrire(QStringLiteral("demo.langues"), AModule);
  }
  void Ecrire(const QString &ANom, const QByteArray &AOctets) {
    QFile f(Dossier + u'/' + ANom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AOctets);
  }
  // "name:text" lines of the program's output.
  QMap<QString, QString> Executer(const QStringList &AArguments,
                                  const QString &ALang = QStringLiteral("C")) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables take precedence over LANG, so a value inherited from the machine running the
    // tests would hide ALang.
    for (const char *v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("LANG"), ALang);
    p.setProcessEnvironment(env);
    p.start(Executable, AArguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QMap<QString, QString> r;
    // The text is whatever follows the first colon, later colons included: "controle:Installation
    // incorrecte : impossible..." gives the name "controle" and the whole message. If a name came
    // twice, the last line would win.
    for (const QString &ligne :
         QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
      r.insert(ligne.section(u':', 0, 0), ligne.section(u':', 1));
    return r;
  }
};

// Fichier has to match the module name that Programme writes, or the program would find no
// translations.
const QByteArray Lng =
    "[Configuration]\n[Module_Demo]\nFichier=demo.langues\nLangues=1036,1033\nLangueParDefaut="
    "1036\n";

// With -Locale 1033 the texts are English although LANG is neutral. Without a switch,
// LangueParDefaut wins over an English LANG. French is evaluated as 1036, then 12, its primary
// language (1036 is 0x40C, and the low ten bits are 0x0C), then 1033.
TEST(ProgrammeTraduit, LangueChoisieAuDemarrage) {
  Programme prog(Module, Lng);
  struct Cas {
    const char *nom;
    QStringList arguments;
    const char *lang;
    const char *texte, *format, *evaluees;
  } cas[] = {
      {"commutateur anglais",
       {"-Locale", "1033"},
       "C",
       "Hello",
       "The file a.txt cannot be found.",
       "1033"},
      {"langue par défaut",
       {},
       "en_US.UTF-8",
       "Bonjour",
       "Le fichier a.txt est introuvable.",
       "1036,12,1033"},
      {"commutateur français",
       {"/Locale", "1036"},
       "en_US.UTF-8",
       "Bonjour",
       "Le fichier a.txt est introuvable.",
       "1036,12,1033"},
  };
  for (const Cas &c : cas) {
    const QMap<QString, QString> sortie = prog.Executer(c.arguments, QString::fromLatin1(c.lang));
    EXPECT_EQ(sortie.value("texte"), QString::fromUtf8(c.texte)) << c.nom;
    EXPECT_EQ(sortie.value("format"), QString::fromUtf8(c.format)) << c.nom;
    EXPECT_EQ(sortie.value("evaluees"), QString::fromUtf8(c.evaluees)) << c.nom;
    // A text of the program that the module does not translate keeps its French text.
    EXPECT_EQ(sortie.value("absente"), QStringLiteral("Texte sans traduction")) << c.nom;
    // A worker thread that loads a text before the dictionary exists gets the built-in text.
    EXPECT_EQ(sortie.value("thread-avant"), QStringLiteral("Bonjour")) << c.nom;
    // Once the main thread has created the dictionary, a worker gets the translated text too:
    // "Hello" in the English case, where thread-avant still said "Bonjour".
    EXPECT_EQ(sortie.value("thread-apres"), sortie.value("texte")) << c.nom;
    EXPECT_EQ(sortie.value("controle"), QStringLiteral("ok")) << c.nom;
  }
  // The language chosen for the program in the registry, unless the switch says otherwise.
  EcrireLangueDansRegistre(false, prog.Executable, 1033);
  // The registry value 1033 wins over the default 1036 of the .lng. It is written after the loop
  // because the default-language case above expects French.
  EXPECT_EQ(prog.Executer({}).value("texte"), QStringLiteral("Hello"));
  EXPECT_EQ(prog.Executer({"-Locale", "1036"}).value("texte"), QStringLiteral("Bonjour"));
}

// All cases but the last keep the built-in French text despite -Locale 1033, since no usable
// module is found. The missing module is reported with -fenetre and passes as "ok" without it.
TEST(ProgrammeTraduit, InstallationIncorrecte) {
  const QString message =
      QStringLiteral("Installation incorrecte : impossible de charger le module de ressources.");
  QByteArray autreVersion = Module;
  autreVersion.replace("Version=1.0.0.0", "Version=9.8.7.6");
  // A null controle stands for the installation message, which is too long to repeat in the table.
  struct Cas {
    const char *nom;
    QByteArray module, lng;
    QStringList arguments;
    const char *texte, *controle;
  } cas[] = {
      {"module absent, fenêtré", {}, Lng, {"-fenetre", "-Locale", "1033"}, "Bonjour", nullptr},
      {"module absent, sans fenêtre", {}, Lng, {"-Locale", "1033"}, "Bonjour", "ok"},
      {"sans configuration", Module, {}, {"-fenetre", "-Locale", "1033"}, "Bonjour", nullptr},
      {"module d'une autre version",
       autreVersion,
       Lng,
       {"-fenetre", "-Locale", "1033"},
       "Bonjour",
       nullptr},
      {"version non contrôlée",
       autreVersion,
       Lng,
       {"-fenetre", "-Locale", "1033", "-MettreAJourDll", "faux"},
       "Hello",
       "ok"},
  };
  for (const Cas &c : cas) {
    Programme prog(c.module, c.lng);
    if (c.lng.isEmpty()) QFile::remove(prog.Dossier + QStringLiteral("/velmo-demo.lng"));
    const QMap<QString, QString> sortie = prog.Executer(c.arguments);
    EXPECT_EQ(sortie.value("texte"), QString::fromUtf8(c.texte)) << c.nom;
    EXPECT_EQ(sortie.value("controle"), c.controle ? QString::fromUtf8(c.controle) : message)
        << c.nom;
  }
}

}  // namespace
