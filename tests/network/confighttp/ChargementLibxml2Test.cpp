// A fresh machine has no HTTP settings file: the configuration thread starts on the defaults
// without bringing the XML library into the process, and still writes a correct file at the first
// change. Its own suite, so that its process has made no document before it (the test program
// does not link libxml2).
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "tests/network/confighttp/BancConfigHttp.h"

using namespace bancconfig;

namespace {

bool Libxml2Chargee() {
  void *h = ::dlopen("libxml2.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (h) ::dlclose(h);
  return h != nullptr;
}

}  // namespace

TEST(ChargementLibxml2ConfigHttp, UnDossierNeufDemarreSansLibxml2EtEcritAuPremierChangement) {
  ASSERT_FALSE(Libxml2Chargee()) << "libxml2 is loaded with the program";
  TBanc banc;
  banc.Demarrer();
  banc.Barriere();
  EXPECT_FALSE(Libxml2Chargee()) << "the absent file's empty document was built";
  EXPECT_FALSE(QFile::exists(banc.Fichier));
  TypeConfigClientsHttp copie = banc.Copie();
  EXPECT_EQ(copie.FUserAgent, u"Velmo tests");
  for (const char *e : {"127.0.0.1", "localhost", "<local>"})
    EXPECT_GE(IndexDansTab(copie.FTabExceptionsProxiesConnues, QString::fromLatin1(e)), 0) << e;
  EXPECT_EQ(copie.FTabUrlTest.size(), 2);
  EXPECT_TRUE(banc.Thread->GetAnomaliesLecture().isEmpty());

  EXPECT_TRUE(banc.Thread->SetProxyHttpVelmo(QStringLiteral("mandataire:3128"), copie));
  banc.Barriere();
  EXPECT_EQ(banc.Thread->GetNombreEcritures(), 1);
  const TDomDocument ecrit = TDomDocument::ChargerOctets(banc.Contenu());
  const TDomNode racine = ecrit.DocumentElement();
  ASSERT_TRUE(racine);
  EXPECT_EQ(racine.NodeName(), u"ROOT");
  EXPECT_EQ(racine.GetAttribute(QStringLiteral("VERSION")), u"1");
  TypeConfigClientsHttp relue;
  relue.LireXml(racine);
  EXPECT_EQ(relue.FProxyHttpVelmo, u"mandataire:3128");
  EXPECT_EQ(relue.FTabExceptionsProxiesConnues, copie.FTabExceptionsProxiesConnues);
  EXPECT_EQ(relue.FTabUrlTest, copie.FTabUrlTest);
  EXPECT_EQ(relue.FGenreConfigProxy, copie.FGenreConfigProxy);
}
