/*
 * Runs the treatments on a live configuration thread against local web servers, proxies and a DNS
 * server. Each run takes the same path: the treatment is created with the bench's waiter, queued
 * with AjouterTraitement, then awaited through a condition built from the thread and the
 * treatment. Results are read from the treatment object once the wait is over, so the test keeps a
 * reference to it. The cases go from single address tests, with and without proxy credentials, to
 * scripts, detection by DNS and groups of treatments.
 */
#include <mutex>

#include <gtest/gtest.h>
#include <httplib.h>

#include "network/confighttp/TraitementsConfigClientsHttp.h"
#include "platform/winhttp/AutoProxyWinHttp.h"
#include "tests/network/confighttp/BancConfigHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"
#include "tests/support/http/DnsTest.h"
#include "tests/support/http/ServeursTest.h"

using namespace bancconfig;
using testenv::TVariableEnvironnement;
using testhttp::TDnsmasq;
using testhttp::TServeurTest;

namespace {

// A target server that notes the Via header of each request of /texte.
struct TCible {
  TServeurTest Serveur;
  std::mutex M;
  // A request without the header adds an empty text, so the size counts the requests to /vu and an
  // empty entry means that it came without a proxy naming itself.
  QStringList Via;
  TCible() {
    Serveur.Http().Get("/vu", [this](const httplib::Request &req, httplib::Response &res) {
      // The handler runs on a thread of the server, not on the test's.
      std::lock_guard<std::mutex> l(M);
      Via << QString::fromStdString(req.get_header_value("Via"));
      res.set_content("vu", "text/html");
    });
    // Started once the route is in place, so no request can arrive before it.
    Serveur.Demarrer();
  }
  QString Url(const char *chemin) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Serveur.Port()).arg(QLatin1String(chemin));
  }
};

TypeConfigClientsHttp ConfigProxy(const QString &proxy) {
  TypeConfigClientsHttp c;
  // This kind makes the configuration's own proxy fields count. An empty proxy gives direct
  // access, which the tests ask for with ConfigProxy({}).
  c.SetGenreConfigProxy(gcpConfigVelmo);
  c.SetProxyHttpVelmo(proxy);
  c.SetProxyHttpsVelmo(proxy);
  return c;
}

// Runs one address test on the bench's thread and waits for its end.
ComPtr<ITraitementTestElemConfigClientsHttp> TesterAdresse(TBanc &banc, const QString &url,
                                                           const TypeConfigClientsHttp &config) {
  const auto t =
      CreerInterface<ITraitementTestElemConfigClientsHttp, TTraitementTestElemConfigClientsHttp>(
          banc.Attente, url, config, banc.Thread.get());
  // The thread and the condition take the common interface, while the caller wants the derived one
  // for its results; both pointers hold the same object.
  const ComPtr<ITraitementConfigClientsHttp> commun(
      static_cast<ITraitementConfigClientsHttp *>(t.get()));
  banc.Thread->AjouterTraitement(commun);
  banc.Attente->Attendre(
      CreerInterface<IConditionFinDAttente, TConditionFinDAttenteTraitementConfigClientsHttp>(
          banc.Thread.get(), commun),
      1000);
  return t;
}

// The digest test starts from this too and replaces only Schema, keeping the login and password.
TypeInfoAuthHttp Basic(const QString &login, const QString &motDePasse) {
  TypeInfoAuthHttp r;
  r.Schema = WINHTTP_AUTH_SCHEME_BASIC;
  r.Identifiant.SetEnClair(login);
  r.MotDePasse.SetEnClair(motDePasse);
  return r;
}

}  // namespace

TEST(TraitementTestAdresse, UnCode404DonneUnAvertissementAvecLeCodeEtSonTexte) {
  TCible cible;
  TBanc banc;
  banc.Demarrer();
  const auto t = TesterAdresse(banc, cible.Url("/absent"), ConfigProxy({}));
  const TypeResultatTestConfigClientsHttp r = t->GetResultat();
  EXPECT_EQ(r.UrlTest, cible.Url("/absent"));
  // A 404 still means that the server was reached, so it has a state of its own, apart from the
  // communication errors.
  EXPECT_EQ(r.Etat, etcErreurServeur);
  EXPECT_EQ(r.InfoCompl, u"Code HTTP 404 (Not Found)");
  EXPECT_TRUE(r.Proxy.isEmpty());
  // The same target answers another path with success, so the state above comes from the path and
  // not from the connection.
  EXPECT_EQ(TesterAdresse(banc, cible.Url("/texte"), ConfigProxy({}))->GetResultat().Etat,
            etcSucces);
}

TEST(TraitementTestAdresse, UnProxyBasicDemandeDesIdentifiantsPuisLesAccepteSansBoucler) {
  testhttp::TTinyproxy proxy(QStringLiteral("jean"), QStringLiteral("secret"));
  // A port of 0 means that the proxy did not start, and nothing below would have a meaning.
  ASSERT_NE(proxy.Port(), 0);
  TCible cible;
  TBanc banc;
  banc.Demarrer();
  const TypeConfigClientsHttp config = ConfigProxy(proxy.Adresse());

  auto r = TesterAdresse(banc, cible.Url("/texte"), config);
  EXPECT_EQ(r->GetResultat().Etat, etcAuthProxyNecessaire)
      << r->GetResultat().InfoCompl.toStdString();
  EXPECT_EQ(r->GetResultat().Proxy, proxy.Adresse());
  // The refusal is recorded as a request for credentials, with the proxy and the scheme chosen,
  // instead of being asked for during the test.
  ASSERT_EQ(r->GetTabDemandesAuthProxy().size(), 1u);
  EXPECT_EQ(r->GetTabDemandesAuthProxy()[0].Proxy, proxy.Adresse());
  EXPECT_EQ(r->GetTabDemandesAuthProxy()[0].SchemaRetenu, WINHTTP_AUTH_SCHEME_BASIC);

  // The credentials go to the thread and config is left unchanged, so the second run must get them
  // from the thread.
  banc.Thread->SetInfoAuthProxy(proxy.Adresse(),
                                Basic(QStringLiteral("jean"), QStringLiteral("secret")));
  r = TesterAdresse(banc, cible.Url("/texte"), config);
  EXPECT_EQ(r->GetResultat().Etat, etcSucces);
  EXPECT_TRUE(r->GetTabDemandesAuthProxy().empty());
  // The first run stopped at the proxy and the second passed through once. A higher number would
  // mean that the request had been repeated.
  EXPECT_EQ(cible.Serveur.NombreRequetes(), 1);
}

TEST(TraitementTestAdresse, DesIdentifiantsStockesRefusesNeSontPresentesQuUneFois) {
  testhttp::TProxyPython proxy({QStringLiteral("digest"), QStringLiteral("--user"),
                                QStringLiteral("marie"), QStringLiteral("--password"),
                                QStringLiteral("juste")});
  ASSERT_NE(proxy.Port(), 0);
  TCible cible;
  TBanc banc;
  banc.Demarrer();
  TypeInfoAuthHttp faux = Basic(QStringLiteral("marie"), QStringLiteral("faux"));
  faux.Schema = WINHTTP_AUTH_SCHEME_DIGEST;
  // Stored before the run, so the treatment presents them by itself, is refused, and must then
  // give up and ask.
  banc.Thread->SetInfoAuthProxy(proxy.Adresse(), faux);
  // Without the comparison with what was just presented, the request would send them again
  // for ever.
  const auto r = TesterAdresse(banc, cible.Url("/texte"), ConfigProxy(proxy.Adresse()));
  EXPECT_EQ(r->GetResultat().Etat, etcAuthProxyNecessaire)
      << r->GetResultat().InfoCompl.toStdString();
  ASSERT_EQ(r->GetTabDemandesAuthProxy().size(), 1u);
  EXPECT_EQ(r->GetTabDemandesAuthProxy()[0].SchemaRetenu, WINHTTP_AUTH_SCHEME_DIGEST);
  // With a wrong password nothing goes past the proxy.
  EXPECT_EQ(cible.Serveur.NombreRequetes(), 0);

  // Replacing the password for the same proxy is enough: the earlier refusal is not remembered
  // against the new credentials.
  faux.MotDePasse.SetEnClair(QStringLiteral("juste"));
  banc.Thread->SetInfoAuthProxy(proxy.Adresse(), faux);
  EXPECT_EQ(
      TesterAdresse(banc, cible.Url("/texte"), ConfigProxy(proxy.Adresse()))->GetResultat().Etat,
      etcSucces);
}

TEST(TraitementTestAdresse, UnProxyNtlmSeulDonneUnEchec) {
  testhttp::TProxyPython proxy({QStringLiteral("ntlm")});
  ASSERT_NE(proxy.Port(), 0);
  TCible cible;
  TBanc banc;
  banc.Demarrer();
  const auto r = TesterAdresse(banc, cible.Url("/texte"), ConfigProxy(proxy.Adresse()));
  EXPECT_EQ(r->GetResultat().Etat, etcErreurComm);
  EXPECT_TRUE(r->GetResultat().InfoCompl.startsWith(u"Code HTTP 407"));
  // Unlike Basic and Digest, a proxy that offers only NTLM leads to no request for credentials;
  // the 407 is reported as an error instead.
  EXPECT_TRUE(r->GetTabDemandesAuthProxy().empty());
}

TEST(TraitementTestAdresse, LeScriptChoisitTinyproxyPourUnHoteEtLAccesDirectPourLAutre) {
  testhttp::TTinyproxy proxy({}, {}, true);
  ASSERT_NE(proxy.Port(), 0);
  TCible viaProxy, direct;
  TServeurTest scripts;
  const std::string script =
      "function FindProxyForURL(url, host) {\n"
      "  alert('script pour ' + url);\n"
      "  if (url.indexOf(':" +
      std::to_string(viaProxy.Serveur.Port()) + "') >= 0) return 'PROXY " +
      proxy.Adresse().toStdString() +
      "; PROXY secours:1';\n"
      "  return 'DIRECT';\n"
      "}";
  // The handler keeps its own copy of the script, as it runs later on the server's side.
  scripts.Http().Get("/proxy.pac", [script](const httplib::Request &, httplib::Response &res) {
    res.set_content(script, "application/x-ns-proxy-autoconfig");
  });
  scripts.Demarrer();
  TBanc banc;
  banc.Demarrer();
  TypeConfigClientsHttp config;
  config.SetGenreConfigProxy(gcpUrlConfig);
  config.SetUrlConfigProxies(QStringLiteral("http://127.0.0.1:%1/proxy.pac").arg(scripts.Port()));

  const auto r1 = TesterAdresse(banc, viaProxy.Url("/vu"), config)->GetResultat();
  EXPECT_EQ(r1.Etat, etcSucces) << r1.InfoCompl.toStdString() << r1.TracesAutoProxy.toStdString();
  // The script gave two proxies; the first one answered and is the one reported.
  EXPECT_EQ(r1.Proxy, proxy.Adresse());
  // The trace has the addresses joined by ";", without the PROXY words of the script's answer.
  EXPECT_TRUE(r1.TracesAutoProxy.contains(
      QStringLiteral("Serveurs proxy obtenus : %1;secours:1").arg(proxy.Adresse())));
  EXPECT_TRUE(r1.TracesAutoProxy.contains(u"script pour http://127.0.0.1:"));
  const auto r2 = TesterAdresse(banc, direct.Url("/vu"), config)->GetResultat();
  EXPECT_EQ(r2.Etat, etcSucces);
  EXPECT_TRUE(r2.Proxy.isEmpty());
  ASSERT_EQ(viaProxy.Via.size(), 1);
  // Tinyproxy adds its name to the Via header, so the target itself confirms the route and the
  // treatment's word is not needed.
  EXPECT_TRUE(viaProxy.Via[0].contains(u"tinyproxy")) << viaProxy.Via[0].toStdString();
  ASSERT_EQ(direct.Via.size(), 1);
  EXPECT_TRUE(direct.Via[0].isEmpty());
  // Both proxies the script gave joined the known proxies.
  const TypeConfigClientsHttp apres = banc.Copie();
  EXPECT_GE(IndexDansTab(apres.FTabProxiesConnus, proxy.Adresse()), 0);
  EXPECT_GE(IndexDansTab(apres.FTabProxiesConnus, QStringLiteral("secours:1")), 0);
}

TEST(TraitementWpad, UneAdresseTrouveeDevientCelleDeLaConfigurationOuSAjouteAuxConnues) {
  TDnsmasq dns({{QStringLiteral("wpad.corp.test"), QStringLiteral("127.0.0.1")}});
  ASSERT_NE(dns.Port(), 0);
  // The DNS server stays set for the whole test, while the domain changes with each detection.
  TVariableEnvironnement serveurDns("VELMO_DNS_SERVEUR", dns.Adresse());
  TBanc banc;
  banc.Demarrer();
  auto detecter = [&](const QString &domaine) {
    // Has to live until the wait below is over, because the detection reads it from the
    // configuration thread.
    TVariableEnvironnement d("VELMO_DNS_DOMAINE", domaine);
    auto *t =
        Creer<TTraitementWpad>(banc.Attente, WINHTTP_AUTO_DETECT_TYPE_DNS_A, banc.Thread.get());
    const ComPtr<ITraitementConfigClientsHttp> traitement(t);
    banc.Thread->AjouterTraitement(traitement);
    banc.Attente->Attendre(
        CreerInterface<IConditionFinDAttente, TConditionFinDAttenteTraitementConfigClientsHttp>(
            banc.Thread.get(), traitement),
        1000);
    return t->GetUrl();
  };
  // The DNS server has no wpad name for this domain, so the address is empty and the configuration
  // is left as it was.
  EXPECT_TRUE(detecter(QStringLiteral("autre.test")).isEmpty());
  EXPECT_TRUE(banc.Copie().FUrlConfigProxies.isEmpty());
  // Only wpad.corp.test is declared, so from "poste.corp.test" the search has to go up to the
  // parent domain. No address was configured, so the one found becomes the configuration's.
  EXPECT_EQ(detecter(QStringLiteral("poste.corp.test")), u"http://wpad.corp.test/wpad.dat");
  EXPECT_EQ(banc.Copie().FUrlConfigProxies, u"http://wpad.corp.test/wpad.dat");

  // A fresh copy is needed, as the detection has just changed the configuration and an outdated
  // one would only be refreshed.
  TypeConfigClientsHttp c = banc.Copie();
  banc.Thread->SetUrlConfigProxies(QStringLiteral("http://deja.test/p.pac"), c);
  EXPECT_EQ(detecter(QStringLiteral("corp.test")), u"http://wpad.corp.test/wpad.dat");
  c = banc.Copie();
  // An address already chosen is not replaced by a detected one, which only joins the known
  // addresses.
  EXPECT_EQ(c.FUrlConfigProxies, u"http://deja.test/p.pac");
  EXPECT_GE(
      IndexDansTab(c.FTabUrlConfigProxiesConnues, QStringLiteral("http://wpad.corp.test/wpad.dat")),
      0);
}

namespace {
// Runs a group on the configuration thread until it says that all its members are finished.
class TTraitementGroupe : public TObjetInterfacable, public ITraitementConfigClientsHttp {
  INTERFACES_OBJET(TTraitementGroupe, TObjetInterfacable, ITraitementConfigClientsHttp);

 public:
  TTraitementGroupe(std::function<bool(TypeConfigClientsHttp &)> AGroupe,
                    ComPtr<IReveilThread> AReveil)
      : TObjetInterfacable(true), FGroupe(std::move(AGroupe)), FReveil(std::move(AReveil)) {}
  void Traiter(TypeConfigClientsHttp &AConfig) override {
    // Once finished, the group is not called again, even if the thread still comes round to this
    // treatment.
    if (!FAcheve && FGroupe(AConfig)) {
      // Set before the wake-up: a waiter woken first could find the condition still false and go
      // back to waiting.
      FAcheve = true;
      FReveil->Reveiller();
    }
  }
  bool EstAcheve() override { return FAcheve.load(); }

 private:
  std::function<bool(TypeConfigClientsHttp &)> FGroupe;
  ComPtr<IReveilThread> FReveil;
  // Written by the configuration thread and read by the waiting one.
  std::atomic<bool> FAcheve{false};
};

// Returns after the group has ended, which lets the callers' lambdas capture local variables by
// reference.
void ExecuterGroupe(TBanc &banc, std::function<bool(TypeConfigClientsHttp &)> groupe) {
  const ComPtr<ITraitementConfigClientsHttp> t =
      CreerInterface<ITraitementConfigClientsHttp, TTraitementGroupe>(std::move(groupe),
                                                                      banc.Attente);
  banc.Thread->AjouterTraitement(t);
  banc.Attente->Attendre(
      CreerInterface<IConditionFinDAttente, TConditionFinDAttenteTraitementConfigClientsHttp>(
          banc.Thread.get(), t),
      1000);
}
}  // namespace

TEST(GroupesTraitements, ChaqueProxyEtChaqueScriptOntLeurGroupe) {
  testhttp::TTinyproxy proxy(QStringLiteral("jean"), QStringLiteral("secret"));
  ASSERT_NE(proxy.Port(), 0);
  TCible cible;
  TServeurTest scripts;
  scripts.Http().Get("/a.pac", [](const httplib::Request &, httplib::Response &res) {
    res.set_content("function FindProxyForURL(u, h) { return 'PROXY pa:1'; }", "text/plain");
  });
  scripts.Http().Get("/b.pac", [](const httplib::Request &, httplib::Response &res) {
    res.set_content("function FindProxyForURL(u, h) { return 'DIRECT'; }", "text/plain");
  });
  scripts.Demarrer();
  TBanc banc;
  banc.Demarrer();
  const QStringList adresses = {cible.Url("/texte"), cible.Url("/absent")};

  TTraitementsTestTabProxiesClientsHttp proxies(banc.Thread.get(), TypeConfigClientsHttp());
  ExecuterGroupe(banc, [&](TypeConfigClientsHttp &c) {
    // Called at each passage of the thread until it answers true. The empty text stands for direct
    // access, and the proxy's address comes twice, once in upper case.
    return proxies.EffectuerTraitements({QString(), proxy.Adresse(), proxy.Adresse().toUpper()},
                                        adresses, c);
  });
  const auto direct = proxies.GetTabResultatsDeProxy({});
  // One result per address, in the order of adresses: /texte succeeds and /absent gives the 404.
  ASSERT_EQ(direct.size(), 2u);
  EXPECT_EQ(direct[0].Etat, etcSucces);
  EXPECT_EQ(direct[1].Etat, etcErreurServeur);
  const auto viaProxy = proxies.GetTabResultatsDeProxy(proxy.Adresse());
  // Two results, not four, and a single request for credentials below: the two spellings were
  // handled as one proxy.
  ASSERT_EQ(viaProxy.size(), 2u);
  EXPECT_EQ(viaProxy[0].Etat, etcAuthProxyNecessaire);
  ASSERT_EQ(proxies.GetTabDemandesAuthProxy().size(), 1u);
  EXPECT_EQ(proxies.GetTabDemandesAuthProxy()[0].Proxy, proxy.Adresse());

  const QString urlA = QStringLiteral("http://127.0.0.1:%1/a.pac").arg(scripts.Port());
  const QString urlB = QStringLiteral("http://127.0.0.1:%1/b.pac").arg(scripts.Port());
  const QString urlAbsente = QStringLiteral("http://127.0.0.1:%1/absent.pac").arg(scripts.Port());
  // Declared before the group, which uses its handle, so that it is closed only after the group is
  // gone.
  TSessionClientsHttp session({});
  TTraitementsAutoProxyTabUrlConfigClientsHttp scriptsGroupe(banc.Thread.get(),
                                                             session.GetHandle());
  ExecuterGroupe(banc, [&](TypeConfigClientsHttp &c) {
    return scriptsGroupe.EffectuerTraitements({urlA, urlB, urlAbsente}, adresses, c);
  });
  // One entry per address tested: the script answers "pa:1" for both, so it appears twice.
  EXPECT_EQ(scriptsGroupe.GetProxiesTrouves(urlA, adresses),
            (QStringList{QStringLiteral("pa:1"), QStringLiteral("pa:1")}));
  // DIRECT still gives an entry per address, each one empty. A script that could not be fetched
  // gives an empty list, which keeps the two cases apart.
  EXPECT_EQ(scriptsGroupe.GetProxiesTrouves(urlB, adresses), (QStringList{QString(), QString()}));
  EXPECT_TRUE(scriptsGroupe.GetProxiesTrouves(urlAbsente, adresses).isEmpty());
  // The proxy named by a script joins the known ones here as it does in a single address test.
  EXPECT_GE(IndexDansTab(banc.Copie().FTabProxiesConnus, QStringLiteral("pa:1")), 0);
}
