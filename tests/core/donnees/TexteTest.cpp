/*
 * Checks the conversion of text between its plain, SGML and stored forms: character references,
 * markup escaping, line wrapping, line ends and encodings. The entity functions take their table
 * of names as a parameter, so a name known to one table may be refused with another. The file
 * tests compare raw bytes and byte counts, in which an encoding mark is included. The same reading
 * call is tried on memory, on files and on resources.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "core/donnees/EntitesSgml.h"
#include "core/donnees/FichierTexte.h"
#include "core/donnees/FragmentSgml.h"
#include "core/texte/Encodage.h"
#include "tests/support/Leve.h"
#include "tests/support/TestEnv.h"

namespace {

TEST(TexteSgml, DecodageDesEntites) {
  const TEntitesXml xml;
  // Decoding makes a single pass: "&#38;lt;" yields "&lt;", which is not decoded again. With the
  // flag set, only references to characters above 127 are replaced, so "&lt;" stays. Hexadecimal
  // may be introduced by x, X, $ or 0x: "&#$42;" is B and "&#0x43;" is C. 119070 lies beyond 65535
  // and becomes two UTF-16 units.
  struct Cas {
    QString texte;
    bool seulementAuDela127;
    QString attendu;
  } cas[] = {
      {QStringLiteral("&amp;lt;"), false, QStringLiteral("&lt;")},  // never a new reference
      {QStringLiteral("a&amp;amp;b&lt;&#233;"), false, QStringLiteral("a&amp;b<é")},
      {QStringLiteral("&#233;&lt;"), true, QStringLiteral("é&lt;")},
      {QStringLiteral("&#x20AC;&#X41;&#$42;&#0x43;&apos;"), false, QStringLiteral("€ABC'")},
      {QStringLiteral("&#38;lt;&#38;#38;"), false, QStringLiteral("&lt;&#38;")},
      {QStringLiteral("&#119070;"), false, QStringLiteral("𝄞")},
      {QStringLiteral("sans entité"), false, QStringLiteral("sans entité")},
  };
  for (const Cas &c : cas)
    EXPECT_EQ(DecoderEntitesSgml(c.texte, xml, c.seulementAuDela127), c.attendu)
        << c.texte.toStdString();

  EXPECT_EQ(testenv::MessageLeve([&] { DecoderEntitesSgml(QStringLiteral("a & b"), xml, false); }),
            QStringLiteral("Une entité n'est pas terminée dans la chaîne \"a & b\"."));
  EXPECT_EQ(
      testenv::MessageLeve([&] { DecoderEntitesSgml(QStringLiteral("&eacute;"), xml, false); }),
      QStringLiteral("L'entité 'eacute' est inconnue"));
  // 4294967296 is 2^32, which would wrap to 0 in 32 bits; it must be reported as unknown instead.
  EXPECT_EQ(testenv::MessageLeve(
                [&] { DecoderEntitesSgml(QStringLiteral("&#4294967296;"), xml, false); }),
            QStringLiteral("L'entité '#4294967296' est inconnue"));
  // The XML table accepts this same reference in the cases above; here the other table does not
  // know the name.
  EXPECT_EQ(testenv::MessageLeve(
                [&] { DecoderEntitesSgml(QStringLiteral("&apos;"), TEntitesSgml(), false); }),
            QStringLiteral("L'entité 'apos' est inconnue"));
}

TEST(TexteSgml, EncodageHorsEncodageEtEchappement) {
  const TEntitesXml xml;
  // Code page 28591 is ISO 8859-1, which has é but not €, so only the latter becomes a reference,
  // with its decimal code 8364.
  TEncoding *latin1 = TEncoding::GetEncoding(28591);
  EXPECT_EQ(EncoderCaracteresHorsEncodage(QStringLiteral("é€ et €"), latin1, xml),
            QStringLiteral("é&#8364; et &#8364;"));
  EXPECT_EQ(EncoderCaracteresHorsEncodage(QStringLiteral("a𝄞b"), latin1, xml),
            QStringLiteral("a&#119070;b"));
  EXPECT_EQ(EncoderCaracteresHorsEncodage(QStringLiteral("ok é"), latin1, xml),
            QStringLiteral("ok é"));
  TEncoding *ascii = TEncoding::ASCII();
  // "<" is left as it is: this function deals only with characters the encoding lacks, and
  // escaping markup is the job of EchapperSgml.
  EXPECT_EQ(EncoderCaracteresHorsEncodage(QStringLiteral("é<"), ascii, xml),
            QStringLiteral("&#233;<"));
  LibererEncodage(latin1);

  // Ampersands are escaped even where they already begin a reference, which is what makes the
  // operation reversible. The second argument decides whether double quotes are handled.
  EXPECT_EQ(EchapperSgml(QStringLiteral("<a href=\"x\">&amp;</a>"), true),
            QStringLiteral("&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;"));
  EXPECT_EQ(EchapperSgml(QStringLiteral("\""), false), QStringLiteral("\""));
  // Only one level is undone. Replacing "&amp;" before "&lt;" would turn "&amp;lt;" into "<".
  EXPECT_EQ(DesechapperSgml(QStringLiteral("&amp;lt;&quot;"), true), QStringLiteral("&lt;\""));
  EXPECT_EQ(DesechapperSgml(QStringLiteral("&quot;"), false), QStringLiteral("&quot;"));
}

TEST(TexteSgml, LignesEtCoupures) {
  // A line is cut after a space, which stays at its end and counts in the width. A word longer
  // than the width is cut inside: "abcdefgh" at 3 gives abc, def, gh. Existing breaks restart the
  // count, and a text that fits exactly gets no break.
  struct Cas {
    QString texte;
    int largeur;
    QString attendu;
  } cas[] = {
      {QStringLiteral("abc def ghi"), 5, QStringLiteral("abc |def |ghi")},
      {QStringLiteral("abcdefgh"), 3, QStringLiteral("abc|def|gh")},
      {QStringLiteral("abc"), 3, QStringLiteral("abc")},
      {QStringLiteral("ab cd|efg hij"), 4, QStringLiteral("ab |cd|efg |hij")},
      {QStringLiteral("a b|c"), 9, QStringLiteral("a b|c")},
  };
  for (const Cas &c : cas)
    EXPECT_EQ(CouperLignes(c.texte, QStringLiteral("|"), c.largeur), c.attendu)
        << c.texte.toStdString();
  // "\n\r" is two line ends, a "\n" followed by a lone "\r", hence the two breaks between d and e;
  // "\r\n" counts as one.
  EXPECT_EQ(
      NormaliserFinsDeLigne(QStringLiteral("a\rb\nc\r\nd\n\re"), TTextLineBreakStyle::tlbsCRLF),
      QStringLiteral("a\r\nb\r\nc\r\nd\r\n\r\ne"));
  EXPECT_EQ(NormaliserFinsDeLigne(QStringLiteral("a\r\nb\r")), QStringLiteral("a\nb\n"));
}

TEST(TexteFichiers, MarquesEtEncodages) {
  const QString fichier = testenv::NouveauDossier() + QStringLiteral("/texte.txt");
  {
    TFichierTexte f(fichier, TFichierTexte::TMode::Creation);
    // 24 characters plus the 3 bytes of the UTF-8 mark make 27. The second, shorter write replaces
    // everything and returns 3 + 3 = 6.
    EXPECT_EQ(f.EcrireContenu(QStringLiteral("ancien contenu plus long"), TEncoding::UTF8()), 27);
    EXPECT_EQ(f.EcrireContenu(QStringLiteral("abc"), TEncoding::UTF8()), 6);
  }
  QFile brut(fichier);
  ASSERT_TRUE(brut.open(QIODevice::ReadOnly));
  EXPECT_EQ(brut.readAll(), QByteArray("\xEF\xBB\xBF"
                                       "abc"));  // truncated, then mark and text
  brut.close();

  // Whatever the default, the mark decides; without a mark, the default does.
  struct Cas {
    QByteArray octets;
    int defaut;  // code page
    QString attendu;
  } cas[] = {
      {QByteArray("\xEF\xBB\xBF"
                  "abc"),
       1252, QStringLiteral("abc")},
      {QByteArray("\xFF\xFE"
                  "a\0\xE9\0",
                  6),
       65001, QStringLiteral("aé")},
      {QByteArray("\xFE\xFF\0a\x20\xAC", 6), 1252, QStringLiteral("a€")},
      {QByteArray("\xE9t\xE9"), 1252, QStringLiteral("été")},
      {QByteArray(), 1252, QString()},
  };
  for (const Cas &c : cas) {
    TEncoding *defaut = TEncoding::GetEncoding(c.defaut);
    TFluxMemoireTexte flux(c.octets);
    // Filled beforehand so that the row without bytes shows that reading replaces the string even
    // when there is nothing to read.
    QString lu = QStringLiteral("x");
    EXPECT_EQ(flux.LireContenu(lu, defaut), c.octets.size());
    EXPECT_EQ(lu, c.attendu);
    {
      TFichierTexte f(fichier, TFichierTexte::TMode::Creation);
      // The bytes are written through a second handle while f is already open, so f has to read
      // what the file holds at the time of the call. Closing first makes sure they have reached
      // the file.
      QFile ecrit(fichier);
      ASSERT_TRUE(ecrit.open(QIODevice::WriteOnly));
      ecrit.write(c.octets);
      ecrit.close();
      QString depuisFichier;
      EXPECT_EQ(f.LireContenu(depuisFichier, defaut), c.octets.size());
      EXPECT_EQ(depuisFichier, c.attendu);
    }
    LibererEncodage(defaut);
  }
  {
    // An empty text gets no encoding mark: 0 bytes are reported and the file is empty.
    TFichierTexte f(fichier, TFichierTexte::TMode::Ecriture);
    EXPECT_EQ(f.EcrireContenu(QString(), TEncoding::UTF8()), 0);
  }
  EXPECT_EQ(QFileInfo(fichier).size(), 0);
  EXPECT_THROW(TFichierTexte(fichier + QStringLiteral(".absent"), TFichierTexte::TMode::Lecture),
               EFOpenError);
}

TEST(TexteFichiers, Ressources) {
  QString contenu;
  TRessourceTexte r(QStringLiteral("donnees_test/texte_utf8.txt"));
  // The 13 characters take 15 bytes in UTF-8, as each é needs two, and the mark adds 3. The mark
  // also overrides the ANSI default.
  EXPECT_EQ(r.LireContenu(contenu, TEncoding::ANSI()), 18);
  EXPECT_EQ(contenu, QStringLiteral("ressource été"));
  EXPECT_THROW(TRessourceTexte(QStringLiteral("donnees_test/absente")), EResNotFound);
}

}  // namespace
