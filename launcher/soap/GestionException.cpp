/*
 * Turns an exception into the HTML of an error box. The exact class selects the layout: a titled
 * block with the HTTP status, a block followed by a proposed solution, a block under the
 * exception's own title, or the bare message. Texts pass through Texte, which cuts and encodes
 * them, before they enter the markup, and line breaks are converted last.
 */
#include "launcher/soap/GestionException.h"

#include <typeinfo>

#include "html/QvHTMLUtils.h"
#include "launcher/soap/ExceptionAvecTitre.h"
#include "launcher/soap/TransportSoapWinHTTP.h"
#include "network/http/ExceptionWinhttp.h"
#include "platform/base/Format.h"

RESOURCESTRING(GestionException_RS_TitreConnexionImpossible, u"Connexion impossible");
RESOURCESTRING(GestionException_RS_ExceptionSOAP_D,
               u"Une exception SOAP a été déclenchée - Code Statut : %d");
RESOURCESTRING(GestionException_RS_CorrectionPossible, u"Solution proposée");
RESOURCESTRING(GestionException_RS_VerifierInternet,
               u"Vérifiez votre connexion internet grâce au menu \"Configuration > Configuration "
               u"HTTP...\" du logiciel.");

namespace {
const QString FormatBloc = QStringLiteral(
    "<b>%0:s</b><div style=\"margin-left: 18pt; margin-top: 5pt; margin-bottom: 18pt\">%1:s</div>");

// Texts of the server and of the exceptions are text, not markup: a page must not put its own
// tags or links into the box.
QString Texte(const QString &ATexte) {
  // Cutting comes before encoding, so the cut cannot fall inside an entity such as &amp;; the
  // encoded text may therefore exceed 4000 characters.
  return EncoderTexteHtml(ATexte.left(kLongueurMaxTexteServeur));
}

QString Bloc(const QString &ATitre, const QString &ATexte) {
  return Format(FormatBloc, Texte(ATitre), Texte(ATexte));
}

QString MessageOuClasse(const std::exception &AException) {
  const QString message = MessageOf(AException);
  // An exception without a message is shown by its class name, so the box is not empty.
  return message.isEmpty() ? ClassNameOf(AException) : message;
}
}  // namespace

QString MessageErreurConnexion(const std::exception &AException) {
  // typeid gives the exact class of the object: a class derived from one of those tested below
  // falls into the last branch. An exact match also makes the static_casts valid.
  const std::type_info &classe = typeid(AException);
  QString resultat;
  if (classe == typeid(EExceptionSoapWinhttp)) {
    const auto &e = static_cast<const EExceptionSoapWinhttp &>(AException);
    // Bloc is not used here: the status line and the server's message are cut separately, so each
    // has its own 4000 characters.
    resultat =
        Format(FormatBloc, Texte(LoadResString(GestionException_RS_TitreConnexionImpossible)),
               Texte(Format(GestionException_RS_ExceptionSOAP_D, e.CodeHttp)) +
                   QStringLiteral("\r\n") + Texte(e.Message()));
  } else if (classe == typeid(EExceptionWinhttp)) {
    resultat =
        Bloc(LoadResString(GestionException_RS_TitreConnexionImpossible), MessageOf(AException)) +
        Bloc(LoadResString(GestionException_RS_CorrectionPossible),
             LoadResString(GestionException_RS_VerifierInternet));
  } else if (classe == typeid(TExceptionAvecTitre)) {
    const auto &e = static_cast<const TExceptionAvecTitre &>(AException);
    resultat = Bloc(e.Titre, MessageOuClasse(AException));
  } else {
    resultat = Texte(MessageOuClasse(AException));
  }
  // The pair goes first, otherwise "\r\n" would give two breaks. Doing this after the encoding
  // keeps the <br/> tags as markup.
  resultat.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
  resultat.replace(u'\r', QStringLiteral("<br/>"));
  resultat.replace(u'\n', QStringLiteral("<br/>"));
  return resultat;
}
