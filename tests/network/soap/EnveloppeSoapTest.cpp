// The envelope's bytes and the answer's reading at their edges: escaping, characters beyond
// ASCII, namespaces and prefixes, empty elements, faults, and answers holding more than the
// runtime reads.
#include <gtest/gtest.h>

#include "network/soap/ConvertisseurSoap.h"
#include "network/soap/ObjetDistantSoap.h"
#include "platform/xml/Dom.h"
#include "tests/network/soap/InterfaceEssaiSoap.h"

using namespace Qt::StringLiterals;

namespace enveloppesoaptest {

// Requests are compared byte for byte with this opening, so the order of the attributes, the
// quotes and the absence of line breaks all count.
const QByteArray Debut =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
    "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>";
const QByteArray Fin = "</soap:Body></soap:Envelope>";
// Answers use the prefix r where requests use NS1 for the same namespace: the two sides need to
// agree on the namespace, not on the prefix.
const QByteArray Ns = "xmlns:r=\"http://essai.test/frahtm/Essai.html\"";

// Wraps a body in an envelope whose prefix is s, not soap. It does not declare the schema-instance
// namespace, so an answer with a nil attribute must declare it itself.
QByteArray Reponse(const QByteArray &ACorps) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
         "xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>" +
         ACorps + "</s:Body></s:Envelope>";
}

// One proxy wired to a test node that records the request and gives back a prepared answer. A test
// sets the node's Reponse before the call if it needs one, calls through the proxy, then reads
// Requete.
struct TBanc {
  TBanc() {
    // Runs for every bench and once directly in a test, so registering again must do no harm. It
    // comes before the proxy is asked for its interface.
    EnregistrerEssaiSoap();
    objet = Creer<TObjetDistantSoap>();
    // From here on the object is held by this reference; the raw pointer beside it is only a
    // shortcut and must not outlive it.
    garde = ComPtr<IInterface>(static_cast<IAvecConteneur *>(objet));
    noeud = Creer<TNoeudEssaiSoap>();
    objet->SetWebNode(ComPtr<IWebNode>(noeud));
    proxy = Supports<ISoapEssai>(garde);
    // An answer without a result, enough for Saluer to return, so tests interested only in the
    // request need not prepare one.
    noeud->Reponse = Reponse("<r:SaluerResponse " + Ns + "/>");
  }
  TObjetDistantSoap *objet;
  ComPtr<IInterface> garde;
  TNoeudEssaiSoap *noeud;
  ComPtr<ISoapEssai> proxy;
};

TEST(EnveloppeSoap, LesTextesPartentEnUtf8EchappesCommeAvant) {
  struct TCas {
    QString Texte;
    QByteArray Ecrit;
  };
  // In text, quotes stay as they are but every ">" is escaped, even outside "]]>". A carriage
  // return is written as a reference, since a parser would otherwise fold it into the line feed.
  // Text that already looks escaped is escaped again. U+07FF takes two bytes in UTF-8 and U+0800
  // three, which puts both sides of that limit in one case; U+1F600, a surrogate pair in QString,
  // takes four.
  const std::vector<TCas> cas = {
      {u"<&>\"'"_s, "&lt;&amp;&gt;\"'"},
      {u"a]]>b"_s, "a]]&gt;b"},
      {u"Zoé à l'été"_s, "Zo\xC3\xA9 \xC3\xA0 l'\xC3\xA9t\xC3\xA9"},
      {u"€ 日本"_s, "\xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC"},
      {QString::fromUcs4(U"\U0001F600x"), "\xF0\x9F\x98\x80x"},
      {QString(QChar(0xFFFD)) + QChar(0x7FF) + QChar(0x800), "\xEF\xBF\xBD\xDF\xBF\xE0\xA0\x80"},
      {u"a\r\nb\tc"_s, "a&#xD;\nb\tc"},
      {u"&amp;"_s, "&amp;amp;"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Ecrit.constData());
    // A new bench for each case, so the recorded request can only come from this call.
    TBanc banc;
    banc.proxy->Saluer(c.Texte, u"fr-FR"_s);
    EXPECT_EQ(banc.noeud->Requete,
              Debut + "<NS1:Saluer xmlns:NS1=\"http://essai.test/frahtm/Essai.html\"><ANom>" +
                  c.Ecrit + "</ANom><ALangue>fr-FR</ALangue></NS1:Saluer>" + Fin);
    // What goes out reads back as it was given.
    const TDomDocument lu = TDomDocument::ChargerOctetsAvecBlancs(banc.noeud->Requete);
    // Goes down from the envelope to the body, the operation and ANom, its first argument. The
    // loader that keeps blanks is used because some of the texts hold tabs and line breaks.
    EXPECT_EQ(lu.DocumentElement().FirstChild().FirstChild().FirstChild().Text(), c.Texte);
  }
}

TEST(EnveloppeSoap, LesValeursDUnObjetEtLesBornesSEcriventEnEntier) {
  TBanc banc;
  auto objet = std::make_unique<TResultatEssaiSoap>();
  // A value made only of blanks must carry xml:space="preserve", or a reader could drop it. The
  // empty Certificat is still written, as an opening and a closing tag.
  objet->MotDePasse = u"  "_s;
  // The largest signed 32-bit value, written in plain digits.
  objet->Taille = 2147483647;
  banc.noeud->Reponse = Reponse("<r:DeposerResponse " + Ns + "/>");
  // Three hundred bytes give 400 Base64 characters, with no padding as 300 divides by three. They
  // must come out on one line, so an encoder that wraps long lines would fail here.
  banc.proxy->Deposer(QByteArray(300, '\xFF'), objet);
  EXPECT_EQ(banc.noeud->Requete,
            Debut + "<NS1:Deposer xmlns:NS1=\"http://essai.test/frahtm/Essai.html\"><AOctets>" +
                QByteArray(300, '\xFF').toBase64() +
                "</AOctets><AObjet><Certificat></Certificat><MotDePasse xml:space=\"preserve\">  "
                "</MotDePasse><Taille>2147483647</Taille><Pret>false</Pret></AObjet>"
                "</NS1:Deposer>" +
                Fin);
}

TEST(EnveloppeSoap, LEspaceDeNomsEstUnAttributBienForme) {
  EnregistrerEssaiSoap();
  // A copy, so the namespaces set below do not touch the registered interface. The method is a
  // reference into that copy, which must therefore stay alive.
  TInfoInterfaceSoap info = *InterfaceSoap(ISoapEssai::IID);
  const TInfoMethodeSoap &methode = *info.MethodeParNom(u"Saluer"_s);
  QString resultat, nom = u"n"_s, langue = u"l"_s;
  // The address of the result comes first, then those of the arguments in the method's order. The
  // pointers carry no type, so a wrong order or type would go unnoticed by the compiler.
  void *const cadre[] = {&resultat, &nom, &langue};
  struct TCas {
    QString EspaceNoms;
    QByteArray Ecrit;
  };
  // Inside an attribute the double quote is escaped too, unlike in element text, because it would
  // end the value. The apostrophe can stay, as the attribute is enclosed in double quotes.
  const std::vector<TCas> cas = {
      {u"urn:a&b<c>"_s, "urn:a&amp;b&lt;c&gt;"},
      {u"urn:\"cité\""_s, "urn:&quot;cit\xC3\xA9&quot;"},
      {u"urn:l'autre"_s, "urn:l'autre"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Ecrit.constData());
    info.EspaceNoms = c.EspaceNoms;
    TConvertisseurSoapDom convertisseur;
    // Without the XML declaration the request begins directly with the envelope, as the first
    // check below expects.
    convertisseur.SetOptions({ocSansDeclaration});
    const QByteArray requete = convertisseur.EcrireRequete(info, methode, cadre);
    EXPECT_TRUE(requete.startsWith("<soap:Envelope "));
    EXPECT_TRUE(requete.contains("<NS1:Saluer xmlns:NS1=\"" + c.Ecrit + "\">"));
    // Well formed; the parser keeps an ampersand of a namespace as a character reference.
    const TDomDocument lu = TDomDocument::ChargerOctets(requete);
    if (!c.EspaceNoms.contains(u'&')) {
      EXPECT_EQ(lu.DocumentElement().FirstChild().FirstChild().NamespaceURI(), c.EspaceNoms);
    }
  }
}

TEST(EnveloppeSoap, LaReponseSeLitQuelsQueSoientPrefixesEtElementsEnPlus) {
  struct TCas {
    const char *Nom;
    QByteArray Reponse;
    // A missing text and an empty one compare equal in QString, so the cases expecting QString()
    // do not tell them apart.
    QString Attendu;
  };
  const QByteArray xsi = "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"";
  // The result is found by its local name, whatever its namespace, and the first one wins: "v" is
  // taken and the later "w" left. Its text is gathered across comments and child elements, so "a",
  // "b", "c" and "d" give "abcd". A nil result is empty even with "x" inside it, and bytes are
  // decoded by the declared encoding, so \xE9 under ISO-8859-1 reads as "é".
  const std::vector<TCas> cas = {
      {"espace par défaut",
       Reponse("<SaluerResponse xmlns=\"http://essai.test/frahtm/Essai.html\"><return>v</return>"
               "</SaluerResponse>"),
       u"v"_s},
      {"résultat préfixé d'un autre espace",
       Reponse("<r:SaluerResponse " + Ns +
               "><x:return xmlns:x=\"urn:autre\">v</x:return></r:SaluerResponse>"),
       u"v"_s},
      {"éléments inconnus avant le résultat",
       Reponse("<r:SaluerResponse " + Ns +
               "><inconnu>z</inconnu><r:autre/><return>v</return><return>w</return>"
               "</r:SaluerResponse>"),
       u"v"_s},
      {"en-tête, commentaires et instructions",
       "<?xml version=\"1.0\"?><!-- c --><e:Envelope "
       "xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Header><h>x</h></e:Header>"
       "<!-- c --><e:Body><?pi x?><!-- c --><r:SaluerResponse " +
           Ns + "><return>v</return></r:SaluerResponse></e:Body></e:Envelope>",
       u"v"_s},
      {"CDATA",
       Reponse("<r:SaluerResponse " + Ns +
               "><return><![CDATA[a<&>b]]></return>"
               "</r:SaluerResponse>"),
       u"a<&>b"_s},
      {"texte coupé par un commentaire et un élément",
       Reponse("<r:SaluerResponse " + Ns +
               "><return>a<!-- c -->b<i>c</i>d</return></r:SaluerResponse>"),
       u"abcd"_s},
      {"élément vide", Reponse("<r:SaluerResponse " + Ns + "><return/></r:SaluerResponse>"),
       QString()},
      {"références de caractères et UTF-8",
       Reponse("<r:SaluerResponse " + Ns +
               "><return>&#233;&#x1F600;\xE2\x82\xAC&quot;&apos;</return></r:SaluerResponse>"),
       u"é"_s + QString::fromUcs4(U"\U0001F600") + u"€\"'"_s},
      {"nil",
       Reponse("<r:SaluerResponse " + Ns + "><return " + xsi +
               " i:nil=\"1\">x</return></r:SaluerResponse>"),
       QString()},
      {"ISO-8859-1 déclaré",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><s:Envelope "
       "xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><r:SaluerResponse " +
           Ns + "><return>\xE9t\xE9</return></r:SaluerResponse></s:Body></s:Envelope>",
       u"été"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TBanc banc;
    banc.noeud->Reponse = c.Reponse;
    EXPECT_EQ(banc.proxy->Saluer(u"a"_s, u"b"_s), c.Attendu);
  }
  {
    // UTF-16 with its mark.
    TBanc banc;
    // The declaration is changed along with the bytes, so that it agrees with the encoding
    // announced by the mark.
    const QString texte = QString::fromUtf8(Reponse("<r:SaluerResponse " + Ns +
                                                    "><return>Zoé</return></r:SaluerResponse>"))
                              .replace(u"utf-8"_s, u"UTF-16"_s);
    // FF FE announces little-endian units, which is what utf16() yields on a little-endian
    // machine. The size counts 16-bit units, hence the doubling to get bytes.
    banc.noeud->Reponse =
        QByteArray("\xFF\xFE") +
        QByteArray(reinterpret_cast<const char *>(texte.utf16()), texte.size() * 2);
    EXPECT_EQ(banc.proxy->Saluer(u"a"_s, u"b"_s), u"Zoé"_s);
  }
  {
    // An object's properties in another order, among unknown elements.
    TBanc banc;
    // Properties are matched by local name in any order. When one is repeated the first counts, so
    // Taille is 4 and not 5. A property absent from the answer, here Certificat, stays empty.
    banc.noeud->Reponse = Reponse(
        "<r:TelechargerResponse " + Ns +
        "><return><Inconnu>9</Inconnu><Pret>true</Pret><Taille>4</Taille><x:MotDePasse "
        "xmlns:x=\"urn:x\">m</x:MotDePasse><Taille>5</Taille></return></r:TelechargerResponse>");
    const std::unique_ptr<TResultatEssaiSoap> r = banc.proxy->Telecharger(u"x"_s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Taille, 4);
    EXPECT_EQ(r->MotDePasse, u"m"_s);
    EXPECT_TRUE(r->Pret);
    EXPECT_TRUE(r->Certificat.isEmpty());
  }
}

TEST(EnveloppeSoap, UneFauteSeLitSousTousSesPrefixes) {
  TBanc banc;
  // The code is the Value directly under Code, not the "x" of the subcode, and the message is the
  // first Text, whatever languages follow. The element in Detail selects the exception class,
  // after the blanks and the comment before it are passed over; its unknown child is ignored and
  // the blanks of Titre are kept.
  banc.noeud->Reponse =
      "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>\n"
      "<env:Fault><env:Code><env:Value>env:Sender</env:Value><env:Subcode><env:Value>x"
      "</env:Value></env:Subcode></env:Code><env:Reason><env:Text xml:lang=\"fr\">Première"
      "</env:Text><env:Text xml:lang=\"en\">First</env:Text></env:Reason><env:Detail>\n  "
      "<!-- c --><t:REAvecTitre xmlns:t=\"http://essai.test/frahtm/Essai.html\"><Inconnu/>"
      "<Titre> T </Titre></t:REAvecTitre></env:Detail></env:Fault></env:Body></env:Envelope>";
  try {
    banc.proxy->Saluer(u"a"_s, u"b"_s);
    ADD_FAILURE() << "pas de faute";
  } catch (const essaisoap::REAvecTitre &e) {
    EXPECT_EQ(e.Titre, u" T "_s);
    EXPECT_EQ(e.Message(), u"Première"_s);
    EXPECT_EQ(e.FaultCode, u"env:Sender"_s);
    // The fault names no role, so the actor is empty and not an error.
    EXPECT_TRUE(e.FaultActor.isEmpty());
  }
  // The same fault read from a loaded document.
  const TDomDocument document = TDomDocument::ChargerOctets(banc.noeud->Reponse);
  EXPECT_THROW(LeverFauteSoap(document), essaisoap::REAvecTitre);
  const TDomDocument reponse =
      TDomDocument::ChargerOctets(Reponse("<r:SaluerResponse " + Ns + "/>"));
  // An answer without a fault raises too, but as the general exception: LeverFauteSoap does not
  // return quietly when it finds no fault.
  EXPECT_THROW(LeverFauteSoap(reponse), EExceptionSoap);
}

TEST(EnveloppeSoap, UneReponseEndommageePuisUneSaineSurLeMemeThread) {
  // The thread's parser serves the next answer after one it refused inside elements that
  // declared a prefix: nothing of the refused one is kept (there the prefix is undeclared, and the
  // element is in no namespace).
  TBanc banc;
  // The operation and its result are left open, so the closing tag of the body that Reponse adds
  // does not match, and the parser stops with the prefix p still in scope.
  banc.noeud->Reponse = Reponse(
      "<p:SaluerResponse xmlns:p=\"http://essai.test/frahtm/Essai.html\">"
      "<return>");
  EXPECT_THROW(banc.proxy->Saluer(u"a"_s, u"b"_s), EExceptionSoap);
  // A binding of p left over from the refused answer would make this one readable and return "v";
  // the call must fail instead.
  banc.noeud->Reponse = Reponse("<p:SaluerResponse><return>v</return></p:SaluerResponse>");
  try {
    banc.proxy->Saluer(u"a"_s, u"b"_s);
    ADD_FAILURE() << "le préfixe n'est pas déclaré dans cette réponse";
  } catch (const EExceptionSoap &e) {
    // The wording shows that the answer was parsed and then turned down for not matching the
    // operation, as opposed to being rejected as damaged XML.
    EXPECT_TRUE(e.Message().contains(u"ne répond pas à l'opération Saluer"_s))
        << e.Message().toStdString();
  }
  // After two refusals in a row, a correct answer on the same bench must still be read normally.
  banc.noeud->Reponse =
      Reponse("<r:SaluerResponse " + Ns + "><return>v</return></r:SaluerResponse>");
  EXPECT_EQ(banc.proxy->Saluer(u"a"_s, u"b"_s), u"v"_s);
}

}  // namespace enveloppesoaptest
