#include <algorithm>

#include <gtest/gtest.h>

#include "network/confighttp/TraitementsConfigClientsHttp.h"
#include "tests/network/sessionshttp/BancSessions.h"

using namespace bancsessions;
using namespace Qt::StringLiterals;

namespace {

// A proposition as one line: kind, HTTP and HTTPS proxies, exceptions, script address.
QString Texte(const TypePropositionModifConfigClientsHttp &p) {
  return NomGenreConfigProxy(p.GenreConfigProxy) + u'|' + p.ProxyHttpVelmo + u'|' +
         p.ProxyHttpsVelmo + u'|' + p.TabExceptionsProxiesVelmo.join(u',') + u'|' +
         p.UrlConfigProxies;
}

QStringList Rechercher(const ComPtr<ISessionsClientsHttp> &service) {
  TypeTabPropositionsModifConfigClientsHttp propositions;
  service->RechercherAutresConfigs(NouvelleAttenteBloquante(), propositions);
  QStringList r;
  for (const auto &p : propositions) r << Texte(p);
  return r;
}

// The forwarding proxy of tests/peers in its plain mode, with its options.
QString Relais(std::unique_ptr<testhttp::TProxyPython> &proxy, QStringList options) {
  options.prepend(u"relais"_s);
  proxy = std::make_unique<testhttp::TProxyPython>(options);
  return proxy->Adresse();
}

// Time-outs of the treatments for the test's scope.
class TDelaisCourts {
 public:
  explicit TDelaisCourts(int ms) : avant_(DelaisTraitementsConfigClientsHttp()) {
    DefinirDelaisTraitementsConfigClientsHttp({ms, ms, ms, ms});
  }
  ~TDelaisCourts() { DefinirDelaisTraitementsConfigClientsHttp(avant_); }

 private:
  TDelaisTraitementsConfigClientsHttp avant_;
};

}  // namespace

TEST(RechercheConfig, SansCandidatsSeulsLeDirectEtWpadSontTestes) {
  testhttp::TServeurTest http;
  http.Demarrer();
  TAdressesTest adresses({u"http://127.0.0.1:%1/texte"_s.arg(http.Port())});
  const auto service = NouveauServiceSessions();
  // The direct connection reaches everything and the computer has no proxy: its set-up is the
  // proposition, and the direct pair is not proposed again under the program's own set-up.
  EXPECT_EQ(Rechercher(service), QStringList{u"gcpConfigSysteme||||"_s});
  EXPECT_EQ(http.NombreRequetes(), 1);
  EXPECT_EQ(adresses.ServeurTls().NombreRequetes(), 1);
}

TEST(RechercheConfig, LesProxiesSontProposesSelonLesSchemasQuIlsServent) {
  testhttp::TServeurTest http;
  http.Demarrer();
  // A port that refuses every connection, held so that no other program listens on it during the
  // test: its address is reached only through the proxies that send it on to the HTTP server.
  const testhttp::TPortRefuse refuse;
  ASSERT_NE(refuse.Port(), 0);
  const int mort = refuse.Port();
  const QString redirection = u"%1=%2"_s.arg(mort).arg(http.Port());
  TAdressesTest adresses;
  adresses.ParDefaut({u"http://127.0.0.1:%1/texte"_s.arg(mort),
                      u"https://localhost:%1/trs.html"_s.arg(adresses.PortTls())});
  std::unique_ptr<testhttp::TProxyPython> p1, p2, p3;
  // Both schemes, but not to "localhost"; https only; http only.
  const QString r1 = Relais(p1, {u"--redirection"_s, redirection, u"--refuser"_s, u"localhost"_s});
  const QString r2 = Relais(p2, {u"--https-seulement"_s});
  const QString r3 = Relais(p3, {u"--http-seulement"_s, u"--redirection"_s, redirection});
  ASSERT_TRUE(p1->Port() && p2->Port() && p3->Port());
  const auto service = NouveauServiceSessions();
  for (const QString &p : {r1, r2, r3}) service->AjouterProxyConnu(p);

  QStringList vu = Rechercher(service);
  std::sort(vu.begin(), vu.end());
  QStringList attendu = {
      u"gcpConfigVelmo|%1|%1|localhost|"_s.arg(r1),
      u"gcpConfigVelmo|%1|||"_s.arg(r3),
      u"gcpConfigVelmo|%1|%2||"_s.arg(r3, r2),
  };
  std::sort(attendu.begin(), attendu.end());
  EXPECT_EQ(vu, attendu);
}

TEST(RechercheConfig, SansAdresseHttpAucunProxyVelmoEtLesProxiesDuScriptSontTestes) {
  std::unique_ptr<testhttp::TProxyPython> relais;
  const QString r1 = Relais(relais, {});
  ASSERT_NE(relais->Port(), 0);
  testhttp::TServeurTest scripts;
  scripts.Http().Get("/proxy.pac", [&](const auto &, auto &res) {
    res.set_content(
        ("function FindProxyForURL(url, host) { return \"PROXY " + r1.toStdString() + "\"; }")
            .c_str(),
        "application/x-ns-proxy-autoconfig");
  });
  scripts.Demarrer();
  const QString pac = u"http://127.0.0.1:%1/proxy.pac"_s.arg(scripts.Port());
  TAdressesTest adresses;
  const auto service = NouveauServiceSessions();
  service->AjouterUrlConfigProxiesConnue(pac);
  EXPECT_EQ(Rechercher(service),
            (QStringList{u"gcpConfigSysteme||||"_s, u"gcpUrlConfig||||"_s + pac}));
  // The script's proxy joined the known ones and was tested like them.
  service->VerifierChangementConfig(false);
  EXPECT_TRUE(service->GetTabProxiesConnus().contains(r1));
}

// Peers that take connections and never answer, as proxies and as the script's server: the
// search still ends, within the treatments' time-outs, and proposes none of them.
TEST(RechercheConfig, DesCandidatsMuetsLaissentLaRechercheFinirSansLesProposer) {
  TDelaisCourts delais(1000);
  testhttp::TPairMuet m1, m2, m3;
  TAdressesTest adresses;
  const auto service = NouveauServiceSessions();
  for (auto *m : {&m1, &m2}) service->AjouterProxyConnu(u"127.0.0.1:%1"_s.arg(m->Port()));
  service->AjouterUrlConfigProxiesConnue(u"http://127.0.0.1:%1/proxy.pac"_s.arg(m3.Port()));
  const QStringList propositions = Rechercher(service);
  for (const QString &p : propositions) {
    SCOPED_TRACE(p.toStdString());
    EXPECT_TRUE(p.startsWith(u"gcpConfigSysteme|"_s) || p == u"gcpConfigVelmo||||"_s);
  }
}

TEST(RechercheConfig, UnProxyQuiDemandeDesIdentifiantsLesObtientDeLUtilisateur) {
  testhttp::TTinyproxy proxy(u"jean"_s, u"secret"_s);
  ASSERT_NE(proxy.Port(), 0);
  testhttp::TServeurTest http;
  http.Demarrer();
  TAdressesTest adresses({u"http://127.0.0.1:%1/texte"_s.arg(http.Port())});
  auto *service = Creer<TSessionsAvecUtilisateur>(
      CreerInterface<IInformationApplication, TInformationTest>(),
      CreerInterface<IDossierSpecial, TDossiersTest>(NouveauDossierCommun()), false);
  const ComPtr<ISessionsClientsHttp> ref(service);
  service->AjouterProxyConnu(proxy.Adresse());
  service->Reponses = {{u"jean"_s, u"secret"_s}};
  const QStringList propositions = Rechercher(ref);
  EXPECT_EQ(service->Questions, QStringList{proxy.Adresse()});
  EXPECT_EQ(service->GetTabProxiesAvecInfoAuth(), QStringList{proxy.Adresse()});
  EXPECT_EQ(propositions.value(0), u"gcpConfigSysteme||||");
}
