// A program that used the layer ends clean under LeakSanitizer: the worker threads end, with
// their connections and what OpenSSL keeps for each thread, before OpenSSL's own clean-up at
// exit. Run in a process of its own, where the layer is the first to set OpenSSL up, as in a
// program that uses nothing else of it.
#include <filesystem>

#include <gtest/gtest.h>

#include <QProcess>

#include "platform/winhttp/WinHttp.h"
#include "tests/platform/winhttp/PiloteWinHttp.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

using namespace testwinhttp;

namespace {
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
  QProcess programme;
  programme.setProcessChannelMode(QProcess::MergedChannels);
  programme.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                  {QStringLiteral("--gtest_filter=WinHttpSortie.DISABLED_ProgrammeClient"),
                   QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(programme.waitForStarted());
  // Only a guard against a hang.
  ASSERT_TRUE(programme.waitForFinished(5 * 60 * 1000));
  const QByteArray sortie = programme.readAll();
  EXPECT_EQ(programme.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(programme.exitCode(), 0) << sortie.toStdString();
  EXPECT_TRUE(sortie.contains("[  PASSED  ] 1 test")) << sortie.toStdString();
  EXPECT_FALSE(sortie.contains("LeakSanitizer")) << sortie.toStdString();
}
