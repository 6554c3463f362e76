// The launcher's "Langues ..." through the program's commands, in a real program started again to
// see the choice: two copies of the program in folders of their own, each next to a language
// configuration offering French and English and a module translating the choice's texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>

#include "core/traduction/ChangementDeLangue.h"
#include "tests/support/TestEnv.h"

namespace choix_langue_lanceur_test {

using namespace Qt::StringLiterals;

const QByteArray Lng =
    "[Module_Principal]\nFichier=lanceur.langues\nLangues=1036,1033\nLangueParDefaut=1036\n";

const QByteArray Module =
    "VELMO-MODULE-LANGUES\n"
    "Version=1.0.0.0\n"
    "[CHAINES 1036]\n"
    "[CHAINES 1033]\n"
    "<chaine numero=\"1\" cle=\"ChoixLangue_RS_Titre\">Application language</chaine>\n"
    "<chaine numero=\"2\" cle=\"ChoixLangue_RS_Annuler\">&amp;Cancel</chaine>\n"
    "<chaine numero=\"3\" cle=\"ChoixLangue_RS_Valider\">&amp;Confirm</chaine>\n"
    "<chaine numero=\"4\" cle=\"ChoixLangue_RS_Explication_S\">Choose the language in which you "
    "want to run %s</chaine>\n"
    "<chaine numero=\"5\" cle=\"ChoixLangue_RS_PriseEnCompte_S\">The language \"%s\" applies from "
    "the next start of the application.</chaine>\n";

struct TCopie {
  QString Dossier = QDir(testenv::NouveauDossier(u"copie"_s)).canonicalPath();
  QString Executable = Dossier + u"/lanceur"_s;

  TCopie() {
    EXPECT_TRUE(QFile::copy(QStringLiteral(VELMO_CHOIX_LANGUE_LANCEUR), Executable));
    Ecrire(u"lanceur.lng"_s, Lng);
    Ecrire(u"lanceur.langues"_s, Module);
  }
  void Ecrire(const QString &ANom, const QByteArray &AOctets) {
    QFile f(Dossier + u'/' + ANom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AOctets);
  }
  // The program's "name:text" lines; "message" lines joined by a new line.
  QMap<QString, QString> Executer(const QString &ALangue = QString()) {
    QProcess p;
    p.start(Executable, ALangue.isEmpty() ? QStringList() : QStringList{ALangue});
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QMap<QString, QString> r;
    for (const QString &ligne :
         QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
      const QString nom = ligne.section(u':', 0, 0);
      const QString texte = ligne.section(u':', 1);
      r[nom] = r.contains(nom) ? r[nom] + u'\n' + texte : texte;
    }
    return r;
  }
  // The language recorded for this copy, 0 when none.
  uint16_t Enregistree() const {
    uint16_t l = 0;
    return LireLangueDuRegistre(false, Executable, l) ? l : 0;
  }
};

TEST(ChoixLangueLanceur, LeChoixDeChaqueCopieSAfficheASonDemarrageSuivant) {
  const TypeDefinitionsLangues definitions = DefinirLangues(u"1036,1033"_s, 0);
  ASSERT_EQ(definitions.size(), 2u);
  const QString francais = definitions[0].Description, anglais = definitions[1].Description;
  TCopie a, b;

  // The first start runs in the configuration's default; cancelling records nothing.
  QMap<QString, QString> s = a.Executer();
  EXPECT_EQ(s.value(u"erreur"_s), QString());
  EXPECT_EQ(s.value(u"titre"_s), u"Choix de la langue de l'application"_s);
  EXPECT_EQ(s.value(u"explication"_s),
            u"Choisissez la langue dans laquelle vous souhaitez exécuter Console hébergement "
            u"Orlance"_s);
  EXPECT_EQ(s.value(u"valider"_s), u"&Valider"_s);
  EXPECT_EQ(s.value(u"annuler"_s), u"&Annuler"_s);
  EXPECT_EQ(s.value(u"langues"_s), francais + u'|' + anglais);
  EXPECT_EQ(s.value(u"selection"_s), francais);
  EXPECT_FALSE(s.contains(u"message"_s));
  EXPECT_EQ(a.Enregistree(), 0);

  // Each copy keeps its own choice, said in the language running now.
  s = a.Executer(anglais);
  EXPECT_EQ(s.value(u"message"_s), u"La langue \""_s + anglais +
                                       u"\" sera prise en compte au prochain démarrage de "
                                       u"l'application."_s);
  EXPECT_FALSE(s.contains(u"boite-toolkit"_s)) << "the program's own box, as every other";
  EXPECT_EQ(a.Enregistree(), 1033);
  EXPECT_EQ(b.Enregistree(), 0);
  s = b.Executer(francais);
  EXPECT_EQ(s.value(u"selection"_s), francais);
  EXPECT_EQ(b.Enregistree(), 1036);
  EXPECT_EQ(a.Enregistree(), 1033);

  // The next start of each runs in its choice.
  s = a.Executer();
  EXPECT_EQ(s.value(u"erreur"_s), QString());
  EXPECT_EQ(s.value(u"titre"_s), u"Application language"_s);
  EXPECT_EQ(s.value(u"explication"_s),
            u"Choose the language in which you want to run Console hébergement Orlance"_s);
  EXPECT_EQ(s.value(u"valider"_s), u"&Confirm"_s);
  EXPECT_EQ(s.value(u"annuler"_s), u"&Cancel"_s);
  EXPECT_EQ(s.value(u"selection"_s), anglais);
  s = b.Executer();
  EXPECT_EQ(s.value(u"titre"_s), u"Choix de la langue de l'application"_s);
  EXPECT_EQ(s.value(u"selection"_s), francais);
  EXPECT_EQ(a.Enregistree(), 1033);
}

}  // namespace choix_langue_lanceur_test
