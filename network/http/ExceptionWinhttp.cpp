/*
 * Turns a failed WinHTTP call into an EExceptionWinhttp that carries the error code and a readable
 * text. Apart from the send, each wrapper makes one call, tests its result and on failure goes
 * through Echec, which reads the thread's last error and throws; the exception's constructor then
 * has MessageExceptionWinhttp build the text. The send reads the code itself, because it may
 * repeat the call or add its lengths to the message. The only state shared between these steps is
 * the thread's last error, so nothing that changes it may run between the failed call and its
 * reading.
 */
#include "network/http/ExceptionWinhttp.h"

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"

RESOURCESTRING(ExceptionWinhttp_RS_EchecWinhttp, u"Échec de la requête http");
RESOURCESTRING(ExceptionWinhttp_RS_WinHttpInvalidHeader, u"Entête HTTP invalide.");
RESOURCESTRING(ExceptionWinhttp_RS_WinHttpAutoProxyServiceError,
               u"Auncun proxy n'a pu être localisé pour l'URL spécifiée.");
RESOURCESTRING(
    ExceptionWinhttp_RS_WinHttpClientCertNoPrivateKey,
    u"Le contexte pour le certificat SSL client ne dispose pas d'une clé privée associée.");
RESOURCESTRING(ExceptionWinhttp_RS_WinHttpClientCertNoAccessPrivateKey,
               u"L'application n'a pas les privilèges requis pour accéder à la clé privée associée "
               u"au certificat client.");
RESOURCESTRING(ExceptionWinhttp_RS_WinHttpReponseTropGrande,
               u"La réponse du serveur dépasse la taille maximale acceptée.");
RESOURCESTRING(ExceptionWinhttp_RS_AutreErreurWinHttp, u"Erreur non précisée.");

QString MessageExceptionWinhttp(Cardinal ACode, const QString &AComplInfo) {
  QString message = LoadResString(ExceptionWinhttp_RS_EchecWinhttp);
  // Code 0 means no system error to show: the message is the general sentence, with AComplInfo in
  // parentheses if there is one.
  if (ACode == 0) {
    if (!AComplInfo.isEmpty()) message += QStringLiteral(" (") + AComplInfo + u')';
    return message;
  }
  // The layer's own text comes first; the switch serves only codes for which it returns an empty
  // one.
  QString texte = WinHttpTexteErreur(ACode);
  if (texte.isEmpty()) {
    switch (ACode) {
      case ERROR_WINHTTP_INVALID_HEADER:
        texte = LoadResString(ExceptionWinhttp_RS_WinHttpInvalidHeader);
        break;
      case ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR:
        texte = LoadResString(ExceptionWinhttp_RS_WinHttpAutoProxyServiceError);
        break;
      case ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY:
        texte = LoadResString(ExceptionWinhttp_RS_WinHttpClientCertNoPrivateKey);
        break;
      case ERROR_WINHTTP_CLIENT_CERT_NO_ACCESS_PRIVATE_KEY:
        texte = LoadResString(ExceptionWinhttp_RS_WinHttpClientCertNoAccessPrivateKey);
        break;
      case ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW:
        texte = LoadResString(ExceptionWinhttp_RS_WinHttpReponseTropGrande);
        break;
      default:
        texte = LoadResString(ExceptionWinhttp_RS_AutreErreurWinHttp);
        break;
    }
  }
  message += QStringLiteral(" (");
  if (!AComplInfo.isEmpty()) message += AComplInfo + QStringLiteral(" - ");
  // The code is padded to eight hexadecimal digits, and toUpper applies to the digits alone, so
  // the prefix stays in lower case. Code 12184 raised with "WinHttpReadData" gives
  // "(WinHttpReadData - 0x00002F98)", then the text on the next line.
  message += QStringLiteral("0x") + QStringLiteral("%1").arg(ACode, 8, 16, QChar(u'0')).toUpper() +
             QStringLiteral(")\r\n") + texte;
  return message;
}

EExceptionWinhttp::EExceptionWinhttp(Cardinal ACode, const QString &AComplInfo)
    : Exception(MessageExceptionWinhttp(ACode, AComplInfo)), FCode(ACode) {}

namespace {
// The code is read here, after the caller has built AAppel, so building that text must leave the
// last error unchanged.
[[noreturn]] void Echec(const QString &AAppel) {
  throw EExceptionWinhttp(GetLastError(), AAppel);
}
}  // namespace

// The handle returned is never null and is the caller's to close.
HINTERNET WinHttpOpenVerifie(const QString &AAgent, DWORD AAcces, const QString &AProxy,
                             const QString &AContournement, DWORD ADrapeaux) {
  HINTERNET h = WinHttpOpen(AAgent, AAcces, AProxy, AContournement, ADrapeaux);
  if (!h) Echec(QStringLiteral("WinHttpOpen"));
  return h;
}

HINTERNET WinHttpConnectVerifie(HINTERNET ASession, const QString &AServeur, Word APort) {
  HINTERNET h = WinHttpConnect(ASession, AServeur, APort);
  if (!h) Echec(QStringLiteral("WinHttpConnect"));
  return h;
}

HINTERNET WinHttpOpenRequestVerifie(HINTERNET AConnexion, const QString &AVerbe,
                                    const QString &AObjet, const QString &AVersion,
                                    const QString &AReferent, const void *ATypesAcceptes,
                                    DWORD ADrapeaux) {
  HINTERNET h = WinHttpOpenRequest(AConnexion, AVerbe, AObjet, AVersion, AReferent, ATypesAcceptes,
                                   ADrapeaux);
  if (!h) Echec(QStringLiteral("WinHttpOpenRequest"));
  return h;
}

// Raises when the close fails, so a destructor calling it must catch the exception: one leaving a
// destructor ends the program by default.
void WinHttpCloseHandleVerifie(HINTERNET AHandle) {
  if (!WinHttpCloseHandle(AHandle)) Echec(QStringLiteral("WinHttpCloseHandle"));
}

void WinHttpSetOptionVerifie(HINTERNET AHandle, DWORD AOption, const void *ATampon,
                             DWORD ALongueur) {
  // The option's number joins the call's name, to tell which one was refused when several are set
  // in a row.
  if (!WinHttpSetOption(AHandle, AOption, ATampon, ALongueur))
    Echec(QStringLiteral("WinHttpSetOption, ") + QString::number(AOption));
}

void WinHttpSetTimeoutsVerifie(HINTERNET AHandle, int AResolution, int AConnexion, int AEnvoi,
                               int AReception) {
  if (!WinHttpSetTimeouts(AHandle, AResolution, AConnexion, AEnvoi, AReception))
    Echec(QStringLiteral("WinHttpSetTimeouts"));
}

WINHTTP_STATUS_CALLBACK WinHttpSetStatusCallbackVerifie(HINTERNET AHandle,
                                                        WINHTTP_STATUS_CALLBACK ARappel,
                                                        DWORD ANotifications) {
  WINHTTP_STATUS_CALLBACK r = WinHttpSetStatusCallback(AHandle, ARappel, ANotifications, 0);
  // Failure is a special value here, not null: null is a valid result, meaning that no callback
  // was set before.
  if (r == WINHTTP_INVALID_STATUS_CALLBACK) Echec(QStringLiteral("WinHttpSetStatusCallback"));
  return r;
}

// The placeholders follow the order of the arguments given to Format: headers, optional data,
// total.
RESOURCESTRING(ExceptionWinhttp_RS_TamponTropPetit_DDD,
               u"SEC_E_BUFFER_TOO_SMALL - WinHttpSendRequest dwHeadersLength=%0:d, "
               u"dwOptionalLength=%1:d, dwTotalLength=%2:d");

void WinHttpSendRequestVerifie(HINTERNET ARequete, const QString &AEntetes, const void *AOptionnel,
                               DWORD ALongueurOptionnel, DWORD ATotal) {
  // Counted in UTF-16 units, not in bytes.
  const DWORD longueurEntetes = static_cast<DWORD>(AEntetes.size());
  // The loop ends only by return or throw. With a limit of 5, renvois 0 to 4 allow a repeat and
  // the sixth failure raises: six sends at most.
  for (int renvois = 0;; ++renvois) {
    if (WinHttpSendRequest(ARequete, AEntetes, longueurEntetes, AOptionnel, ALongueurOptionnel,
                           ATotal, 0))
      return;
    // Kept in a local, since later calls such as Format could change the last error.
    const DWORD code = GetLastError();
    if (code == ERROR_WINHTTP_RESEND_REQUEST && renvois < kNombreMaxRenvoisWinHttp) continue;
    if (code == SEC_E_BUFFER_TOO_SMALL)
      throw EExceptionWinhttp(code, Format(ExceptionWinhttp_RS_TamponTropPetit_DDD, longueurEntetes,
                                           ALongueurOptionnel, ATotal));
    throw EExceptionWinhttp(code, QStringLiteral("WinHttpSendRequest"));
  }
}

// In an asynchronous session, success only means that the operation has started; a later failure
// reaches the status callback and is not raised here.
void WinHttpReceiveResponseVerifie(HINTERNET ARequete) {
  if (!WinHttpReceiveResponse(ARequete, nullptr)) Echec(QStringLiteral("WinHttpReceiveResponse"));
}

void WinHttpQueryDataAvailableVerifie(HINTERNET ARequete) {
  // With a null count pointer, the number of bytes comes only through the status callback.
  if (!WinHttpQueryDataAvailable(ARequete, nullptr))
    Echec(QStringLiteral("WinHttpQueryDataAvailable"));
}

// In an asynchronous session ATampon must stay allocated and unmoved until the read's
// notification, which also gives the count that is not returned here.
void WinHttpReadDataVerifie(HINTERNET ARequete, void *ATampon, DWORD ATaille) {
  if (!WinHttpReadData(ARequete, ATampon, ATaille, nullptr))
    Echec(QStringLiteral("WinHttpReadData"));
}

// The same holds for the data to write: it must remain valid until the write has completed.
void WinHttpWriteDataVerifie(HINTERNET ARequete, const void *ATampon, DWORD ATaille) {
  if (!WinHttpWriteData(ARequete, ATampon, ATaille, nullptr))
    Echec(QStringLiteral("WinHttpWriteData"));
}

void WinHttpSetCredentialsVerifie(HINTERNET ARequete, DWORD ACible, DWORD ASchema,
                                  const QString &AUtilisateur, const QString &AMotDePasse) {
  // On failure only the call's name enters the message, not the user name or password.
  if (!WinHttpSetCredentials(ARequete, ACible, ASchema, AUtilisateur, AMotDePasse, nullptr))
    Echec(QStringLiteral("WinHttpSetCredentials"));
}

// AInfo is filled in place; its content must not be used when this raises.
void WinHttpGetDefaultProxyConfigurationVerifie(WINHTTP_PROXY_INFO &AInfo) {
  if (!WinHttpGetDefaultProxyConfiguration(&AInfo))
    Echec(QStringLiteral("WinHttpGetDefaultProxyConfiguration"));
}

void WinHttpSetDefaultProxyConfigurationVerifie(WINHTTP_PROXY_INFO &AInfo) {
  if (!WinHttpSetDefaultProxyConfiguration(&AInfo))
    Echec(QStringLiteral("WinHttpSetDefaultProxyConfiguration"));
}
