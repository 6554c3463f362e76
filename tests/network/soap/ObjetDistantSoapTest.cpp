#include "network/soap/ObjetDistantSoap.h"

#include <functional>

#include <gtest/gtest.h>

#include "network/soap/ConvertisseurSoap.h"
#include "platform/xml/Dom.h"
#include "tests/network/soap/InterfaceEssaiSoap.h"

using namespace Qt::StringLiterals;

namespace objetdistantsoaptest {

const QByteArray Debut =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
    "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>";
const QByteArray Fin = "</soap:Body></soap:Envelope>";

QByteArray Enveloppe(const QByteArray &ACorps) {
  return Debut + ACorps + Fin;
}

// An answer as a server writes it, with its own prefixes and white space.
QByteArray Reponse(const QByteArray &ACorps) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<s:Envelope "
         "xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\">\r\n  <s:Body>\r\n    " +
         ACorps + "\r\n  </s:Body>\r\n</s:Envelope>\r\n";
}

struct TBanc {
  TBanc() {
    EnregistrerEssaiSoap();
    objet = Creer<TObjetDistantSoap>();
    garde = ComPtr<IInterface>(static_cast<IAvecConteneur *>(objet));
    noeud = Creer<TNoeudEssaiSoap>();
    objet->SetWebNode(ComPtr<IWebNode>(noeud));
    proxy = Supports<ISoapEssai>(garde);
  }
  TObjetDistantSoap *objet;
  ComPtr<IInterface> garde;
  TNoeudEssaiSoap *noeud;
  ComPtr<ISoapEssai> proxy;
};

TEST(ObjetDistantSoap, LesRequetesOntLaFormeEcriteALaMain) {
  struct TCas {
    const char *Nom;
    std::function<void(ISoapEssai &)> Appel;
    QByteArray Requete;
    QString Action;
    int Indice;
    QByteArray Reponse;
  };
  auto objet = std::make_unique<TResultatEssaiSoap>();
  objet->Certificat = QByteArray("\x00\x01\xFF", 3);
  objet->MotDePasse = u"<&>"_s;
  objet->Taille = -7;
  objet->Pret = true;
  const std::unique_ptr<TResultatEssaiSoap> nul;
  const std::vector<TCas> cas = {
      {"textes échappés, CR gardé",
       [](ISoapEssai &p) { p.Saluer(u"Zoé & <Cie> \"x\"\r\n"_s, u"fr-FR"_s); },
       Enveloppe("<NS1:Saluer xmlns:NS1=\"http://essai.test/frahtm/Essai.html\"><ANom>Zo\xC3\xA9 "
                 "&amp; &lt;Cie&gt; \"x\"&#xD;\n</ANom><ALangue>fr-FR</ALangue></NS1:Saluer>"),
       u"urn:essai-PortEssai#Saluer"_s, 3,
       Reponse("<SaluerResponse xmlns=\"http://essai.test/frahtm/Essai.html\"/>")},
      {"nom externe, entier et booléen", [](ISoapEssai &p) { p.Compter(-2147483647 - 1, true); },
       Enveloppe("<NS1:CompterDistant xmlns:NS1=\"http://essai.test/frahtm/Essai.html\"><ADepart>"
                 "-2147483648</ADepart><AInverse>true</AInverse></NS1:CompterDistant>"),
       u"urn:essai-PortEssai#CompterDistant"_s, 4,
       Reponse("<CompterDistantResponse xmlns=\"http://essai.test/frahtm/Essai.html\"/>")},
      {"texte vide", [](ISoapEssai &p) { p.Telecharger(QString()); },
       Enveloppe("<NS1:Telecharger xmlns:NS1=\"http://essai.test/frahtm/Essai.html\">"
                 "<AIdentifiant></AIdentifiant></NS1:Telecharger>"),
       u"urn:essai-PortEssai#Telecharger"_s, 5,
       Reponse("<TelechargerResponse xmlns=\"http://essai.test/frahtm/Essai.html\"/>")},
      {"octets et objet", [&](ISoapEssai &p) { p.Deposer(QByteArray("abc"), objet); },
       Enveloppe("<NS1:Deposer xmlns:NS1=\"http://essai.test/frahtm/Essai.html\"><AOctets>YWJj"
                 "</AOctets><AObjet><Certificat>AAH/</Certificat><MotDePasse>&lt;&amp;&gt;"
                 "</MotDePasse><Taille>-7</Taille><Pret>true</Pret></AObjet></NS1:Deposer>"),
       u"urn:essai-PortEssai#Deposer"_s, 6,
       Reponse("<DeposerResponse xmlns=\"http://essai.test/frahtm/Essai.html\"/>")},
      {"objet nil", [&](ISoapEssai &p) { p.Deposer(QByteArray(), nul); },
       Enveloppe("<NS1:Deposer xmlns:NS1=\"http://essai.test/frahtm/Essai.html\"><AOctets>"
                 "</AOctets><AObjet xsi:nil=\"true\"/></NS1:Deposer>"),
       u"urn:essai-PortEssai#Deposer"_s, 6,
       Reponse("<DeposerResponse xmlns=\"http://essai.test/frahtm/Essai.html\"/>")},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TBanc banc;
    ASSERT_TRUE(banc.proxy);
    banc.noeud->Reponse = c.Reponse;
    c.Appel(*banc.proxy);
    EXPECT_EQ(banc.noeud->Requete, c.Requete);
    EXPECT_EQ(banc.noeud->Action, c.Action);
    EXPECT_EQ(banc.noeud->Indice, c.Indice);
    EXPECT_TRUE(banc.noeud->Options.Contains(wnoSOAP12));
  }
}

TEST(ObjetDistantSoap, LesReponsesDonnentLeursValeurs) {
  const QByteArray ns = "xmlns:r=\"http://essai.test/frahtm/Essai.html\"";
  {
    TBanc banc;
    banc.noeud->Reponse = Reponse("<r:SaluerResponse " + ns +
                                  "><return>Bonjour &amp; \xC3\xA0 vous</return>"
                                  "</r:SaluerResponse>");
    EXPECT_EQ(banc.proxy->Saluer(u"a"_s, u"b"_s), u"Bonjour & à vous"_s);
  }
  const std::vector<std::pair<QByteArray, int32_t>> entiers = {
      {"<return>42</return>", 42},
      {"<return> -5 </return>", -5},
      {"<return xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/>", 0},
      {"", 0},
  };
  for (const auto &[corps, attendu] : entiers) {
    SCOPED_TRACE(corps.constData());
    TBanc banc;
    banc.noeud->Reponse =
        Reponse("<r:CompterDistantResponse " + ns + ">" + corps + "</r:CompterDistantResponse>");
    EXPECT_EQ(banc.proxy->Compter(1, false), attendu);
  }
  {
    TBanc banc;
    banc.noeud->Reponse = Reponse(
        "<r:TelechargerResponse " + ns +
        "><return><Certificat>AAH/\r\n</Certificat><MotDePasse>m&lt;p</MotDePasse><Taille>12"
        "</Taille><Pret>1</Pret></return></r:TelechargerResponse>");
    const std::unique_ptr<TResultatEssaiSoap> r = banc.proxy->Telecharger(u"x"_s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Certificat, QByteArray("\x00\x01\xFF", 3));
    EXPECT_EQ(r->MotDePasse, u"m<p"_s);
    EXPECT_EQ(r->Taille, 12);
    EXPECT_TRUE(r->Pret);
  }
  for (const QByteArray &corps :
       {QByteArray(), QByteArray("<return xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "i:nil=\"true\"/>")}) {
    TBanc banc;
    banc.noeud->Reponse =
        Reponse("<r:TelechargerResponse " + ns + ">" + corps + "</r:TelechargerResponse>");
    EXPECT_FALSE(banc.proxy->Telecharger(u"x"_s));
  }
}

QByteArray Faute(const QByteArray &ADetail) {
  return Reponse(
      "<s:Fault><s:Code><s:Value>s:Receiver</s:Value></s:Code><s:Reason><s:Text "
      "xml:lang=\"fr-FR\">Mot de passe incorrect</s:Text></s:Reason><s:Role>urn:role</s:Role>" +
      ADetail + "</s:Fault>");
}

TEST(ObjetDistantSoap, UneFauteLeveLaClasseDeSonDetail) {
  struct TCas {
    const char *Nom;
    QByteArray Detail;
    const char *Classe;
    QString Titre;
  };
  const std::vector<TCas> cas = {
      {"installation",
       "<s:Detail><REAvecTitre xmlns=\"http://essai.test/frahtm/Essai.html\"><Titre>Refus</Titre>"
       "</REAvecTitre></s:Detail>",
       "essaisoap", u"Refus"_s},
      {"même nom, autre espace",
       "<s:Detail><a:REAvecTitre xmlns:a=\"http://essai.test/frahtm/Autre.html\"><Titre>Autre"
       "</Titre></a:REAvecTitre></s:Detail>",
       "essaisoapautre", u"Autre"_s},
      {"classe inconnue", "<s:Detail><Inconnue xmlns=\"urn:x\"/></s:Detail>", "base", QString()},
      {"sans détail", "", "base", QString()},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TBanc banc;
    banc.noeud->Reponse = Faute(c.Detail);
    std::string classe;
    QString titre;
    try {
      banc.proxy->Saluer(u"a"_s, u"b"_s);
      ADD_FAILURE() << "pas de faute";
    } catch (const essaisoap::REAvecTitre &e) {
      classe = "essaisoap";
      titre = e.Titre;
    } catch (const essaisoapautre::REAvecTitre &e) {
      classe = "essaisoapautre";
      titre = e.Titre;
    } catch (const ERemotableException &e) {
      classe = "base";
      EXPECT_STREQ(e.ClassName(), "ERemotableException");
      EXPECT_EQ(e.Message(), u"Mot de passe incorrect"_s);
      EXPECT_EQ(e.FaultCode, u"s:Receiver"_s);
      EXPECT_EQ(e.FaultActor, u"urn:role"_s);
    }
    EXPECT_EQ(classe, c.Classe);
    EXPECT_EQ(titre, c.Titre);
  }
}

TEST(ObjetDistantSoap, UneReponseInattendueDonneUnMessageClair) {
  struct TCas {
    const char *Nom;
    QByteArray Reponse;
    QString Extrait;
  };
  QByteArray profond;
  for (int i = 0; i < 5000; ++i) profond += "<a>";
  const std::vector<TCas> cas = {
      {"vide", QByteArray(), u"document XML lisible"_s},
      {"page HTML", "<html><body><p>Erreur<br></body></html>", u"document XML lisible"_s},
      {"tronquée", Reponse("<r:SaluerResponse xmlns:r=\"x\"><return>Bon").left(120),
       u"document XML lisible"_s},
      {"UTF-8 invalide",
       Reponse("<SaluerResponse xmlns=\"http://essai.test/frahtm/Essai.html\">"
               "<return>\xC3\x28</return></SaluerResponse>"),
       u"document XML lisible"_s},
      {"entités",
       "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
       "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><l>&b;</l>",
       u"document XML lisible"_s},
      {"imbrication profonde", Reponse(profond), u"document XML lisible"_s},
      {"enveloppe SOAP 1.1",
       "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body/></e:Envelope>",
       u"enveloppe SOAP 1.2"_s},
      {"sans corps",
       "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Header/></e:Envelope>",
       u"enveloppe SOAP 1.2"_s},
      {"autre opération",
       Reponse("<CompterDistantResponse xmlns=\"http://essai.test/frahtm/Essai.html\"/>"),
       u"ne répond pas à l'opération Saluer (élément reçu : CompterDistantResponse)"_s},
      {"autre espace de noms", Reponse("<SaluerResponse xmlns=\"urn:autre\"/>"),
       u"ne répond pas à l'opération Saluer"_s},
      {"corps vide", Reponse(""), u"ne répond pas à l'opération Saluer"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TBanc banc;
    banc.noeud->Reponse = c.Reponse;
    try {
      banc.proxy->Saluer(u"a"_s, u"b"_s);
      ADD_FAILURE() << "pas d'exception";
    } catch (const EExceptionSoap &e) {
      EXPECT_TRUE(e.Message().contains(c.Extrait)) << e.Message().toStdString();
    }
  }
  const std::vector<std::pair<QByteArray, QString>> valeurs = {
      {"<r:CompterDistantResponse xmlns:r=\"http://essai.test/frahtm/Essai.html\"><return>12a"
       "</return></r:CompterDistantResponse>",
       u"La valeur reçue pour l'élément return n'est pas valide : « 12a »."_s},
      {"<r:CompterDistantResponse xmlns:r=\"http://essai.test/frahtm/Essai.html\"><return>"
       "99999999999</return></r:CompterDistantResponse>",
       u"La valeur reçue pour l'élément return n'est pas valide : « 99999999999 »."_s},
  };
  for (const auto &[corps, message] : valeurs) {
    TBanc banc;
    banc.noeud->Reponse = Reponse(corps);
    try {
      banc.proxy->Compter(1, false);
      ADD_FAILURE() << "pas d'exception";
    } catch (const EExceptionSoap &e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
  TBanc banc;
  banc.noeud->Reponse = Reponse(
      "<r:TelechargerResponse xmlns:r=\"http://essai.test/frahtm/Essai.html\"><return>"
      "<Certificat>$$$</Certificat></return></r:TelechargerResponse>");
  EXPECT_THROW(banc.proxy->Telecharger(u"x"_s), EExceptionSoap);
}

TEST(ObjetDistantSoap, UnTexteQueXmlNePeutPorterEstRefuseAvantLEnvoi) {
  const std::vector<QString> refuses = {u"a\x01b"_s, QString(QChar(0xD800)),
                                        QString(QChar(0xDC00)) + u"x"_s, QString(QChar(0xFFFF)),
                                        u"\x1F"_s};
  for (const QString &texte : refuses) {
    TBanc banc;
    EXPECT_THROW(banc.proxy->Saluer(u"ok"_s, texte), EExceptionSoap);
    EXPECT_TRUE(banc.noeud->Requete.isEmpty());
  }
  const QString accepte = u"\t\n\r"_s + QString::fromUcs4(U"\U0001F600") + QChar(0xFFFD);
  EXPECT_TRUE(TexteXmlValide(accepte));
}

TEST(ObjetDistantSoap, UnTexteDeSeulsBlancsGardeSesBlancsDansLesDeuxSens) {
  struct TCas {
    QString Texte;
    QByteArray Ecrit;  // as a server may write it, without xml:space
  };
  const std::vector<TCas> cas = {
      {u"  "_s, "  "},
      {u" "_s, " "},
      {u"\t\n"_s, "\t\n"},
      {u"\r"_s, "&#xD;"},
      {u" \r\n "_s, " &#xD;\n "},
      {u"\n\n\t "_s, "\n\n\t "},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Ecrit.toPercentEncoding().constData());
    {
      // Sent: the default DOM rule, which drops layout, reads the value back whole.
      TBanc banc;
      banc.noeud->Reponse =
          Reponse("<SaluerResponse xmlns=\"http://essai.test/frahtm/Essai.html\"/>");
      banc.proxy->Saluer(c.Texte, u"fr-FR"_s);
      const TDomDocument requete = TDomDocument::ChargerOctets(banc.noeud->Requete);
      const TDomNode nom = requete.DocumentElement().FirstChild().FirstChild().FirstChild();
      ASSERT_EQ(nom.LocalName(), u"ANom"_s);
      EXPECT_EQ(nom.Text(), c.Texte);
      // The other texts stay as they were written.
      EXPECT_TRUE(banc.noeud->Requete.contains("<ALangue>fr-FR</ALangue>"));
    }
    {
      // Received, as a value and as an object's property.
      TBanc banc;
      banc.noeud->Reponse =
          Reponse("<r:SaluerResponse xmlns:r=\"http://essai.test/frahtm/Essai.html\"><return>" +
                  c.Ecrit + "</return></r:SaluerResponse>");
      EXPECT_EQ(banc.proxy->Saluer(u"a"_s, u"b"_s), c.Texte);
      banc.noeud->Reponse = Reponse(
          "<r:TelechargerResponse xmlns:r=\"http://essai.test/frahtm/Essai.html\">\r\n  <return>"
          "\r\n    <MotDePasse>" +
          c.Ecrit +
          "</MotDePasse>\r\n    <Taille> 3 </Taille>\r\n  </return>\r\n"
          "</r:TelechargerResponse>");
      const std::unique_ptr<TResultatEssaiSoap> r = banc.proxy->Telecharger(u"x"_s);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->MotDePasse, c.Texte);
      EXPECT_EQ(r->Taille, 3);
    }
  }
}

struct IInconnueSoap : IInterface {
  DECLARE_IID(IInterface, "{0D6A9E21-5B4C-4A7F-9E13-2B8C6D4F1A57}");
};

TEST(ObjetDistantSoap, UneInterfaceNonEnregistreeNEstPasDonnee) {
  TBanc banc;
  void *p = nullptr;
  EXPECT_EQ(banc.garde->QueryInterface(IInconnueSoap::IID, &p), E_NOINTERFACE);
  // The same stub every time, counted by the object.
  const ComPtr<ISoapEssai> encore = Supports<ISoapEssai>(banc.garde);
  EXPECT_EQ(encore.get(), banc.proxy.get());
}

// The envelope's bytes and the answer's reading at their edges: escaping, characters beyond
// ASCII, namespaces and prefixes, empty elements, faults, and answers holding more than the
// runtime reads.

const QByteArray Ns = "xmlns:r=\"http://essai.test/frahtm/Essai.html\"";

TEST(ObjetDistantSoap, LesTextesPartentEnUtf8EchappesCommeAvant) {
  struct TCas {
    QString Texte;
    QByteArray Ecrit;
  };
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
    TBanc banc;
    banc.noeud->Reponse = Reponse("<r:SaluerResponse " + Ns + "/>");
    banc.proxy->Saluer(c.Texte, u"fr-FR"_s);
    EXPECT_EQ(banc.noeud->Requete,
              Enveloppe("<NS1:Saluer xmlns:NS1=\"http://essai.test/frahtm/Essai.html\"><ANom>" +
                        c.Ecrit + "</ANom><ALangue>fr-FR</ALangue></NS1:Saluer>"));
    // What goes out reads back as it was given.
    const TDomDocument lu = TDomDocument::ChargerOctetsAvecBlancs(banc.noeud->Requete);
    EXPECT_EQ(lu.DocumentElement().FirstChild().FirstChild().FirstChild().Text(), c.Texte);
  }
}

TEST(ObjetDistantSoap, LesValeursDUnObjetEtLesBornesSEcriventEnEntier) {
  TBanc banc;
  auto objet = std::make_unique<TResultatEssaiSoap>();
  objet->MotDePasse = u"  "_s;
  objet->Taille = 2147483647;
  banc.noeud->Reponse = Reponse("<r:DeposerResponse " + Ns + "/>");
  banc.proxy->Deposer(QByteArray(300, '\xFF'), objet);
  EXPECT_EQ(banc.noeud->Requete,
            Enveloppe("<NS1:Deposer xmlns:NS1=\"http://essai.test/frahtm/Essai.html\"><AOctets>" +
                      QByteArray(300, '\xFF').toBase64() +
                      "</AOctets><AObjet><Certificat></Certificat><MotDePasse "
                      "xml:space=\"preserve\">  </MotDePasse><Taille>2147483647</Taille><Pret>"
                      "false</Pret></AObjet></NS1:Deposer>"));
}

TEST(ObjetDistantSoap, LEspaceDeNomsEstUnAttributBienForme) {
  EnregistrerEssaiSoap();
  TInfoInterfaceSoap info = *InterfaceSoap(ISoapEssai::IID);
  const TInfoMethodeSoap &methode = *info.MethodeParNom(u"Saluer"_s);
  QString resultat, nom = u"n"_s, langue = u"l"_s;
  void *const cadre[] = {&resultat, &nom, &langue};
  struct TCas {
    QString EspaceNoms;
    QByteArray Ecrit;
  };
  const std::vector<TCas> cas = {
      {u"urn:a&b<c>"_s, "urn:a&amp;b&lt;c&gt;"},
      {u"urn:\"cité\""_s, "urn:&quot;cit\xC3\xA9&quot;"},
      {u"urn:l'autre"_s, "urn:l'autre"},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Ecrit.constData());
    info.EspaceNoms = c.EspaceNoms;
    TConvertisseurSoapDom convertisseur;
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

TEST(ObjetDistantSoap, LaReponseSeLitQuelsQueSoientPrefixesEtElementsEnPlus) {
  struct TCas {
    const char *Nom;
    QByteArray Reponse;
    QString Attendu;
  };
  const QByteArray xsi = "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"";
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
    const QString texte = QString::fromUtf8(Reponse("<r:SaluerResponse " + Ns +
                                                    "><return>Zoé</return></r:SaluerResponse>"))
                              .replace(u"utf-8"_s, u"UTF-16"_s);
    banc.noeud->Reponse =
        QByteArray("\xFF\xFE") +
        QByteArray(reinterpret_cast<const char *>(texte.utf16()), texte.size() * 2);
    EXPECT_EQ(banc.proxy->Saluer(u"a"_s, u"b"_s), u"Zoé"_s);
  }
  {
    // An object's properties in another order, among unknown elements.
    TBanc banc;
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

TEST(ObjetDistantSoap, UneFauteSeLitSousTousSesPrefixes) {
  TBanc banc;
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
    EXPECT_TRUE(e.FaultActor.isEmpty());
  }
  // The same fault read from a loaded document.
  const TDomDocument document = TDomDocument::ChargerOctets(banc.noeud->Reponse);
  EXPECT_THROW(LeverFauteSoap(document), essaisoap::REAvecTitre);
  const TDomDocument reponse =
      TDomDocument::ChargerOctets(Reponse("<r:SaluerResponse " + Ns + "/>"));
  EXPECT_THROW(LeverFauteSoap(reponse), EExceptionSoap);
}

TEST(ObjetDistantSoap, UneReponseEndommageePuisUneSaineSurLeMemeThread) {
  // The thread's parser serves the next answer after one it refused inside elements that
  // declared a prefix: nothing of the refused one is kept (there the prefix is undeclared, and the
  // element is in no namespace).
  TBanc banc;
  banc.noeud->Reponse = Reponse(
      "<p:SaluerResponse xmlns:p=\"http://essai.test/frahtm/Essai.html\">"
      "<return>");
  EXPECT_THROW(banc.proxy->Saluer(u"a"_s, u"b"_s), EExceptionSoap);
  banc.noeud->Reponse = Reponse("<p:SaluerResponse><return>v</return></p:SaluerResponse>");
  try {
    banc.proxy->Saluer(u"a"_s, u"b"_s);
    ADD_FAILURE() << "le préfixe n'est pas déclaré dans cette réponse";
  } catch (const EExceptionSoap &e) {
    EXPECT_TRUE(e.Message().contains(u"ne répond pas à l'opération Saluer"_s))
        << e.Message().toStdString();
  }
  banc.noeud->Reponse =
      Reponse("<r:SaluerResponse " + Ns + "><return>v</return></r:SaluerResponse>");
  EXPECT_EQ(banc.proxy->Saluer(u"a"_s, u"b"_s), u"v"_s);
}

}  // namespace objetdistantsoaptest
