#include <gtest/gtest.h>

#include "network/http/ExceptionWinhttp.h"
#include "network/http/Type_InfoProxyHttp.h"

TEST(ExceptionWinhttp, LeMessageNommeLAppelEtLeCode) {
  struct TCas {
    Cardinal Code;
    const char16_t *Appel;
    QString Attendu;
  };
  const QString echec = QStringLiteral("Échec de la requête http");
  const TCas cas[] = {
      {0, u"", echec},
      {0, u"WinHttpOpen", echec + QStringLiteral(" (WinHttpOpen)")},
      {12007, u"WinHttpConnect",
       echec + QStringLiteral(" (WinHttpConnect - 0x00002EE7)\r\n") + WinHttpTexteErreur(12007)},
      {12178, u"",
       echec + QStringLiteral(
                   " (0x00002F92)\r\nAuncun proxy n'a pu être localisé pour l'URL spécifiée.")},
      {12153, u"X", echec + QStringLiteral(" (X - 0x00002F79)\r\nEntête HTTP invalide.")},
      {0x80090321, u"Y", echec + QStringLiteral(" (Y - 0x80090321)\r\nErreur non précisée.")},
  };
  for (const TCas &c : cas) {
    const EExceptionWinhttp e(c.Code, QString::fromUtf16(c.Appel));
    EXPECT_EQ(e.Message(), c.Attendu);
    EXPECT_EQ(e.FCode, c.Code);
  }
  EXPECT_FALSE(WinHttpTexteErreur(12007).isEmpty());
}

TEST(ExceptionWinhttp, LesAppelsVerifiesLeventAvecLaDerniereErreur) {
  const HINTERNET session = WinHttpOpenVerifie(QStringLiteral("a"), WINHTTP_ACCESS_TYPE_NO_PROXY,
                                               {}, {}, WINHTTP_FLAG_ASYNC);
  try {
    // The client-certificate option belongs to requests, not to sessions.
    WinHttpSetOptionVerifie(session, WINHTTP_OPTION_CLIENT_CERT_CONTEXT, nullptr, 0);
    ADD_FAILURE() << "no exception";
  } catch (const EExceptionWinhttp &e) {
    EXPECT_EQ(e.FCode, ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
    EXPECT_TRUE(e.Message().contains(QStringLiteral("(WinHttpSetOption, 47 - 0x00002EF2)")))
        << e.what();
  }
  WinHttpCloseHandleVerifie(session);
  EXPECT_THROW(WinHttpCloseHandleVerifie(session), EExceptionWinhttp);
  EXPECT_THROW(WinHttpOpenVerifie(QStringLiteral("a"), WINHTTP_ACCESS_TYPE_NAMED_PROXY, {}, {}, 0),
               EExceptionWinhttp);
}

TEST(TypeInfoProxyHttp, ComparaisonExacteEtConserveCommeDefautDeLOrdinateur) {
  const TypeInfoProxyHttp a{3, QStringLiteral("proxy:8080"), QStringLiteral("<local>")};
  EXPECT_TRUE(a == (TypeInfoProxyHttp{3, QStringLiteral("proxy:8080"), QStringLiteral("<local>")}));
  EXPECT_TRUE(a != (TypeInfoProxyHttp{3, QStringLiteral("PROXY:8080"), QStringLiteral("<local>")}));
  EXPECT_TRUE(a != (TypeInfoProxyHttp{1, QStringLiteral("proxy:8080"), QStringLiteral("<local>")}));
  EXPECT_TRUE(a != (TypeInfoProxyHttp{3, QStringLiteral("proxy:8080"), QString()}));

  TypeProxyInfoWinHttp natif = TypeInfoProxyHttp{1, {}, {}}.VersWinHttp();
  EXPECT_EQ(natif.Info().lpszProxy, nullptr);
  EXPECT_EQ(natif.Info().lpszProxyBypass, nullptr);

  TypeInfoProxyHttp::SetConfigProxyParDefaut(a);
  EXPECT_TRUE(TypeInfoProxyHttp::GetConfigProxyParDefaut() == a);
  TypeInfoProxyHttp::SetConfigProxyParDefaut({1, {}, {}});
  EXPECT_EQ(TypeInfoProxyHttp::GetConfigProxyParDefaut().GenreConfig, 1u);

  const TypeInfoAuthHttp auth{WINHTTP_AUTH_SCHEME_BASIC, TypeLoginChiffre(QStringLiteral("alice")),
                              TypeMotDePasseChiffre(QStringLiteral("s3cret"))};
  const TypeInfoAuthHttp copie = auth.Dupliquer();
  EXPECT_EQ(copie.Schema, auth.Schema);
  EXPECT_EQ(copie.Identifiant.GetEnClair(), QStringLiteral("alice"));
  EXPECT_EQ(copie.MotDePasse.GetEnClair(), QStringLiteral("s3cret"));
}
