/*
 * Sends a SOAP envelope as an HTTP POST and hands back the bytes of the answer. Executer,
 * ExecuterFlux and ExecuterVersFlux all end in EnvoyerRequete, whose headers use the action left
 * in FActionSoap, so PreparerAppel or SetActionSoap must come first. An answer with a status other
 * than 200 raises EExceptionSoapWinhttp, unless it holds a SOAP fault, which is returned like a
 * normal answer. CreerInvocateur puts such a transport under a runtime object and returns the
 * interface asked for.
 */
#include "launcher/soap/TransportSoapWinHTTP.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringDecoder>

#include "core/texte/Encodage.h"
#include "network/http/ClientHttp.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/xml/Dom.h"

RESOURCESTRING(TransportSoapWinHTTP_RS_InterfaceNonSupportee, u"Interface non supportée");

TTransportSoapWinHTTP::TTransportSoapWinHTTP(const QString &AUrl, TSessionClientsHttp *ASession,
                                             const ComPtr<IAttente> &AAttente,
                                             const QString &AEntetesSupplementaires,
                                             const ComPtr<ICertificat> &ACertificatClient,
                                             bool ASansCookies,
                                             const ComPtr<IPatcheurAppelSoap> &APatcheur,
                                             const TypeTimeOutsHttp &ATimeOuts)
    : TObjetInterfacable(true),
      FSession(ASession),
      FAttente(AAttente),
      FUrl(AUrl),
      FEntetesSupplementaires(AEntetesSupplementaires),
      FCertificatClient(ACertificatClient),
      FSansCookies(ASansCookies),
      FPatcheur(APatcheur),
      FTimeOuts(ATimeOuts) {}

void TTransportSoapWinHTTP::PreparerAppel(const TInfoInterfaceSoap &AInterface,
                                          const TInfoMethodeSoap &AMethode, int) {
  const QString action = AInterface.Action(AMethode);
  // The action stays on the node until the next preparation, so preparing a second call before
  // sending the first would replace the first one's action.
  FActionSoap = FPatcheur ? FPatcheur->ModifierAction(action) : action;
}

QString TTransportSoapWinHTTP::TexteEntetes() const {
  const bool soap12 = FOptions.Contains(wnoSOAP12);
  // SOAP 1.2 carries the action as a parameter of the content type, SOAP 1.1 in a SOAPAction
  // header of its own, added below.
  const QString typeContenu =
      soap12 ? QStringLiteral("application/soap+xml; charset=utf-8;action=\"") + FActionSoap + u'"'
             : QStringLiteral("text/xml; charset=utf-8");
  QString entetes = Format(QStringLiteral("Content-Type: %s"), typeContenu);
  if (!soap12) {
    entetes += QStringLiteral("\r\n");
    // An action such as urn:a goes out as "urn:a" in quotes. One that is already a pair of quotes
    // is sent as it stands, since quoting it again would give four.
    if (FActionSoap.isEmpty())
      entetes += QStringLiteral("SOAPAction:");
    else if (FActionSoap == u"\"\"")
      entetes += QStringLiteral("SOAPAction: ") + FActionSoap;
    else
      entetes += QStringLiteral("SOAPAction: \"") + FActionSoap + u'"';
  }
  // The supplementary headers are appended as given, so several of them must carry their own CRLF
  // in between.
  entetes += QStringLiteral("\r\n") + FEntetesSupplementaires;
  return entetes;
}

QByteArray TTransportSoapWinHTTP::EnvoyerRequete(const QByteArray &ARequete) {
  // The hook changes this copy, and the caller's bytes stay as they were.
  QByteArray requete = ARequete;
  if (FPatcheur) FPatcheur->ModifierRequete(requete);
  const QString entetes = TexteEntetes();
  // Declared in this order so that the request goes before its connection, also on a raise.
  TClientHttp client(FSession, FUrl.NomServeur, FUrl.PortTcp);
  TRequeteHttp http(&client, FAttente, QStringLiteral("POST"), FUrl.ParamUrl + FUrl.ExtraInfo,
                    FUrl.Https, false, QStringLiteral("HTTP/1.1"));
  http.AffecterTimeOuts(FTimeOuts.Resolution, FTimeOuts.Connexion, FTimeOuts.Envoi,
                        FTimeOuts.Reception);
  if (FSansCookies) http.DesactiverCookies();
  if (FCertificatClient) http.AjouterCertificatClient(FCertificatClient);
  http.SetTailleMaxReponse(kTailleMaxReponse);
  http.Executer(requete, entetes, true);
  const QString statut = http.LireEntete(WINHTTP_QUERY_STATUS_CODE);
  QByteArray reponse = http.GetReponse();
  // Any other status goes through the fault test, success codes included: a 202 without a fault
  // raises with CodeHttp 202.
  if (statut != u"200") {
    const QString typeContenu = http.LireEntete(WINHTTP_QUERY_CONTENT_TYPE);
    // A fault goes back to the runtime, which raises it as its own class.
    if (!EstFaultSoap(typeContenu, reponse))
      throw EExceptionSoapWinhttp(DecoderCorpsReponseHttp(reponse, typeContenu), statut.toInt());
  }
  // The hook also sees faults, but not the bodies that raised above.
  if (FPatcheur && !reponse.isEmpty()) FPatcheur->ModifierReponse(reponse);
  return reponse;
}

bool TTransportSoapWinHTTP::EstFaultSoap(const QString &AContentType,
                                         const QByteArray &AReponse) const {
  // Spares the parser the HTML or plain text pages that servers and proxies send with an error
  // status.
  if (!AContentType.contains(QStringLiteral("xml"), Qt::CaseInsensitive)) return false;
  try {
    TDomDocument document = TDomDocument::ChargerOctets(AReponse);
    const QString espace =
        QString::fromUtf16(FOptions.Contains(wnoSOAP12) ? EspaceNomsSoap12 : EspaceNomsSoap11);
    // The prefix is bound here for the query alone, so the answer may use another one. The
    // namespace does count: a SOAP 1.1 fault is not found by a node set to 1.2.
    document.SetSelectionNamespaces(QStringLiteral("xmlns:soap=\"") + espace + u'"');
    return static_cast<bool>(document.SelectNode(QStringLiteral("//soap:Fault")));
  } catch (...) {
    // A body that cannot be parsed counts as no fault, so the caller raises with the HTTP status
    // and the body instead of a parsing error.
    return false;
  }
}

void TTransportSoapWinHTTP::Executer(const QString &ADonnees, QIODevice &AReponse) {
  AReponse.write(EnvoyerRequete(ADonnees.toUtf8()));
}

void TTransportSoapWinHTTP::ExecuterFlux(QIODevice &ARequete, QIODevice &AReponse) {
  // Rewound so that the whole request is sent wherever the caller left the position; a sequential
  // device cannot seek.
  if (!ARequete.isSequential()) ARequete.seek(0);
  const QByteArray reponse = EnvoyerRequete(ARequete.readAll());
  // Without the clearing, a 40-byte answer written over 100 old bytes would leave 60 of them at
  // the end. This comes after the send, so a call that raises leaves the buffer's content alone.
  if (auto *tampon = qobject_cast<QBuffer *>(&AReponse)) {
    tampon->buffer().clear();
    tampon->seek(0);
  }
  AReponse.write(reponse);
  if (!AReponse.isSequential()) AReponse.seek(0);
}

std::unique_ptr<QIODevice> TTransportSoapWinHTTP::ExecuterVersFlux(QIODevice &ARequete) {
  auto flux = std::make_unique<QBuffer>();
  // ExecuterFlux writes to the device and rewinds it, so it must be open beforehand, and the
  // caller receives it positioned at the start.
  flux->open(QIODevice::ReadWrite);
  ExecuterFlux(ARequete, *flux);
  return flux;
}

QString DecoderCorpsReponseHttp(const QByteArray &ACorps, const QString &AContentType) {
  static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = charset.match(AContentType);
  if (m.hasMatch()) {
    const QString nom = m.captured(1).toLower();
    if (nom == u"windows-1252" || nom == u"cp1252") return TEncoding::ANSI()->GetString(ACorps);
    QStringDecoder decodeur(nom.toLatin1().constData());
    // A charset name that Qt does not know falls through to the UTF-8 attempt below.
    if (decodeur.isValid()) return decodeur.decode(ACorps);
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString texte = utf8.decode(ACorps);
  // The error state is known only once the text has been converted, hence the test after decode.
  if (!utf8.hasError()) return texte;
  return TEncoding::ANSI()->GetString(ACorps);
}

ComPtr<IInterface> TFabriqueInvocateursSoapWinHttp::CreerInvocateur(
    const TGUID &AIid, const QString &AUrl, TSessionClientsHttp *ASession,
    const ComPtr<IAttente> &AAttente, const TypeTimeOutsHttp &ATimeOuts,
    const QString &AEntetesSupplementaires, TOptionsConvertisseurSoap AOptionsConvertisseur,
    const ComPtr<ICertificat> &ACertificatClient, bool ASansCookies,
    const ComPtr<IPatcheurAppelSoap> &APatcheur) {
  TObjetDistantSoap *objet = Creer<TObjetDistantSoap>();
  // Frees the runtime object when anything below raises.
  const ComPtr<IInterface> garde(static_cast<IAvecConteneur *>(objet));
  // Added to the options the converter already has, which stay set.
  objet->Convertisseur().SetOptions(objet->Convertisseur().GetOptions() + AOptionsConvertisseur);
  objet->SetWebNode(CreerInterface<IWebNode, TTransportSoapWinHTTP>(
      AUrl, ASession, AAttente, AEntetesSupplementaires, ACertificatClient, ASansCookies, APatcheur,
      ATimeOuts));
  void *p = nullptr;
  if (garde->QueryInterface(AIid, &p) != S_OK || !p)
    throw EIntfCastError(LoadResString(TransportSoapWinHTTP_RS_InterfaceNonSupportee));
  // QueryInterface has already counted a reference for the caller. Attach takes it over without
  // adding one, and it keeps the object alive when garde releases its own.
  return ComPtr<IInterface>::Attach(static_cast<IInterface *>(p));
}
