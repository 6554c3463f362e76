/*
 * Checks the XML helpers from the text formatter up to files on disk. Formatting is first tested
 * on plain strings; DocumentEnChaine and SauverDocument are then held to the same layout, so a
 * saved file must equal a UTF-8 byte order mark followed by the formatted text. Tests that save
 * write into a folder taken from testenv::NouveauDossier, and several list it afterwards to show
 * that only the target file remains. Errors are mostly compared by their exact French message,
 * caught through testenv::MessageLeve.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

#include <QDir>
#include <QFile>

#include "core/donnees/XMLUtils.h"
#include "tests/support/Leve.h"
#include "tests/support/TestEnv.h"

namespace {

// QDir::Files alone leaves out dot files, so Hidden is added: a temporary file left under a hidden
// name must show up in the list too.
QStringList Fichiers(const QString &dossier) {
  return QDir(dossier).entryList(QDir::Files | QDir::Hidden);
}

// Element children go on their own line with one tab per level, while an element holding text or
// CDATA stays on one line. The entries with '>' inside quotes, comments, instructions and CDATA
// check that the end of a markup is not taken from the first '>' met.
TEST(XMLUtils, FormaterXMLDisposition) {
  struct Cas {
    QString entree, attendu;
  } cas[] = {
      {QStringLiteral("<a><b>x</b><c/></a>"),
       QStringLiteral("<a>\r\n\t<b>x</b>\r\n\t<c/>\r\n</a>")},
      {QStringLiteral("<?xml version=\"1.0\"?><a><!--n--><b><c>1</c></b></a>"),
       QStringLiteral(
           "<?xml "
           "version=\"1.0\"?>\r\n<a>\r\n\t<!--n-->\r\n\t<b>\r\n\t\t<c>1</c>\r\n\t</b>\r\n</a>")},
      // Layout blanks go; the blanks of a value stay (trimming them lost data at every save).
      {QStringLiteral("<a>\r\n  <b>  x  </b>\n <c> </c>\r\n</a>"),
       QStringLiteral("<a>\r\n\t<b>  x  </b>\r\n\t<c> </c>\r\n</a>")},
      {QStringLiteral("<a><![CDATA[<b>]]></a>"), QStringLiteral("<a><![CDATA[<b>]]></a>")},
      // Each markup ends at its own mark, and what it holds is never laid out again.
      {QStringLiteral("<a><?pi x > </b> <c>?></a>"),
       QStringLiteral("<a>\r\n\t<?pi x > </b> <c>?>\r\n</a>")},
      {QStringLiteral("<a><!-- x -> </b> <c> --></a>"),
       QStringLiteral("<a>\r\n\t<!-- x -> </b> <c> -->\r\n</a>")},
      {QStringLiteral("<a><!--\n  <b>\n--><c/></a>"),
       QStringLiteral("<a>\r\n\t<!--\n  <b>\n-->\r\n\t<c/>\r\n</a>")},
      {QStringLiteral("<a><![CDATA[ ]> </b> ]]></a>"),
       QStringLiteral("<a><![CDATA[ ]> </b> ]]></a>")},
      {QStringLiteral("<a x='1>2' y=\"/>\"><b/></a>"),
       QStringLiteral("<a x='1>2' y=\"/>\">\r\n\t<b/>\r\n</a>")},
      {QStringLiteral("<a-><b-/></a->"), QStringLiteral("<a->\r\n\t<b-/>\r\n</a->")},
      {QStringLiteral("<!DOCTYPE a [<!ELEMENT a ANY>]><a/>"),
       QStringLiteral("<!DOCTYPE a [<!ELEMENT a ANY>]>\r\n<a/>")},
  };
  for (const Cas &c : cas) {
    const QString f = TXMLUtils::FormaterXML(c.entree);
    EXPECT_EQ(f, c.attendu) << c.entree.toStdString();
    // Output is fed back as input: the line breaks and tabs added by the first pass must count as
    // layout and be replaced, not doubled, or a file would grow at each load and save.
    EXPECT_EQ(TXMLUtils::FormaterXML(f), f) << "formatting twice changes nothing";
  }
  // The text ends inside the tag <b, before any '>' was found.
  EXPECT_EQ(testenv::MessageLeve([] { TXMLUtils::FormaterXML(QStringLiteral("<a><b")); }),
            u"Balise non fermée");
  EXPECT_EQ(testenv::MessageLeve([] { TXMLUtils::FormaterXML(QStringLiteral("<a><!-- x")); }),
            u"Commentaire non fermé");
  // After </a> nothing is open any more, so </b> has no element to close.
  EXPECT_EQ(testenv::MessageLeve([] { TXMLUtils::FormaterXML(QStringLiteral("<a></a></b>")); }),
            u"Trop de balises fermantes");
  // The open CDATA section swallows the </a> after it, and reports the same message as an unclosed
  // tag; only comments have a message of their own.
  EXPECT_EQ(
      testenv::MessageLeve([] { TXMLUtils::FormaterXML(QStringLiteral("<a><![CDATA[x</a>")); }),
      u"Balise non fermée");
}

TEST(XMLUtils, FormaterXMLSurToutesLesTroncatures) {
  // Every cut either formats or raises one of the three errors; nothing else may happen.
  const QString complet =
      QStringLiteral("<?xml version=\"1.0\"?><a x='1'><!-- c --><b>t</b><![CDATA[<]]></a>");
  const QStringList erreurs{QStringLiteral("Balise non fermée"),
                            QStringLiteral("Commentaire non fermé"),
                            QStringLiteral("Trop de balises fermantes")};
  // The bound is inclusive: n = 0 gives an empty left part and n = size() an empty right part, so
  // the empty string and the whole text are tried as well.
  for (qsizetype n = 0; n <= complet.size(); ++n) {
    // The left part loses its end and may stop inside a markup; the right part loses its start and
    // may begin inside a tag, or close elements that were never opened.
    for (const QString &t : {complet.left(n), complet.mid(n)}) {
      try {
        TXMLUtils::FormaterXML(t);
      } catch (const Exception &e) {
        // Only Exception is caught here; an exception of another type leaves the test body and is
        // reported by GoogleTest as a failure.
        EXPECT_TRUE(erreurs.contains(e.Message()))
            << t.toStdString() << " : " << e.Message().toStdString();
      }
    }
  }
}

// The declaration must name the encoding really written. A different encoding is replaced, a
// missing one is inserted between version and standalone, the order XML requires, and a missing
// declaration is added whole. A lower-case utf-8 is already right and stays as it is.
TEST(XMLUtils, DeclarationToujoursUtf8) {
  struct Cas {
    // debut holds the whole expected text, not just its beginning, since it is compared for
    // equality.
    QString xml, debut;
  } cas[] = {
      {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>"),
       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r/>")},
      {QStringLiteral("<?xml version='1.0' standalone='yes'?><r/>"),
       QStringLiteral("<?xml version='1.0' encoding=\"UTF-8\" standalone='yes'?>\r\n<r/>")},
      {QStringLiteral("<r/>"),
       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r/>")},
      {QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>"),
       QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<r/>")},
      // Another instruction in first place is not the declaration, and keeps what it says.
      {QStringLiteral("<?xml-stylesheet href=\"s.xsl\" encoding=\"latin1\"?><r/>"),
       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?xml-stylesheet "
                      "href=\"s.xsl\" encoding=\"latin1\"?>\r\n<r/>")},
  };
  for (const Cas &c : cas)
    EXPECT_EQ(TXMLUtils::DocumentEnChaine(TDomDocument::ChargerXml(c.xml), true), c.debut)
        << c.xml.toStdString();
  EXPECT_EQ(TXMLUtils::DocumentEnChaine(
                TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("ROOT")), true),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT/>"));
}

TEST(XMLUtils, LecturesTypeesEtModifications) {
  TDomDocument d = TDomDocument::ChargerXml(QStringLiteral(
      "<r "
      "a=\"7\"><t><!--c-->v</t><vide/><n>42</n><g>9000000000</g><b1>TRUE</b1><b2>yes</b2><b3>1</b3>"
      "<cd><![CDATA[x]]></cd></r>"));
  const TDomNode r = d.DocumentElement();
  // The comment ahead of the text does not hide it: the value is "v", not the default.
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, QStringLiteral("t"), QStringLiteral("def")), u"v");
  // The default is returned for an empty element, for one whose only content is CDATA and for a
  // path that finds nothing, so callers cannot tell these cases apart.
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, QStringLiteral("vide"), QStringLiteral("def")), u"def");
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, QStringLiteral("cd"), QStringLiteral("def")), u"def");
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, QStringLiteral("absent"), QStringLiteral("def")), u"def");
  EXPECT_EQ(TXMLUtils::ValeurTexte(r, QStringLiteral("@a"), QString()), u"7");
  // A null node with an empty path gives the default instead of raising.
  EXPECT_EQ(TXMLUtils::ValeurTexte(TDomNode(), QString(), QStringLiteral("def")), u"def");
  // TRUE is accepted whatever its case, and 1 also counts as true. Text such as "yes" gives false
  // even when the default is true: the default serves only for an absent or empty node.
  struct CasBool {
    const char *xpath;
    bool defaut, attendu;
  } bools[] = {{"b1", false, true},
               {"b2", true, false},
               {"b3", false, true},
               {"absent", true, true},
               {"vide", true, true}};
  for (const CasBool &c : bools)
    EXPECT_EQ(TXMLUtils::ValeurBool(r, QString::fromUtf8(c.xpath), c.defaut), c.attendu) << c.xpath;
  EXPECT_EQ(TXMLUtils::ValeurInt(r, QStringLiteral("n"), -1), 42);
  // 9000000000 is above 2147483647, the largest 32-bit value, so the 32-bit read falls back to the
  // default instead of returning a truncated number; the 64-bit read below takes it.
  EXPECT_EQ(TXMLUtils::ValeurInt(r, QStringLiteral("g"), -1), -1);
  EXPECT_EQ(TXMLUtils::ValeurInt64(r, QStringLiteral("g"), -1), 9000000000LL);
  EXPECT_EQ(TXMLUtils::ValeurInt(r, QStringLiteral("b1"), -1), -1);
  EXPECT_EQ(TXMLUtils::ValeurAttribut(r, QStringLiteral("a")), u"7");
  EXPECT_EQ(TXMLUtils::ValeurAttribut(TDomNode(), QStringLiteral("a")), u"");

  const TDomNode t = r.SelectNode(QStringLiteral("t"));
  // Setting an empty text removes the text node but leaves the comment beside it.
  TXMLUtils::AffecterTexte(t, QString());
  EXPECT_EQ(t.Xml(), u"<t><!--c--></t>");
  TXMLUtils::AffecterTexte(t, QStringLiteral("w"));
  // The second write replaces the first: the result is "z", not "wz", and the comment still stands
  // before it.
  TXMLUtils::AffecterTexte(t, QStringLiteral("z"));
  EXPECT_EQ(t.Xml(), u"<t><!--c-->z</t>");
  // An empty value removes the attribute rather than leaving a="" behind.
  TXMLUtils::AffecterAttribut(r, QStringLiteral("a"), QString());
  // The value is given raw and read back raw; escaping belongs to the serialised form alone.
  TXMLUtils::AffecterAttribut(r, QStringLiteral("b"), QStringLiteral("<&>"));
  EXPECT_FALSE(r.HasAttribute(QStringLiteral("a")));
  EXPECT_EQ(r.GetAttribute(QStringLiteral("b")), u"<&>");
  // AjouterNoeudFils returns the new child, which is what lets the next calls add beneath it.
  const TDomNode e = TXMLUtils::AjouterNoeudFils(r, QStringLiteral("e"));
  TXMLUtils::AjouterNoeudBool(e, QStringLiteral("o"), false);
  TXMLUtils::AjouterNoeudInt64(e, QStringLiteral("i"), -9000000000LL);
  TXMLUtils::AjouterNoeudTexte(e, QStringLiteral("s"), QString());
  EXPECT_EQ(e.Xml(), u"<e><o>false</o><i>-9000000000</i><s/></e>");
  EXPECT_TRUE(NoeudXPathExiste(r, QStringLiteral("e/i")));
  TXMLUtils::SupprimerNoeud(SelectionnerNoeudXPath(r, QStringLiteral("e/i")));
  EXPECT_FALSE(NoeudXPathExiste(r, QStringLiteral("e/i")));

  EXPECT_TRUE(XsdBooleanVersBooleen(QStringLiteral("1")));
  EXPECT_FALSE(XsdBooleanVersBooleen(QStringLiteral("false")));
  // This conversion is strict, unlike ValeurBool above: the XML Schema boolean type knows only
  // true, false, 1 and 0, in lower case, so TRUE raises.
  EXPECT_EQ(testenv::MessageLeve([] { XsdBooleanVersBooleen(QStringLiteral("TRUE")); }),
            u"TRUE n'est pas une valeur correcte pour un type xsd:boolean.");
}

TEST(XMLUtils, SauvegardeEtRelecture) {
  const QString dossier = testenv::NouveauDossier();
  const QString fichier = dossier + QStringLiteral("/config.xcfg");
  TDomDocument d = TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("ROOT"));
  TXMLUtils::AjouterNoeudTexte(d.DocumentElement(), QStringLiteral("Nom"),
                               QStringLiteral(" Élise "));
  TXMLUtils::SauverDocument(d, fichier);
  QFile f(fichier);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The exact bytes are compared: byte order mark, CRLF line ends, tabs, and É as the two bytes C3
  // 89. The blanks around the name belong to the value and must survive.
  EXPECT_EQ(f.readAll(),
            QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" "
                       "encoding=\"UTF-8\"?>\r\n<ROOT>\r\n\t<Nom> \xC3\x89lise </Nom>\r\n</ROOT>"));
  f.close();
  EXPECT_EQ(TXMLUtils::ValeurTexte(TDomDocument::ChargerFichier(fichier).DocumentElement(),
                                   QStringLiteral("Nom")),
            u" Élise ");
  EXPECT_EQ(QDir(dossier).entryList(QDir::Files), QStringList{QStringLiteral("config.xcfg")});
}

TEST(XMLUtils, LaSauvegardeParMorceauxEgaleLeTexteFormate) {
  // Large enough for the text to reach the formatter in many pieces, cut anywhere.
  TDomDocument d = TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("Base"));
  const TDomNode racine = d.DocumentElement();
  // The periods 7, 11 and 13 share no factor, so records carry these extras alone and in every
  // mix: record 0 has all three, record 77 the CDATA and the comment, and all three meet again at
  // 1001.
  for (int i = 0; i < 6000; ++i) {
    TDomNode e = TXMLUtils::AjouterNoeudFils(racine, QStringLiteral("Enregistrement"));
    TXMLUtils::AffecterAttribut(e, QStringLiteral("id"), QString::number(i));
    // Leading blanks, a two-byte letter and escaped characters give a cut between pieces many
    // places where it could do harm.
    TXMLUtils::AjouterNoeudTexte(e, QStringLiteral("Valeur"), QStringLiteral("  é %1 <&> ").arg(i));
    // The "]]" not followed by '>' looks like the end of the section without being it, which
    // matters most when a piece stops just there.
    if (i % 7 == 0) e.AppendChild(d.CreateCDataSection(QStringLiteral("<x>]] %1").arg(i)));
    if (i % 11 == 0) e.AppendChild(d.CreateComment(QStringLiteral(" c-%1 ").arg(i)));
    if (i % 13 == 0)
      TXMLUtils::AjouterNoeudFils(TXMLUtils::AjouterNoeudFils(e, QStringLiteral("a")),
                                  QStringLiteral("b"));
  }
  const QString fichier = testenv::NouveauDossier() + QStringLiteral("/gros.xml");
  TXMLUtils::SauverDocument(d, fichier);
  QFile f(fichier);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray ecrit = f.readAll();
  // Guards the test itself: a short output might reach the formatter in a single piece and prove
  // nothing. It asks for more than 100 bytes per record on average.
  ASSERT_GT(ecrit.size(), 600000);
  // Compared with == inside EXPECT_TRUE, so that a mismatch does not print both texts in full.
  EXPECT_TRUE(ecrit == "\xEF\xBB\xBF" + TXMLUtils::DocumentEnChaine(d, true).toUtf8());
}

TEST(XMLUtils, UneSauvegardeRateeLaisseLAncienFichier) {
  const QString dossier = testenv::NouveauDossier();
  const QString fichier = dossier + QStringLiteral("/config.xcfg");
  TDomDocument petit = TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("ancien"));
  TXMLUtils::SauverDocument(petit, fichier);
  QFile avant(fichier);
  ASSERT_TRUE(avant.open(QIODevice::ReadOnly));
  const QByteArray ancien = avant.readAll();
  avant.close();

  TDomDocument gros = TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("nouveau"));
  // Each node takes at least 18 bytes once laid out, so the document exceeds 36000 bytes, far
  // beyond the 4096 allowed below.
  for (int i = 0; i < 2000; ++i)
    TXMLUtils::AjouterNoeudTexte(gros.DocumentElement(), QStringLiteral("n"),
                                 QStringLiteral("valeur %1").arg(i));
  // A file-size limit makes the write fail part way, root or not.
  struct rlimit ancienneLimite;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &ancienneLimite), 0);
  struct rlimit limite = ancienneLimite;
  // Only the soft limit is lowered. The hard limit stays, which lets an unprivileged process raise
  // the soft one again afterwards.
  limite.rlim_cur = 4096;
  // By default SIGXFSZ kills the process. Once ignored, the write past the limit returns an error
  // instead, which must surface as EWriteError.
  auto ancienSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
  EXPECT_THROW(TXMLUtils::SauverDocument(gros, fichier), EWriteError);
  // Both settings apply to the whole process, so they are put back before anything else is
  // checked. The limit goes first: with the signal restored first, a write in between could still
  // kill the process.
  setrlimit(RLIMIT_FSIZE, &ancienneLimite);
  std::signal(SIGXFSZ, ancienSignal);

  QFile apres(fichier);
  ASSERT_TRUE(apres.open(QIODevice::ReadOnly));
  // The old content must be intact byte for byte, which rules out truncating or overwriting the
  // target before the new text is completely written.
  EXPECT_EQ(apres.readAll(), ancien);
  EXPECT_EQ(QDir(dossier).entryList(QDir::Files), QStringList{QStringLiteral("config.xcfg")});
}

TEST(XMLUtils, SelectionVideParXPathDonneLeDefaut) {
  // Steps that select nothing gave libxml2's empty answer, taken for "not a node-set".
  const TDomNode r = TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("ROOT")).DocumentElement();
  // The root has no child, so Options itself is missing and the attribute step starts from
  // nothing.
  EXPECT_EQ(TXMLUtils::ValeurInt(r, QStringLiteral("Options/@Largeur"), 7), 7);
  for (const char *xpath : {"Options/@Largeur", "Options/text()", "Options/node()", "@absent",
                            "text()", "node()", "comment()", "processing-instruction()", "//@x"}) {
    SCOPED_TRACE(xpath);
    EXPECT_EQ(TXMLUtils::ValeurTexte(r, QString::fromUtf8(xpath), QStringLiteral("d")), u"d");
    EXPECT_FALSE(NoeudXPathExiste(r, QString::fromUtf8(xpath)));
    EXPECT_TRUE(r.SelectNodes(QString::fromUtf8(xpath)).empty());
  }
  // An expression that is no selection at all is still refused.
  EXPECT_TRUE(testenv::MessageLeve([&] {
                // count(*) evaluates to a number, not to nodes. Only the start of the message is
                // compared.
                r.SelectNodes(QStringLiteral("count(*)"));
              }).startsWith(u"Expression XPath incorrecte"));
}

TEST(XMLUtils, CommentairesEtInstructionsSauvesTelsQuels) {
  // A comment or an instruction holding "->" or ">" then a closing tag made every save of the
  // file fail ("Trop de balises fermantes"); otherwise its data got line breaks and tabs.
  const QString xml = QStringLiteral(
      "<?xml-stylesheet href=\"s.xsl\" encoding=\"latin1\"?>"
      "<ROOT><!-- flèche -> </Options> <x> --><Options><?pi a > </ROOT> ?><n>1</n></Options>"
      "</ROOT>");
  const TDomDocument d = TDomDocument::ChargerXml(xml);
  const QString dossier = testenv::NouveauDossier();
  const QString fichier = dossier + QStringLiteral("/params.xcfg");
  TXMLUtils::SauverDocument(d, fichier);
  QFile f(fichier);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file must match the in-memory formatting, so the streamed save and DocumentEnChaine have
  // to treat these markups alike.
  EXPECT_EQ(f.readAll(), "\xEF\xBB\xBF" + TXMLUtils::DocumentEnChaine(d, true).toUtf8());
  f.close();
  const TDomDocument relu = TDomDocument::ChargerFichier(fichier);
  const TDomNode racine = relu.DocumentElement();
  EXPECT_EQ(racine.FirstChild().NodeValue(), QStringLiteral(" flèche -> </Options> <x> "));
  // The data starts after the blank that follows the target "pi"; the blank before "?>" belongs to
  // the data and is kept.
  EXPECT_EQ(racine.SelectNode(QStringLiteral("Options/processing-instruction()")).NodeValue(),
            QStringLiteral("a > </ROOT> "));
  // Finding n under Options shows that the closing tags quoted in the comment and the instruction
  // did not shift the structure.
  EXPECT_EQ(TXMLUtils::ValeurInt(racine, QStringLiteral("Options/n"), 0), 1);
  // This instruction stands outside the root element, so it is searched from the document itself.
  const TDomNode stylesheet =
      relu.SelectNode(QStringLiteral("/processing-instruction('xml-stylesheet')"));
  ASSERT_TRUE(stylesheet);
  EXPECT_EQ(stylesheet.NodeValue(), QStringLiteral("href=\"s.xsl\" encoding=\"latin1\""));
  // The source text had no declaration: this one was added by the save, ahead of the stylesheet
  // instruction, whose own encoding stays latin1.
  EXPECT_EQ(relu.AsNode().FirstChild().NodeName(), u"xml") << "the declaration comes first";
  EXPECT_EQ(Fichiers(dossier), QStringList{QStringLiteral("params.xcfg")});
}

TEST(XMLUtils, LaSauvegardeGardeLeModeDuFichier) {
  const QString dossier = testenv::NouveauDossier();
  const QString fichier = dossier + QStringLiteral("/prive.xcfg");
  TXMLUtils::SauverDocument(TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("a")), fichier);
  // The mode is narrowed after the first save, so the second save meets an existing file whose
  // mode is not simply the one it was created with.
  ASSERT_EQ(::chmod(QFile::encodeName(fichier).constData(), 0600), 0);
  TXMLUtils::SauverDocument(TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("b")), fichier);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(fichier).constData(), &st), 0);
  // The mask drops the file type bits and keeps the permissions with the setuid, setgid and sticky
  // bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
