/*
 * Checks how proxy settings are gathered from Firefox preference files and from the desktop. The
 * first test gives preference text straight to ExtrairePrefsFirefox and looks at the known lists
 * it fills. The second lays out real profile folders under HOME, runs the search as a treatment of
 * a live configuration thread, then checks the thread's configuration and the file it writes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "network/confighttp/RechercheConfigClientsHttp.h"
#include "tests/network/confighttp/BancConfigHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

using namespace bancconfig;
using namespace Qt::StringLiterals;

namespace {

// A failed ASSERT leaves only this function, not the test that called it. The file is closed, and
// its content flushed, when f goes out of scope on return.
void EcrirePrefs(const QString &dossier, const QByteArray &contenu) {
  ASSERT_TRUE(QDir().mkpath(dossier));
  QFile f(dossier + u"/prefs.js"_s);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(contenu);
}

}  // namespace

TEST(PrefsFirefox, LesValeursSontLuesDansLOrdreDuFichier) {
  // The texts show that order matters: a proxy counts once its port follows, and an HTTP proxy
  // placed before the script address is lost. The expected lists are sorted, so tls comes before
  // web although it is read later, and the empty items of no_proxies_on disappear.
  const struct {
    const char *Quoi;
    const char *Texte;
    QStringList Urls, Proxies, Exceptions;
  } cas[] = {
      {"all of them",
       "user_pref(\"network.proxy.autoconfig_url\", \"http://pac.exemple.test/p.pac\");\n"
       "user_pref(\"network.proxy.http\", \"web.exemple.test\");\n"
       "user_pref(\"network.proxy.http_port\", 3128);\n"
       "user_pref(\"network.proxy.no_proxies_on\", \"localhost, .interne.test,, \");\n"
       "user_pref(\"network.proxy.ssl\", \"tls.exemple.test\");\n"
       "user_pref(\"network.proxy.ssl_port\", 8443);\n",
       {u"http://pac.exemple.test/p.pac"_s},
       {u"tls.exemple.test:8443"_s, u"web.exemple.test:3128"_s},
       {u".interne.test"_s, u"localhost"_s}},
      {"the HTTP proxy before the script address: the address only",
       "user_pref(\"network.proxy.http\", \"web.exemple.test\");\n"
       "user_pref(\"network.proxy.http_port\", 3128);\n"
       "user_pref(\"network.proxy.autoconfig_url\", \"http://pac.exemple.test/p.pac\");\n",
       {u"http://pac.exemple.test/p.pac"_s},
       {},
       {}},
      {"an HTTP proxy without its port",
       "user_pref(\"network.proxy.http\", \"web.exemple.test\");\n"
       "user_pref(\"network.proxy.ssl\", \"tls.exemple.test\");\n"
       "user_pref(\"network.proxy.ssl_port\", 443);\n",
       {},
       {u"tls.exemple.test:443"_s},
       {}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Quoi);
    // A new record for each case, so the known lists hold nothing but what this text supplied.
    TypeConfigClientsHttp config;
    ExtrairePrefsFirefox(QString::fromUtf8(c.Texte), config);
    EXPECT_EQ(config.FTabUrlConfigProxiesConnues, c.Urls);
    EXPECT_EQ(config.FTabProxiesConnus, c.Proxies);
    EXPECT_EQ(config.FTabExceptionsProxiesConnues, c.Exceptions);
  }
}

// The desktop's settings (here the environment) and every Firefox profile, snap's included, end
// in the known lists of the live configuration, which the thread then writes.
TEST(ParamProxyNavigateurs, LeBureauEtLesProfilsFirefoxRejoignentLesListesConnues) {
  // The variables and the profiles have to be in place before the treatment is added, since it may
  // run at once in the other thread.
  testenv::TVariableEnvironnement http("http_proxy", u"http://bureau.exemple.test:3128"_s);
  testenv::TVariableEnvironnement exceptions("no_proxy", u"localhost,.bureau.test"_s);
  const QString home = qEnvironmentVariable("HOME");
  // The file starts with a UTF-8 byte order mark, which must not hide the first preference:
  // without the host, the port on the next line would be of no use.
  EcrirePrefs(home + u"/.mozilla/firefox/abcd.default"_s,
              "\xEF\xBB\xBFuser_pref(\"network.proxy.http\", \"ff.exemple.test\");\n"
              "user_pref(\"network.proxy.http_port\", 8080);\n");
  EcrirePrefs(home + u"/snap/firefox/common/.mozilla/firefox/efgh.default"_s,
              "user_pref(\"network.proxy.autoconfig_url\", \"http://snap.exemple.test/p.pac\");\n");
  // A profile folder without prefs.js is passed over.
  ASSERT_TRUE(QDir().mkpath(home + u"/.mozilla/firefox/vide.default"_s));
  TBanc banc;
  banc.Demarrer();
  const ComPtr<ITraitementConfigClientsHttp> t(
      Creer<TTraitementRechercheParamProxyNavigateurs>(banc.Attente));
  banc.Thread->AjouterTraitement(t);
  banc.Attente->Attendre(
      CreerInterface<IConditionFinDAttente, TConditionFinDAttenteTraitementConfigClientsHttp>(
          banc.Thread.get(), t),
      1000);
  // The wait is bounded, so this tells a finished search from one that ran out of time.
  ASSERT_TRUE(t->EstAcheve());
  const TypeConfigClientsHttp c = banc.Copie();
  EXPECT_TRUE(c.FTabProxiesConnus.contains(u"bureau.exemple.test:3128"_s));
  EXPECT_TRUE(c.FTabProxiesConnus.contains(u"ff.exemple.test:8080"_s));
  EXPECT_TRUE(c.FTabExceptionsProxiesConnues.contains(u".bureau.test"_s));
  EXPECT_TRUE(c.FTabUrlConfigProxiesConnues.contains(u"http://snap.exemple.test/p.pac"_s));
  // A finished treatment doesn't mean a written file; the barrier lets the write end before the
  // content is read.
  banc.Barriere();
  EXPECT_TRUE(banc.Contenu().contains("ff.exemple.test:8080"));
}
