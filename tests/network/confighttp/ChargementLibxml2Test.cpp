// A fresh machine has no HTTP settings file: the configuration thread starts on the defaults
// without bringing the XML library into the process, and still writes a correct file at the first
// change. Run in a process of its own, the test program started again on it, since any test of
// the program before it may have made a document (the test program does not link libxml2).
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "tests/network/confighttp/BancConfigHttp.h"
#include "tests/support/ProcessusFils.h"

using namespace bancconfig;

namespace {

bool Libxml2Chargee() {
  void *h = ::dlopen("libxml2.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (h) ::dlclose(h);
  return h != nullptr;
}

}  // namespace

// The program the test below runs, from its start.
TEST(ChargementLibxml2ConfigHttp, DISABLED_ProgrammeDossierNeuf) {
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

TEST(ChargementLibxml2ConfigHttp, UnDossierNeufDemarreSansLibxml2EtEcritAuPremierChangement) {
  test2p::ExecuterTestDesactiveSansFuite(
      QStringLiteral("ChargementLibxml2ConfigHttp.DISABLED_ProgrammeDossierNeuf"));
}
