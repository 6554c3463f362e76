// The libcurl boundary of the WinHTTP layer: a setting the library refuses fails the request,
// and nothing thrown during a transfer crosses libcurl's frames.
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/winhttp/WinHttp.h"
#include "tests/platform/winhttp/PiloteWinHttp.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

using namespace testwinhttp;

namespace essais_reglages {

namespace {

const testpki::TAutorite &Autorite() {
  static const testpki::TAutorite autorite = [] {
    auto a = testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Test CA Reglages"));
    testhttp::FaireConfianceMachine(a.Certificat());
    return a;
  }();
  return autorite;
}

HINTERNET Requete(HINTERNET connexion, bool https) {
  return WinHttpOpenRequest(connexion, QStringLiteral("GET"), QStringLiteral("/texte"),
                            QStringLiteral("HTTP/1.1"), {}, nullptr,
                            https ? WINHTTP_FLAG_SECURE : 0);
}

}  // namespace

TEST(ReglagesCurl, UneVersionTlsQueLaBibliothequeRefuseFaitEchouerLaRequete) {
  const testpki::TCertificat certificat = Autorite().EmettreServeur();
  auto serveur = testhttp::DemarrerServeurTls(certificat, Autorite().Certificat());
  constexpr DWORD Ssl2 = 0x8, Ssl3 = 0x20;
  struct TCas {
    const char *Nom;
    DWORD Protocoles;
    DWORD Erreur;
  };
  const TCas cas[] = {
      {"SSL 3 only", Ssl3, ERROR_WINHTTP_SECURE_FAILURE},
      {"SSL 2 only", Ssl2, ERROR_WINHTTP_SECURE_FAILURE},
      {"SSL 3 and TLS 1.2: the TLS version is used", Ssl3 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2, 0},
  };
  int atteintes = 0;
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                    {}, WINHTTP_FLAG_ASYNC));
    ASSERT_TRUE(WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &c.Protocoles,
                                 sizeof c.Protocoles));
    THandleAuto connexion(
        WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur->Port())));
    TPilote p(Requete(connexion, true));
    const TResultat r = p.Executer();
    EXPECT_EQ(r.Erreur, c.Erreur);
    if (c.Erreur) {
      EXPECT_EQ(r.Api, API_SEND_REQUEST);
      // Refused before anything left: the server saw nothing.
      EXPECT_EQ(serveur->NombreRequetes(), atteintes);
    } else {
      EXPECT_EQ(r.Statut, 200);
      ++atteintes;
    }
  }
}

TEST(RappelsCurl, UneExceptionPendantUnTransfertLeTermineSansTraverserLibcurl) {
  struct TCas {
    const char *Nom;
    DWORD Statut;  // delivered from inside a libcurl callback of the worker
    void (*Lever)();
    DWORD Erreur;
  };
  const TCas cas[] = {
      {"any exception, while the request goes out", WINHTTP_CALLBACK_STATUS_SENDING_REQUEST,
       [] { throw std::runtime_error("rappel"); }, ERROR_WINHTTP_INTERNAL_ERROR},
      {"memory exhausted, while the connection opens", WINHTTP_CALLBACK_STATUS_CONNECTING_TO_SERVER,
       [] { throw std::bad_alloc(); }, ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    // A server of its own: a new connection, not one kept open by the previous case.
    testhttp::TServeurTest serveur;
    serveur.Demarrer();
    THandleAuto session(WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {},
                                    {}, WINHTTP_FLAG_ASYNC));
    THandleAuto connexion(
        WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur.Port())));
    TPilote p(Requete(connexion, false));
    p.AppelerSur(c.Statut, c.Lever);
    const TResultat r = p.Executer();
    EXPECT_EQ(r.Erreur, c.Erreur);
    EXPECT_EQ(r.Api, API_SEND_REQUEST);
    // The layer is whole: the same request goes through when sent again.
    const TResultat r2 = p.Executer();
    EXPECT_EQ(r2.Erreur, 0u);
    EXPECT_EQ(r2.Corps, QByteArray("Bonjour"));
  }
}

}  // namespace essais_reglages
