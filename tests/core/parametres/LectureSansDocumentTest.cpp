// A parameter file's element read from its bytes without a document: the plain form the program
// writes is read as the document reads it, and everything the reading does not fully check is
// left to the document (uncertain), never answered wrongly.
#include "core/parametres/LectureSansDocument.h"

#include <gtest/gtest.h>

#include "platform/xml/Dom.h"

namespace {

// What the document says of the same bytes: the element's attributes, in the same form.
TLectureSansDocument SelonLeDocument(const QByteArray &AOctets, const QString &AElement,
                                     TAttributsXml &AAttributs) {
  // The caller's list may hold earlier entries, which would otherwise mix with this element's
  // attributes.
  AAttributs.clear();
  const TDomDocument d = TDomDocument::ChargerOctets(AOctets);
  const TDomNode racine = d.DocumentElement();
  // The root's name is compared without regard to case, since a lower-case root is accepted as
  // well.
  EXPECT_EQ(racine.NodeName().toUpper(), u"ROOT");
  for (const TDomNode &n : racine.ChildNodes()) {
    // Only direct children of the root count, and their names must match exactly. The first match
    // ends the search, so a second element of the same name is ignored.
    if (n.NodeType() != TTypeNoeudDom::Element || n.NodeName() != AElement) continue;
    for (const TDomNode &a : n.Attributes()) AAttributs.append({a.NodeName(), a.NodeValue()});
    return TLectureSansDocument::Trouve;
  }
  return TLectureSansDocument::Absent;
}

// Names make a failed comparison readable. The switch has no default, so a compiler that warns
// about unhandled enumerators can point at a new one.
const char *Nom(TLectureSansDocument ALecture) {
  switch (ALecture) {
    case TLectureSansDocument::Trouve:
      return "trouve";
    case TLectureSansDocument::Absent:
      return "absent";
    case TLectureSansDocument::Incertain:
      break;
  }
  return "incertain";
}

}  // namespace

TEST(LectureSansDocument, LaFormeEcriteSeLitCommeLeDocumentLeResteEstLaisseAuDocument) {
  using enum TLectureSansDocument;
  // The first row has two E elements and must give the attributes of the first. In the row on
  // values, each raw line break or tab becomes one space, so c reads "1 2 3 4 5", while the
  // reference &#10; in b stays a real line feed.
  const struct {
    const char *nom;
    QByteArray octets;
    TLectureSansDocument attendu;
  } cas[] = {
      {"forme écrite",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT VERSION=\"1.0.0\">\r\n"
       "  <Autre x=\"1\"><E/>texte</Autre>\r\n  <E MajAutomatique=\"-1\" HeureMaj='60'/>\r\n"
       "  <E second=\"oui\"/>\r\n</ROOT>\r\n",
       Trouve},
      {"sans déclaration, racine en minuscules, élément ouvert et fermé",
       "\xEF\xBB\xBF<root><E a=\"1\"></E></root>", Trouve},
      {"valeurs: entités, références, blancs normalisés, UTF-8",
       "<ROOT><E a=\"x&amp;y&lt;&gt;&quot;&apos;\" b=\"&#233;&#x1F600;&#10;\" "
       "c=\"1\r\n2\t3\r4\n5\" "
       "d='\xC3\xA9\xF0\x9F\x98\x80'/></ROOT>",
       Trouve},
      {"élément plus profond que l'enfant de la racine", "<ROOT><A><E a=\"1\"/></A></ROOT>",
       Absent},
      {"racine vide", "<ROOT/>", Absent},
      {"autre racine", "<CONFIG><E/></CONFIG>", Incertain},
      {"élément non fermé", "<ROOT><E></ROOT>", Incertain},
      {"fichier vide", "", Incertain},
      {"commentaire", "<ROOT><!-- note --><E/></ROOT>", Incertain},
      {"type de document", "<!DOCTYPE ROOT><ROOT><E/></ROOT>", Incertain},
      {"section CDATA", "<ROOT><![CDATA[x]]><E/></ROOT>", Incertain},
      {"instruction", "<ROOT><?pi x?><E/></ROOT>", Incertain},
      {"autre encodage", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ROOT><E/></ROOT>",
       Incertain},
      {"UTF-8 invalide", "<ROOT><E a=\"\xC3\"/></ROOT>", Incertain},
      {"forme trop longue", "<ROOT><E a=\"\xC0\xAF\"/></ROOT>", Incertain},
      {"caractère de contrôle", "<ROOT><E a=\"\x01\"/></ROOT>", Incertain},
      {"référence à un caractère interdit", "<ROOT><E a=\"&#0;\"/></ROOT>", Incertain},
      {"entité inconnue", "<ROOT><E a=\"&nbsp;\"/></ROOT>", Incertain},
      {"attribut répété", "<ROOT><E a=\"1\" a=\"2\"/></ROOT>", Incertain},
      {"attributs collés", "<ROOT><E a=\"1\"b=\"2\"/></ROOT>", Incertain},
      {"chevron dans une valeur", "<ROOT><E a=\"<\"/></ROOT>", Incertain},
      {"préfixe d'espace de noms", "<ROOT><x:E xmlns:x=\"u\"/></ROOT>", Incertain},
      {"nom non ASCII", "<ROOT><\xC3\x89l/></ROOT>", Incertain},
      {"texte après la racine", "<ROOT/>x", Incertain},
      {"deuxième racine", "<ROOT/><ROOT/>", Incertain},
      {"]]> dans le texte", "<ROOT>a]]>b<E/></ROOT>", Incertain},
      {"fermeture d'un autre élément", "<ROOT><E></F></ROOT>", Incertain},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    // The list starts with a leftover entry, so the checks also prove that the function clears it,
    // even when it answers Incertain.
    TAttributsXml lus = {{QStringLiteral("reste"), QString()}};
    const TLectureSansDocument lu =
        LireElementSansDocument(c.octets, QLatin1StringView("ROOT"), u"E", lus);
    EXPECT_STREQ(Nom(lu), Nom(c.attendu));
    // Several uncertain rows are not well-formed XML, so there is no document to compare them
    // with; what matters is that no partial list of attributes is handed back.
    if (lu == Incertain) {
      EXPECT_TRUE(lus.isEmpty());
      continue;
    }
    // What it vouches for, the document reads alike.
    TAttributsXml selonDocument;
    // Absent rows are compared as well as found ones, so a wrong "absent" is caught too, and the
    // order of the attributes must agree.
    EXPECT_STREQ(Nom(SelonLeDocument(c.octets, QStringLiteral("E"), selonDocument)), Nom(lu));
    EXPECT_EQ(lus, selonDocument);
  }
}
