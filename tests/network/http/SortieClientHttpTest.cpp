// A program that used the HTTP client ends clean under LeakSanitizer, nothing of OpenSSL's
// per-thread state nor of its TLS connections left behind. Run in a process of its own, where
// the client is the first to set OpenSSL up.
#include <filesystem>

#include <gtest/gtest.h>

#include <QProcess>

#include "core/objets/AttenteBloquante.h"
#include "network/http/ClientHttp.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

namespace {
QString Obtenir(TSessionClientsHttp &session, int port, bool https) {
  TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(port));
  TRequeteHttp requete(&client, NouvelleAttenteBloquante(), QStringLiteral("GET"),
                       QStringLiteral("/texte"), https, false);
  requete.Executer();
  return requete.LireEntete(WINHTTP_QUERY_STATUS_CODE);
}
}  // namespace

// The program the test below runs: one request in clear, then two over TLS.
TEST(ClientHttpSortie, DISABLED_ProgrammeClient) {
  testhttp::TServeurTest clair;
  clair.Demarrer();
  TypeInfoCreationSessionClientsHttp info;
  info.InfoProxy = {WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}};
  TSessionClientsHttp session(info);
  EXPECT_EQ(Obtenir(session, clair.Port(), false), QStringLiteral("200"));
  const testpki::TAutorite autorite =
      testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Test CA Sortie Client"));
  testhttp::FaireConfianceMachine(autorite.Certificat());
  auto tls = testhttp::DemarrerServeurTls(autorite.EmettreServeur(), autorite.Certificat());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Obtenir(session, tls->Port(), true), QStringLiteral("200"));
}

TEST(ClientHttpSortie, UnProgrammeQuiAUtiliseLeClientSeTermineSansFuite) {
  QProcess programme;
  programme.setProcessChannelMode(QProcess::MergedChannels);
  programme.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                  {QStringLiteral("--gtest_filter=ClientHttpSortie.DISABLED_ProgrammeClient"),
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
