/*
 * Loads small XML documents through the string, byte, file and stream entry points of
 * TDomDocument, then checks them by walking the nodes, running XPath selections and comparing the
 * serialised text. Refusals are checked as well, by exception type and often by the line reported.
 * The tests share no state, so they can run alone or in any order. The last one feeds the parser
 * from a device that throws partway through, to check that the exception reaches the caller
 * unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QIODevice>

#include "platform/xml/Dom.h"
#include "tests/support/TestEnv.h"

namespace {

TEST(Dom, ChargementSansBlancsEtDeclarationConservee) {
  TDomDocument d = TDomDocument::ChargerXml(
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a>\r\n\t<b> x </b>\r\n\t<c "
                     "xml:space=\"preserve\">"
                     "  </c>\n  <d>  </d><!--n--></a>"));
  // The XML declaration is exposed as a processing instruction and is the first child of the
  // document node, ahead of the root, so the root has to be reached through DocumentElement.
  const TDomNode pi = d.AsNode().FirstChild();
  ASSERT_EQ(pi.NodeType(), TTypeNoeudDom::InstructionTraitement);
  EXPECT_EQ(pi.NodeName(), u"xml");
  EXPECT_EQ(pi.NodeValue(), u"version=\"1.0\" encoding=\"UTF-16\"");
  const TDomNode a = d.DocumentElement();
  EXPECT_EQ(a.NodeName(), u"a");
  const auto fils = a.ChildNodes();
  ASSERT_EQ(fils.size(), 4u);         // b, c, d, the comment: layout blanks are gone
  EXPECT_EQ(fils[0].Text(), u" x ");  // blanks inside a value are kept
  EXPECT_EQ(fils[1].Text(), u"  ");   // preserved by xml:space
  // The d element held two blanks without xml:space, so its text is dropped like layout, and it is
  // written back below as <d/>.
  EXPECT_FALSE(fils[2].HasChildNodes());
  EXPECT_EQ(fils[3].NodeType(), TTypeNoeudDom::Commentaire);
  EXPECT_EQ(
      d.Xml(),
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a><b> x </b><c xml:space=\"preserve\">"
          "  </c><d/><!--n--></a>\r\n"));
}

// An element's name compared in place says what a comparison of its NodeName says, for every
// kind of child and names that differ by their prefix, their end or one byte.
TEST(Dom, UnNomCompareSurPlaceDitCeQueDitNodeName) {
  const TDomDocument d = TDomDocument::ChargerXml(QStringLiteral(
      "<r xmlns:p=\"urn:x\" xmlns=\"urn:d\"><DATE/><p:DATE/>t<!--c--><DATEX/><é/><p:é/></r>"));
  // Near misses of the children's names: DAT is a prefix of DATE, which is itself a prefix of
  // DATEX, and p: and :DATE are the two halves of p:DATE. The names #text and #comment must match
  // nothing, since the test also requires an element.
  const char *noms[] = {"DATE", "p:DATE", "DATEX", "DAT",      "p:", ":DATE", "p",
                        "é",    "p:é",    "#text", "#comment", "",   "DATe",  "q:DATE"};
  int enfants = 0;
  for (TDomNode n = d.DocumentElement().FirstChild(); n; n = n.NextSibling(), ++enfants) {
    for (const char *nom : noms) {
      SCOPED_TRACE(n.NodeName().toStdString() + " / " + nom);
      EXPECT_EQ(n.EstElementNomme(nom),
                n.NodeType() == TTypeNoeudDom::Element && n.NodeName() == QString::fromUtf8(nom));
    }
  }
  // Proves that the loop really visited the seven children, the text and the comment included;
  // with an empty list the checks above would pass without testing anything.
  EXPECT_EQ(enfants, 7);
  EXPECT_FALSE(TDomNode().EstElementNomme("DATE"));
  EXPECT_TRUE(d.DocumentElement().EstElementNomme("r"));
}

// An element's text, whether it holds one text, one CDATA section, several pieces, only
// elements, a comment or nothing.
TEST(Dom, LeTexteDUnElementRassembleSesTextes) {
  const struct {
    const char16_t *xml, *texte;
  } cas[] = {
      {u"<a>x é</a>", u"x é"},        {u"<a><![CDATA[<y>]]></a>", u"<y>"},
      {u"<a>x<b>y</b>z</a>", u"xyz"}, {u"<a>x<![CDATA[&]]></a>", u"x&"},
      {u"<a><b>y</b></a>", u"y"},     {u"<a><!--c--></a>", u""},
      {u"<a>&amp;&lt;</a>", u"&<"},   {u"<a/>", u""},
  };
  for (const auto &c : cas) {
    const QString xml = QString::fromUtf16(c.xml);
    SCOPED_TRACE(xml.toStdString());
    const QString texte = TDomDocument::ChargerXml(xml).DocumentElement().Text();
    EXPECT_EQ(texte, QString::fromUtf16(c.texte));
    // Qt compares a null string and an empty one as equal, so the previous check alone would let a
    // null result through for <a/>.
    EXPECT_FALSE(texte.isNull());
  }
}

TEST(Dom, ConstructionEtAllerRetourAvecEspacesDeNoms) {
  const QString soap = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
  const QString svc = QStringLiteral("urn:velmo:service");
  TDomDocument d = TDomDocument::Creer();
  TDomNode env = d.AppendChild(d.CreateElementNS(soap, QStringLiteral("soap:Envelope")));
  TDomNode body = env.AppendChild(d.CreateElementNS(soap, QStringLiteral("soap:Body")));
  TDomNode op = body.AppendChild(d.CreateElementNS(svc, QStringLiteral("m:Appel")));
  // The value holds the literal characters &amp; and a line feed. The ampersand must be escaped
  // again when written, and the line feed must go out as a character reference, because an XML
  // parser turns a raw one in an attribute into a space.
  op.SetAttribute(QStringLiteral("val"), QStringLiteral("a&amp;<\"b\"\n"));
  op.AppendChild(d.CreateTextNode(QStringLiteral("é & <€> 𝄞")));
  op.SetAttributeNS(svc, QStringLiteral("m:rang"), QStringLiteral("2"));

  const TDomDocument relu = TDomDocument::ChargerOctets(d.XmlUtf8());
  TDomDocument r = relu;
  // Mixes single and double quotes and leaves two spaces between the declarations, all of which
  // the namespace list must accept.
  r.SetSelectionNamespaces(QStringLiteral("xmlns:s='%1'  xmlns:x=\"%2\"").arg(soap, svc));
  const TDomNode appel = r.SelectNode(QStringLiteral("/s:Envelope/s:Body/x:Appel"));
  ASSERT_TRUE(appel);
  EXPECT_EQ(appel.NamespaceURI(), svc);
  EXPECT_EQ(appel.LocalName(), u"Appel");
  EXPECT_EQ(appel.NodeName(), u"m:Appel");
  EXPECT_EQ(appel.GetAttribute(QStringLiteral("val")), u"a&amp;<\"b\"\n");
  // The namespace lookup takes the local name, whereas GetAttribute on the next line takes the
  // qualified name with its prefix.
  EXPECT_EQ(appel.GetAttributeNS(svc, QStringLiteral("rang")), u"2");
  EXPECT_EQ(appel.GetAttribute(QStringLiteral("m:rang")), u"2");
  EXPECT_EQ(appel.Text(), QStringLiteral("é & <€> 𝄞"));
  EXPECT_EQ(r.SelectNode(QStringLiteral("//x:Appel/@x:rang")).NodeValue(), u"2");
  // Prefixes of the document itself mean nothing to XPath; only the bound ones do.
  EXPECT_FALSE(r.SelectNode(QStringLiteral("//x:Envelope")));
  // An unbound prefix and a malformed expression both throw, unlike the valid expression above,
  // which matches nothing and gives an empty node.
  EXPECT_THROW(r.SelectNode(QStringLiteral("//m:Appel")), EDOMError);
  EXPECT_THROW(r.SelectNode(QStringLiteral("//s:Body[")), EDOMError);
  EXPECT_THROW(r.SetSelectionNamespaces(QStringLiteral("xmlns:s=nope")), EDOMError);
}

TEST(Dom, ErreursDAnalyseAvecLigneEtColonne) {
  struct Cas {
    const char *texte;
    int ligne;
  } cas[] = {{"<a>\n<b></a>", 2},
             {"<a>\n\n  <b x='1' x='2'/></a>", 3},
             {"", 1},
             {"<a/><b/>", 1},
             {"<a>&inconnue;</a>", 1}};
  for (const Cas &c : cas) {
    try {
      TDomDocument::ChargerOctets(QByteArray(c.texte));
      ADD_FAILURE() << c.texte;
    } catch (const EDOMParseError &e) {
      EXPECT_EQ(e.Ligne(), c.ligne) << c.texte;
      // The comparison adds 1 for the empty text only, so column 0 is accepted there (0 + 1 > 0),
      // while the other cases must report a column of at least 1.
      EXPECT_GT(e.Colonne() + (c.texte[0] == 0), 0) << c.texte;
      EXPECT_TRUE(e.Message().contains(QString::number(c.ligne))) << e.Message().toStdString();
    }
  }
}

TEST(Dom, EncodagesDesOctets) {
  const QString texte =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\u00e9</a>");
  QByteArray latin = texte.toLatin1();
  EXPECT_EQ(TDomDocument::ChargerOctets(latin).DocumentElement().Text(), u"é");
  QByteArray u16("\xFF\xFE", 2);
  const QString t16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\u20ac</a>");
  // The size is doubled because QString counts 16-bit units, not bytes. The units are copied in
  // the host's order, which agrees with the FF FE mark on a little-endian machine.
  u16.append(reinterpret_cast<const char *>(t16.utf16()), t16.size() * 2);
  const TDomDocument d = TDomDocument::ChargerOctets(u16);
  EXPECT_EQ(d.DocumentElement().Text(), u"€");
  EXPECT_EQ(d.AsNode().FirstChild().NodeValue(), u"version=\"1.0\" encoding=\"UTF-16\"");
  // A decoded text ignores the encoding it declares.
  EXPECT_EQ(TDomDocument::ChargerXml(texte).DocumentElement().Text(), u"é");
}

TEST(Dom, ModificationsDeLArbre) {
  TDomDocument d = TDomDocument::ChargerXml(QStringLiteral("<r><a/><b>t</b></r>"));
  TDomNode r = d.DocumentElement();
  TDomNode b = r.SelectNode(QStringLiteral("b"));
  TDomNode t = b.FirstChild();
  TDomNode ancien = r.RemoveChild(b);
  EXPECT_FALSE(ancien.ParentNode());
  EXPECT_EQ(t.NodeValue(), u"t");  // a removed node stays usable
  r.InsertBefore(b, r.FirstChild());
  EXPECT_EQ(r.Xml(), u"<r><b>t</b><a/></r>");
  EXPECT_THROW(b.AppendChild(r), EDOMError);  // an ancestor cannot become a child
  // A node belongs to the document that created it, so one made by another document is refused.
  EXPECT_THROW(r.AppendChild(TDomDocument::Creer().CreateElement(QStringLiteral("x"))), EDOMError);
  EXPECT_THROW(d.CreateElement(QStringLiteral("1x")), EDOMError);
  // This small subtree is never attached, so freeing the document's tree does not reach it; its
  // nodes have to be released through their own handles.
  TDomNode orphelin = d.CreateElement(QStringLiteral("o"));
  orphelin.AppendChild(d.CreateTextNode(QStringLiteral("jamais inséré")));
  // Empties b while t still refers to the text child being removed.
  b.SetText(QString());
  EXPECT_FALSE(b.HasChildNodes());
  r.SetAttribute(QStringLiteral("k"), QStringLiteral("v"));
  r.RemoveAttribute(QStringLiteral("k"));
  EXPECT_FALSE(r.HasAttribute(QStringLiteral("k")));
  EXPECT_EQ(r.GetAttribute(QStringLiteral("absent")), QString());
}

TEST(Dom, AttributRetireResteUtilisable) {
  TDomDocument d = TDomDocument::ChargerXml(QStringLiteral("<r a=\"1\" b=\"2\"/>"));
  TDomNode r = d.DocumentElement();
  // Both handles are taken before the removals, one by name and one by position, and must keep
  // their name and value once the attributes have left the element.
  const TDomNode a = r.GetAttributeNode(QStringLiteral("a"));
  const TDomNode b = r.Attributes().at(1);
  r.RemoveAttribute(QStringLiteral("a"));
  r.RemoveAttribute(QStringLiteral("b"));
  EXPECT_EQ(a.NodeValue(), u"1");
  EXPECT_EQ(b.NodeName(), u"b");
  EXPECT_EQ(r.Xml(), u"<r/>");
}

TEST(Dom, FichierIllisible) {
  EXPECT_THROW(
      TDomDocument::ChargerFichier(testenv::NouveauDossier() + QStringLiteral("/absent.xml")),
      EDOMError);
}

}  // namespace

namespace {

// Every cut of a document either loads or raises EDOMParseError; nothing else may happen.
TEST(Dom, ToutesLesTroncaturesSontRefuseesProprement) {
  const QByteArray complet(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE r><r a=\"1\" xmlns:p=\"urn:p\">"
      "<p:b c='&lt;'>t&amp;&#233;</p:b><![CDATA[<z>]]><!--c--><?pi d?>\xC3\xA9</r>");
  int refus = 0;
  for (qsizetype n = 0; n < complet.size(); ++n) {
    try {
      TDomDocument::ChargerOctets(complet.left(n));
    } catch (const EDOMParseError &e) {
      ++refus;
      EXPECT_GE(e.Ligne(), 1) << n;
    }
  }
  // Stricter than merely loading or raising: the root closes only with the last byte, so each
  // shorter cut, from 0 bytes to size - 1, must be refused. Some cuts fall inside an entity, the
  // CDATA section or the two-byte é.
  EXPECT_EQ(refus, complet.size());
  EXPECT_NO_THROW(TDomDocument::ChargerOctets(complet));
}

// Entity declarations are refused: nested ones would expand without limit when text is read.
TEST(Dom, DeclarationsDEntitesRefusees) {
  const QByteArray rires(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n <!ENTITY a \"aaaaaaaaaa\">\n"
      " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
      " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n<r>&c;&c;&c;</r>");
  try {
    TDomDocument::ChargerOctets(rires);
    ADD_FAILURE();
  } catch (const EDOMParseError &e) {
    EXPECT_EQ(e.Ligne(), 3);
  }
}

// A device that serves a document and raises once `limite` bytes have been read: a source that
// fails in the middle of a parse.
class TFluxQuiLeve final : public QIODevice {
 public:
  TFluxQuiLeve(QByteArray octets, qint64 limite) : octets_(std::move(octets)), limite_(limite) {
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }

 protected:
  // Serves at most the bytes left before the limit or the end of the data, whichever comes first,
  // and throws on the next read once the limit is reached. With a limit of 100, exactly 100 bytes
  // go out before the throw. A limit beyond the data is never reached, so the reads end with 0,
  // the normal end.
  qint64 readData(char *donnees, qint64 taille) override {
    if (position_ >= limite_) throw EReadError(QStringLiteral("flux coupé"));
    const qint64 n =
        std::min({taille, limite_ - position_, static_cast<qint64>(octets_.size()) - position_});
    std::memcpy(donnees, octets_.constData() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  qint64 writeData(const char *, qint64) override { return -1; }

 private:
  QByteArray octets_;
  qint64 limite_;
  qint64 position_ = 0;
};

// Builds roughly 179 KB of XML, 5000 elements of 33 to 36 bytes with their trailing blanks, so
// that a cut at half its size falls after about 2,500 of them.
QByteArray GrandDocument() {
  QByteArray r = "<?xml version=\"1.0\"?>\n<racine>";
  for (int i = 0; i < 5000; ++i)
    r += "<e n=\"" + QByteArray::number(i) + "\">texte &amp; suite</e>\n  ";
  return r + "</racine>";
}

// What the reader raises crosses no libxml2 frame: it ends the parse, comes back as it was
// raised, and the parser's context and the half-built tree are freed (the sanitizer build
// checks the leaks at exit).
TEST(Dom, UnFluxQuiLeveEnCoursDAnalyseRemonteSansRienLaisser) {
  const QByteArray doc = GrandDocument();
  // The limits fail the first read, a read near the start, one in the middle, and the one after
  // the last byte. In that last case the document is complete, yet the error must still win over a
  // successful load.
  for (const qint64 limite : {qint64{0}, qint64{100}, doc.size() / 2, doc.size()}) {
    SCOPED_TRACE(limite);
    TFluxQuiLeve flux(doc, limite);
    try {
      (void)TDomDocument::ChargerFlux(flux);
      ADD_FAILURE() << "chargement réussi";
    } catch (const EReadError &e) {
      EXPECT_EQ(e.Message(), u"flux coupé");
    }
  }
  // With the limit one past the end the device never throws, which shows that the failures above
  // come from the exception and not from the device or the document.
  TFluxQuiLeve entier(doc, doc.size() + 1);
  const TDomDocument d = TDomDocument::ChargerFlux(entier);
  // Exactly 5000 children: the blanks between the elements are not kept as text nodes.
  EXPECT_EQ(d.DocumentElement().ChildNodes().size(), 5000u);
  EXPECT_EQ(d.Xml(), TDomDocument::ChargerOctets(doc).Xml());
}

}  // namespace
