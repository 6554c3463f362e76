/*
 * Checks how the command line is read and how paths are built. The arguments are set through
 * static functions and stay in force until the next call, so each case sets its own before it
 * queries them. The path tests cover joining, forbidden characters, environment variables and the
 * split of a program folder into its parts, partly against real folders of the test root.
 */
#include <gtest/gtest.h>

#include "tests/core/texte/Impression.h"

#include <QDir>
#include <QFile>

#include "core/texte/LigneDeCommande.h"
#include "core/texte/QvPath.h"
#include "platform/base/Exceptions.h"
#include "tests/core/texte/Utf16Test.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace {

// The first element is the program's name, which ParamCount leaves out: "-a" and "x" make 2.
TEST(LigneDeCommande, CommutateursEtValeurs) {
  TLigneDeCommande::DefinirArguments({S(u"prog"), S(u"-a"), S(u"x"), S(u"--"), S(u"-b"), S(u"y")});
  EXPECT_EQ(TLigneDeCommande::ParamCount(), 2);
  EXPECT_EQ(TLigneDeCommande::ParamStr(2), S(u"x"));
  EXPECT_EQ(TLigneDeCommande::ParamStr(3), S(u""));  // "--" and beyond do not count
  EXPECT_EQ(TLigneDeCommande::ParamStr(-1), S(u""));
  // Filled beforehand to show that a switch that is not found leaves the caller's value alone, so
  // a default can be set before the call.
  QString v = S(u"inchangée");
  EXPECT_TRUE(TLigneDeCommande::ValeurParam(S(u"a"), v));
  EXPECT_EQ(v, S(u"x"));
  v = S(u"inchangée");
  EXPECT_FALSE(TLigneDeCommande::ValeurParam(S(u"b"), v));
  EXPECT_EQ(v, S(u"inchangée"));
  EXPECT_FALSE(TLigneDeCommande::ParametrePresent(S(u"b")));

  // A switch last before "--" has an empty value: the argument after "--" is not it.
  TLigneDeCommande::DefinirArguments({S(u"prog"), S(u"x"), S(u"/Locale"), S(u"--"), S(u"fr")});
  v = S(u"?");
  EXPECT_TRUE(TLigneDeCommande::ValeurParam(S(u"Locale"), v));
  EXPECT_EQ(v, S(u""));

  // A switch takes exactly one "-" or "/", and its name must match in case. A value joined with
  // "=" is not recognised.
  struct {
    const char16_t *Argument;
    bool EstLocale;
  } formes[] = {{u"/Locale", true},   {u"-Locale", true}, {u"-locale", false},
                {u"--Locale", false}, {u"Locale", false}, {u"-Locale=fr", false}};
  for (const auto &f : formes) {
    TLigneDeCommande::DefinirArguments({S(u"prog"), S(f.Argument), S(u"fr_FR")});
    EXPECT_EQ(TLigneDeCommande::ParametrePresent(S(u"Locale")), f.EstLocale)
        << S(f.Argument).toStdString();
    EXPECT_EQ(TLigneDeCommande::IemeParametreEst(1, S(u"Locale")), f.EstLocale);
  }
  // This form receives bytes, and "É" takes two of them in UTF-8, so a decoding byte by byte would
  // fail.
  const char *argv[] = {"prog", "-instance", "Écran"};
  TLigneDeCommande::DefinirArguments(3, argv);
  EXPECT_TRUE(TLigneDeCommande::ValeurParam(S(u"instance"), v));
  EXPECT_EQ(v, S(u"Écran"));
}

// An absolute element discards what comes before it: "X", "/Y", "Z" gives "/Y/Z". Empty elements
// are skipped, and a slash already there is not doubled.
TEST(Chemins, Combine) {
  struct {
    QStringList Elements;
    const char16_t *Attendu;
  } cas[] = {
      {{S(u"/A"), S(u"B"), S(u""), S(u"D")}, u"/A/B/D"},
      {{S(u"X"), S(u"/Y"), S(u"Z")}, u"/Y/Z"},
      {{S(u"/A/"), S(u"B/"), S(u"C")}, u"/A/B/C"},
      {{S(u""), S(u"x")}, u"x"},
      {{S(u"a"), S(u"/")}, u"/"},
      {{}, u""},
  };
  for (const auto &c : cas)
    EXPECT_EQ(TPath::Combine(c.Elements), S(c.Attendu)) << c.Elements.join(u'+').toStdString();
  // The message must quote the offending element, not the joined path. The zero character is built
  // from a QChar, because a literal would end at it.
  for (const QString &interdit :
       {S(u"a|b"), S(u"\"x\""), S(u"<"), S(u"tab\there"), QString(QChar(0))}) {
    try {
      TPath::Combine({S(u"/ok"), interdit});
      ADD_FAILURE() << interdit.toStdString();
    } catch (const EArgumentException &e) {
      EXPECT_EQ(e.Message(), interdit + S(u" contient des caractères interdits."));
    }
  }
}

TEST(Chemins, MakeEtDossiers) {
  EXPECT_EQ(TPath::Make(S(u""), S(u"f")), S(u"f"));
  EXPECT_EQ(TPath::Make(S(u"/d"), S(u"/e/f")), S(u"/e/f"));
  EXPECT_EQ(TPath::Make(S(u"/d"), S(u"f")), S(u"/d/f"));
  EXPECT_EQ(TPath::Make(S(u"/d/"), S(u"f")), S(u"/d/f"));
  // With true the result is made absolute and ".." is resolved: "d/../f" comes down to "f" in the
  // current folder.
  EXPECT_EQ(TPath::Make(S(u"d"), S(u"../f"), true), QDir::currentPath() + S(u"/f"));

  const QString dossier = testenv::NouveauDossier();
  EXPECT_TRUE(TPath::Exists(dossier));
  EXPECT_FALSE(TPath::Exists(dossier + S(u"/absent")));
  // The temporary folder must lie under the test root, so that tests leave nothing elsewhere.
  EXPECT_TRUE(TPath::DossierTemporaire().startsWith(testenv::Racine()));
  EXPECT_TRUE(TPath::DossierTemporaire().endsWith(u'/'));

  // Named so that it lives to the end of the test; an unnamed object would be destroyed at once.
  // An unknown variable keeps its percent signs, and its closing one must not be taken for the
  // start of the next name.
  const testenv::TVariableEnvironnement variable("VELMO_TEST_VAR", "/val");
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(S(u"%VELMO_TEST_VAR%/x")), S(u"/val/x"));
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(S(u"%INCONNUE_XYZ%%VELMO_TEST_VAR%")),
            S(u"%INCONNUE_XYZ%/val"));
  EXPECT_EQ(TPath::SubstituerVariablesDEnvironnement(S(u"100%")), S(u"100%"));
}

// The folder is split only when it ends in bin, a configuration and a platform, with "bin" in
// either case. If one of the three is missing, the whole folder becomes Nom and the other two stay
// empty. Nom ends with a slash whether or not the input did.
TEST(Chemins, DossierDuProgramme) {
  struct {
    const char16_t *Dossier, *Nom, *Plateforme, *Configuration;
  } cas[] = {
      {u"/p/bin/Debug/win32", u"/p/bin/", u"win32", u"Debug"},
      {u"/p/BIN/Release/Win32/", u"/p/BIN/", u"Win32", u"Release"},
      {u"/p/outils/Debug/win32", u"/p/outils/Debug/win32/", u"", u""},
      {u"/p/bin/win32", u"/p/bin/win32/", u"", u""},
      {u"/p/bin", u"/p/bin/", u"", u""},
  };
  for (const auto &c : cas) {
    TypeNomEtPlateformeDossierBin d;
    d.InitDepuisDossier(S(c.Dossier));
    EXPECT_EQ(d.Nom, S(c.Nom)) << S(c.Dossier).toStdString();
    EXPECT_EQ(d.Plateforme, S(c.Plateforme));
    EXPECT_EQ(d.Configuration, S(c.Configuration));
  }
  // The running executable: this test program's own folder.
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  // The expected value comes from the link that Linux keeps to the running executable, so it holds
  // wherever the tests are built.
  EXPECT_EQ(TPath::DossierBin(), QFileInfo(exe).absolutePath() + u'/');
  EXPECT_EQ(TPath::DossierBin(false), TPath::DossierBin());
  EXPECT_EQ(TPath::DossierBinPlateforme(S(u"icu")), TPath::DossierBin() + S(u"icu/"));
}

}  // namespace
