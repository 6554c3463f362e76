// A program that used the layer ends clean under LeakSanitizer: the worker threads end, with
// their connections and what OpenSSL keeps for each thread, before OpenSSL's own clean-up at
// exit. Run in a process of its own, where the layer is the first to set OpenSSL up, as in a
// program that uses nothing else of it.
// And libcurl is no needed library of such a program: opening a session and a connection, as a
// program does before its first window shows, loads nothing; the first request loads it.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "platform/winhttp/WinHttp.h"
#include "tests/platform/winhttp/PiloteWinHttp.h"
#include "tests/support/ProcessusFils.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

using namespace testwinhttp;

namespace {
bool LibcurlChargee() {
  void *h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

int Obtenir(HINTERNET session, int port, bool https) {
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(port)));
  TPilote p(WinHttpOpenRequest(connexion, QStringLiteral("GET"), QStringLiteral("/texte"),
                               QStringLiteral("HTTP/1.1"), {}, nullptr,
                               https ? WINHTTP_FLAG_SECURE : 0));
  return p.Executer().Statut;
}
}  // namespace

// The program the test below runs: one request in clear, then two over TLS.
TEST(WinHttpSortie, DISABLED_ProgrammeClient) {
  testhttp::TServeurTest clair;
  clair.Demarrer();
  THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                  {}, WINHTTP_FLAG_ASYNC));
  EXPECT_EQ(Obtenir(session, clair.Port(), false), 200);
  const testpki::TAutorite autorite =
      testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Test CA Sortie"));
  testhttp::FaireConfianceMachine(autorite.Certificat());
  auto tls = testhttp::DemarrerServeurTls(autorite.EmettreServeur(), autorite.Certificat());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Obtenir(session, tls->Port(), true), 200);
}

TEST(WinHttpSortie, UnProgrammeQuiAUtiliseLaCoucheSeTermineSansFuite) {
  test2p::ExecuterTestDesactiveSansFuite(QStringLiteral("WinHttpSortie.DISABLED_ProgrammeClient"));
}

// The program the test below runs.
TEST(WinHttpSortie, DISABLED_ProgrammeSessionSansRequete) {
  ASSERT_FALSE(LibcurlChargee());
  testhttp::TServeurTest clair;
  clair.Demarrer();
  THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                  {}, WINHTTP_FLAG_ASYNC));
  ASSERT_TRUE(session);
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(clair.Port())));
  ASSERT_TRUE(connexion);
  EXPECT_FALSE(LibcurlChargee());
  EXPECT_EQ(Obtenir(session, clair.Port(), false), 200);
  EXPECT_TRUE(LibcurlChargee());
}

TEST(WinHttpSortie, UneSessionOuverteNeChargeLibcurlQuASaPremiereRequete) {
  test2p::ExecuterTestDesactiveSansFuite(
      QStringLiteral("WinHttpSortie.DISABLED_ProgrammeSessionSansRequete"));
}
