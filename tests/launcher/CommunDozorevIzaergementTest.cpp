/*
 * Checks what the launcher knows about itself: the country read from its distribution file, the
 * console name of each product, and the information object that joins file, registry and program
 * path. The first test feeds byte contents straight to the file reader, the second needs no file,
 * and the third goes through the real file beside the executable. In the country checks a flag
 * goes with the result, because an unreadable file still yields a country, the default one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include "core/systeme/ImplInformationApplication.h"
#include "core/systeme/Type_PaysDistribution.h"
#include "launcher/application/CommunDozorevIzaergement.h"
#include "platform/registry/Registry.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

using namespace Qt::StringLiterals;

namespace {
// The byte order mark comes first in the result; the two UTF-16 cases rely on it to announce their
// encoding.
QByteArray CommunLanceurUtf16(const QString &ATexte, QStringConverter::Encoding AEncodage) {
  QStringEncoder encodeur(AEncodage, QStringEncoder::Flag::WriteBom);
  return encodeur.encode(ATexte);
}

// Replaces the whole content, so cases can share one path. The file is closed on return, before
// the caller reads it. A failed ASSERT leaves only this function: the calling test goes on.
void CommunLanceurEcrire(const QString &AFichier, const QByteArray &AOctets) {
  QFile f(AFichier);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(AOctets), AOctets.size());
}
}  // namespace

TEST(CommunDozorevIzaergement, LeFichierDistributionDonneLePaysOuLaFranceAvecLeDrapeau) {
  const QByteArray motCle = "PAYSDISTRIBUTION=SUISSE";
  // Fills the file up to the limit with blanks, which the reader ignores at the end, so only the
  // size can decide. With 4 Kio that is 23 bytes of text and 4073 spaces; one more space must be
  // refused.
  const QByteArray auPlafond =
      motCle + QByteArray(TailleMaxFichierDistribution - motCle.size(), ' ');
  struct Cas {
    const char *nom;
    QByteArray contenu;
    TypePaysDistribution pays;
    bool invalide;
  };
  const Cas cas[] = {
      {"exact", "PAYSDISTRIBUTION=ITALIE", ITALIE, false},
      {"minuscules, blanc devant, saut de ligne derrière", " paysdistribution=suisse\r\n", SUISSE,
       false},
      {"tabulations et caractères de contrôle", "\t\x01PAYSDISTRIBUTION=USA\x1f\n", USA, false},
      {"blancs autour du signe égal", "PAYSDISTRIBUTION = SUISSE", FRANCE, true},
      {"pays inconnu", "PAYSDISTRIBUTION=ESPAGNE", FRANCE, true},
      {"texte après le pays", "PAYSDISTRIBUTION=SUISSE\nX", FRANCE, true},
      {"nom du pays seul", "SUISSE", FRANCE, true},
      {"vide", "", FRANCE, true},
      {"marque UTF-8", "\xEF\xBB\xBFPAYSDISTRIBUTION=CANADA", CANADA, false},
      {"UTF-16 petit-boutiste marqué",
       CommunLanceurUtf16(u"PaysDistribution=Maroc"_s, QStringConverter::Utf16LE), MAROC, false},
      {"UTF-16 gros-boutiste marqué",
       CommunLanceurUtf16(u"PAYSDISTRIBUTION=PAYSBAS"_s, QStringConverter::Utf16BE), PAYSBAS,
       false},
      {"UTF-8 invalide", "PAYSDISTRIBUTION=SUISSE\xC3", FRANCE, true},
      {"Latin-1 non marqué", "PAYSDISTRIBUTION=SUISSE\xE9", FRANCE, true},
      {"i sans point dont la capitale est I",
       "PAYSDISTRIBUTION=\xC4\xB1TAL\xC4\xB1"
       "E",
       FRANCE, true},
      {"4 Kio exactement", auPlafond, SUISSE, false},
      {"un octet de trop", auPlafond + ' ', FRANCE, true},
  };
  const QString dossier = testenv::NouveauDossier(u"distrib"_s);
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    const QString fichier = dossier + u"/LanceurDozorevIzaergementQo.distrib"_s;
    CommunLanceurEcrire(fichier, c.contenu);
    // Starts from the opposite of the expected value, so the reader must write the flag on success
    // as well as on failure.
    bool invalide = !c.invalide;
    EXPECT_EQ(LirePaysDistributionFichier(fichier, FRANCE, invalide), c.pays);
    EXPECT_EQ(invalide, c.invalide);
  }
  bool invalide = false;
  SCOPED_TRACE("absent");
  // BELGIQUE instead of FRANCE shows that the fallback is the caller's argument and not a fixed
  // country.
  EXPECT_EQ(LirePaysDistributionFichier(dossier + u"/absent.distrib"_s, BELGIQUE, invalide),
            BELGIQUE);
  EXPECT_TRUE(invalide);
}

TEST(CommunDozorevIzaergement, LesNomsDeConsoleSuiventLeProduit) {
  struct Cas {
    TypeProduitVelmo produit;
    QString nom;
  };
  // The last row is a product without a console name: the result is an empty string, not another
  // product's name.
  const Cas cas[] = {
      {PQV_DOZOREVIZAQO, u"Console hébergement Orlance"_s},
      {PQV_PRODUIT10, u"Console hébergement Scrivane"_s},
      {PQV_PRODUIT12, u"Console hébergement Scrivane Primaire"_s},
      {PQV_PRODUIT16, u"Console hébergement Kalda"_s},
      {PQV_PRODUIT2, QString()},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(static_cast<int>(c.produit));
    const ComPtr<IInformationApplication> information =
        CreerInterface<IInformationApplication, TInformationApplicationLanceur>(c.produit, false,
                                                                                FRANCE);
    EXPECT_EQ(information->GetNomApplication(), c.nom);
    EXPECT_EQ(information->GetNomProduitEtAnnee(), c.nom);
  }
}

// The program's own distribution file sits beside the test executable; only this test writes it.
TEST(CommunDozorevIzaergement, LInformationDuLanceurLitLeFichierDuProgrammeEtLeRegistre) {
  const QFileInfo programme(CheminProgramme());
  const QString fichier = FichierDistribution();
  EXPECT_EQ(fichier,
            programme.absoluteDir().filePath(programme.completeBaseName() + u".distrib"_s));
  // Set before the registry is first opened in this test, so that the key goes to a new folder.
  const testenv::TVariableEnvironnement ruche("VELMO_REGISTRY_USER_DIR",
                                              testenv::NouveauDossier(u"registre"_s).toUtf8());
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(u"\\Software\\Velmo\\EnvironnementDeploiement"_s, true));
    // The value is named after the program's full path; its "staging" is what the environment
    // check further down expects to read back as 1.
    r.WriteString(CheminProgramme(), u"staging"_s);
  }
  struct Cas {
    const char *nom;
    const char *contenu;  // nullptr: no file
    bool lire;
    TypePaysDistribution pays;
    bool invalide;
  };
  // The last row has a good file that must not be opened: the country stays the default and the
  // flag stays false, since nothing was read. A missing file that was to be read does raise it.
  const Cas cas[] = {
      {"sans fichier", nullptr, true, FRANCE, true},
      {"Suisse", " paysdistribution=suisse\n", true, SUISSE, false},
      {"fichier non lu", "PAYSDISTRIBUTION=SUISSE", false, FRANCE, false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Clears the previous case's file, or one left by an interrupted run, without which the case
    // with no file would find one.
    QFile::remove(fichier);
    if (c.contenu) CommunLanceurEcrire(fichier, c.contenu);
    // The class pointer is kept because the invalid-file flag is asked of the class. The ComPtr
    // holds the object, so the pointer is good only within this turn of the loop.
    auto *objet = Creer<TInformationApplicationLanceur>(PQV_DOZOREVIZAQO, c.lire, FRANCE);
    const ComPtr<IInformationApplication> information(
        static_cast<IInformationApplication *>(objet));
    EXPECT_EQ(CodePaysDistribution(information->GetPaysDistribution()),
              CodePaysDistribution(c.pays));
    EXPECT_EQ(objet->GetFichierDistributionInvalide(), c.invalide);
    EXPECT_EQ(information->GetTypeProduit(), PQV_DOZOREVIZAQO);
    EXPECT_EQ(information->GetCodeProduit(), u"DOZOREVIZAQO"_s);
    EXPECT_EQ(information->GetGenreApplication(), GAI_Monoposte);
    EXPECT_EQ(NomPlateforme(information->GetPlateforme()), u"64bit"_s);
    EXPECT_FALSE(information->GetVersion().Numeros.empty());
    EXPECT_EQ(information->GetNomApplication(), u"Console hébergement Orlance"_s);
    EXPECT_EQ(information->GetEnvironnementDeploiement(), 1);
    EXPECT_TRUE(information->EnvironnementConfigurable());
  }
  // Leaves nothing beside the executable, where later launcher information objects would read it.
  QFile::remove(fichier);
}
