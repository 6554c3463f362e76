// libcurl is no needed library of a program that uses the layer: opening a session and a
// connection, as a program does before its first window shows, loads nothing; the first request
// loads it. Run in a process of its own, where no other test has made a request yet.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "platform/winhttp/WinHttp.h"
#include "tests/platform/winhttp/PiloteWinHttp.h"
#include "tests/support/ProcessusFils.h"
#include "tests/support/http/ServeursTest.h"

using namespace testwinhttp;

namespace {
bool LibcurlChargee() {
  void *h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}
}  // namespace

// The program the test below runs.
TEST(ChargementCurl, DISABLED_ProgrammeSession) {
  ASSERT_FALSE(LibcurlChargee());
  testhttp::TServeurTest serveur;
  serveur.Demarrer();
  THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                  {}, WINHTTP_FLAG_ASYNC));
  ASSERT_TRUE(session);
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
  ASSERT_TRUE(connexion);
  EXPECT_FALSE(LibcurlChargee());
  TPilote p(WinHttpOpenRequest(connexion, QStringLiteral("GET"), QStringLiteral("/texte"),
                               QStringLiteral("HTTP/1.1"), {}, nullptr, 0));
  EXPECT_EQ(p.Executer().Statut, 200);
  EXPECT_TRUE(LibcurlChargee());
}

TEST(ChargementCurl, UneSessionOuverteNeChargeLibcurlQuASaPremiereRequete) {
  test2p::ExecuterTestDesactiveSansFuite(
      QStringLiteral("ChargementCurl.DISABLED_ProgrammeSession"));
}
