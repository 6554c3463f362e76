/*
 * Holds the TDocumentXmlLu reader to the behaviour of TDomDocument by giving both the same bytes
 * and comparing refusal messages, names, namespaces and texts. The DOM is the reference: many
 * expected values are taken from it at run time rather than written down. A last test loads
 * documents from several threads at once and checks that each thread reads back its own values.
 */
#include "platform/xml/LectureXml.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/xml/Dom.h"

namespace {

// An empty result means that the DOM accepted the bytes, so callers need no second flag.
QString MessageDom(const QByteArray &AOctets) {
  try {
    TDomDocument::ChargerOctetsAvecBlancs(AOctets);
  } catch (const EDOMParseError &e) {
    return e.Message();
  }
  return {};
}

TEST(LectureXml, RefuseCeQueLeDomRefuseAvecLeMemeMessage) {
  QByteArray profond;
  // The input is both very deep and unterminated; whichever reason the DOM reports, the reader has
  // to report the same.
  for (int i = 0; i < 5000; ++i) profond += "<a>";
  const std::vector<QByteArray> cas = {
      QByteArray(),
      "<a>",
      "<a></b>",
      "<a>\xC3\x28</a>",
      "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"x\">]><l>&a;</l>",
      "<a xmlns:p=\"urn:p\"><p:b>",
      "<a/><b/>",
      profond,
  };
  for (const QByteArray &octets : cas) {
    SCOPED_TRACE(octets.left(60).constData());
    const QString attendu = MessageDom(octets);
    // Without a refusal by the DOM there would be no message to compare with.
    ASSERT_FALSE(attendu.isEmpty());
    try {
      TDocumentXmlLu::ChargerOctetsAvecBlancs(octets);
      ADD_FAILURE() << "accepté";
    } catch (const EDOMParseError &e) {
      EXPECT_EQ(e.Message(), attendu);
    }
  }
}

TEST(LectureXml, LitCommeLeDom) {
  const QByteArray octets =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r:a xmlns:r=\"urn:r\" "
      "xmlns:i=\"urn:i\">\n  <b i:n=\"1\">x<![CDATA[<y>]]>z<c>é</c></b>  <!--n--><?p q?>"
      "<r:d>  </r:d><e/></r:a>";
  const TDomDocument dom = TDomDocument::ChargerOctetsAvecBlancs(octets);
  const TDocumentXmlLu lu = TDocumentXmlLu::ChargerOctetsAvecBlancs(octets);
  const TElementXmlLu racine = lu.Racine();
  EXPECT_EQ(racine.NomQualifie(), dom.DocumentElement().NodeName());
  EXPECT_TRUE(racine.NomLocalEst(u"a"));
  EXPECT_TRUE(racine.EspaceNomsEst(u"urn:r"));
  std::vector<QString> noms;
  for (TElementXmlLu e = racine.PremierElement(); e; e = e.ElementSuivant()) {
    noms.push_back(e.NomQualifie());
    // XPath positions start at 1 and the name was pushed just before, so the count is the
    // position: r:d, the second element, is *[2].
    const TDomNode n = dom.DocumentElement().SelectNode(
        QStringLiteral("*[%1]").arg(static_cast<int>(noms.size())));
    EXPECT_EQ(e.Texte(), n.Text()) << noms.back().toStdString();
    EXPECT_EQ(e.EspaceNoms(), n.NamespaceURI());
    EXPECT_TRUE(e.EspaceNomsEst(n.NamespaceURI()));
  }
  EXPECT_EQ(noms, (std::vector<QString>{QStringLiteral("b"), QStringLiteral("r:d"),
                                        QStringLiteral("e")}));
  const TElementXmlLu b = racine.Enfant(u"b");
  EXPECT_EQ(b.AttributNS("urn:i", "n"), u"1");
  EXPECT_TRUE(b.AttributNS("urn:r", "n").isEmpty());
  EXPECT_EQ(b.Enfant(u"c").Texte(), u"é");
  EXPECT_FALSE(b.Enfant(u"d"));
  // A default element answers with another false one, so lookups can be chained without a test at
  // each step.
  EXPECT_FALSE(TElementXmlLu().Enfant(u"b"));
  // An element of a DOM document reads the same.
  EXPECT_EQ(TElementXmlLu(dom.DocumentElement()).Enfant(u"b").Texte(), b.Texte());
}

TEST(LectureXml, ChaqueThreadLitAvecSonAnalyseur) {
  std::vector<std::thread> threads;
  // Each thread increments its own element and the vector is not resized, so no lock is needed;
  // the joins come before the reading.
  std::vector<int> justes(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &justes] {
      for (int i = 0; i < 200; ++i) {
        const QByteArray octets =
            QStringLiteral("<a%1 xmlns=\"urn:%1\"><v>%2</v></a%1>").arg(t).arg(i).toUtf8();
        const TDocumentXmlLu lu = TDocumentXmlLu::ChargerOctetsAvecBlancs(octets);
        if (lu.Racine().EspaceNomsEst(QStringLiteral("urn:%1").arg(t)) &&
            lu.Racine().Enfant(u"v").Texte() == QString::number(i))
          ++justes[static_cast<size_t>(t)];
      }
    });
  }
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(justes, std::vector<int>(4, 200));
}

}  // namespace
