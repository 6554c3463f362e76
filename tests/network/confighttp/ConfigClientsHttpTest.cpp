/*
 * Exercises the HTTP client configuration record on its own, in memory, with neither the
 * configuration thread nor a file on disk. Most tests fill a TypeConfigClientsHttp through its
 * setters, then check the normalised fields, the lists of known values the setters feed, and the
 * revision counter, which has to move only for a real change. The same record is then asked for an
 * effective proxy or for credentials, and is written to and read back from an XML element. The
 * last test covers the free functions that judge test results and merge authentication requests.
 * Records are local to each test, but the test addresses are shared by the process and have to be
 * put back.
 */
#include <gtest/gtest.h>

#include "core/donnees/XMLUtils.h"
#include "network/confighttp/Type_ConfigClientsHttp.h"
#include "network/confighttp/Type_ResultatTestConfigClientsHttp.h"
#include "platform/base/Exceptions.h"

namespace {

// Both strings go in as clear text through SetEnClair, so the tests compare them through
// GetEnClair, GetValeurHexa or MemesInfoAuth and don't depend on how they are stored.
TypeInfoAuthHttp InfoAuth(Cardinal schema, const QString &login, const QString &motDePasse) {
  TypeInfoAuthHttp r;
  r.Schema = schema;
  r.Identifiant.SetEnClair(login);
  r.MotDePasse.SetEnClair(motDePasse);
  return r;
}

// The new document replaces whatever doc held and stays with the caller, who receives only its
// root as the result.
TDomNode NouvelleRacine(TDomDocument &doc) {
  doc = TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("ROOT"));
  return doc.DocumentElement();
}

}  // namespace

TEST(ConfigClientsHttp, LesSettersNeBougentLaRevisionQuePourUnVraiChangement) {
  TypeConfigClientsHttp c;
  // The spaces around the value are trimmed before it is stored, so the next call with the bare
  // "proxy:8080" is the same value and must not move the revision.
  c.SetProxyHttpVelmo(QStringLiteral("  proxy:8080 "));
  const int apres = c.FRevision;
  EXPECT_GT(apres, 0);
  c.SetProxyHttpVelmo(QStringLiteral("proxy:8080"));
  // The system kind and an empty exception list are what a new record already holds, so setting
  // them counts as no change either.
  c.SetGenreConfigProxy(gcpConfigSysteme);
  c.SetTabExceptionsProxiesVelmo({});
  EXPECT_EQ(c.FRevision, apres);
  EXPECT_EQ(c.FProxyHttpVelmo, u"proxy:8080");
  // Setting the proxy also enters it in the known list, once, although the setter ran twice.
  EXPECT_EQ(c.FTabProxiesConnus, QStringList{QStringLiteral("proxy:8080")});

  // The list is trimmed, emptied of blanks, stripped of duplicates and sorted, all without regard
  // to case. "BETA" gives way to the earlier "Beta", and alpha comes before Beta, where a
  // case-sensitive sort would put the capital first.
  c.SetTabExceptionsProxiesVelmo({QStringLiteral(" Beta "), QStringLiteral("alpha"),
                                  QStringLiteral("BETA"), QStringLiteral(""),
                                  QStringLiteral("gamma")});
  EXPECT_EQ(
      c.FTabExceptionsProxiesVelmo,
      (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("gamma")}));
  EXPECT_EQ(c.FTabExceptionsProxiesConnues, c.FTabExceptionsProxiesVelmo);
  const int avant = c.FRevision;
  // "GAMMA" is already known as "gamma", and an address made of spaces is empty once trimmed, so
  // neither call may touch the revision.
  c.AjouterExceptionProxiesConnue(QStringLiteral("GAMMA"));
  c.AjouterUrlTest(QStringLiteral("   "));
  EXPECT_EQ(c.FRevision, avant);
}

TEST(ConfigClientsHttp, LaListeWinHttpDesProxiesSuitLesDeuxProxiesDuGenre) {
  // Liste is the expected proxy string: a bare address when both schemes share one proxy,
  // otherwise one "scheme=address" item for each proxy that is set. With a:1 and b:2 this gives
  // "http=a:1;https=b:2"; with both empty the access type itself becomes "no proxy".
  struct TCas {
    const char *Http, *Https;
    Cardinal Genre;
    const char *Liste;
  } cas[] = {
      {"p:1", "p:1", WINHTTP_ACCESS_TYPE_NAMED_PROXY, "p:1"},
      {"a:1", "b:2", WINHTTP_ACCESS_TYPE_NAMED_PROXY, "http=a:1;https=b:2"},
      {"a:1", "", WINHTTP_ACCESS_TYPE_NAMED_PROXY, "http=a:1"},
      {"", "b:2", WINHTTP_ACCESS_TYPE_NAMED_PROXY, "https=b:2"},
      {"", "", WINHTTP_ACCESS_TYPE_NO_PROXY, ""},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(std::string(c.Http) + "|" + c.Https);
    TypeConfigClientsHttp config;
    config.SetProxyHttpVelmo(QString::fromUtf8(c.Http));
    config.SetProxyHttpsVelmo(QString::fromUtf8(c.Https));
    config.SetTabExceptionsProxiesVelmo({QStringLiteral("<local>"), QStringLiteral("intra")});
    // The kind is passed as an argument, so the answer doesn't depend on the record's own kind,
    // which is still the default here.
    const TypeInfoProxyHttp info = config.ConstruireInfoProxyDeGenre(gcpConfigVelmo);
    EXPECT_EQ(info.GenreConfig, c.Genre);
    EXPECT_EQ(info.ServeurProxy, QString::fromUtf8(c.Liste));
    // The exceptions, joined by semicolons, accompany a named proxy only; without a proxy they are
    // left out even though the record has some.
    EXPECT_EQ(info.PasDeProxyPour, c.Genre == WINHTTP_ACCESS_TYPE_NO_PROXY
                                       ? QString()
                                       : QStringLiteral("<local>;intra"));
    // Automatic discovery has no fixed proxy to give, so the result is "no proxy" even when both
    // proxies of the record are set.
    EXPECT_EQ(config.ConstruireInfoProxyDeGenre(gcpWpad).GenreConfig, WINHTTP_ACCESS_TYPE_NO_PROXY);
  }
}

TEST(ConfigClientsHttp, LeProxyEffectifSuitLeGenreEtLesExceptionsSansJoker) {
  TypeConfigClientsHttp c;
  c.SetProxyHttpVelmo(QStringLiteral("h:1"));
  c.SetProxyHttpsVelmo(QStringLiteral("s:2"));
  // Each exception tests one rule: "<local>" matches a name without a dot such as "intranet",
  // "Direct.Test" matches "direct.test" whatever the case, and "*.corp.test" is not expanded, so
  // "a.corp.test" still goes through h:1.
  c.SetTabExceptionsProxiesVelmo(
      {QStringLiteral("<local>"), QStringLiteral("*.corp.test"), QStringLiteral("Direct.Test")});
  c.SetUrlConfigProxies(QStringLiteral("http://pac.test/p.pac"));
  // Regle is the expected return value. True means the record settles the question by itself, an
  // empty Proxy then meaning a direct connection; false means the proxy remains to be found, with
  // the script address in UrlAuto if there is one. The system row comes out direct because no
  // system proxy was set on this record.
  struct TCas {
    TypeGenreConfigProxyClientsHttp Genre;
    const char *Serveur;
    bool Https;
    bool Regle;
    const char *Proxy;
    const char *UrlAuto;
  } cas[] = {
      {gcpConfigVelmo, "www.site.test", false, true, "h:1", ""},
      {gcpConfigVelmo, "www.site.test", true, true, "s:2", ""},
      {gcpConfigVelmo, "intranet", false, true, "", ""},
      {gcpConfigVelmo, "direct.test", true, true, "", ""},
      {gcpConfigVelmo, "a.corp.test", false, true, "h:1", ""},
      {gcpConfigSysteme, "www.site.test", false, true, "", ""},
      {gcpUrlConfig, "www.site.test", false, false, "", "http://pac.test/p.pac"},
      {gcpWpad, "www.site.test", false, false, "", ""},
  };
  for (const TCas &t : cas) {
    SCOPED_TRACE(std::string(t.Serveur) + " " + NomGenreConfigProxy(t.Genre).toStdString());
    c.SetGenreConfigProxy(t.Genre);
    // Both outputs start with a value no row expects, so a call that leaves one of them untouched
    // fails instead of passing as empty.
    QString proxy = QStringLiteral("x"), urlAuto = QStringLiteral("x");
    EXPECT_EQ(c.TryGetProxyEffectif(QString::fromUtf8(t.Serveur), t.Https, proxy, urlAuto),
              t.Regle);
    EXPECT_EQ(proxy, QString::fromUtf8(t.Proxy));
    EXPECT_EQ(urlAuto, QString::fromUtf8(t.UrlAuto));
  }
  // The script kind without a script address has nothing left to look up, so the answer counts as
  // settled, unlike the gcpUrlConfig row above.
  c.SetGenreConfigProxy(gcpUrlConfig);
  c.SetUrlConfigProxies({});
  QString proxy, urlAuto;
  EXPECT_TRUE(c.TryGetProxyEffectif(QStringLiteral("www.site.test"), false, proxy, urlAuto));
}

TEST(ConfigClientsHttp, LesIdentifiantsStockesNeSontPasProposesDeuxFois) {
  const QString proxy = QStringLiteral("proxy:3128");
  TypeConfigClientsHttp c;
  // A value that is no expected scheme, to show that the retained scheme is written even when the
  // call returns false for want of stored credentials.
  Cardinal retenu = 99;
  // This parameter works both ways: it brings in the credentials last presented and takes out
  // those to present next. The second call fills it with jean's, and that is why the third one,
  // given the same record, has nothing new to offer.
  TypeInfoAuthHttp presentees;
  EXPECT_FALSE(c.TryGetInfoAuthProxy(proxy, WINHTTP_AUTH_SCHEME_BASIC, 0, retenu, presentees));
  EXPECT_EQ(retenu, WINHTTP_AUTH_SCHEME_BASIC);

  c.SetInfoAuthProxy(
      proxy, InfoAuth(WINHTTP_AUTH_SCHEME_BASIC, QStringLiteral("jean"), QStringLiteral("secret")));
  // Before any 407: the stored scheme is taken.
  ASSERT_TRUE(c.TryGetInfoAuthProxy(QStringLiteral("PROXY:3128"), 0, 0, retenu, presentees));
  EXPECT_EQ(retenu, WINHTTP_AUTH_SCHEME_BASIC);
  EXPECT_EQ(presentees.Identifiant.GetEnClair(), u"jean");
  // The proxy refuses them: asked again with what was just presented, nothing more is offered.
  EXPECT_FALSE(c.TryGetInfoAuthProxy(proxy, WINHTTP_AUTH_SCHEME_BASIC, WINHTTP_AUTH_SCHEME_BASIC,
                                     retenu, presentees));
  // Other credentials presented (or none): the stored ones are offered.
  TypeInfoAuthHttp autres =
      InfoAuth(WINHTTP_AUTH_SCHEME_BASIC, QStringLiteral("jean"), QStringLiteral("ancien"));
  EXPECT_TRUE(c.TryGetInfoAuthProxy(proxy, WINHTTP_AUTH_SCHEME_BASIC, WINHTTP_AUTH_SCHEME_BASIC,
                                    retenu, autres));
  // NTLM first among NTLM and Basic: Basic is retained.
  TypeInfoAuthHttp vides;
  EXPECT_TRUE(c.TryGetInfoAuthProxy(proxy, WINHTTP_AUTH_SCHEME_NTLM | WINHTTP_AUTH_SCHEME_BASIC,
                                    WINHTTP_AUTH_SCHEME_NTLM, retenu, vides));
  EXPECT_EQ(retenu, WINHTTP_AUTH_SCHEME_BASIC);
  // Digest asked where Basic was stored: the stored scheme follows, a change of the record.
  const int avant = c.FRevision;
  // An empty record again, because vides has been through the call above and the parameter is also
  // an output.
  TypeInfoAuthHttp encore;
  EXPECT_TRUE(c.TryGetInfoAuthProxy(proxy, WINHTTP_AUTH_SCHEME_DIGEST | WINHTTP_AUTH_SCHEME_BASIC,
                                    WINHTTP_AUTH_SCHEME_NTLM, retenu, encore));
  // Digest wins over Basic when the proxy offers both, even though the credentials were stored for
  // Basic.
  EXPECT_EQ(retenu, WINHTTP_AUTH_SCHEME_DIGEST);
  EXPECT_EQ(encore.Schema, WINHTTP_AUTH_SCHEME_DIGEST);
  // Although it reads like a getter, the call can modify the record: moving the stored scheme from
  // Basic to Digest raises the revision.
  EXPECT_GT(c.FRevision, avant);
  // NTLM only, nothing retained: only a stored Digest or Basic answers.
  EXPECT_TRUE(c.TryGetInfoAuthProxy(proxy, WINHTTP_AUTH_SCHEME_NTLM, WINHTTP_AUTH_SCHEME_NTLM,
                                    retenu, vides));
  // The proxy offered NTLM alone, so Digest can only come from the stored record, which the
  // previous step changed. Swapping the two steps would change the expected scheme.
  EXPECT_EQ(retenu, WINHTTP_AUTH_SCHEME_DIGEST);
  // Removing the known proxy removes its credentials.
  c.AjouterProxyConnu(proxy);
  c.SupprimerProxyConnu(proxy);
  EXPECT_TRUE(c.GetTabProxiesAvecInfoAuth().isEmpty());
}

TEST(ConfigClientsHttp, LeFichierRelitCeQuIlAEcritSansIdentifiantsDansLesCopies) {
  TypeConfigClientsHttp c;
  c.SetUserAgent(QStringLiteral("Velmo/1.0"));
  c.SetAnciennesVersionsTLS(true);
  c.SetGenreConfigProxy(gcpConfigVelmo);
  c.SetProxyHttpVelmo(QStringLiteral("a:1"));
  c.SetProxyHttpsVelmo(QStringLiteral("b:2"));
  c.SetTabExceptionsProxiesVelmo({QStringLiteral("<local>"), QStringLiteral("intra")});
  c.SetUrlConfigProxies(QStringLiteral("http://pac.test/p.pac"));
  c.AjouterUrlTest(QStringLiteral("https://test.test/"));
  // The credentials are attached to a:1, the HTTP proxy set above, and are the part that the file
  // must keep and a duplicate must lose.
  c.SetInfoAuthProxy(
      QStringLiteral("a:1"),
      InfoAuth(WINHTTP_AUTH_SCHEME_DIGEST, QStringLiteral("marie"), QStringLiteral("mdp")));
  TDomDocument doc;
  const TDomNode racine = NouvelleRacine(doc);
  c.EcrireXml(racine);
  c.EcrireXml(racine);  // the previous element is replaced
  ASSERT_EQ(racine.SelectNodes(QStringLiteral("Version1")).size(), 1u);
  QStringList enfants;
  for (const TDomNode &n : racine.SelectNode(QStringLiteral("Version1")).ChildNodes())
    enfants << n.NodeName();
  // Pins the names and the order of the elements. The user agent is not among them: it isn't
  // saved, which is why reading leaves the value "autre" alone further down.
  EXPECT_EQ(enfants.join(u','),
            u"UtiliserVersionsTLSDuSysteme,GenreConfigProxy,ProxyHttpVelmo,ProxyHttpsVelmo,"
            u"ExceptionsProxiesVelmo,UrlConfigProxies,ProxiesConnus,ExceptionsProxiesConnues,"
            u"UrlConfigProxiesConnues,UrlTest,InfoAuthProxies");
  // The kind is saved by the name of its constant, not by its number.
  EXPECT_EQ(TXMLUtils::ValeurTexte(racine, QStringLiteral("Version1/GenreConfigProxy")),
            u"gcpConfigVelmo");
  // This element holds FAnciennesVersionsTLS under another name and with the same sense: true in
  // the field is written as "true".
  EXPECT_EQ(TXMLUtils::ValeurTexte(racine, QStringLiteral("Version1/UtiliserVersionsTLSDuSysteme")),
            u"true");

  TypeConfigClientsHttp lu;
  lu.SetUserAgent(QStringLiteral("autre"));
  lu.LireXml(racine);
  EXPECT_EQ(lu.FUserAgent, u"autre");
  EXPECT_TRUE(lu.FAnciennesVersionsTLS);
  EXPECT_EQ(lu.FGenreConfigProxy, gcpConfigVelmo);
  EXPECT_EQ(lu.FProxyHttpVelmo, u"a:1");
  EXPECT_EQ(lu.FProxyHttpsVelmo, u"b:2");
  EXPECT_EQ(lu.FTabExceptionsProxiesVelmo, c.FTabExceptionsProxiesVelmo);
  EXPECT_EQ(lu.FUrlConfigProxies, c.FUrlConfigProxies);
  EXPECT_EQ(lu.FTabProxiesConnus, c.FTabProxiesConnus);
  EXPECT_EQ(lu.FTabExceptionsProxiesConnues, c.FTabExceptionsProxiesConnues);
  EXPECT_EQ(lu.FTabUrlConfigProxiesConnues, c.FTabUrlConfigProxiesConnues);
  EXPECT_EQ(lu.FTabUrlTest, c.FTabUrlTest);
  ASSERT_EQ(lu.GetTabProxiesAvecInfoAuth(), QStringList{QStringLiteral("a:1")});
  // The list of proxies and the list of credentials run in parallel, so index 0 of FTabInfoAuth
  // belongs to "a:1", the only proxy listed.
  EXPECT_TRUE(MemesInfoAuth(lu.FTabInfoAuth[0], c.FTabInfoAuth[0]));

  // A duplicate keeps the settings and the revision, so it can still be compared with its source,
  // but both credential lists come out empty together.
  const TypeConfigClientsHttp copie = lu.Dupliquer();
  EXPECT_EQ(copie.FRevision, lu.FRevision);
  EXPECT_TRUE(copie.FTabProxiesAvecInfoAuth.isEmpty());
  EXPECT_TRUE(copie.FTabInfoAuth.empty());
  EXPECT_EQ(copie.FProxyHttpVelmo, u"a:1");

  TDomDocument vide;
  TypeConfigClientsHttp inchange = lu.Dupliquer();
  const int revision = inchange.FRevision;
  // A root without a Version1 element leaves the record as it was, revision included, rather than
  // resetting it to the defaults.
  inchange.LireXml(NouvelleRacine(vide));
  EXPECT_EQ(inchange.FRevision, revision);
}

TEST(ConfigClientsHttp, UneEntreeEndommageeLeveOuEstSauteeSelonLAppelant) {
  // A well-formed encoded value, used wherever an entry needs one, so that each case has exactly
  // one fault and the count of one anomaly means something.
  const QString valide =
      InfoAuth(1, QStringLiteral("u"), QStringLiteral("p")).Identifiant.GetValeurHexa();
  struct TCas {
    const char *Nom;
    QString Xml;
  } cas[] = {
      {"booléen",
       QStringLiteral("<UtiliserVersionsTLSDuSysteme>peut-être</UtiliserVersionsTLSDuSysteme>")},
      {"genre", QStringLiteral("<GenreConfigProxy>gcpInconnu</GenreConfigProxy>")},
      {"schéma", QStringLiteral("<InfoAuthProxies><InfoAuthProxy Proxy=\"p:1\"><Schema>un</Schema>"
                                "<Identifiant>%1</Identifiant><MotDePasse>%1</MotDePasse>"
                                "</InfoAuthProxy></InfoAuthProxies>")
                     .arg(valide)},
      {"identifiant",
       QStringLiteral("<InfoAuthProxies><InfoAuthProxy Proxy=\"p:1\"><Schema>1</Schema>"
                      "<Identifiant>ZZ</Identifiant><MotDePasse>%1</MotDePasse>"
                      "</InfoAuthProxy></InfoAuthProxies>")
           .arg(valide)},
  };
  for (const TCas &t : cas) {
    SCOPED_TRACE(t.Nom);
    // The damaged element sits between a good proxy and a good test address. Finding both
    // afterwards shows that reading went on past the fault.
    const TDomDocument doc = TDomDocument::ChargerXml(
        QStringLiteral("<ROOT><Version1><ProxyHttpVelmo>garde:1</ProxyHttpVelmo>%1"
                       "<UrlTest><Url>https://u.test/</Url></UrlTest></Version1></ROOT>")
            .arg(t.Xml));
    // Without a list to receive the anomalies, the first damaged entry raises an exception.
    TypeConfigClientsHttp strict;
    EXPECT_THROW(strict.LireXml(doc.DocumentElement()), Exception);
    TypeConfigClientsHttp tolerant;
    QStringList anomalies;
    tolerant.LireXml(doc.DocumentElement(), &anomalies);
    EXPECT_EQ(anomalies.size(), 1);
    EXPECT_EQ(tolerant.FProxyHttpVelmo, u"garde:1");
    EXPECT_EQ(tolerant.FTabUrlTest, QStringList{QStringLiteral("https://u.test/")});
    // A kind that can't be read leaves the default in place.
    EXPECT_EQ(tolerant.FGenreConfigProxy, gcpConfigSysteme);
    // An entry with one bad field is dropped whole: a valid password next to a bad scheme or
    // identifier isn't kept.
    EXPECT_TRUE(tolerant.GetTabProxiesAvecInfoAuth().isEmpty());
  }
}

TEST(ConfigClientsHttp, LaConfigurationDuPosteRemplitLesChampsSysteme) {
  TypeConfigClientsHttp c;
  // Semicolons and spaces both separate items, in either string, and the order of the schemes is
  // free. "autre:3" names no scheme: it joins the known proxies but doesn't displace h:1.
  c.AffecterInfoProxySysteme({WINHTTP_ACCESS_TYPE_NAMED_PROXY,
                              QStringLiteral("https=s:2; http=h:1 autre:3"),
                              QStringLiteral("<local>;a.test b.test")});
  EXPECT_EQ(c.FProxyHttpSysteme, u"h:1");
  EXPECT_EQ(c.FProxyHttpsSysteme, u"s:2");
  EXPECT_EQ(c.FTabProxiesConnus,
            (QStringList{QStringLiteral("autre:3"), QStringLiteral("h:1"), QStringLiteral("s:2")}));
  EXPECT_EQ(
      c.FTabExceptionsProxiesSysteme,
      (QStringList{QStringLiteral("<local>"), QStringLiteral("a.test"), QStringLiteral("b.test")}));
  // A value in use by the system configuration can't be modified, whatever its case; "autre:3" is
  // known but not in use, so it can.
  EXPECT_FALSE(c.ProxyConnuModifiable(QStringLiteral("H:1")));
  EXPECT_TRUE(c.ProxyConnuModifiable(QStringLiteral("autre:3")));
  EXPECT_FALSE(c.ExceptionProxiesConnueModifiable(QStringLiteral("A.test")));
  // "serveur" has no dot and falls under "<local>", hence a direct connection; "serveur.test"
  // matches no exception and gets the HTTPS proxy.
  EXPECT_EQ(c.GetProxyEffectifConfigSysteme(QStringLiteral("serveur"), false), u"");
  EXPECT_EQ(c.GetProxyEffectifConfigSysteme(QStringLiteral("serveur.test"), true), u"s:2");
  // A later reading without a proxy has to clear the system fields, not leave the former values
  // behind.
  c.AffecterInfoProxySysteme({WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}});
  EXPECT_TRUE(c.FProxyHttpSysteme.isEmpty());
  EXPECT_TRUE(c.FTabExceptionsProxiesSysteme.isEmpty());
}

TEST(ConfigClientsHttp, LAdresseIntegreeVientEnTeteEtNEstPasModifiable) {
  TAdressesTestConfigClientsHttp adresses;
  adresses.HoteAdresseIntegree = QStringLiteral("127.0.0.1:4443");
  // The addresses are shared by the whole process, so the current ones are kept and put back at
  // the end for the tests that follow. The checks in between are EXPECT and not ASSERT, which
  // would return before the restoration.
  const TAdressesTestConfigClientsHttp avant = AdressesTestConfigClientsHttp();
  DefinirAdressesTestConfigClientsHttp(adresses);
  TypeConfigClientsHttp c;
  c.AjouterUrlTest(QStringLiteral("https://b.test/"));
  c.AjouterUrlTest(QStringLiteral("https://a.test/"));
  // The built-in address is made from the host and heads the list outside the sort; the added ones
  // follow in alphabetical order, a before b, although b came first.
  EXPECT_EQ(c.GetTabUrlTestPlusBuiltIn(),
            (QStringList{QStringLiteral("https://127.0.0.1:4443/trs.html"),
                         QStringLiteral("https://a.test/"), QStringLiteral("https://b.test/")}));
  EXPECT_FALSE(c.UrlTestModifiable(QStringLiteral("https://127.0.0.1:4443/trs.html")));
  EXPECT_TRUE(c.UrlTestModifiable(QStringLiteral("HTTPS://A.TEST/")));
  DefinirAdressesTestConfigClientsHttp(avant);
}

TEST(ResultatsTestsConfig, LAccesInternetDemandeUnServeurAtteintParSchema) {
  // A server error still proves that the server was reached, whereas a proxy asking for
  // authentication stopped the request on the way. HTTP is therefore established and HTTPS is not.
  const TypeTabResultatsTestsConfigClientsHttp resultats = {
      {QStringLiteral("http://a.test/"), etcErreurServeur, {}, {}, {}},
      {QStringLiteral("HTTPS://b.test/"), etcAuthProxyNecessaire, {}, {}, {}},
  };
  EXPECT_TRUE(AccesInternetEtabli(resultats, true, false));
  EXPECT_FALSE(AccesInternetEtabli(resultats, true, true));
  EXPECT_TRUE(AccesInternetEtabli(resultats, false, false));
  EXPECT_TRUE(ExisteEchecCommunicationTestsConfig(resultats));
  EXPECT_FALSE(ExisteEchecCommunicationTestsConfig({resultats[0]}));
  TypeResultatTestConfigClientsHttp r;
  // Addresses are compared without regard to case: the stored one has its scheme in capitals, the
  // requested one its host.
  ASSERT_TRUE(TrouverResultatTest(resultats, QStringLiteral("https://B.test/"), r));
  EXPECT_EQ(r.Etat, etcAuthProxyNecessaire);
  EXPECT_FALSE(TrouverResultatTest(resultats, QStringLiteral("https://c.test/"), r));
  TypeTabStrEtatsTestsConfigClientsHttp libelles;
  ChargerLibellesEtatsTests(libelles);
  EXPECT_EQ(QStringList(libelles.begin(), libelles.end()).join(u'|'),
            u"Échec|Authentification nécessaire|Avertissement|Succès");
  TypeTabDemandesAuthProxy demandes = {TypeDemandeAuthProxy::Create(QStringLiteral("p:1"), 1)};
  // "P:1" is the same proxy as "p:1", so the existing request stays and keeps its scheme 1 instead
  // of taking 8; "q:2" is new and goes to the end.
  FusionnerDemandesAuthProxy(demandes, {TypeDemandeAuthProxy::Create(QStringLiteral("P:1"), 8),
                                        TypeDemandeAuthProxy::Create(QStringLiteral("q:2"), 8)});
  ASSERT_EQ(demandes.size(), 2u);
  EXPECT_EQ(demandes[0].SchemaRetenu, 1u);
  EXPECT_EQ(demandes[1].Proxy, u"q:2");
}
