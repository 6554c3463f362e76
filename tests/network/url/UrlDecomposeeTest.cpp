#include <gtest/gtest.h>

#include "network/http/ExceptionWinhttp.h"
#include "network/url/Type_UrlDecomposee.h"
#include "platform/base/ErreursSysteme.h"

namespace {

struct CasUrl {
  const char16_t *url;
  const char16_t *protocole;
  bool https;
  const char16_t *serveur;
  int port;
  const char16_t *identifiant;
  const char16_t *motDePasse;
  const char16_t *chemin;
  const char16_t *extra;
  const char16_t *reconstruite;  // nullptr: the address itself
};

const CasUrl Cas[] = {
    {u"https://srv.example.org:8443/ws/Service.asmx?wsdl", u"https", true, u"srv.example.org", 8443,
     u"", u"", u"/ws/Service.asmx", u"?wsdl", nullptr},
    {u"HTTPS://srv.example.org:8443/ws/Service.asmx?wsdl", u"https", true, u"srv.example.org", 8443,
     u"", u"", u"/ws/Service.asmx", u"?wsdl", u"https://srv.example.org:8443/ws/Service.asmx?wsdl"},
    {u"http://127.0.0.1/", u"http", false, u"127.0.0.1", 80, u"", u"", u"/", u"", nullptr},
    {u"https://hote", u"https", true, u"hote", 443, u"", u"", u"", u"", nullptr},
    // An explicit default port is not written back.
    {u"http://hote:80/a", u"http", false, u"hote", 80, u"", u"", u"/a", u"", u"http://hote/a"},
    {u"http://hote:443/a", u"http", false, u"hote", 443, u"", u"", u"/a", u"", nullptr},
    {u"http://jean:s%40cret@proxy.local:3128/x#frag", u"http", false, u"proxy.local", 3128, u"jean",
     u"s%40cret", u"/x", u"#frag", nullptr},
    {u"http://jean@hote/", u"http", false, u"hote", 80, u"jean", u"", u"/", u"", nullptr},
    // A password without a user name is kept, never dropped on the way back.
    {u"http://:secret@hote.exemple/chemin", u"http", false, u"hote.exemple", 80, u"", u"secret",
     u"/chemin", u"", nullptr},
    {u"http://[::1]:8080/p%20q?a=b&c=%C3%A9", u"http", false, u"[::1]", 8080, u"", u"", u"/p%20q",
     u"?a=b&c=%C3%A9", nullptr},
    {u"http://hote?x=1", u"http", false, u"hote", 80, u"", u"", u"", u"?x=1", nullptr},
    // Another scheme of letters: read as http, written back with its own scheme.
    {u"ftp://fichiers.example.org/pub/", u"ftp", false, u"fichiers.example.org", 80, u"", u"",
     u"/pub/", u"", nullptr},
    {u"Wss://flux.example.org:9000/c", u"Wss", false, u"flux.example.org", 9000, u"", u"", u"/c",
     u"", nullptr},
};

TEST(UrlDecomposee, DecomposeEtReconstruit) {
  for (const CasUrl &c : Cas) {
    const QString url = QString::fromUtf16(c.url);
    SCOPED_TRACE(url.toStdString());
    TypeUrlDecomposee u;
    ASSERT_TRUE(u.TrySetUrlComplete(url));
    EXPECT_EQ(u.Protocole, QString::fromUtf16(c.protocole));
    EXPECT_EQ(u.Https, c.https);
    EXPECT_EQ(u.NomServeur, QString::fromUtf16(c.serveur));
    EXPECT_EQ(u.PortTcp, c.port);
    EXPECT_EQ(u.Identifiant, QString::fromUtf16(c.identifiant));
    EXPECT_EQ(u.MotDePasse, QString::fromUtf16(c.motDePasse));
    EXPECT_EQ(u.ParamUrl, QString::fromUtf16(c.chemin));
    EXPECT_EQ(u.ExtraInfo, QString::fromUtf16(c.extra));
    EXPECT_EQ(u.GetUrlComplete(), c.reconstruite ? QString::fromUtf16(c.reconstruite) : url);
  }
}

TEST(UrlDecomposee, AdressesRefusees) {
  struct Cas {
    const char16_t *url;
    DWORD erreur;
  };
  const Cas cas[] = {
      {u"srv.example.org/ws", 12006},  // no scheme
      {u"svn+ssh://hote/", 12006},     // not a scheme of letters only
      {u"", 12006},
      {u"mailto:jean@example.org", 12005},
      {u"http:/hote/", 12005},
      {u"http:///chemin", 12005},
      {u"http://hote:80a/", 12005},
      {u"http://hote:65536/", 12005},
      {u"http://[::1/", 12005},
      {u"http://ho te/", 12005},
      {u"http://hote:8080:80/", 12005},  // a second ":" left in the host
      {u"http://[::1]x/", 12005},
  };
  for (const Cas &c : cas) {
    const QString url = QString::fromUtf16(c.url);
    TypeUrlDecomposee u;
    EXPECT_FALSE(u.TrySetUrlComplete(url)) << url.toStdString();
    EXPECT_EQ(GetLastError(), c.erreur) << url.toStdString();
  }
  try {
    TypeUrlDecomposee u(u"http://hote:99999/"_qs);
    FAIL();
  } catch (const EExceptionWinhttp &e) {
    EXPECT_EQ(e.FCode, 12005u);
    EXPECT_TRUE(e.Message().contains(u"WinHttpCrackUrl")) << e.what();
  }
}

TEST(UrlDecomposee, ConstructionSansServeurRefusee) {
  TypeUrlDecomposee u;
  u.ParamUrl = QStringLiteral("/x");
  QString url = QStringLiteral("reste");
  EXPECT_FALSE(u.TryGetUrlComplete(url));
  EXPECT_TRUE(url.isEmpty());
  try {
    (void)u.GetUrlComplete();
    FAIL();
  } catch (const EExceptionWinhttp &e) {
    EXPECT_TRUE(e.Message().contains(u"WinHttpCreateUrl")) << e.what();
  }
}

TEST(UrlDecomposee, ChangerLaSecuriteDUnEnregistrementConstruit) {
  TypeUrlDecomposee u;
  u.NomServeur = QStringLiteral("hote");
  u.Https = true;
  u.PortTcp = 443;
  u.ParamUrl = QStringLiteral("chemin");  // a path without its "/" gets one
  EXPECT_EQ(u.GetUrlComplete(), u"https://hote/chemin");
  u.PortTcp = 8080;
  EXPECT_EQ(u.GetUrlComplete(), u"https://hote:8080/chemin");
}

TEST(UrlDecomposee, AuthentificationBasique) {
  struct Cas {
    const char16_t *identifiant;
    const char16_t *motDePasse;
    const char16_t *attendu;
  };
  const Cas cas[] = {
      {u"Aladdin", u"open sesame", u"Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
      {u"jean", u"", u"Authorization: Basic amVhbjo="},        // user name then ":"
      {u"", u"secret", u""},                                   // no user name: no header
      {u"élève", u"é", u"Authorization: Basic 6WzodmU66Q=="},  // ANSI bytes E9 6C E8 76 65 3A E9
  };
  for (const Cas &c : cas) {
    TypeUrlDecomposee u;
    u.Identifiant = QString::fromUtf16(c.identifiant);
    u.MotDePasse = QString::fromUtf16(c.motDePasse);
    EXPECT_EQ(u.AuthentificationBasique(), QString::fromUtf16(c.attendu));
  }
  EXPECT_EQ(TypeUrlDecomposee(u"http://jean@hote/"_qs).AuthentificationBasique(),
            u"Authorization: Basic amVhbjo=");
}

}  // namespace

namespace {

// Addresses made of the characters that matter to the splitting: whatever is refused gives
// false and an error code, whatever is accepted builds back into an address that splits the
// same way.
TEST(UrlDecomposee, AdressesQuelconques) {
  const QString alphabet = u"hts:/@?#[]:.1a8Pé "_qs;
  uint32_t graine = 777;
  auto suivant = [&graine] { return graine = graine * 1103515245u + 12345u; };
  for (int essai = 0; essai < 5000; ++essai) {
    QString url = (suivant() & 1) ? u"http://"_qs : QString();
    const int n = static_cast<int>(suivant() >> 16) % 24;
    for (int i = 0; i < n; ++i)
      url += alphabet.at(static_cast<int>((suivant() >> 16) % alphabet.size()));
    TypeUrlDecomposee u;
    SetLastError(0);
    if (!u.TrySetUrlComplete(url)) {
      EXPECT_NE(GetLastError(), 0u) << url.toStdString();
      continue;
    }
    QString reconstruite;
    ASSERT_TRUE(u.TryGetUrlComplete(reconstruite)) << url.toStdString();
    TypeUrlDecomposee v;
    ASSERT_TRUE(v.TrySetUrlComplete(reconstruite))
        << url.toStdString() << " -> " << reconstruite.toStdString();
    EXPECT_EQ(v.NomServeur, u.NomServeur);
    EXPECT_EQ(v.PortTcp, u.PortTcp);
    EXPECT_EQ(v.Identifiant, u.Identifiant);
    EXPECT_EQ(v.ParamUrl.isEmpty() ? QString() : v.ParamUrl,
              u.ParamUrl.isEmpty() || u.ParamUrl.startsWith(u'/') ? u.ParamUrl : u'/' + u.ParamUrl);
    EXPECT_EQ(v.ExtraInfo, u.ExtraInfo);
  }
}

}  // namespace
