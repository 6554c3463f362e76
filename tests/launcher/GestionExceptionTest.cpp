/*
 * Checks the HTML message that MessageErreurConnexion makes from an exception, and the text that
 * DecoderCorpsReponseHttp makes from the bytes of a response. Both are tested through tables whose
 * rows pair an input with the exact expected text, so a change in escaping, line breaks or class
 * dispatch breaks a named row. A separate test bounds the length of the server text that reaches
 * the message.
 */
#include "launcher/soap/GestionException.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "launcher/soap/ExceptionAvecTitre.h"
#include "launcher/soap/TransportSoapWinHTTP.h"
#include "network/http/ExceptionWinhttp.h"

using namespace Qt::StringLiterals;

namespace gestionexceptiontest {

// Adds nothing but another ClassName. Its row expects the bare body, without the "Connexion
// impossible" block of its base, which proves that a subclass does not inherit its parent's
// layout.
class EExceptionSoapWinhttpDerivee : public EExceptionSoapWinhttp {
 public:
  using EExceptionSoapWinhttp::EExceptionSoapWinhttp;
  const char *ClassName() const noexcept override { return "EExceptionSoapWinhttpDerivee"; }
};

// Inserts both arguments untouched, so callers must pass text that is already escaped and already
// uses <br/>.
QString Bloc(const QString &titre, const QString &texte) {
  return u"<b>"_s + titre +
         u"</b><div style=\"margin-left: 18pt; margin-top: 5pt; margin-bottom: 18pt\">"_s + texte +
         u"</div>"_s;
}

TEST(GestionException, LeMessageSuitLaClasseExacteDeLException) {
  struct TCas {
    const char *Nom;
    // A factory rather than a stored exception: building the vector from a braced list copies the
    // rows, and a unique_ptr cannot be copied.
    std::function<std::unique_ptr<std::exception>()> Exception;
    QString Texte;
  };
  const QString verifier =
      u"Vérifiez votre connexion internet grâce au menu &quot;Configuration &gt; Configuration "
      "HTTP...&quot; du logiciel."_s;
  // An empty message falls back to the class name. A "\r\n" pair gives one <br/>, while "\n\r"
  // gives two, hence the double break that ends the "a, b, c, d" row.
  const std::vector<TCas> cas = {
      {"502 d'une ligne",
       [] { return std::make_unique<EExceptionSoapWinhttp>(u"Bad gateway"_s, 502); },
       Bloc(u"Connexion impossible"_s,
            u"Une exception SOAP a été déclenchée - Code Statut : 502<br/>Bad gateway"_s)},
      {"corps HTML échappé",
       [] {
         return std::make_unique<EExceptionSoapWinhttp>(
             u"<script>alert(1)</script><a href=\"x\">lien</a>"_s, 500);
       },
       Bloc(u"Connexion impossible"_s,
            u"Une exception SOAP a été déclenchée - Code Statut : 500<br/>&lt;script&gt;alert(1)"
            "&lt;/script&gt;&lt;a href=&quot;x&quot;&gt;lien&lt;/a&gt;"_s)},
      {"WinHTTP",
       [] { return std::make_unique<EExceptionWinhttp>(12002, u"API_RECEIVE_RESPONSE"_s); },
       Bloc(u"Connexion impossible"_s, MessageExceptionWinhttp(12002, u"API_RECEIVE_RESPONSE"_s)
                                           .replace(u"\r\n"_s, u"<br/>"_s)) +
           Bloc(u"Solution proposée"_s, verifier)},
      {"avec titre",
       [] {
         return std::make_unique<TExceptionAvecTitre>(u"Titre <script>"_s, u"Ligne 1\nLigne 2"_s,
                                                      u"E12"_s);
       },
       Bloc(u"Titre &lt;script&gt;"_s, u"Ligne 1<br/>Ligne 2"_s)},
      {"avec titre, message vide",
       [] { return std::make_unique<TExceptionAvecTitre>(u"Refus"_s, QString(), u"E1"_s); },
       Bloc(u"Refus"_s, u"TExceptionAvecTitre"_s)},
      {"classe dérivée : dernier cas",
       [] { return std::make_unique<EExceptionSoapWinhttpDerivee>(u"Corps\r\nsuite"_s, 503); },
       u"Corps<br/>suite"_s},
      {"abandon", [] { return std::make_unique<EAbort>(u"La requête HTTP a été interrompue."_s); },
       u"La requête HTTP a été interrompue."_s},
      {"message vide", [] { return std::make_unique<EConvertError>(QString()); },
       u"EConvertError"_s},
      {"sauts de ligne isolés", [] { return std::make_unique<Exception>(u"a\nb\rc\r\nd\n\r"_s); },
       u"a<br/>b<br/>c<br/>d<br/><br/>"_s},
      {"exception étrangère", [] { return std::make_unique<std::runtime_error>("panne"); },
       u"panne"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(MessageErreurConnexion(*c.Exception()), c.Texte);
  }
}

TEST(GestionException, UnTexteTropLongEstCoupe) {
  const EExceptionSoapWinhttp e(QString(5000, u'x'), 500);
  const QString texte = MessageErreurConnexion(e);
  // Together the two checks pin the longest run of x at exactly the limit, which must stay below
  // the 5000 characters supplied.
  EXPECT_TRUE(texte.contains(QString(kLongueurMaxTexteServeur, u'x')));
  EXPECT_FALSE(texte.contains(QString(kLongueurMaxTexteServeur + 1, u'x')));
}

TEST(GestionException, LeCorpsEstDecodeSelonSonJeuDeCaracteres) {
  struct TCas {
    QByteArray Corps;
    QString Type;
    QString Texte;
  };
  // Without a charset, valid UTF-8 is read as such. In the third row 0xE9 followed by a space is
  // not valid UTF-8, so a single-byte reading applies, where 0x80 gives the euro sign. An unknown
  // charset is treated like a missing one.
  const std::vector<TCas> cas = {
      {"arr\xC3\xAAt\xC3\xA9", u"text/html; charset=utf-8"_s, u"arrêté"_s},
      {"arr\xC3\xAAt\xC3\xA9", u"text/html"_s, u"arrêté"_s},
      {"arr\xEAt\xE9 \x80", u"text/html"_s, u"arrêté €"_s},
      {"arr\xEAt\xE9", u"text/plain; Charset=\"ISO-8859-1\""_s, u"arrêté"_s},
      {"\x80", u"text/plain; charset=windows-1252"_s, u"€"_s},
      {"arr\xC3\xAAt\xC3\xA9", u"text/plain; charset=inconnu-42"_s, u"arrêté"_s},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Type.toStdString());
    EXPECT_EQ(DecoderCorpsReponseHttp(c.Corps, c.Type), c.Texte);
  }
}

}  // namespace gestionexceptiontest
