/*
 * Carries out one HTTP request on a worker thread and keeps the parts of its answer as members.
 * The constructor gives the thread its own copies of the strings and the body, and its own
 * sessions object. Execute splits the URL, sends the request, then reads the body and the headers;
 * a raise on the way leaves the members not yet reached empty.
 */
#include "mail/threadsecondaire/ThreadRequeteHttp.h"

#include "core/objets/AttenteBloquante.h"
#include "mail/enregistrements/Type_EMail.h"
#include "network/http/ClientHttp.h"
#include "network/url/Type_UrlDecomposee.h"
#include "platform/base/Exceptions.h"

TThreadRequeteHttp::TThreadRequeteHttp(const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                                       const QString &AUrl, const QString &AMethode,
                                       const QString &AEntetes, const QByteArray &ARequete,
                                       int32_t AnResolveTimeout, int32_t AnConnectTimeout,
                                       int32_t AnSendTimeout, int32_t AnReceiveTimeout)
    : FSessionsHttp(ASessionsHttp ? ASessionsHttp->CreerSessions() : nullptr),
      FUrl(CopiePrivee(AUrl)),
      FMethode(CopiePrivee(AMethode)),
      FEntetes(CopiePrivee(AEntetes)),
      FRequete(ARequete.constData(), ARequete.size()),
      FnResolveTimeout(AnResolveTimeout),
      FnConnectTimeout(AnConnectTimeout),
      FnSendTimeout(AnSendTimeout),
      FnReceiveTimeout(AnReceiveTimeout) {}

TThreadRequeteHttp::~TThreadRequeteHttp() {
  // Execute uses the members: it must be over before they go.
  WaitFor();
}

void TThreadRequeteHttp::Execute() {
  const ComPtr<IAttente> attente = NouvelleAttenteBloquante();
  const TypeUrlDecomposee url(FUrl);
  // A missing sessions object is reported here, not by the constructor, so it reaches the job like
  // any failure of the request.
  if (!FSessionsHttp) throw Exception(QStringLiteral("Aucune session HTTP pour la requête."));
  // Declared in this order so that the request goes before its connection, also on a raise.
  TClientHttp client(FSessionsHttp->GetSession(), url.NomServeur, url.PortTcp);
  TRequeteHttp requete(&client, attente, FMethode, url.ParamUrl + url.ExtraInfo, url.Https, false,
                       QStringLiteral("HTTP/1.1"));
  requete.AffecterTimeOuts(FnResolveTimeout, FnConnectTimeout, FnSendTimeout, FnReceiveTimeout);
  // Credentials in the URL become one more header line, joined by CR LF only when other headers
  // precede it. FEntetes itself is extended, so after the run GetEntetes returns the added line as
  // well.
  if (!url.Identifiant.isEmpty()) {
    if (!FEntetes.isEmpty()) FEntetes += QStringLiteral("\r\n");
    FEntetes += url.AuthentificationBasique();
  }
  requete.SetTailleMaxReponse(FTailleMaxReponse);
  requete.Executer(FRequete, FEntetes);
  FReponse = requete.GetReponse();
  FTypeMimeReponse = requete.LireEntete(WINHTTP_QUERY_CONTENT_TYPE);
  FSetCookieReponse = requete.LireSetCookie();
  FStatutReponse = requete.LireEntete(WINHTTP_QUERY_STATUS_CODE);
  FStrStatutReponse = requete.LireEntete(WINHTTP_QUERY_STATUS_TEXT);
  // The layer has no query level of its own for it: the first such line of the raw headers.
  const QString entetes = requete.LireEntete(WINHTTP_QUERY_RAW_HEADERS_CRLF);
  for (const QStringView ligne : QStringView(entetes).split(u"\r\n")) {
    const qsizetype deuxPoints = ligne.indexOf(u':');
    // For "Retry-After: 120" the colon is at 11 and "120" is kept. A status line such as "HTTP/1.1
    // 200 OK" has no colon, gives -1 and is passed over.
    if (deuxPoints > 0 &&
        ligne.left(deuxPoints).trimmed().compare(u"Retry-After", Qt::CaseInsensitive) == 0) {
      FRetryAfterReponse = ligne.mid(deuxPoints + 1).trimmed().toString();
      break;
    }
  }
}
