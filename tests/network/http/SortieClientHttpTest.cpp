// A program that used the HTTP client ends clean under LeakSanitizer, nothing of OpenSSL's
// per-thread state nor of its TLS connections left behind. Run in a process of its own, where
// the client is the first to set OpenSSL up.

#include <gtest/gtest.h>

#include "core/objets/AttenteBloquante.h"
#include "network/http/ClientHttp.h"
#include "tests/support/ProcessusFils.h"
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
  test2p::ExecuterTestDesactiveSansFuite(
      QStringLiteral("ClientHttpSortie.DISABLED_ProgrammeClient"));
}
