/*
 * Checks how installed dictionaries are found and how a checker built on one of them judges words
 * and running text. A TLangueOrthographe carries the tag and the two file paths from the listing
 * to the TCorrecteurOrthographe constructor. Tests that need exact content write a small .aff/.dic
 * pair into a fresh folder; the others use real dictionaries, so the machine must have French and
 * US English ones. Each test makes its own checkers before adding or removing words.
 */
#include <gtest/gtest.h>

#include <utility>

#include <QDir>
#include <QFile>

#include "platform/orthographe/Correcteur.h"
#include "platform/orthographe/Erreurs.h"
#include "platform/orthographe/Langues.h"
#include "tests/support/TestEnv.h"

namespace {
// An ASSERT here leaves only this helper: the calling test is marked as failed but runs on. The
// file is closed when f goes out of scope, so its bytes are written before a checker opens it.
void Ecrire(const QString &chemin, const QByteArray &octets) {
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(octets), octets.size());
}

// ADD_FAILURE is used because ASSERT cannot return from a function that gives back a value. The
// test then goes on with an empty language.
TLangueOrthographe LangueSysteme(const QString &tag) {
  for (const TLangueOrthographe &l : LanguesOrthographe())
    if (l.Tag == tag) return l;
  ADD_FAILURE() << "dictionnaire " << tag.toStdString() << " absent (hunspell-fr, hunspell-en-us)";
  return {};
}
}  // namespace

TEST(LanguesOrthographe, UneLangueParPaireAffDicTaggeeDapresLeNomDeFichier) {
  const QString dossier = testenv::NouveauDossier();
  Ecrire(dossier + "/fr_FR.aff", "SET UTF-8\n");
  Ecrire(dossier + "/fr_FR.dic", "1\nbonjour\n");
  Ecrire(dossier + "/de_DE.aff", "SET UTF-8\n");  // sans liste de mots
  Ecrire(dossier + "/it_IT.dic", "1\nciao\n");    // sans fichier d'affixes
  const auto langues = LanguesOrthographe(dossier);
  // Three base names are present but only fr_FR has both halves. Its underscore becomes a hyphen
  // in the tag.
  ASSERT_EQ(langues.size(), 1u);
  EXPECT_EQ(langues[0].Tag, "fr-FR");
  EXPECT_EQ(langues[0].CheminDic, dossier + "/fr_FR.dic");
  EXPECT_TRUE(LanguesOrthographe(dossier + "/absent").empty());
}

TEST(LanguesOrthographe, LesDictionnairesDuSystemeSontRecenses) {
  QStringList tags;
  for (const TLangueOrthographe &l : LanguesOrthographe()) tags << l.Tag;
  EXPECT_TRUE(tags.contains("fr-FR")) << tags.join(',').toStdString();
  EXPECT_TRUE(tags.contains("en-US")) << tags.join(',').toStdString();
}

TEST(CorrecteurOrthographe, MotRepeteASupprimerEtMotInconnuAvecSuggestionsEnPositionsUtf16) {
  TCorrecteurOrthographe correcteur(LangueSysteme("fr-FR"));
  // The emoji before the words takes two UTF-16 code units: positions must count them.
  const QString texte = QStringLiteral("😀 Je mange une pomme pomme verte et un kiwii");
  // The emoji fills units 0 and 1, so the second "pomme" starts at 22 and "kiwii" at 40. Counting
  // the emoji as one would give 21 and 39.
  const auto fautes = correcteur.Verifier(texte);
  ASSERT_EQ(fautes.size(), 2u);
  EXPECT_EQ(fautes[0].Start, texte.lastIndexOf("pomme"));
  EXPECT_EQ(fautes[0].Length, 5);
  EXPECT_EQ(fautes[0].Word, "pomme");
  EXPECT_EQ(fautes[0].CorrectiveAction, CORRECTIVE_ACTION_DELETE);
  EXPECT_EQ(fautes[1].Start, texte.indexOf("kiwii"));
  EXPECT_EQ(fautes[1].Length, 5);
  EXPECT_EQ(fautes[1].Word, "kiwii");
  EXPECT_EQ(fautes[1].CorrectiveAction, CORRECTIVE_ACTION_GET_SUGGESTIONS);
  EXPECT_TRUE(correcteur.Suggestions("kiwii").contains("kiwi"));
}

TEST(CorrecteurOrthographe, UnMotRepeteSeulementSepareParDesBlancs) {
  TCorrecteurOrthographe correcteur(LangueSysteme("fr-FR"));
  struct Cas {
    const char *texte;
    bool repetition;
  } cas[] = {
      {"une pomme pomme", true},
      {"une pomme  Pomme", true},
      {"une pomme, pomme", false},
      {"une pomme pommes", false},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.texte);
    const auto fautes = correcteur.Verifier(QString::fromUtf8(c.texte));
    EXPECT_EQ(fautes.size() == 1 && fautes[0].CorrectiveAction == CORRECTIVE_ACTION_DELETE,
              c.repetition);
    // For these cases the comparison above would also pass with two faults or one of another kind,
    // so the absence of faults is checked apart.
    if (!c.repetition) {
      EXPECT_TRUE(fautes.empty());
    }
  }
}

TEST(CorrecteurOrthographe, UnMotAjouteEstConnuEtLesNombresNeSontPasVerifies) {
  TCorrecteurOrthographe correcteur(LangueSysteme("fr-FR"));
  EXPECT_FALSE(correcteur.Correct("Orlance"));
  correcteur.AjouterMot("Orlance");
  EXPECT_TRUE(correcteur.Correct("Orlance"));
  correcteur.RetirerMot("Orlance");
  EXPECT_FALSE(correcteur.Correct("Orlance"));
  // Added again because the removal just above made it unknown; otherwise Verifier would report it
  // and hide what the test says about 12345.
  correcteur.AjouterMot("Orlance");
  EXPECT_TRUE(correcteur.Verifier("Orlance a 12345 pommes.").empty());
}

TEST(CorrecteurOrthographe, UnDictionnaireLatin1RecoitSesMotsDansSonCodage) {
  const QString dossier = testenv::NouveauDossier();
  // The literal is cut after \xE9 because a hex escape takes every hex digit that follows, and
  // "ea" would be read as part of it.
  Ecrire(dossier + "/xx_XX.aff",
         "SET ISO8859-1\nTRY \xE9"
         "ea\n");
  Ecrire(dossier + "/xx_XX.dic", "2\ncaf\xE9\nth\xE9\n");
  TCorrecteurOrthographe correcteur({"xx-XX", dossier + "/xx_XX.aff", dossier + "/xx_XX.dic"});
  EXPECT_TRUE(correcteur.Correct(QStringLiteral("café")));
  EXPECT_FALSE(correcteur.Correct(QStringLiteral("cafè")));
  // A character Latin-1 lacks makes an unknown word, not one hunspell sees as "caf?".
  EXPECT_FALSE(correcteur.Correct(QStringLiteral("cafŝ")));
  EXPECT_TRUE(correcteur.Suggestions(QStringLiteral("cafŝ")).isEmpty());
  EXPECT_TRUE(correcteur.Suggestions(QStringLiteral("cafe")).contains(QStringLiteral("café")));
  correcteur.AjouterMot(QStringLiteral("crème"));
  EXPECT_TRUE(correcteur.Correct(QStringLiteral("crème")));
}

// hunspell takes a word up to its first NUL: "bonjour" followed by a NUL and more is not
// "bonjour", in either encoding, and adding such a word adds nothing shorter.
TEST(CorrecteurOrthographe, UnMotCoupeParUnNulNEstPasLeMotQuiLePrecede) {
  const QString dossier = testenv::NouveauDossier();
  Ecrire(dossier + "/xx_XX.aff", "SET ISO8859-1\n");
  Ecrire(dossier + "/xx_XX.dic", "1\ncaf\xE9\n");
  TCorrecteurOrthographe francais(LangueSysteme("fr-FR"));
  TCorrecteurOrthographe latin1({"xx-XX", dossier + "/xx_XX.aff", dossier + "/xx_XX.dic"});
  // Pointers let the loop add words to the two checkers themselves.
  for (auto [correcteur, mot] : {std::pair{&francais, QStringLiteral("bonjour")},
                                 std::pair{&latin1, QStringLiteral("café")}}) {
    const QString coupe = mot + QChar(u'\0') + QStringLiteral("zz");
    // The bare word must be known first, or the refusal of the longer one would prove nothing.
    ASSERT_TRUE(correcteur->Correct(mot)) << mot.toStdString();
    EXPECT_FALSE(correcteur->Correct(coupe)) << mot.toStdString();
    EXPECT_TRUE(correcteur->Suggestions(coupe).isEmpty()) << mot.toStdString();
    const QString inconnu = QStringLiteral("Orlancz");
    // If the word were cut at its NUL, "Orlancz" alone would be added and the next check would
    // find it known.
    correcteur->AjouterMot(inconnu + QChar(u'\0') + mot);
    EXPECT_FALSE(correcteur->Correct(inconnu)) << mot.toStdString();
  }
}

TEST(CorrecteurOrthographe, UnDictionnaireIllisibleEstRefuse) {
  const QString dossier = testenv::NouveauDossier();
  // Neither file exists: the constructor throws, so no checker without a dictionary comes out of
  // it.
  EXPECT_THROW(TCorrecteurOrthographe({"xx-XX", dossier + "/xx.aff", dossier + "/xx.dic"}),
               EOrthographe);
}
