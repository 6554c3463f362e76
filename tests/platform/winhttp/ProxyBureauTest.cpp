#include <gio/gio.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/winhttp/ProxyBureau.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace {

struct TReglagesLus {
  bool Detection = false;
  QString Url, Proxy, Contournement;
};

TReglagesLus Lire() {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG c{};
  EXPECT_TRUE(WinHttpGetIEProxyConfigForCurrentUser(&c));
  TReglagesLus r;
  r.Detection = c.fAutoDetect;
  if (c.lpszAutoConfigUrl) r.Url = QString::fromUtf16(c.lpszAutoConfigUrl);
  if (c.lpszProxy) r.Proxy = QString::fromUtf16(c.lpszProxy);
  if (c.lpszProxyBypass) r.Contournement = QString::fromUtf16(c.lpszProxyBypass);
  GlobalFree(c.lpszAutoConfigUrl);
  GlobalFree(c.lpszProxy);
  GlobalFree(c.lpszProxyBypass);
  return r;
}

void EcrireKioslaverc(const QByteArray &contenu) {
  QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
  QFile f(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/kioslaverc"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(contenu);
}

// Each test on its own desktop: GNOME's settings in memory (the test main chose that backend),
// the schemas Debian installs, no kioslaverc, no proxy variables.
class ProxyBureau : public ::testing::Test {
 protected:
  ProxyBureau() {
    for (const char *v : {"http_proxy", "https_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                          "NO_PROXY", "MON_PROXY"})
      sansProxy_.Definir(v, std::nullopt);
  }
  void SetUp() override {
    ASSERT_EQ(qgetenv("GSETTINGS_BACKEND"), "memory");
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/kioslaverc"));
    gnome_ = g_settings_new("org.gnome.system.proxy");
    g_settings_set_string(gnome_, "mode", "none");
  }
  void TearDown() override { g_object_unref(gnome_); }

  testenv::TVariableEnvironnement schemas_{"GSETTINGS_SCHEMA_DIR", "/usr/share/glib-2.0/schemas"};
  testenv::TEnvironnement sansProxy_;

  void Gnome(const char *schema, const char *hote, int port) {
    GSettings *s = g_settings_new(schema);
    g_settings_set_string(s, "host", hote);
    g_settings_set_int(s, "port", port);
    g_object_unref(s);
  }
  GSettings *gnome_ = nullptr;
};

}  // namespace

TEST_F(ProxyBureau, GnomeManuelDonneLesProxiesParSchemaEtLesExceptions) {
  Gnome("org.gnome.system.proxy.http", "proxy.exemple.test", 3128);
  Gnome("org.gnome.system.proxy.https", "secure.exemple.test", 8443);
  const char *exceptions[] = {"localhost", "127.0.0.0/8", "*.interne.test", nullptr};
  g_settings_set_strv(gnome_, "ignore-hosts", exceptions);
  g_settings_set_string(gnome_, "mode", "manual");
  const TReglagesLus r = Lire();
  EXPECT_EQ(r.Proxy, u"http=proxy.exemple.test:3128;https=secure.exemple.test:8443");
  EXPECT_EQ(r.Contournement, u"localhost;127.0.0.0/8;*.interne.test");
  EXPECT_FALSE(r.Detection);
  EXPECT_TRUE(r.Url.isEmpty());
}

TEST_F(ProxyBureau, GnomeAutomatiqueDonneLeScriptOuLaDetection) {
  g_settings_set_string(gnome_, "mode", "auto");
  g_settings_set_string(gnome_, "autoconfig-url", "http://config.exemple.test/proxy.pac");
  TReglagesLus r = Lire();
  EXPECT_EQ(r.Url, u"http://config.exemple.test/proxy.pac");
  EXPECT_FALSE(r.Detection);
  g_settings_set_string(gnome_, "autoconfig-url", "");
  r = Lire();
  EXPECT_TRUE(r.Url.isEmpty());
  EXPECT_TRUE(r.Detection);
  EXPECT_TRUE(r.Proxy.isEmpty());
}

TEST_F(ProxyBureau, SansGnomeLesReglagesDeKdeSontLus) {
  const struct {
    const char *Fichier;
    const char16_t *Proxy;
    const char16_t *Contournement;
    const char16_t *Url;
    bool Detection;
  } cas[] = {
      {"[Proxy Settings]\nProxyType=1\nhttpProxy=http://kde.exemple.test:8080\n"
       "httpsProxy=http://kde.exemple.test 8443\nNoProxyFor=localhost,.interne.test\n",
       u"http=kde.exemple.test:8080;https=kde.exemple.test:8443", u"localhost;.interne.test", u"",
       false},
      {"[Proxy Settings]\nProxyType=2\nProxy Config Script=http://kde.exemple.test/wpad.dat\n", u"",
       u"", u"http://kde.exemple.test/wpad.dat", false},
      {"[Proxy Settings]\nProxyType=3\n", u"", u"", u"", true},
      {"[Proxy Settings]\nProxyType=4\nhttpProxy=MON_PROXY\nNoProxyFor=NO_PROXY\n",
       u"http=variable.exemple.test:3128", u"", u"", false},
      // No proxy in KDE: the environment's.
      {"[Autre]\nProxyType=1\n[Proxy Settings]\nProxyType=0\n", u"http=env.exemple.test:80", u"",
       u"", false},
  };
  const testenv::TVariableEnvironnement monProxy("MON_PROXY", "http://variable.exemple.test:3128/");
  const testenv::TVariableEnvironnement http("http_proxy", "http://env.exemple.test:80");
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Fichier);
    EcrireKioslaverc(c.Fichier);
    const TReglagesLus r = Lire();
    EXPECT_EQ(r.Proxy, QString::fromUtf16(c.Proxy));
    EXPECT_EQ(r.Contournement, QString::fromUtf16(c.Contournement));
    EXPECT_EQ(r.Url, QString::fromUtf16(c.Url));
    EXPECT_EQ(r.Detection, c.Detection);
  }
}

TEST_F(ProxyBureau, SansBureauLesVariablesDEnvironnementDansLesDeuxCasses) {
  EXPECT_EQ(Lire().Proxy, u"");
  const testenv::TVariableEnvironnement http("HTTP_PROXY", "http://majuscules.test:3128");
  const testenv::TVariableEnvironnement https("https_proxy",
                                              "http://utilisateur:secret@minuscules.test:8443/");
  const testenv::TVariableEnvironnement exceptions("NO_PROXY", "localhost, .interne.test");
  TReglagesLus r = Lire();
  EXPECT_EQ(r.Proxy, u"http=majuscules.test:3128;https=minuscules.test:8443");
  EXPECT_EQ(r.Contournement, u"localhost;.interne.test");
  // The lower case wins when both are set.
  const testenv::TVariableEnvironnement httpMinuscules("http_proxy", "http://minuscules.test:1");
  EXPECT_EQ(Lire().Proxy, u"http=minuscules.test:1;https=minuscules.test:8443");
}

// GSettings ends the process on a schema it does not know: without the GNOME schema the KDE and
// environment settings are read instead, and the process lives on. A process of its own, since
// GSettings reads its schema folders once.
TEST(ProxyBureauSansSchema, SansLeSchemaGnomeLeProcessusContinueAvecLEnvironnement) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto corps = [] {
    const QString vide = testenv::NouveauDossier(QStringLiteral("schemas"));
    qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(vide));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(vide));
    qputenv("http_proxy", "http://env.exemple.test:3128");
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG c{};
    const bool ok = WinHttpGetIEProxyConfigForCurrentUser(&c) && c.lpszProxy &&
                    QString::fromUtf16(c.lpszProxy) == u"http=env.exemple.test:3128";
    std::_Exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(corps(), ::testing::ExitedWithCode(0), "");
}

TEST(ProfilsFirefox, LesDossiersSontSousLeDossierPersonnel) {
  const QString home = qEnvironmentVariable("HOME");
  const QStringList d = DossiersProfilsFirefox();
  ASSERT_EQ(d.size(), 3);
  EXPECT_EQ(d[0], home + QStringLiteral("/.mozilla/firefox/"));
  for (const QString &x : d) EXPECT_TRUE(x.startsWith(home + u'/')) << x.toStdString();
}
