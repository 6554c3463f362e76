/*
 * Fetches one address with a blocking GET and picks the certificate that such a request can
 * present. Each call of ObtenirDemo builds its own session, client and request, so nothing is
 * shared between calls. The status goes back to the caller unjudged, next to the body.
 */
#include "tools/demo/ClientDemo.h"

#include <QUrl>

#include "core/objets/AttenteBloquante.h"
#include "network/http/ClientHttp.h"
#include "platform/base/Horloge.h"
#include "security/certificats/Certificat.h"

namespace {
// The console page and the mailbox are small: anything larger is not the simulator's answer.
constexpr qint64 TailleMaxReponseDemo = 4 * 1024 * 1024;
}  // namespace

TReponseDemo ObtenirDemo(const QString &AUrl, const ComPtr<ICertificat> &ACertificat) {
  const QUrl url(AUrl);
  const bool https = url.scheme() == QStringLiteral("https");
  if (!url.isValid() || (!https && url.scheme() != QStringLiteral("http")))
    throw Exception(QStringLiteral("address refused: ") + AUrl);
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = QStringLiteral("Velmo démo (Linux 64 bits)");
  info.InfoProxy = {WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}};
  TSessionClientsHttp session(info);
  // A port written in the address wins; otherwise the scheme decides, 443 for https and 80 for
  // http.
  TClientHttp client(&session, url.host(), Word(url.port(https ? 443 : 80)));
  TRequeteHttp requete(&client, NouvelleAttenteBloquante(), QStringLiteral("GET"),
                       url.path(QUrl::FullyEncoded) +
                           (url.hasQuery() ? u'?' + url.query(QUrl::FullyEncoded) : QString()),
                       https, false);
  requete.SetTailleMaxReponse(TailleMaxReponseDemo);
  if (ACertificat) requete.AjouterCertificatClient(ACertificat);
  requete.Executer();
  return {requete.LireEntete(WINHTTP_QUERY_STATUS_CODE), requete.GetReponse()};
}

ComPtr<ICertificat> CertificatClientDemo() {
  const Int64 maintenant = Horloge().HeureSystemeMs();
  // The store's order decides between several usable certificates: the first with a private key
  // and an end of validity not yet passed is returned.
  for (const ComPtr<ICertificat> &c :
       OuvrirMagasinSysteme(QStringLiteral("MY"), false)->GetCertificats())
    if (c->PossedeClePrivee() && c->GetFinValidite() >= maintenant) return c;
  return nullptr;
}
