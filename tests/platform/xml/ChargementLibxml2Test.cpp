// libxml2 comes into the process with the first document, not with the program, and the
// documents read and refuse as before once it is there. Its own suite, so that its process has
// made no document before it (the test program does not link libxml2).
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "platform/xml/Dom.h"

namespace {

bool Libxml2Chargee() {
  void *h = ::dlopen("libxml2.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (h) ::dlclose(h);
  return h != nullptr;
}

TEST(ChargementLibxml2, Libxml2NEntreQuAvecLePremierDocument) {
  ASSERT_FALSE(Libxml2Chargee()) << "libxml2 is loaded with the program";
  {
    TDomDocument vide;  // no document yet: nothing to load nor release
    EXPECT_FALSE(vide);
  }
  EXPECT_FALSE(Libxml2Chargee());

  const TDomDocument doc = TDomDocument::ChargerXml(QStringLiteral("<racine a=\"1\">été</racine>"));
  EXPECT_TRUE(Libxml2Chargee());
  EXPECT_EQ(doc.DocumentElement().NodeName(), QStringLiteral("racine"));
  EXPECT_EQ(doc.DocumentElement().Text(), QStringLiteral("été"));
  EXPECT_THROW(TDomDocument::ChargerXml(QStringLiteral("<racine><ouvert></racine>")),
               EDOMParseError);
}

}  // namespace
