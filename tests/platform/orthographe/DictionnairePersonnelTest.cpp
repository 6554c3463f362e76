/*
 * Follows a personal word list from bytes to memory and back. Parsing splits the bytes into a
 * header and trimmed words, or throws for the whole input; forming does the reverse, and the load
 * and save functions do the same on a file whose path is built from a folder and a language tag.
 * The first two tests work on bytes alone, the last two on disk.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/base/Exceptions.h"
#include "platform/orthographe/DictionnairePersonnel.h"
#include "platform/orthographe/Erreurs.h"
#include "tests/support/TestEnv.h"

namespace {
// Puts the byte-order mark first, then two bytes for each UTF-16 unit: "é" (U+00E9) gives 00 E9 in
// big-endian order and E9 00 in little-endian.
QByteArray Utf16(const QString &texte, bool grosBoutiste) {
  QByteArray octets = grosBoutiste ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
  for (QChar c : texte) {
    const char fort = char(c.unicode() >> 8), faible = char(c.unicode() & 0xFF);
    octets.append(grosBoutiste ? fort : faible).append(grosBoutiste ? faible : fort);
  }
  return octets;
}
}  // namespace

TEST(DictionnairePersonnel, LeCodageEtLesFinsDeLigneSontLusLEnteteGardeAPart) {
  // One content mixes CR LF and LF endings, an empty line, a word with spaces around it and a last
  // line without an ending. All four encodings of it must give the same result.
  const QString contenu = QStringLiteral("#LID fr-FR\r\nOrlance\n\n  Zébulon \ncœur");
  const QByteArray formes[] = {contenu.toUtf8(), "\xEF\xBB\xBF" + contenu.toUtf8(),
                               Utf16(contenu, false), Utf16(contenu, true)};
  for (const QByteArray &octets : formes) {
    SCOPED_TRACE(octets.left(4).toHex().toStdString());
    const TDictionnairePersonnel d = LireDictionnairePersonnel(octets);
    EXPECT_EQ(d.Entete, "#LID fr-FR");
    EXPECT_EQ(d.Mots, QStringList({"Orlance", QStringLiteral("Zébulon"), QStringLiteral("cœur")}));
  }
  // The header counts only before the first word; after "mot" the same line is a word like the
  // others.
  const TDictionnairePersonnel sansEntete = LireDictionnairePersonnel("mot\n#LID fr-FR\n");
  EXPECT_TRUE(sansEntete.Entete.isEmpty());
  EXPECT_EQ(sansEntete.Mots, QStringList({"mot", "#LID fr-FR"}));
  // Written back, that word must stay a word, and a header after blank lines stays the header.
  EXPECT_EQ(LireDictionnairePersonnel(FormerDictionnairePersonnel({}, sansEntete.Mots)).Mots,
            sansEntete.Mots);
  EXPECT_EQ(LireDictionnairePersonnel("\n  #LID en-US \nword\n").Entete, "#LID en-US");
  // A stray byte-order mark is no word, nor part of one: written first, it would be read back
  // as the file's mark and the word lost.
  EXPECT_EQ(LireDictionnairePersonnel("\n\xEF\xBB\xBF\n\xEF\xBB\xBFmot\n").Mots,
            QStringList{"mot"});
}

TEST(DictionnairePersonnel, UnFichierEndommageEstRefuseEnEntier) {
  QByteArray millionEtUn;
  // The <= makes one line more than the maximum, at two bytes a line.
  for (int i = 0; i <= NombreMaxMotsDictionnaire; ++i) millionEtUn += "a\n";
  // Arrays holding a NUL give their length, since QByteArray would otherwise stop at the first
  // one. In the truncated case, 5 bytes leave "b" without its second byte; in the lone surrogate
  // case, unit D800 is followed by "b" and not by a low surrogate.
  struct Cas {
    const char *nom;
    QByteArray octets;
  } cas[] = {
      {"UTF-8 invalide", "bon\nmauvais\xC3\x28\n"},
      {"surrogate codé en UTF-8", "bon\n\xED\xA0\x80\n"},
      {"octet nul", QByteArray("bon\nma\0l\n", 9)},
      {"ligne trop longue", "bon\n" + QByteArray(LongueurMaxLigneDictionnaire + 1, 'a') + "\n"},
      {"UTF-16 tronqué", QByteArray("\xFF\xFE"
                                    "a\0b",
                                    5)},
      {"UTF-16 surrogate seul", QByteArray("\xFF\xFE"
                                           "a\0\x00\xD8"
                                           "b\0",
                                           8)},
      {"trop de mots", millionEtUn},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Several cases begin with a good word, "bon": the exception means that it is not handed back
    // as a partial list.
    EXPECT_THROW(LireDictionnairePersonnel(c.octets), EDictionnairePersonnel);
  }
  // The limits themselves are allowed.
  EXPECT_EQ(LireDictionnairePersonnel(QByteArray(LongueurMaxLigneDictionnaire, 'a')).Mots.size(),
            1);
  // Dropping the last "a\n" leaves exactly the maximum. The words are all equal, so this also
  // shows that duplicates are kept and counted.
  EXPECT_EQ(LireDictionnairePersonnel(millionEtUn.chopped(2)).Mots.size(),
            NombreMaxMotsDictionnaire);
}

TEST(DictionnairePersonnel, EnregistrerPuisRelireRedonneEnteteEtMots) {
  const QString chemin =
      CheminDictionnairePersonnel(testenv::NouveauDossier() + "/velmo/orthographe", "fr-FR");
  // Neither the file nor its folders exist yet: loading gives an empty list, and the save below
  // has to create the folders.
  EXPECT_TRUE(ChargerDictionnairePersonnel(chemin).Mots.isEmpty());
  EnregistrerDictionnairePersonnel(chemin, EnteteDictionnairePersonnel("fr-FR"),
                                   {"Orlance", QStringLiteral("Zébulon")});
  QFile f(chemin);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QStringLiteral("#LID fr-FR\nOrlance\nZébulon\n").toUtf8());
  const TDictionnairePersonnel d = ChargerDictionnairePersonnel(chemin);
  EXPECT_EQ(d.Entete, "#LID fr-FR");
  EXPECT_EQ(d.Mots, QStringList({"Orlance", QStringLiteral("Zébulon")}));
}

TEST(DictionnairePersonnel, UnDossierOuLOnNePeutEcrireLeveEtGardeLeFichierExistant) {
  const QString dossier = testenv::NouveauDossier();
  const QString chemin = CheminDictionnairePersonnel(dossier, "fr-FR");
  EnregistrerDictionnairePersonnel(chemin, QString(), {"ancien"});
  // A file where the folder should be: refused whatever the rights of the user running the test.
  const QString bloque = CheminDictionnairePersonnel(chemin, "en-US");
  EXPECT_THROW(EnregistrerDictionnairePersonnel(bloque, QString(), {"nouveau"}), EFCreateError);
  EXPECT_EQ(ChargerDictionnairePersonnel(chemin).Mots, QStringList({"ancien"}));
}
