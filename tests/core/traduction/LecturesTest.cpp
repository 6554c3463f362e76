// The two file readers of the translation layer: the language configuration (INI) and the
// language module.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/traduction/FichierIni.h"
#include "core/traduction/ModuleDeRessources.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

namespace {

// Sections keep the spelling and the place of their first appearance: [module_z] at the end adds
// its key to Module_Z and makes no fourth section. The key above the first header belongs to no
// section, and the comment and the byte order mark leave no trace.
TEST(FichierIni, SectionsDansLOrdreDuFichierEtValeurs) {
  // CR LF and LF endings are mixed on purpose. Blanks around a key and its value are dropped, so
  // "Fichier = z.langues " reads as z.langues.
  const TFichierIni ini =
      TFichierIni::DepuisTexte(QStringLiteral("\xFEFF; commentaire\r\n"
                                              "cle=hors section\r\n"
                                              "[Module_Z]\r\n"
                                              "Fichier = z.langues \r\n"
                                              "[Configuration]\n"
                                              "CheminMiseAJour=https://exemple.test/a=b\n"
                                              "[Module_A]\n"
                                              "Langues=1036,1033\n"
                                              "Langues=9999\n"
                                              "ligne sans egal\n"
                                              "[module_z]\n"
                                              "LangueParDefaut=1036\n"));
  EXPECT_EQ(ini.Sections(), (QStringList{"Module_Z", "Configuration", "Module_A"}));
  struct Cas {
    const char *section, *cle, *attendu;
  } cas[] = {
      {"Module_Z", "Fichier", "z.langues"},
      {"MODULE_Z", "fichier", "z.langues"},     // names without regard to case
      {"Module_Z", "LangueParDefaut", "1036"},  // a section written twice is merged
      {"Configuration", "CheminMiseAJour", "https://exemple.test/a=b"},  // the first "=" splits
      {"Module_A", "Langues", "1036,1033"},  // the first occurrence wins
      {"Module_A", "ligne sans egal", "defaut"},
      {"Absente", "cle", "defaut"},
  };
  // A line without "=" defines no key, so asking for its text gives the caller's default, just
  // like a missing section.
  for (const Cas &c : cas)
    EXPECT_EQ(ini.ReadString(c.section, c.cle, QStringLiteral("defaut")),
              QString::fromUtf8(c.attendu))
        << c.section << "/" << c.cle;
}

TEST(FichierIni, FichierUtf8EtFichierAbsent) {
  const QString dossier = testenv::NouveauDossier();
  QFile f(dossier + QStringLiteral("/p.lng"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\xEF\xBB\xBF[Module_\xC3\xA9t\xC3\xA9]\nFichier=\xC3\xA9t\xC3\xA9.langues\n");
  // Closed so that the bytes are written before the reader opens the file by name; fileName()
  // stays usable afterwards.
  f.close();
  const TFichierIni ini(f.fileName());
  EXPECT_EQ(ini.Sections(), QStringList{QStringLiteral("Module_été")});
  EXPECT_EQ(ini.ReadString(QStringLiteral("Module_été"), QStringLiteral("Fichier")),
            QStringLiteral("été.langues"));
  // A missing file reads as a configuration without sections, not as an error.
  EXPECT_TRUE(TFichierIni(dossier + QStringLiteral("/absent.lng")).Sections().isEmpty());
}

// The header ends at the first language section: a Version line below it is not seen, which gives
// the same error 1813 as an unreadable version. A missing signature gives 193, and so does an
// empty file.
TEST(ModuleLangues, Analyse) {
  struct Cas {
    const char *nom;
    QByteArray octets;
    uint32_t erreur;
    const char *version;
    // Texts are kept as bytes with their own line ends, and a last line without one gets LF:
    // "deux" is stored as "deux\n". "[CHAINES x]" has no numeric language, so it stays part of the
    // text and opens no section.
    std::vector<std::pair<uint16_t, QByteArray>> chaines;
  } cas[] = {
      {"complet",
       "\xEF\xBB\xBFVELMO-MODULE-LANGUES\r\n; en-tete\r\nVersion=2.3.0.1\r\n[CHAINES "
       "1036]\r\n<chaine cle=\"A\">a</chaine>\r\n"
       "[CHAINES 1033]  \n<chaine cle=\"A\">\n[CHAINES x]\n</chaine>\n",
       0,
       "2.3.0.1",
       {{1036, "<chaine cle=\"A\">a</chaine>\r\n"},
        {1033, "<chaine cle=\"A\">\n[CHAINES x]\n</chaine>\n"}}},
      // A language written twice continues its text; texts keep the order of the file.
      {"langue en deux fois",
       "VELMO-MODULE-LANGUES\nVersion=1.0.0.0\n[CHAINES 1033]\nun\n[CHAINES 12]\n[CHAINES "
       "1033]\ndeux",
       0,
       "1.0.0.0",
       {{1033, "un\ndeux\n"}, {12, ""}}},
      {"sans signature", "Version=1.0.0.0\n[CHAINES 1036]\n", 193, "", {}},
      {"fichier vide", "", 193, "", {}},
      {"sans version", "VELMO-MODULE-LANGUES\n[CHAINES 1036]\nVersion=1.0.0.0\n", 1813, "", {}},
      {"version illisible", "VELMO-MODULE-LANGUES\nVersion=1.a\n", 1813, "", {}},
  };
  for (const Cas &c : cas) {
    TModuleLangues m;
    // 99 is none of the expected codes, so the check fails if Analyser leaves the variable
    // untouched, on success as well.
    uint32_t erreur = 99;
    EXPECT_EQ(TModuleLangues::Analyser(c.octets, m, erreur), c.erreur == 0) << c.nom;
    EXPECT_EQ(erreur, c.erreur) << c.nom;
    // After a failure only the result and the code are compared; the contents of the module are
    // not looked at.
    if (c.erreur != 0) continue;
    EXPECT_EQ(m.Version.EnChaine(), QString::fromLatin1(c.version)) << c.nom;
    EXPECT_EQ(m.Chaines, c.chaines) << c.nom;
  }
}

TEST(ModuleLangues, ChargementEtVersionDUnFichier) {
  const QString dossier = testenv::NouveauDossier();
  const QString nom = dossier + QStringLiteral("/m.langues");
  // For a missing file, loading returns null while reading the version throws, so a caller has to
  // handle the two differently.
  EXPECT_EQ(ChargerModuleLangues(nom), nullptr);
  try {
    VersionModuleLangues(nom);
    FAIL() << "a missing module has no version";
  } catch (const Exception &e) {
    // The message is checked at both ends: the file name and line break at the start, the error
    // code in brackets at the end. The wording in between is left open.
    EXPECT_TRUE(e.Message().startsWith(
        QStringLiteral("Impossible de lire les informations de version du fichier ") + nom +
        QStringLiteral("\r\n")))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("(2)"))) << e.Message().toStdString();
  }
  QFile f(nom);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("VELMO-MODULE-LANGUES\nVersion=4.5.6.7\n[CHAINES 1033]\nx\n");
  f.close();
  const TypeHandleModule m = ChargerModuleLangues(nom);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->NomFichier, nom);
  EXPECT_EQ(m->Langues(), (std::vector<uint16_t>{1033}));
  // Takes the file name and not the loaded module, so the version can be read without keeping a
  // module.
  EXPECT_EQ(VersionModuleLangues(nom), (TypeVersion{4, 5, 6, 7}));
}

}  // namespace
